#pragma once

#include "amounts/gebiet.h"
#include "amounts/geld.h"
#include "documents/beleg.h"
#include "printing/briefkopf.h"
#include "printing/seite.h"
#include "settings/einstellungstabelle.h"
#include "settings/firmendaten.h"

#include <QString>
#include <array>

// Layout of the printed invoice and of the preview page as pure functions over `Druckdaten`.
// Nothing here knows a window: the caller gathers the fields into `Druckdaten`, draws on a recording
// and hands the recording to a printer or the preview picture only when the layout ran through.

/// The settings printing reads. "File" values come from the settings file (section
/// "Einstellungen"); all others are the live fields of the settings dialog. The defaults are those
/// of a settings dialog that was never loaded.
struct Druckeinstellungen {
    // File keys.
    QString drucker;      ///< "Drucker": device name of the printer
    QString rand;         ///< "Rand": left margin (the field `Combo3` is used when this is empty)
    QString adressV;      ///< "Adress-v": vertical shift of sender line and address window
    QString schriftart;   ///< "Schriftart": company-name face (read by `briefkopf_setzen`)
    QString groesse;      ///< "Große": company-name size (read by `briefkopf_setzen`)
    QString zahlungsziel; ///< "Zahlungsziel": payment-term text

    // Dialog fields.
    QString combo3 = einstellung(Schluessel::Rand).vorgabe; ///< `Combo3` "Rand"
    QString rText = einstellung(Schluessel::RText).vorgabe; ///< `Text7` "R-Text"
    bool grafik = false;                                    ///< `Check5` "Grafik"
    QString links = einstellung(Schluessel::Links).vorgabe; ///< `links`
    QString oben = einstellung(Schluessel::Oben).vorgabe;   ///< `oben`
    std::array<QString, 4> firmentext{
        einstellung(Schluessel::Firmentext0).vorgabe, einstellung(Schluessel::Firmentext1).vorgabe,
        einstellung(Schluessel::Firmentext2).vorgabe,
        einstellung(Schluessel::Firmentext3).vorgabe}; ///< `Combo4(0..3)` "Firmentext0..3"
    bool netto = false;                                ///< `Check4` "Netto"
    bool regelung = false;                             ///< `Check2` "Regelung"
    QString sondertext;                                ///< `Text3` "Sondertext"
    QString steuerbegriff = einstellung(Schluessel::Steuerbegriff).vorgabe; ///< `Text2` "Steuerbegriff"
    QString iban, bic, inhaber;                                             ///< `Text1(0..2)`
    QString ibanName = QStringLiteral("IBAN:");                             ///< caption of `Label1(0)`
    QString bicName = QStringLiteral("BIC:");                               ///< caption of `Label1(1)`
    QString inhaberName = QStringLiteral("Inhaber:");                       ///< caption of `Label1(2)`
    bool ustidSichtbar = false;                                             ///< `Check3(0)` "USTID_sichtbar"
    QString ustid;                                                          ///< `Text8(0)` "USTID"
    QString ustidName = einstellung(Schluessel::UstidName).vorgabe; ///< caption of `Label6(0)` "USTID_Name"
    bool steuerNrSichtbar = false;                                  ///< `Check3(1)` "Steuer_Nr_sichtbar"
    QString steuerNr;                                               ///< `Text8(1)` "Steuer_Nr"
    QString steuerNrName =
        einstellung(Schluessel::SteuerNrName).vorgabe; ///< caption of `Label6(1)` "Steuer_Nr_name"
    bool zzAnzeigen = false;                           ///< `Check6` "ZZanzeigen"
    QString szeile1;                                   ///< `Text4(1)` "SZeile1"

    // Additions of section "Zusatz" (dialog fields).
    QString leistungsdatum = einstellung(Schluessel::Leistungsdatum).vorgabe; ///< date-of-supply line
    bool leistungsdatumDrucken = false; ///< print it under the invoice date
    bool girocode = false;              ///< print the GiroCode when one applies
    QString firmenname;                 ///< "Firma" of section "ERechnung": payee of the GiroCode
                                        ///< when no account holder is set
};

