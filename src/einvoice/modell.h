#pragma once

#include "amounts/geld.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <compare>
#include <optional>
#include <vector>

// The electronic invoice as the EN 16931 model: what the writers (CII, UBL, ZUGFeRD) turn into XML
// and what the readers fill from a supplier's file. Nothing here knows a syntax. Each field names
// its business term (BT-…) or group (BG-…); codes are kept as the code lists write them (the
// German names for display are in codes.h). An empty text, an invalid date or an unset optional
// is a term the invoice does not carry.

namespace erechnung {
inline const QString SpezifikationXRechnung =
    QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
inline const QString SpezifikationEN16931 = QStringLiteral("urn:cen.eu:en16931:2017");
inline const QString Geschaeftsprozess = QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
inline const QString Rechnungsart = QStringLiteral("380");     ///< commercial invoice
inline const QString Gutschriftsart = QStringLiteral("381");   ///< credit note
inline const QString Korrekturart = QStringLiteral("384");     ///< corrected invoice
inline const QString Selbstfakturaart = QStringLiteral("389"); ///< self-billed invoice
inline const QString Zahlungsart = QStringLiteral("58");       ///< SEPA credit transfer
inline const QString Einheit = QStringLiteral("C62");          ///< one (piece)
inline const QString AdressSchema = QStringLiteral("EM");      ///< electronic address: e-mail
} // namespace erechnung

/// An exact decimal as an e-invoice writes it: wert × 10^-stellen, with the decimals it was written
/// with (quantities and unit prices may carry more than a `Geld` holds). Comparison is by value
/// ("1.50" == "1.5").
struct Dezimal {
    qint64 wert = 0;
    int stellen = 0; ///< 0 .. 18

    /// The value of an xs:decimal text ("-12.5", "+3", ".25", "7."), white space around it allowed;
    /// nullopt for anything else or more than 18 significant digits.
    static std::optional<Dezimal> lesen(QStringView text);
    /// `g` with as few decimals as it needs.
    static Dezimal aus(Geld g);
    /// With a point and at least `mindestens` decimals ("8.405", "10.00", "-1.5").
    QString text(int mindestens = 2) const;
    /// Rounded at four decimals; invalid when too large for `Geld`.
    Geld geld() const;
    bool istNull() const { return wert == 0; }
    bool negativ() const { return wert < 0; }

    friend bool operator==(const Dezimal& a, const Dezimal& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Dezimal& a, const Dezimal& b);
};

/// An identifier with its optional scheme (ISO 6523 ICD, EAS, UNTDID 7143 …).
struct Kennung {
    QString wert;
    QString schema;
    bool leer() const { return wert.isEmpty() && schema.isEmpty(); }
    friend bool operator==(const Kennung&, const Kennung&) = default;
};

/// A postal address (BG-5, BG-8, BG-12, BG-15).
struct Anschrift {
    QString strasse; ///< address line 1 (BT-35, BT-50, BT-64, BT-75)
    QString zusatz;  ///< line 2 (BT-36, BT-51, BT-65, BT-76)
    QString zeile3;  ///< line 3 (BT-162, BT-163, BT-164, BT-165)
    QString ort;     ///< city (BT-37, BT-52, BT-66, BT-77)
    QString plz;     ///< post code (BT-38, BT-53, BT-67, BT-78)
    QString region;  ///< country subdivision (BT-39, BT-54, BT-68, BT-79)
    QString land;    ///< ISO 3166-1 alpha-2 (BT-40, BT-55, BT-69, BT-80)
    bool leer() const;
    friend bool operator==(const Anschrift&, const Anschrift&) = default;
};

/// A contact (BG-6, BG-9).
struct Kontakt {
    QString name;    ///< contact point (BT-41, BT-56)
    QString telefon; ///< BT-42, BT-57
    QString email;   ///< BT-43, BT-58
    bool leer() const { return name.isEmpty() && telefon.isEmpty() && email.isEmpty(); }
    friend bool operator==(const Kontakt&, const Kontakt&) = default;
};

