/*
 * Builds invoice numbers and their file paths from the counter "Rech-Nr" and the year folder. A
 * number is free when the year folder has no "<n>.rcn" for it. `angeboteneNummer` asks
 * `naechsteNummerAus` first, which looks only at counter and candidate + 1. When that window is
 * full, it falls back to `ersteFreieNummer`. Every search stops after `SucheMax` file tests.
 * `nummerPruefen` decides whether a typed number may become a file name. `zaehlerWeiterschalten`
 * stores counter + 1 in the settings file. The question texts are built here for the window to
 * show.
 */
#include "documents/nummern.h"

#include "amounts/betrag.h"
#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "settings/einstellungstabelle.h"
#include "settings/ini.h"
#include "settings/profil.h"

#include <QDir>
#include <algorithm>

namespace {
const Einstellung& zaehlerSchluessel() {
    return einstellung(Schluessel::RechNr);
}
// Keeps i + 1 and the decimal text exact, far beyond any real invoice number.
constexpr long long NummerMax = 999'999'999'999'999LL;
// The search normally looks at two numbers; a candidate far above the counter must not freeze the
// program in a loop over file tests.
constexpr long long SucheMax = 10'000;
} // namespace

QString jahresordner(const QDate& heute) {
    // A year below 1000 is padded, so 987 gives the folder "0987".
    return QString::number(heute.year()).rightJustified(4, QLatin1Char('0'));
}

QString jahresordnerPfad(const QString& programmverzeichnis, const QDate& heute) {
    return programmverzeichnis + QLatin1Char('/') + jahresordner(heute);
}

bool jahresordnerAnlegen(const QString& programmverzeichnis, const QDate& heute) {
    const QString pfad = jahresordnerPfad(programmverzeichnis, heute);
    if (FolderExists2(pfad)) return true;
    // The second existence test makes a reported success mean that the folder is really there
    // afterwards.
    return QDir().mkpath(pfad) && QDir(pfad).exists();
}


QString naechsteNummerAus(const QString& kandidat, const QString& zaehler, const QString& ordner) {
    const long long start = nummerLesen(zaehler);
    // An empty candidate counts as 0, so the window is the counter up to 1.
    const long long ende = nummerLesen(kandidat.isEmpty() ? QStringLiteral("0") : kandidat) + 1;
    // With counter 17 and candidate 17, this tests 17.rcn and 18.rcn. If 17.rcn exists and 18.rcn
    // does not, the result is 18 in sign-position form. A counter above candidate + 1 runs no test
    // and gives "".
    for (long long i = start; i <= ende && i - start < SucheMax; ++i) {
        if (!FileExists(ordner + QLatin1Char('/') + QString::number(i) + QStringLiteral(".rcn")))
            return mitVorzeichenstelle(i);
    }
    return QString();
}

QString naechste_nummer(const QString& kandidat, const QString& inipfad, const QString& ordner) {
    return naechsteNummerAus(
        kandidat, ini_lesen(zaehlerSchluessel().abschnitt, zaehlerSchluessel().schluessel, inipfad), ordner);
}

QString nummerFuerHauptfenster(const QString& ergebnis) {
    return QString::number(nummerLesen(ergebnis));
}

QString ersteFreieNummer(long long ab, const QString& ordner) {
    for (long long i = std::max(0LL, ab); i <= NummerMax && i - ab < SucheMax; ++i)
        if (!FileExists(ordner + QLatin1Char('/') + QString::number(i) + QStringLiteral(".rcn")))
            return mitVorzeichenstelle(i);
    return QString();
}

QString angeboteneNummer(const QString& zaehler, const QString& ordner) {
    const QString nummer = naechsteNummerAus(zaehler, zaehler, ordner);
    if (!nummer.isEmpty()) return nummer;
    // Both numbers of the window have a file, for example 17 and 18 with counter 17, so the search
    // goes on from 19.
    return ersteFreieNummer(nummerLesen(zaehler) + 2, ordner);
}

int zaehlerWeiterschalten(const QString& inipfad) {
    const Einstellung& z = zaehlerSchluessel();
    const long long n = nummerLesen(ini_lesen(z.abschnitt, z.schluessel, inipfad));
    Profil p;
    // The counter is stored as plain digits, whatever text followed the leading digits before.
    p.setzen(z.abschnitt, z.schluessel, QString::number(n + 1));
    // Returns the result of writing the settings file unchanged: 0, or the error number.
    return einstellungsdateiSpeichern(p, inipfad);
}

QString nummerPruefen(const QString& nummer) {
    for (const QChar c : nummer) {
        // `isLetter` accepts letters of any script. Whether the file can hold them is checked by
        // the second loop.
        const bool erlaubt = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.isLetter() ||
                             c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!erlaubt)
            return QStringLiteral("Die Rechnungsnummer darf nur Ziffern, Buchstaben, - und _ enthalten.");
    }
    // The number is also the info line's first field: a letter the file cannot hold would come
    // back as "?", and the reopened document could not be saved under its own name again.
    for (qsizetype i = 0; i < nummer.size(); ++i) {
        // A character outside the Basic Multilingual Plane is a surrogate pair. Both halves are
        // taken, so that the conversion and the message see the whole character.
        const qsizetype laenge = nummer.at(i).isHighSurrogate() && i + 1 < nummer.size() ? 2 : 1;
        const QString zeichen = nummer.mid(i, laenge);
        // A "?" cannot come from the number itself, because the first loop refuses it. So "?" here
        // means that Windows-1252 has no such character.
        if (nachAnsi(zeichen) == "?")
            return QStringLiteral(
                       "Die Rechnungsnummer enthält das Zeichen „%1“, das die Rechnungsdatei nicht "
                       "speichern kann. Erlaubt sind Ziffern, die Buchstaben des westeuropäischen "
                       "Zeichensatzes (auch Umlaute), - und _.")
                .arg(zeichen);
        // Skips the low surrogate that was already tested with its high half.
        i += laenge - 1;
    }
    return QString();
}

QString dokumentpfad(const QString& ordner, const QString& nummer, bool angebot) {
    // Without this check, an empty number would give a path ending in "/.rcn".
    if (nummer.isEmpty()) return QString();
    return ordner + QLatin1Char('/') + nummer + (angebot ? QStringLiteral(".ang") : QStringLiteral(".rcn"));
}

QString ueberschreibenFrage(const QString& nummer) {
    return QStringLiteral("Die Rechnung Nr.:") + nummer +
           QStringLiteral(" existiert bereits möchten sie Diese ersetzen ?");
}

QString ueberschreibenTitel(const QString& nummer) {
    return QStringLiteral("Rechnung ") + nummer + QStringLiteral(" speichern");
}

QString vergebenFrage(const QString& nummer, const QString& frei) {
    return QStringLiteral("Die Nummer %1 wurde inzwischen vergeben: Seit sie angeboten wurde, ist eine "
                          "andere Rechnung unter dieser Nummer gespeichert worden.\n\nSoll diese Rechnung "
                          "unter der nächsten freien Nummer %2 gespeichert werden?\n\nBei „Nein“ wird "
                          "nichts gespeichert.")
        .arg(nummer, frei);
}

QString vergebenOhneFreieNummer(const QString& nummer) {
    return QStringLiteral("Die Nummer %1 wurde inzwischen vergeben: Seit sie angeboten wurde, ist eine "
                          "andere Rechnung unter dieser Nummer gespeichert worden. Eine freie Nummer "
                          "danach wurde nicht gefunden; bitte tragen Sie eine freie Rechnungsnummer ein. Es "
                          "wurde nichts gespeichert.")
        .arg(nummer);
}
