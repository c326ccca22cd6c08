#pragma once

#include "amounts/gebiet.h"
#include "amounts/geld.h"

#include <QString>
#include <optional>

// Text forms of numbers and the two ways of reading them back. Amounts, quantities and rates are
// held as text everywhere in the program and converted on the fly through these functions.

/// Two-decimal form "0.00": rounded half away from zero, locale decimal separator, no grouping,
/// leading "-" for values that are negative once rounded (12,50  0,99  -3,50  0,00). Empty for an
/// invalid amount.
QString zweiStellen(Geld wert, const Gebietsschema& g);
/// Three-decimal form "0.000" (3,193).
QString dreiStellen(Geld wert, const Gebietsschema& g);
/// Two-/three-decimal form of a text: its locale reading rounded once, as typed, at two/three
/// decimals (2,675 → 2,68; 2,67499 → 2,67), or the text unchanged when it is not a number or too
/// large to compute with (the sheet then refuses it).
QString zweiStellenText(const QString& text, const Gebietsschema& g);
QString dreiStellenText(const QString& text, const Gebietsschema& g);

/// Sign-position form of a whole number: " 17", " 0", "-5".
QString mitVorzeichenstelle(long long zahl);

/// Leading-number reading: never fails; blanks, tabs and line feeds are ignored anywhere; optional
/// sign, digits, optional point and digits; stops at any other character; no digits gives 0.
/// For settings such as margins and flags; amounts are read exactly with `Geld::ausFuehrenderZahl`.
double fuehrendeZahl(const QString& text);

/// Locale reading: the whole text as a number in the locale (surrounding blanks, sign, group
/// separators ignored, at most one decimal separator); std::nullopt for anything else and "".
/// For settings; amounts are read exactly with `Geld::ausGebietsText`.
std::optional<double> gebietsZahl(const QString& text, const Gebietsschema& g);

/// Removes the first point and appends "00"; unchanged when empty or without a point.
QString punkt_entfernen(const QString& text);

/// Two-decimal amount text to hundredths (" 1250" for "12,50"), or the plain decimal text in
/// Switzerland. `land` is the country as `land_ermitteln` reports it. Numbers are written with
/// all their digits, never with an exponent.
QString betrag_normieren(const QString& text, const QString& land);

/// Country name of the user's locale in German ("Deutschland", "Schweiz", "Österreich").
QString land_ermitteln();
