#pragma once

#include "einvoice/modell.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The check of an e-invoice against the rules of EN 16931 and XRechnung that need no external
// stylesheet: one table of rules, each with its id, its level, a short German description and the
// function that finds its violations. The same check runs before Kontorix writes an e-invoice
// and on every invoice it reads. Adding a rule is one entry in the table (pruefung.cpp).
//
// The XRechnung rules (BR-DE-…) apply to invoices whose specification identifier (BT-24) names
// XRechnung; an invoice under plain EN 16931 (e.g. a ZUGFeRD PDF) is checked against the EN 16931
// rules only. Which rules are checked and which are not: docs/erechnung-regeln.md.

enum class Stufe {
    Fehler,  ///< the invoice breaks a mandatory rule ("fatal")
    Warnung, ///< it breaks a rule that should be kept
    Hinweis, ///< something worth knowing
};
/// "Fehler", "Warnung", "Hinweis".
QString stufeName(Stufe s);

/// The syntax an invoice's figures were read from. The official rules compare a few figures
/// differently in CII and UBL (BR-CO-17 allows a difference of exactly 1.00 in CII only, BR-S-08
/// allows less than 1.00 in UBL only, BR-53 reads the tax currency differently); an invoice about
/// to be written is held to the stricter form of each.
enum class Pruefsyntax { Streng, Cii, Ubl };

/// One violation: the rule's id, its level and a German sentence naming the field and the values.
struct Befund {
    QString regel;
    Stufe stufe = Stufe::Fehler;
    QString text;
    friend bool operator==(const Befund&, const Befund&) = default;
};

/// One rule of the table. `pruefen` appends one German sentence per violation it finds; the syntax
/// matters to a few rules only.
struct Regel {
    QString id;
    Stufe stufe = Stufe::Fehler;
    QString beschreibung; ///< what the rule asks, in a few German words
    bool nurXRechnung = false;
    std::function<void(const ERechnung&, Pruefsyntax, QStringList&)> pruefen;
};

/// The table of rules, in the order their findings are listed.
const std::vector<Regel>& regeln();

/// True when BT-24 names XRechnung, so the XRechnung rules apply.
bool istXRechnung(const ERechnung& r);

/// Every finding of the rule table for `r`, in table order.
std::vector<Befund> regelnPruefen(const ERechnung& r, Pruefsyntax syntax = Pruefsyntax::Streng);

/// The number of findings of level Fehler.
int anzahlFehler(const std::vector<Befund>& befunde);
/// The verdict: "Formal in Ordnung" without a Fehler, else "Fehlerhaft: 1 Fehler" / "Fehlerhaft: n Fehler".
QString urteil(const std::vector<Befund>& befunde);
/// "<Stufe> <Regel>: <Text>", e.g. "Fehler BR-CO-10: …".
QString befundZeile(const Befund& b);
