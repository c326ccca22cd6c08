#pragma once

#include "amounts/geld.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Beleg;
struct Firmendaten;

// The electronic invoice as an EN 16931 model, built from the document value, the seller's data
// and what the buyer's e-invoice needs beyond the customer block. The writers (cii.h, ubl.h) turn
// it into XML; nothing here knows a syntax.
//
// How the sheet becomes an EN 16931 invoice:
// - Every priced row is an invoice line (unit C62); rows without a price are document notes, in
//   grid order. Line ids count the priced rows from 1, as the sheet numbers them.
// - Net mode: a line's net amount is its Gesamt cell. Gross mode: per rate the taxable amount is
//   the rate's gross sum minus its printed tax; it is shared out over the rate's lines by their
//   gross amounts, each share rounded to cents, the cents left over going to the lines whose
//   rounding lost most (ties: larger gross, then earlier row), never changing a line's sign.
// - The net unit price makes quantity × price equal the line amount exactly: the quotient itself
//   when it has at most eight decimals, otherwise the line amount as price for a base quantity
//   equal to the quantity. A negative line is a negative quantity at a non-negative price.
// - Per rate one VAT breakdown with the printed per-rate net and tax, so every figure equals the
//   printed invoice; rate > 0 is category S, rate 0 is Z. The printed tax is the sum of the line
//   taxes, so it may differ from taxable × rate by a cent or so, which the official checks allow
//   (strictly less than 1.00); a difference of 1.00 or more is refused. A priced row without a rate is reported as
//   missing: nothing tells which category it belongs to.
// - The amount payable is the printed one; figures that do not add up to it (e.g. a text row that
//   kept the Gesamt of an earlier price) are refused rather than written.
// - "Regelung" (the special sentence instead of tax, e.g. § 19 UStG): every line category E at
//   rate 0, one breakdown, the sentence as exemption reason.
// - Currency "EUR" or "CHF" ("€" is EUR); offers and Swiss documents (no tax) are refused.
// - Date of supply: when the date-of-supply line is printed, the date in it, or the two dates of a
//   period (the supply then counts as made on the last day); otherwise the invoice date. A printed
//   line without a date other than the default becomes a note. Due date: invoice date + the days of
//   "Zahlungsfrist".
// - Seller identifier (BT-29): the tax number when there is no VAT ID, so a seller with only a tax
//   number is still identified (BR-CO-26).

namespace erechnung {
inline const QString SpezifikationXRechnung =
    QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
inline const QString SpezifikationEN16931 = QStringLiteral("urn:cen.eu:en16931:2017");
inline const QString Geschaeftsprozess = QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
inline const QString Rechnungsart = QStringLiteral("380");
inline const QString Zahlungsart = QStringLiteral("58");  ///< SEPA credit transfer
inline const QString Einheit = QStringLiteral("C62");     ///< one (piece)
inline const QString AdressSchema = QStringLiteral("EM"); ///< electronic address: e-mail
} // namespace erechnung

/// A non-negative decimal with as many places as it needs: wert ÷ 10^stellen.
struct Dezimal {
    qint64 wert = 0;
    int stellen = 0;
    /// With a point and at least `mindestens` decimals ("8.405", "10.00").
    QString text(int mindestens = 2) const;
    friend bool operator==(const Dezimal&, const Dezimal&) = default;
};

struct ERechnungsAnschrift {
    QString strasse; ///< BT-35 / BT-50
    QString zusatz;  ///< BT-36 / BT-51
    QString plz;     ///< BT-38 / BT-53
    QString ort;     ///< BT-37 / BT-52
    QString land;    ///< BT-40 / BT-55, ISO 3166 alpha-2
};

struct ERechnungsVerkaeufer {
    QString name;    ///< BT-27
    QString kennung; ///< BT-29: the tax number when there is no VAT ID
    ERechnungsAnschrift anschrift;
    QString kontakt;      ///< BT-41
    QString telefon;      ///< BT-42
    QString email;        ///< BT-43, also the electronic address BT-34
    QString ustid;        ///< BT-31
    QString steuernummer; ///< BT-32
};