/// Seller (BG-4) or buyer (BG-7).
struct Partei {
    QString name;                   ///< BT-27 / BT-44
    QString handelsname;            ///< BT-28 / BT-45
    std::vector<Kennung> kennungen; ///< BT-29 (several) / BT-46 (one)
    Kennung registrierung;          ///< legal registration identifier BT-30 / BT-47
    QString ustid;                  ///< VAT identifier BT-31 / BT-48
    QString steuernummer;           ///< tax registration identifier BT-32 (seller only)
    QString rechtlicheAngaben;      ///< additional legal information BT-33 (seller only)
    Kennung elektronischeAdresse;   ///< BT-34 / BT-49 with its EAS scheme
    Anschrift anschrift;            ///< BG-5 / BG-8
    Kontakt kontakt;                ///< BG-6 / BG-9
    friend bool operator==(const Partei&, const Partei&) = default;
};

/// Payee (BG-10), when not the seller.
struct Zahlungsempfaenger {
    QString name;          ///< BT-59
    Kennung kennung;       ///< BT-60
    Kennung registrierung; ///< BT-61
    bool leer() const { return name.isEmpty() && kennung.leer() && registrierung.leer(); }
    friend bool operator==(const Zahlungsempfaenger&, const Zahlungsempfaenger&) = default;
};

/// Seller's tax representative (BG-11).
struct Steuervertreter {
    QString name;        ///< BT-62
    QString ustid;       ///< BT-63
    Anschrift anschrift; ///< BG-12
    bool leer() const { return name.isEmpty() && ustid.isEmpty() && anschrift.leer(); }
    friend bool operator==(const Steuervertreter&, const Steuervertreter&) = default;
};

/// A period (BG-14, BG-26): either date may be missing.
struct Zeitraum {
    QDate von; ///< BT-73 / BT-134
    QDate bis; ///< BT-74 / BT-135
    bool leer() const { return !von.isValid() && !bis.isValid(); }
    friend bool operator==(const Zeitraum&, const Zeitraum&) = default;
};

/// Delivery information (BG-13).
struct Lieferung {
    QString name;        ///< deliver-to party name BT-70
    Kennung ort;         ///< deliver-to location identifier BT-71
    QDate datum;         ///< actual delivery date BT-72
    Anschrift anschrift; ///< BG-15
    bool leer() const { return name.isEmpty() && ort.leer() && !datum.isValid() && anschrift.leer(); }
    friend bool operator==(const Lieferung&, const Lieferung&) = default;
};

/// A credit transfer account (BG-17).
struct Konto {
    QString iban; ///< payment account identifier BT-84 (IBAN or other)
    QString name; ///< account name BT-85
    QString bic;  ///< payment service provider BT-86
    friend bool operator==(const Konto&, const Konto&) = default;
};

/// Payment instructions (BG-16).
struct Zahlungsanweisung {
    QString code;              ///< payment means type code BT-81 (UNTDID 4461)
    QString text;              ///< payment means text BT-82
    std::vector<Konto> konten; ///< BG-17
    QString kartennummer;      ///< BG-18: primary account number BT-87 (its last digits only)
    QString karteninhaber;     ///< BT-88
    QString mandat;            ///< BG-19: mandate reference BT-89
    QString glaeubigerId;      ///< bank assigned creditor identifier BT-90
    QString belastetesKonto;   ///< debited account BT-91
    bool karte() const { return !kartennummer.isEmpty() || !karteninhaber.isEmpty(); }
    bool lastschrift() const {
        return !mandat.isEmpty() || !glaeubigerId.isEmpty() || !belastetesKonto.isEmpty();
    }
    bool leer() const {
        return code.isEmpty() && text.isEmpty() && konten.empty() && !karte() && !lastschrift();
    }
    friend bool operator==(const Zahlungsanweisung&, const Zahlungsanweisung&) = default;
};

/// An allowance (abschlag) or charge (zuschlag) on the document (BG-20, BG-21) or on a line
/// (BG-27, BG-28).
struct AbUndZuschlag {
    bool zuschlag = false;       ///< true: charge, false: allowance
    Geld betrag;                 ///< BT-92 / BT-99 / BT-136 / BT-141
    std::optional<Geld> basis;   ///< base amount BT-93 / BT-100 / BT-137 / BT-142
    std::optional<Geld> prozent; ///< percentage BT-94 / BT-101 / BT-138 / BT-143
    QString kategorie;           ///< VAT category BT-95 / BT-102 (document level only)
    std::optional<Geld> satz;    ///< VAT rate BT-96 / BT-103 (document level only)
    QString grund;               ///< reason BT-97 / BT-104 / BT-139 / BT-144
    QString grundCode;           ///< reason code BT-98 / BT-105 / BT-140 / BT-145
    friend bool operator==(const AbUndZuschlag&, const AbUndZuschlag&) = default;
};

