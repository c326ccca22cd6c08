#pragma once

#include "amounts/gebiet.h"

#include <QString>
#include <QStringList>
#include <optional>

// The article list "artikel.dat": one entry per line, description padded to 40 characters, a tab,
// the price padded to 12, the tax rate padded to 5 (58 characters). Older entries have a
// 30-character description (48 characters); they are read and inserted, never written new.

constexpr int ArtikelLaenge = 58;
constexpr int ArtikelLaengeAlt = 48;

/// The text without blanks at either end (tabs and other spaces stay, as the entries keep them).
QString ohneBlanks(const QString& s);

/// Current directory + "/artikel.dat".
QString artikelPfad(const QString& aktuellesVerzeichnis);

/// Every line of the file unchanged, sorted; a missing or unreadable file gives what could be read.
QStringList artikel_laden(const QString& pfad);
/// Writes the entries atomically, one per line; 0 or the classic error number (old file stays). A
/// line break or another control character (except the tab) in an entry is written as a blank; an
/// entry holding a character Windows-1252 cannot hold is refused (31036) rather than stored as "?".
int artikel_speichern(const QString& pfad, const QStringList& eintraege);

/// German, case-insensitive order; entries equal in it keep a fixed order by their exact text.
void artikelSortieren(QStringList& eintraege);
/// Inserts at the sorted place and returns the index.
qsizetype artikelEinordnen(QStringList& eintraege, const QString& eintrag);

struct NeuerArtikel {
    QString eintrag;   ///< the 58-character entry; empty when refused
    QString preisfeld; ///< what the price field shows afterwards ("0" for an empty field)
    QString fehler;    ///< German refusal message; empty when accepted
};
/// The entry for "Jetzt hinzufügen" from the three field texts (price and rate already in the form
/// the fields show). Line breaks and other control characters in them become blanks. Refused when
/// a text holds a character Windows-1252 cannot hold (the message names it), when the description
/// is longer than 40, the price longer than 12 or the rate longer than 5 characters, or when the
/// price is not a number.
NeuerArtikel artikelEintrag(const QString& bezeichnung, const QString& preis, const QString& satz,
                            const Gebietsschema& g);

struct Artikel {
    QString bezeichnung; ///< first 40 (30) characters of the entry without its trailing blanks
    QString preis;       ///< characters 42..51 (32..41), blanks stripped
    QString satz;        ///< characters 53..58 (43..48), blanks stripped
    QString editortext;  ///< the description without trailing blanks and one blank
};
/// The parts an entry of 58 or 48 characters inserts; nullopt for any other length.
std::optional<Artikel> artikelAuslesen(const QString& eintrag);

inline const QString ArtikelKeinFeld = QStringLiteral("Kein Feld im Hauptformular ausgewählt");
inline const QString ArtikelEinfuegenTitel = QStringLiteral("Artikel einfügen");
QString artikelSpeicherfehler(int fehler);
