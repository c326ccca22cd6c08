#pragma once

#include "amounts/gebiet.h"

#include <QString>
#include <optional>

// Text forms of numbers and the two ways of reading them back. Amounts, quantities and rates are
// held as text everywhere in the program and converted on the fly through these functions.

/// Two-decimal form "0.00": rounded half away from zero as the number reads in decimal, locale
/// decimal separator, no grouping, leading "-" for negatives (12,50  0,99  -3,50).
QString zweiStellen(double wert, const Gebietsschema& g);
/// Three-decimal form "0.000" (3,193).
QString dreiStellen(double wert, const Gebietsschema& g);
/// Two-/three-decimal form of a text: the form of its locale reading, or the text unchanged.
QString zweiStellenText(const QString& text, const Gebietsschema& g);
QString dreiStellenText(const QString& text, const Gebietsschema& g);

/// Sign-position form of a whole number: " 17", " 0", "-5".
QString mitVorzeichenstelle(long long zahl);

/// Leading-number reading: never fails; blanks, tabs and line feeds are ignored anywhere; optional
/// sign, digits, optional point and digits; stops at any other character; no digits gives 0.
double fuehrendeZahl(const QString& text);

/// Locale reading: the whole text as a number in the locale (surrounding blanks, sign, group
/// separators ignored, at most one decimal separator); std::nullopt for anything else and "".
std::optional<double> gebietsZahl(const QString& text, const Gebietsschema& g);

/// Removes the first point and appends "00"; unchanged when empty or without a point.
QString punkt_entfernen(const QString& text);

/// Two-decimal amount text to hundredths (" 1250" for "12,50"), or the plain decimal text in
/// Switzerland. `land` is the country as `land_ermitteln` reports it.
QString betrag_normieren(const QString& text, const QString& land);

/// fuehrendeZahl(betrag_normieren(text, land)), without building the texts in between for the
/// forms the sheet writes.
double normierterBetrag(const QString& text, const QString& land);

/// Country name of the user's locale in German ("Deutschland", "Schweiz", "Österreich").
QString land_ermitteln();

/// Rounds half away from zero at `stellen` decimals, taking the shortest decimal text that reads
/// back as `wert`, so 2.675 rounds to 2.68 although its double lies just below.
double runden(double wert, int stellen);