/// An item attribute (BG-32).
struct Eigenschaft {
    QString name; ///< BT-160
    QString wert; ///< BT-161
    friend bool operator==(const Eigenschaft&, const Eigenschaft&) = default;
};

/// An invoice line (BG-25).
struct Position {
    QString id;                                 ///< BT-126
    QString notiz;                              ///< BT-127
    Kennung objekt;                             ///< invoiced object identifier BT-128
    Dezimal menge;                              ///< invoiced quantity BT-129 (negative for a credited line)
    QString einheit;                            ///< unit of measure BT-130 (UN/ECE Rec. 20/21)
    Geld betrag;                                ///< line net amount BT-131
    QString bestellposition;                    ///< referenced purchase order line BT-132
    QString buchungsreferenz;                   ///< buyer accounting reference BT-133
    Zeitraum zeitraum;                          ///< BG-26
    std::vector<AbUndZuschlag> abUndZuschlaege; ///< BG-27, BG-28
    Dezimal preis;                              ///< item net price BT-146
    std::optional<Dezimal> nachlass;            ///< item price discount BT-147
    std::optional<Dezimal> bruttopreis;         ///< item gross price BT-148
    std::optional<Dezimal> basismenge;          ///< item price base quantity BT-149
    QString basiseinheit;                       ///< its unit BT-150
    QString kategorie;                          ///< invoiced item VAT category BT-151 (UNCL 5305)
    std::optional<Geld> satz;                   ///< invoiced item VAT rate BT-152
    QString name;                               ///< item name BT-153
    QString beschreibung;                       ///< item description BT-154
    QString verkaeuferNummer;                   ///< seller's item identifier BT-155
    QString kaeuferNummer;                      ///< buyer's item identifier BT-156
    Kennung standardKennung;                    ///< item standard identifier BT-157 (e.g. GTIN)
    std::vector<Kennung> klassifikationen;      ///< item classification identifiers BT-158
    QString herkunftsland;                      ///< item country of origin BT-159
    std::vector<Eigenschaft> eigenschaften;     ///< BG-32
    friend bool operator==(const Position&, const Position&) = default;
};

/// One VAT breakdown (BG-23).
struct Steueraufschluesselung {
    Geld basis;               ///< VAT category taxable amount BT-116
    Geld steuer;              ///< VAT category tax amount BT-117
    QString kategorie;        ///< BT-118
    std::optional<Geld> satz; ///< BT-119
    QString befreiungsgrund;  ///< VAT exemption reason text BT-120
    QString befreiungsCode;   ///< VAT exemption reason code BT-121 (VATEX)
    friend bool operator==(const Steueraufschluesselung&, const Steueraufschluesselung&) = default;
};

/// Document totals (BG-22). Unset: the invoice does not carry the term.
struct ERechnungsSummen {
    std::optional<Geld> positionen;    ///< sum of invoice line net amounts BT-106
    std::optional<Geld> abschlaege;    ///< sum of allowances on document level BT-107
    std::optional<Geld> zuschlaege;    ///< sum of charges on document level BT-108
    std::optional<Geld> ohneSteuer;    ///< invoice total without VAT BT-109
    std::optional<Geld> steuer;        ///< invoice total VAT amount BT-110
    std::optional<Geld> steuerBuchung; ///< the same in the VAT accounting currency BT-111
    std::optional<Geld> mitSteuer;     ///< invoice total with VAT BT-112
    std::optional<Geld> vorausbezahlt; ///< paid amount BT-113
    std::optional<Geld> rundung;       ///< rounding amount BT-114
    std::optional<Geld> zahlbar;       ///< amount due for payment BT-115
    friend bool operator==(const ERechnungsSummen&, const ERechnungsSummen&) = default;
};

/// A reference to a preceding invoice (BG-3).
struct Vorrechnung {
    QString nummer; ///< BT-25
    QDate datum;    ///< BT-26
    friend bool operator==(const Vorrechnung&, const Vorrechnung&) = default;
};

/// An invoice note (BG-1).
struct Bemerkung {
    QString text;  ///< BT-22
    QString thema; ///< subject code BT-21 (UNTDID 4451)
    friend bool operator==(const Bemerkung&, const Bemerkung&) = default;
};

/// An additional supporting document (BG-24).
struct Anhang {
    QString id;           ///< supporting document reference BT-122
    QString beschreibung; ///< BT-123
    QString adresse;      ///< external document location BT-124 (URL)
    QByteArray inhalt;    ///< attached document BT-125, decoded
    QString mimeCode;     ///< its MIME code
    QString dateiname;    ///< its file name
    friend bool operator==(const Anhang&, const Anhang&) = default;
};

