#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// How a document is taxed. Besides the normal case (the rates of the sheet, or the special sentence
// of the setting "Regelung" as ever), four cases without tax on the invoice: the small business
// (§ 19 UStG), the recipient owing the tax (§ 13b UStG), the tax-free intra-Community supply
// (§ 4 Nr. 1b with § 6a UStG) and the tax-free export supply (§ 4 Nr. 1a with § 6 UStG).
//
// A document of a case other than Normal carries it in a line of its own at the very end of its
// file, "#Steuerfall <Fall>" or "#Steuerfall <Fall> <USt-IdNr. des Kunden>" (see
// docs/belegdatei.md); files of normal documents stay as they were.

enum class Besteuerung {
    Normal,
    Kleinunternehmer,      ///< § 19 UStG
    Steuerschuldnerschaft, ///< § 13b UStG: the recipient owes the tax
    Innergemeinschaftlich, ///< tax-free intra-Community supply
    Ausfuhr,               ///< tax-free export supply
};

inline constexpr std::array<Besteuerung, 5> AlleBesteuerungen{
    Besteuerung::Normal, Besteuerung::Kleinunternehmer, Besteuerung::Steuerschuldnerschaft,
    Besteuerung::Innergemeinschaftlich, Besteuerung::Ausfuhr};

/// The case of a document and the buyer's VAT ID it names.
struct Steuerangabe {
    Besteuerung fall = Besteuerung::Normal;
    QString ustidKaeufer; ///< as `ustidNormiert` leaves it
    bool normal() const { return fall == Besteuerung::Normal; }
    friend bool operator==(const Steuerangabe&, const Steuerangabe&) = default;
};

/// The name in files and in Kunden.ini: "Normal", "Kleinunternehmer", "Steuerschuldnerschaft",
/// "Innergemeinschaftlich", "Ausfuhr".
QString besteuerungName(Besteuerung f);
/// The case of such a name (case-insensitive, blanks around ignored); nullopt for anything else.
std::optional<Besteuerung> besteuerungAusName(QStringView name);
/// What the sheet's choice shows ("Kleinunternehmer (§ 19 UStG)", …).
QString besteuerungTitel(Besteuerung f);
/// No tax on the document: every case but Normal.
bool ohneSteuer(Besteuerung f);
/// The buyer's VAT ID is required (§ 13b, intra-Community supply).
bool braucheUstidKaeufer(Besteuerung f);
/// The seller's VAT ID is required on the printed invoice (intra-Community supply).
bool braucheUstidVerkaeufer(Besteuerung f);

/// The sentence printed in place of the tax lines; the small business prints the user's own
/// sentence (`sondertext`) where there is one. "" for Normal.
QString steuerfallSatz(Besteuerung f, const QString& sondertext = {});
/// The sentence for the small business when the settings hold none.
QString kleinunternehmerSatz();

/// A VAT ID as it is written: blanks, dots and dashes taken out, letters in upper case.
QString ustidNormiert(const QString& text);
/// Two letters of a country, then 2 to 12 letters or digits, at least one a digit (after
/// `ustidNormiert`).
bool ustidGueltig(const QString& ustid);

/// What the case lacks, in German ("USt-IdNr. des Kunden", "gültige USt-IdNr. des Verkäufers …");
/// empty when nothing is missing.
QStringList steuerfallFehlt(const Steuerangabe& s, const QString& ustidVerkaeufer);
/// "Für den Steuerfall „…“ fehlt: …." or "" when nothing is missing.
QString steuerfallMeldung(const Steuerangabe& s, const QString& ustidVerkaeufer);

/// The file's last line for a case other than Normal ("#Steuerfall Ausfuhr",
/// "#Steuerfall Steuerschuldnerschaft DE123456789"); "" for Normal. Holds no ";".
QString steuerfallzeile(const Steuerangabe& s);
/// The case such a line names; nullopt for any other line, an unknown case, Normal, or a VAT ID
/// that is no VAT ID. Never fails.
std::optional<Steuerangabe> steuerfallzeileLesen(QStringView zeile);