/// The six file keys of a settings profile, and the dialog fields as the settings load would fill
/// them from the same profile (for callers that have no settings dialog at hand).
Druckeinstellungen druckeinstellungenAus(const Profil& profil, const Gebietsschema& g);
/// The same, read from `myinifile`.
Druckeinstellungen druckeinstellungenLaden(const QString& myinifile, const Gebietsschema& g);

/// The composition with the shift fields and the stored font of `e` ("Alles drucken").
Briefkopf briefkopf_setzen(const Briefkopftexte& gehalten, const Druckeinstellungen& e);

/// Everything one print job or preview reads.
struct Druckdaten {
    /// The document: fields, header and rows, totals and per-rate figures. Printing decides by its
    /// kind what heading and which total to print.
    Beleg beleg;

    Druckeinstellungen einstellungen;

    // The preview window's letterhead holders.
    Briefkopf briefkopf; ///< composed by `briefkopf_setzen`
    QString absender;    ///< `Absender`, used as held
    QImage logo;         ///< picture of the logo holder `Picture1`
};

/// A failure inside a print job, with its classic error number (482 printer, 13 a value that is
/// no number, 5 a blank count below zero, 6 a counter past 32767).
struct Druckfehler {
    int nummer = 0;
};

namespace druckfehler {
constexpr int Typ = 13;
constexpr int Aufruf = 5;
constexpr int Ueberlauf = 6;
} // namespace druckfehler

/// Exactly n characters: the first n of the text, blanks in front.
QString rechts_buendig(const QString& text, int n);
/// Exactly n characters: the first n of the text, blanks appended.
QString links_buendig(const QString& text, int n);

/// Amount text: two decimals in the locale, a blank and the currency ("1234,50 EUR"). An amount
/// too large to hold throws Druckfehler 6.
QString fmt(Geld wert, const QString& waehrung, const Gebietsschema& g);
/// The same for a hidden total: read in the locale's way; empty gives 0,00; a non-number throws
/// Druckfehler 13.
QString fmt(const QString& summe, const QString& waehrung, const Gebietsschema& g);

/// Left margin m0: leading number of "Rand", or of `Combo3` when "Rand" is empty.
double rand_m0(const Druckeinstellungen& e);

struct Tabellenkopf {
    QString H;
    int W = 0;
};
using Kopfzeile = std::array<QString, spalte::Anzahl_Spalten>;

/// Table heading from the header row, M being the margin text at the time (m0 + 5 blanks).
Tabellenkopf tabellenkopf(const Kopfzeile& kopf, const QString& M);
/// One printed table line (cells untrimmed). Only the description is cut to its column: a number or
/// currency wider than its column takes the blanks in front of it, and where those run out the line
/// grows beyond `tabellenzeilenbreite` (it is then printed in a smaller type, ending where it should).
QString tabellenzeile(const Belegzeile& zeile, const QString& M);
/// The characters a table line takes after its margin when every cell fits its column.
qsizetype tabellenzeilenbreite(const Belegzeile& zeile);

/// The sender line above the address window (print), moved by "Adress-v"; M is the margin text
/// (m0 + 5 blanks).
void absenderzeile(Seite& s, const Druckdaten& d, const QString& M);
/// The sender line and the customer's address window of the document `d.beleg`, as on the first
/// page of a printed invoice (for letters about it).
void anschriftDrucken(Seite& s, const Druckdaten& d, const QString& M);

/// Draws the whole invoice or offer: first page, positions with carry-over, totals, closing block,
/// end of document. Throws Druckfehler; the caller sends the drawing to a printer only without one.
void rechnungSetzen(Seite& s, const Druckdaten& d);

/// Preview heading H' and table line (trimmed cells, the preview's widths).
Tabellenkopf vorschaukopf(const Kopfzeile& kopf, const QString& M);
/// The preview line takes 90 characters after its margin, more only as a table line does.
QString vorschauzeile(const Belegzeile& zeile, const QString& M);

/// The GiroCode of a document: the picture (about 3 cm square), or a null picture when none
/// applies (no IBAN, an offer, not EUR, nothing to pay, or the box unticked).
QImage girocodeFuer(const Druckdaten& d);

/// Draws the preview's page (the first page with the preview's differences, up to the end marker).
/// Throws Druckfehler.
void vorschauSetzen(Seite& s, const Druckdaten& d);