/// What a reader saw that the model's types cannot carry, kept for the check: a number written
/// with more decimals than the rules allow (BR-DEC), a text that is no number or date, a mandatory
/// number the file leaves out (the model would show it as 0), a group that is there but empty (the
/// model would show it as absent), a total given twice with different values (`ort` and `text`
/// then hold both).
struct Lesebefund {
    enum class Art { ZuVieleStellen, KeineZahl, KeinDatum, Fehlt, Doppelt };
    Art art = Art::ZuVieleStellen;
    QString feld; ///< the business term or group ("BT-131", "BG-14")
    QString ort;  ///< where: "" for the document, else "Position 3", "Abschlag 1", …
    QString text; ///< as written
    friend bool operator==(const Lesebefund&, const Lesebefund&) = default;
};

/// The invoice (or credit note).
struct ERechnung {
    QString spezifikation;                 ///< specification identifier BT-24
    QString geschaeftsprozess;             ///< business process type BT-23
    QString nummer;                        ///< BT-1
    QDate datum;                           ///< issue date BT-2
    QString art = erechnung::Rechnungsart; ///< invoice type code BT-3 (UNTDID 1001)
    QString waehrung;                      ///< invoice currency BT-5
    QString steuerwaehrung;                ///< VAT accounting currency BT-6
    QDate steuerdatum;                     ///< value added tax point date BT-7
    QString steuerdatumCode;               ///< its code BT-8 (UNTDID 2005)
    QDate faellig;                         ///< payment due date BT-9
    QString kaeuferReferenz;               ///< buyer reference BT-10 (Leitweg-ID)
    QString projekt;                       ///< project reference BT-11
    QString vertrag;                       ///< contract reference BT-12
    QString bestellung;                    ///< purchase order reference BT-13
    QString auftrag;                       ///< sales order reference BT-14
    QString wareneingang;                  ///< receiving advice reference BT-15
    QString versandanzeige;                ///< despatch advice reference BT-16
    QString vergabe;                       ///< tender or lot reference BT-17
    Kennung objekt;                        ///< invoiced object identifier BT-18
    QString buchungsreferenz;              ///< buyer accounting reference BT-19
    QString zahlungsbedingungen;        ///< payment terms BT-20, one line per term (XRechnung cash discounts)
    QString verwendungszweck;           ///< remittance information BT-83
    std::vector<Bemerkung> bemerkungen; ///< BG-1
    std::vector<Vorrechnung> vorrechnungen;      ///< BG-3
    Partei verkaeufer;                           ///< BG-4
    Partei kaeufer;                              ///< BG-7
    Zahlungsempfaenger empfaenger;               ///< BG-10
    Steuervertreter vertreter;                   ///< BG-11
    Lieferung lieferung;                         ///< BG-13
    Zeitraum zeitraum;                           ///< invoicing period BG-14
    Zahlungsanweisung zahlung;                   ///< BG-16
    std::vector<AbUndZuschlag> abUndZuschlaege;  ///< BG-20, BG-21
    ERechnungsSummen summen;                     ///< BG-22
    std::vector<Steueraufschluesselung> steuern; ///< BG-23
    std::vector<Anhang> anhaenge;                ///< BG-24
    std::vector<Position> positionen;            ///< BG-25
    std::vector<Lesebefund> lesebefunde;         ///< only from a reader
    friend bool operator==(const ERechnung&, const ERechnung&) = default;
};

/// A cash discount line of the payment terms in the XRechnung form
/// "#SKONTO#TAGE=14#PROZENT=2.00#" with an optional "BASISBETRAG=…#".
struct Skonto {
    int tage = 0;
    Geld prozent;
    std::optional<Geld> basis;
};
/// The cash discount lines of `zahlungsbedingungen`; lines in any other form are left out.
std::vector<Skonto> skontoZeilen(const QString& zahlungsbedingungen);
/// The lines of `zahlungsbedingungen` that are no cash discount lines, trimmed, empty ones left out.
QStringList zahlungsbedingungTexte(const QString& zahlungsbedingungen);
/// "2,00 % Skonto bei Zahlung innerhalb von 14 Tagen" (+ " auf 100,00 EUR" with a base amount).
QString skontoText(const Skonto& s, const QString& waehrung);