struct ERechnungsKaeufer {
    QString name;    ///< BT-44
    QString kennung; ///< BT-46: the customer number
    QString kontakt; ///< BT-56: the owner when a company is named
    ERechnungsAnschrift anschrift;
    QString email; ///< BT-49, electronic address
};

struct ERechnungsZahlung {
    QString iban;         ///< BT-84
    QString bic;          ///< BT-86
    QString kontoinhaber; ///< BT-85
    QString verwendung;   ///< BT-83: the invoice number
    QString bedingungen;  ///< BT-20
    QDate faellig;        ///< BT-9; invalid when no term in days is set
};

enum class Steuerkategorie {
    Normal,  ///< S
    Null,    ///< Z: zero rate
    Befreit, ///< E: exempt, with a reason
};
QString kategorieCode(Steuerkategorie k);

struct ERechnungsPosition {
    QString id;                     ///< BT-126
    QString name;                   ///< BT-153
    Geld menge;                     ///< BT-129, negative for a negative line
    Dezimal preis;                  ///< BT-146, net, never negative
    std::optional<Geld> basismenge; ///< BT-149
    Geld betrag;                    ///< BT-131
    Steuerkategorie kategorie = Steuerkategorie::Normal;
    Geld satz; ///< BT-152
};

struct ERechnungsSteuer {
    Steuerkategorie kategorie = Steuerkategorie::Normal;
    Geld satz;               ///< BT-119
    Geld basis;              ///< BT-116
    Geld steuer;             ///< BT-117
    QString befreiungsgrund; ///< BT-120, category E only
};

struct ERechnungsSummen {
    Geld positionen; ///< BT-106
    Geld ohneSteuer; ///< BT-109
    Geld steuer;     ///< BT-110
    Geld mitSteuer;  ///< BT-112
    Geld zahlbar;    ///< BT-115
};

struct ERechnung {
    QString nummer;       ///< BT-1
    QDate datum;          ///< BT-2
    QDate leistungsdatum; ///< BT-72; for a period its last day
    QDate zeitraumVon;    ///< BG-14, only for a period
    QDate zeitraumBis;
    QString waehrung;        ///< BT-5
    QString kaeuferReferenz; ///< BT-10
    QStringList bemerkungen; ///< BT-22
    ERechnungsVerkaeufer verkaeufer;
    ERechnungsKaeufer kaeufer;
    ERechnungsZahlung zahlung;
    std::vector<ERechnungsPosition> positionen;
    std::vector<ERechnungsSteuer> steuern; ///< one per category and rate, ascending rate
    ERechnungsSummen summen;
};

/// What the buyer's e-invoice needs beyond the customer block: remembered per customer in
/// Kunden.ini (reference, e-mail) or split from "PLZ + Ort" (postcode, town, country).
struct Kaeuferangaben {
    QString referenz; ///< BT-10: Leitweg-ID or the reference the buyer gave
    QString email;
    QString plz;
    QString ort;
    QString land;
};

/// Why no e-invoice can be made: a refusal (offer, currency, Swiss document, figures that do not
/// add up) and the mandatory data that are missing or unusable, named in German.
struct ERechnungsPruefung {
    QString abgelehnt;
    QStringList fehlt;

    bool ok() const { return abgelehnt.isEmpty() && fehlt.isEmpty(); }
    /// The refusal and "Für die E-Rechnung fehlt: …." on lines of their own; "" when all is well.
    QString meldung() const;
};

/// Every reason why the document cannot become an e-invoice, before anything is written.
ERechnungsPruefung erechnungPruefen(const Beleg& beleg, const Firmendaten& firma,
                                    const Kaeuferangaben& kaeufer);
/// The invoice model; nullopt when the check finds anything (`pruefung` then says what).
std::optional<ERechnung> erechnungErstellen(const Beleg& beleg, const Firmendaten& firma,
                                            const Kaeuferangaben& kaeufer,
                                            ERechnungsPruefung* pruefung = nullptr);

/// The ISO code of a document currency: "EUR" for "EUR" or "€", "CHF"; "" for anything else.
QString waehrungsCode(const QString& waehrung);
/// Plausible e-mail address: one "@" with text on both sides, a dot inside the domain, no blanks.
bool emailGueltig(const QString& adresse);
