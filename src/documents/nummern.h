#pragma once

#include "base/dateihilfen.h"

#include <QDate>
#include <QString>

// Year folders, document paths and the invoice counter "Rech-Nr" (section "Einstellungen").

/// The year of `heute` as four digits: the name of the year folder.
QString jahresordner(const QDate& heute);
/// Program directory + "/" + year.
QString jahresordnerPfad(const QString& programmverzeichnis, const QDate& heute);
/// Start-up: creates the year folder when the folder test fails. False when it could not be made.
bool jahresordnerAnlegen(const QString& programmverzeichnis, const QDate& heute);

/// The first of counter .. candidate + 1 without an invoice file "<i>.rcn" in `jahresordnerPfad`,
/// in sign-position form (" 18"); "" when all have one. `zaehler` is the stored counter text.
QString naechsteNummerAus(const QString& kandidat, const QString& zaehler, const QString& jahresordnerPfad);
/// `naechste_nummer`: the same with the counter read from the settings file `inipfad`.
QString naechste_nummer(const QString& kandidat, const QString& inipfad, const QString& jahresordnerPfad);
/// The main window's number box for a search result: its plain digits, "0" for an empty result.
QString nummerFuerHauptfenster(const QString& ergebnis);
/// The first number from `ab` on without an invoice file "<i>.rcn" in `jahresordnerPfad`, among the
/// next 10,000, in sign-position form; "" when every one of them has a file.
QString ersteFreieNummer(long long ab, const QString& jahresordnerPfad);
/// The number the settings load offers for the counter text `zaehler`: the search's result, or,
/// when both numbers of its window have a file, the first free number above them, so that a search
/// that found nothing never offers "0". "" only when no free number is found at all.
QString angeboteneNummer(const QString& zaehler, const QString& jahresordnerPfad);

/// Advances "Rech-Nr" from its leading digits by one and stores it as plain digits. 0, or the
/// classic error number when the settings file could not be written.
int zaehlerWeiterschalten(const QString& inipfad);

/// "" when `nummer` may become a file name (digits, letters, "-" and "_"; the empty number is left
/// to the save's own refusal), else the German message for the user.
QString nummerPruefen(const QString& nummer);
/// Year folder + "/" + number + ".rcn" (".ang" for an offer); "" for an empty number.
QString dokumentpfad(const QString& jahresordnerPfad, const QString& nummer, bool angebot);

/// The overwrite question for an existing invoice (Yes, No, Cancel) and its title.
QString ueberschreibenFrage(const QString& nummer);
QString ueberschreibenTitel(const QString& nummer);
/// The number offered for this invoice was free when it was offered and has been taken since
/// (another program saved under it): the question whether to save under the next free number
/// `frei` instead (Yes, No).
QString vergebenFrage(const QString& nummer, const QString& frei);
/// The same when no free number follows.
QString vergebenOhneFreieNummer(const QString& nummer);
