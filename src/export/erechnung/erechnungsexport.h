#pragma once

#include "export/erechnung/erechnung.h"
#include "export/exportformat.h"
#include "settings/firmendaten.h"

#include <optional>

// The e-invoice formats of a saved invoice: XRechnung as CII or UBL, and the ZUGFeRD PDF (the
// printed invoice as PDF/A-3b carrying the CII with the EN 16931 profile). Each checks the document
// with the seller's and the buyer's data before it writes anything.

class ERechnungsformat : public Exportformat {
public:
    ERechnungsformat(const Exportumgebung& u, const Firmendaten& firma, const Kaeuferangaben& kaeufer)
        : m_umgebung(u), m_firma(firma), m_kaeufer(kaeufer) {}

    /// The format's name on the command line ("xrechnung-cii").
    virtual QString kennung() const = 0;
    /// The file name for invoice number `nummer`: "<Nummer>-xrechnung.xml" (CII),
    /// "<Nummer>-xrechnung-ubl.xml" or "<Nummer>-zugferd.pdf".
    /// A number that is no file name (empty, or other than digits, letters, "-" and "_") gives way to
    /// the document file's base name.
    virtual QString dateinameFuer(const QString& nummer, const QString& dokumentname) const = 0;
    QString dateiname(const Beleg& beleg, const QString& dokumentname) const override {
        return dateinameFuer(beleg.nummer, dokumentname);
    }
    /// Everything that is missing, as "Für die E-Rechnung fehlt: …", or why the document cannot
    /// become an e-invoice at all (an offer, a currency, figures that do not add up).
    Exportergebnis pruefen(const Beleg& beleg) const override;
    /// "Die E-Rechnung wurde unter <pfad> gespeichert.", title "E-Rechnung erstellen".
    std::pair<QString, QString> erfolgsmeldung(const QString& pfad) const override;

protected:
    /// The invoice model, or the check's failure in `fehler`.
    std::optional<ERechnung> modell(const Beleg& beleg, Exportergebnis& fehler) const;
    /// Writes `xml` or `pdf` bytes through the atomic writer.
    static Exportergebnis speichern(const QString& pfad, const QByteArray& inhalt);

    Exportumgebung m_umgebung;
    Firmendaten m_firma;
    Kaeuferangaben m_kaeufer;
};

class XRechnungCii : public ERechnungsformat {
public:
    using ERechnungsformat::ERechnungsformat;
    QString kennung() const override { return QStringLiteral("xrechnung-cii"); }
    QString name() const override { return QStringLiteral("XRechnung CII"); }
    QString namensfilter() const override { return QStringLiteral("*.xml"); }
    QString dateinameFuer(const QString& nummer, const QString& dokumentname) const override;

protected:
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;
};

class XRechnungUbl : public ERechnungsformat {
public:
    using ERechnungsformat::ERechnungsformat;
    QString kennung() const override { return QStringLiteral("xrechnung-ubl"); }
    QString name() const override { return QStringLiteral("XRechnung UBL"); }
    QString namensfilter() const override { return QStringLiteral("*.xml"); }
    QString dateinameFuer(const QString& nummer, const QString& dokumentname) const override;

protected:
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;
};

class ZugferdPdfFormat : public ERechnungsformat {
public:
    using ERechnungsformat::ERechnungsformat;
    QString kennung() const override { return QStringLiteral("zugferd"); }
    QString name() const override { return QStringLiteral("ZUGFeRD PDF"); }
    QString namensfilter() const override { return QStringLiteral("*.pdf"); }
    QString dateinameFuer(const QString& nummer, const QString& dokumentname) const override;

protected:
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;
};

using ERechnungsformate = std::vector<std::unique_ptr<ERechnungsformat>>;

/// The e-invoice formats, the default first: XRechnung CII, XRechnung UBL, ZUGFeRD PDF.
ERechnungsformate erechnungsformate(const Exportumgebung& u, const Firmendaten& firma = {},
                                    const Kaeuferangaben& kaeufer = {});

/// The format with the id `kennung`, or none.
std::unique_ptr<ERechnungsformat> erechnungsformat(const QString& kennung, const Exportumgebung& u,
                                                   const Firmendaten& firma = {},
                                                   const Kaeuferangaben& kaeufer = {});

/// The e-invoice of the saved invoice `dokument` in the format with the id `kennung`, written to
/// `ziel`, or when that is empty beside the document under the format's file name. The document is
/// read once and recalculated as printed; the seller's data come from the settings file, the
/// buyer's are `kaeufer` or, when unset, what Kunden.ini and the customer block give. Nothing is
/// written when data is missing (the result lists every missing datum) or `ersetzen` declines to
/// replace an existing file. `ausgabe` receives the target's path once it is known.
Exportergebnis erechnungAusDatei(const QString& dokument, const QString& kennung, const QString& ziel,
                                 const Exportumgebung& u, const std::optional<Kaeuferangaben>& kaeufer,
                                 const Ersetzfrage& ersetzen = {}, QString* ausgabe = nullptr);
