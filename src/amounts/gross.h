#pragma once

#include "amounts/geld.h"

// 128-bit intermediate values: products and sums of amounts worked out exactly before they are
// rounded once and brought back into a `Geld`.

__extension__ typedef __int128 Gross;
__extension__ typedef unsigned __int128 GrossOhne;

/// z ÷ n rounded to a whole number, halves away from zero; n ≠ 0 of either sign.
Gross teilenGerundet(Gross z, Gross n);
/// 10 to the power n (0 ≤ n ≤ 38).
Gross zehnHoch(int n);
/// A raw value in ten-thousandths as an amount; invalid beyond what `Geld` holds.
Geld geldAusGross(Gross roh);
