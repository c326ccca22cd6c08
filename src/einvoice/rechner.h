#pragma once

#include "einvoice/modell.h"

#include <vector>

// The arithmetic of EN 16931, the one place both the mapper and the check work figures out:
// a line's net amount, the VAT of a breakdown, the breakdown groups and the document totals.
// Amounts are exact; every rounding is to cents, halves away from zero.

/// Taxable amount × rate ÷ 100, rounded to cents (BR-CO-17).
Geld steuerBetrag(Geld basis, Geld satz);

/// A line's net amount as its figures give it (BT-131): quantity × net price ÷ base quantity,
/// rounded to cents, plus the line's charges, minus its allowances. Invalid when it cannot be
/// worked out (a base quantity of 0, figures too large).
Geld zeilenbetrag(const Position& p);

/// True for the VAT categories that carry a tax (S, L, M); every other category's tax is 0.
bool kategorieMitSteuer(const QString& kategorie);

/// The VAT breakdown groups of an invoice: one per category and rate of its lines and document
/// allowances and charges, in the order they first appear; the taxable amount is the lines' net
/// amounts plus the charges minus the allowances of the group (BR-S-08 …), the tax that amount at
/// the rate for S, L and M (BR-S-09 …) and 0 for the others. Reasons are left empty.
std::vector<Steueraufschluesselung> steuergruppen(const ERechnung& r);

/// The document totals the invoice's figures give (BR-CO-10 … BR-CO-16): BT-106 from the lines,
/// BT-107 and BT-108 from the document allowances and charges (unset when there are none), BT-109,
/// BT-110 as the sum of the breakdown's tax amounts, BT-112, and BT-115 with the paid amount and
/// rounding amount the invoice carries (BT-113, BT-114, BT-111 taken over as they are).
ERechnungsSummen summenBerechnen(const ERechnung& r);
