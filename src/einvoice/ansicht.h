#pragma once

#include "einvoice/modell.h"
#include "einvoice/pruefung.h"
#include "printing/girocode.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QTextStream;

// The readable invoice: a received e-invoice laid out like a paper invoice, in German, with the
// verdict of the check at the top. The same layout is shown in the window, printed and written
// as PDF. The page is set paragraph by paragraph with a text cursor: every text of the file is
// inserted as plain text, so the page holds no markup, link or picture that the file could bring
// in, and the document loads nothing from outside.

struct ERechnungsansicht {
    QString titel;   ///< "Rechnung FL-2025-0815"
    QString urteil;  ///< "Formal in Ordnung" / "Fehlerhaft: n Fehler"
    QImage giroCode; ///< the EPC QR code of the amount due; null when there is none
    /// What the page shows: the invoice as read, the findings of its check and the syntax read
    /// ("UN/CEFACT CII", …; may be empty). Shared: copies of the view do not copy the invoice.
    std::shared_ptr<const ERechnung> rechnung;
    std::vector<Befund> befunde;
    QString syntax;
};

/// The name under which the GiroCode is held in an `ERechnungsdokument`.
inline const QUrl GiroCodeQuelle = QUrl(QStringLiteral("kontorix-girocode:bild"));

/// The GiroCode data of a received invoice: only for a credit transfer (payment means 30, 31, 42,
/// 58) to an account with a valid IBAN, in euro, with an amount due of 0,01 EUR or more; never for
/// a credit note (the seller pays it).
std::optional<GiroCodeDaten> erechnungGiroCode(const ERechnung& r);

/// The layout of `r` with the findings of its check; `syntax` names what was read ("UN/CEFACT
/// CII", …; may be empty).
ERechnungsansicht erechnungsansicht(const ERechnung& r, const std::vector<Befund>& befunde,
                                    const QString& syntax = {});

/// The page as a text document that holds its own pictures only: it never loads a file or an
/// address. Its columns are set for a text `breite` in the document's pixels (0: that of an A4
/// page, `seitenbreite()`); `mitUrteil` false leaves out the verdict at the top (the window shows
/// it above the page).
class ERechnungsdokument : public QTextDocument {
    Q_OBJECT
public:
    explicit ERechnungsdokument(const ERechnungsansicht& a, qreal breite = 0, bool mitUrteil = true,
                                QObject* eltern = nullptr);

    /// The width of the text on an A4 page with margins of 2 cm, in the document's pixels.
    static qreal seitenbreite();

protected:
    QVariant loadResource(int art, const QUrl& name) override;
};

/// Prints the page on `geraet`, on pages of its size with margins of 2 cm and "Seite n von m"
/// under each; answers whether it could be painted.
bool erechnungDrucken(const ERechnungsansicht& a, QPagedPaintDevice& geraet);

/// The layout as PDF (A4) in memory; empty when it cannot be made.
QByteArray erechnungsPdf(const ERechnungsansicht& a);

/// Writes that PDF to `pfad` through the atomic writer: 0 or the classic error number.
int erechnungsPdfSpeichern(const QString& pfad, const ERechnungsansicht& a);

/// The PDF a received e-invoice `datei` is shown in when no target is named: "<name>.pdf" beside
/// it, or "<name>-Ansicht.pdf" when that is the file itself or a file that is already there (a
/// supplier's own PDF of the same invoice is never replaced).
QString ansichtZielVorgabe(const QString& datei);

/// "kontorix --anzeigen <datei> [-o <ziel>]": reads and checks the e-invoice and writes its readable
/// layout as PDF to `ziel` (empty: `ansichtZielVorgabe`); prints the written path on `aus`.
/// Answers 0 when written, 1 when refused (the target is the file itself, the write failed), 2 when
/// the file cannot be read as an e-invoice; the German reason goes to `fehler`.
int erechnungsdateiAnzeigen(const QString& datei, const QString& ziel, QTextStream& aus, QTextStream& fehler);
