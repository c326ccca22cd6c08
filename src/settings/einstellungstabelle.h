#pragma once

#include "amounts/gebiet.h"

#include <QString>
#include <array>

class Profil;

// The one table of the settings keys: section, name, the rule by which the settings load turns the
// stored text into a field's content, and the default. The settings dialog, the print settings and
// the seller's data all read and write the keys through it.

/// Section and keys of the additions for the lawful invoice.
namespace zusatzschluessel {
inline const QString Abschnitt = QStringLiteral("Zusatz");
inline const QString Leistungsdatum = QStringLiteral("Leistungsdatum");
inline const QString LeistungsdatumDrucken = QStringLiteral("LeistungsdatumDrucken");
inline const QString GiroCode = QStringLiteral("GiroCode");
/// Issued invoices are locked: "1" on, "0" off. A settings file the program creates holds "1"; an
/// older file without the key keeps the behaviour it had (off).
inline const QString Festschreiben = QStringLiteral("Festschreiben");
inline const QString LeistungsdatumStandard = QStringLiteral("Leistungsdatum entspricht Rechnungsdatum");
} // namespace zusatzschluessel

/// Section and keys of the seller's e-invoice data.
namespace erechnungsschluessel {
inline const QString Abschnitt = QStringLiteral("ERechnung");
inline const QString Firma = QStringLiteral("Firma");
inline const QString Strasse = QStringLiteral("Strasse");
inline const QString PLZ = QStringLiteral("PLZ");
inline const QString Ort = QStringLiteral("Ort");
inline const QString Land = QStringLiteral("Land");
inline const QString Kontakt = QStringLiteral("Kontakt");
inline const QString Telefon = QStringLiteral("Telefon");
inline const QString EMail = QStringLiteral("EMail");
inline const QString Zahlungsfrist = QStringLiteral("Zahlungsfrist");
inline const QString LandStandard = QStringLiteral("DE");
} // namespace erechnungsschluessel

/// Section and keys of the reminders.
namespace mahnschluessel {
inline const QString Abschnitt = QStringLiteral("Mahnwesen");
/// Fee of each level ("5,00"): 0 Zahlungserinnerung, 1 the 1. Mahnung, 2 the 2. Mahnung.
inline const QString Gebuehr0 = QStringLiteral("Gebuehr0");
inline const QString Gebuehr1 = QStringLiteral("Gebuehr1");
inline const QString Gebuehr2 = QStringLiteral("Gebuehr2");
/// Days from a reminder to the deadline it sets; the next level only after it.
inline const QString Frist = QStringLiteral("Frist");
/// The base rate of interest with the day each value applies from, ascending:
/// "2025-01-01:2,27 2025-07-01:1,27".
inline const QString Basiszins = QStringLiteral("Basiszins");
} // namespace mahnschluessel

/// Every key of the settings file. Within section "Einstellungen" the order is the save order.
enum class Schluessel {
    // "Einstellungen"
    Drucker,
    IBAN,
    BIC,
    Inhaber,
    Steuerbegriff,
    Wert,
    Vorbelegung,
    Netto,
    UstidName,
    Ustid,
    UstidSichtbar,
    SteuerNrName,
    SteuerNr,
    SteuerNrSichtbar,
    Regelung,
    Sondertext,
    Zahlungsziel,
    SZeile1,
    ZZanzeigen,
    RechNr,
    Waehrung,
    Schriftart,
    Groesse,
    RText,
    AdressV,
    Rand,
    Links,
    Oben,
    Grafik,
    Firmentext0,
    Firmentext1,
    Firmentext2,
    Firmentext3,
    // "Briefkopf"
    Firmenname,
    Zeile2,
    Anschrift,
    Kontakt,
    Absender,
    // "Zusatz"
    Leistungsdatum,
    LeistungsdatumDrucken,
    GiroCode,
    Festschreiben,
    // "ERechnung"
    Firma,
    Strasse,
    PLZ,
    Ort,
    Land,
    ERechnungKontakt,
    Telefon,
    EMail,
    Zahlungsfrist,
    // "Mahnwesen"
    Mahngebuehr0,
    Mahngebuehr1,
    Mahngebuehr2,
    Mahnfrist,
    Basiszins,
};
inline constexpr int SchluesselAnzahl = static_cast<int>(Schluessel::Basiszins) + 1;

/// How the settings load turns the stored text (empty for a missing file, section or key) into the
/// field's content. Boxes are "1" (ticked) or "0".
enum class Laderegel {
    Kopieren,         ///< the stored text
    WennNichtLeer,    ///< the stored text; an empty one leaves the field as it is
    LeerGibtVorgabe,  ///< the stored text; an empty one gives the default
    EinsNull,         ///< box: leading number 1 ticks, 0 unticks, any other number leaves it
    Eins,             ///< box: leading number 1 ticks, anything else leaves it
    GenauEins,        ///< box: exactly "1" ticks, anything else leaves it
    OrtszahlEins,     ///< box: ticked exactly when the locale reading gives the number 1
    EinsSonstNicht,   ///< box: exactly "1" ticks, anything else unticks
    KastenNachQuelle, ///< box: "1" ticks, another text unticks; empty: ticked when `quelle` is set
    TextNachQuelle,   ///< the stored text; an empty one gives `quelle`'s value, trimmed
    Tage,             ///< a day count: its leading digits (at most 3650), "" for none
    /// box: "1" ticks, another text unticks; missing: the default in a profile without a file (the
    /// program is about to create it, and writes the default into it), unticked in an existing file
    NeuEins,
};

struct Einstellung {
    QString abschnitt;
    QString schluessel;
    Laderegel regel = Laderegel::Kopieren;
    /// What the field holds when the file gives nothing: a fresh dialog's content for the keys
    /// loaded only when set, the default of the others.
    QString vorgabe;
    /// The key whose value a missing one follows (`KastenNachQuelle`, `TextNachQuelle`).
    Schluessel quelle = Schluessel::Drucker;

    /// True for the keys of section "Einstellungen", which the save always writes. The keys of the
    /// other sections are written only when the reload would not show the field's value anyway, so
    /// that a program that never used them keeps a file without them.
    bool immerSchreiben() const;
};

const Einstellung& einstellung(Schluessel s);
/// The whole table, in the order of `Schluessel`.
const std::array<Einstellung, SchluesselAnzahl>& einstellungstabelle();

/// The stored text of the key.
QString gespeichert(const Profil& p, Schluessel s);
/// Sets the key in the profile.
void speichern(Profil& p, Schluessel s, const QString& wert);

/// The field's content after a settings load: the key's stored text under its rule, where `vorher`
/// is what the field held before.
QString ladewert(const Profil& p, Schluessel s, const QString& vorher, const Gebietsschema& g);
/// The same for a field that holds its default (a settings dialog that was never loaded).
QString ladewert(const Profil& p, Schluessel s, const Gebietsschema& g);
/// `ladewert` of a box.
bool ladekasten(const Profil& p, Schluessel s, const Gebietsschema& g);
/// True when the key's field follows its `quelle` (the rule has one and nothing is stored).
bool folgtQuelle(const Profil& p, Schluessel s);
/// The field's content derived from its `quelle`'s value.
QString ausQuelle(Schluessel s, const QString& quellwert);

/// A box's content as stored: "1" or "0".
QString kastentext(bool an);

/// Writes the settings file `datei` like `Profil::speichern`; when the program creates the file, it
/// also holds the default of every key of rule `NeuEins` that nothing set. Every write of the
/// settings file goes through here.
int einstellungsdateiSpeichern(Profil& p, const QString& datei);
