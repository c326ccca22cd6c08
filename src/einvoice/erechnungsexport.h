#pragma once

#include "einvoice/abbildung.h"
#include "export/exportformat.h"
#include "settings/firmendaten.h"

#include <optional>

// The e-invoice formats of a saved invoice, one list for the e-invoice window and the command line:
// XRechnung as CII or UBL, and the ZUGFeRD PDF (the printed invoice as PDF/A-3b carrying the CII
// with the EN 16931 profile). Each builds the model with the seller's and the buyer's data and
// checks it (abbildung.h) before it writes anything. One naming rule: the invoice number (or the
// document file's base name) and the format's ending.

class ERechnungsformat : public Exportformat {
public:
    enum class Art { XRechnungCii, XRechnungUbl, Zugferd };

    ERechnungsformat(Art art, const Exportumgebung& u, const Firmendaten& firma,
                     const Kaeuferangaben& kaeufer)
        : m_art(art), m_umgebung(u), m_firma(firma), m_kaeufer(kaeufer) {}

    Art art() const { return m_art; }
    /// The format's name on the command line: "xrechnung-cii", "xrechnung-ubl", "zugferd".
    QString kennung() const;
    /// "XRechnung CII", "XRechnung UBL", "ZUGFeRD PDF".
    QString name() const override;
    QString namensfilter() const override;
    /// The file name for invoice number `nummer`: "<Nummer>-xrechnung.xml" (CII),
    /// "<Nummer>-xrechnung-ubl.xml" or "<Nummer>-zugferd.pdf". A number that is no file name (empty,
    /// or other than digits, letters, "-" and "_") gives way to the document file's base name.
    QString dateinameFuer(const QString& nummer, const QString& dokumentname) const;
    QString dateiname(const Beleg& beleg, const QString& dokumentname) const override {
        return dateinameFuer(beleg.nummer, dokumentname);
    }
    /// Everything that is missing, as "Für die E-Rechnung fehlt: …", or why the document cannot
    /// become an e-invoice at all (an offer, a currency, figures that do not add up, a finding of
    /// the rule check).
    Exportergebnis pruefen(const Beleg& beleg) const override;
    /// "Die E-Rechnung wurde unter <pfad> gespeichert.", title "E-Rechnung erstellen".
    std::pair<QString, QString> erfolgsmeldung(const QString& pfad) const override;

protected:
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;

private:
    Art m_art;
    Exportumgebung m_umgebung;
    Firmendaten m_firma;
    Kaeuferangaben m_kaeufer;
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
