#pragma once
#include <string>
#include <string_view>

#include "core/real.h"

// Number formatting, parsing and rounding. Formatting and parsing always use
// the decimal point, whatever the user's locale says.

// Widths and decimal places beyond these are taken as these, so a damaged
// file or a typed number cannot ask for gigabytes of blanks.
inline constexpr int kMaxFormatWidth = 1000;
inline constexpr int kMaxFormatDecimals = 100;

// x as printf's "%<width>.<decimals>Lf".
std::string FormatFixed(Real x, int width, int decimals);
// x as printf's "%<decimals + 3>.<decimals>LE"; with timesTen the first "E"
// becomes "*10^" ("1.50*10^+03").
std::string FormatSci(Real x, int decimals, bool timesTen);
// The longest prefix of text that reads as a decimal number (leading white space,
// sign, digits, point, exponent); out = 0 and false when none does. Hex
// forms, "inf" and "nan" are not numbers here. Beyond the range of Real the
// result is an infinity with the right sign.
bool ParseReal(Real& out, std::string_view text);
// Round half toward zero (2.5 gives 2, -2.5 gives -2, 2.51 gives 3);
// magnitudes beyond 2147483647 give +-2147483647; NaN gives 0.
int RoundToInt(Real x);
// Away from zero unless the fraction is below 1e-8 (2.1 gives 3, -2.1
// gives -3); same bound; NaN gives 0.
int CeilToInt(Real x);
// Euclid on a and b as they are (0 for 0 and 0); the sign follows C's
// remainder.
int Gcd(int a, int b);
// A short pause that keeps the processor busy: 2000 * n cosines in a row.
void BusyDelay(int n);
