#pragma once
// Money arithmetic on the decimals the user sees. Each double is read as the
// shortest decimal that prints as it (3.3 is thirty-three tenths, not the
// binary fraction just below), the arithmetic on those decimals is exact,
// and a result is rounded once. Doubles alone lose the half cent: 3.3 / 0.8
// is 4.125 exactly, but in doubles 4.1249999…, which money rounding takes
// down to 4.12.
//
// An infinity or a NaN among the operands falls back to the plain double
// arithmetic (and its rounding), so it comes out as the doubles give it;
// callers test for the not-available money value themselves.

// The double nearest the exact decimal product or sum.
double ExactMoneyProduct(double a, double b);
double ExactMoneySum(double a, double b);

// The exact decimal product and quotient rounded once to the locale's money
// places, halves up toward plus infinity as RoundMoney rounds: 12.34 / 0.8
// is 15.43 and 1.15 × 0.7 is 0.81. A zero divisor, or operands too far
// apart for the exact arithmetic, fall back to RoundMoney of the double
// result.
double MoneyProduct(double a, double b);
double MoneyQuotient(double a, double b);
