#pragma once
#include <functional>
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
// x as it shows in a table's cell, where fits tells whether a text has room
// in it (leading blanks included). The usual text (FormatFixed with width
// and decimals, or FormatSci when scientific) when it fits; else, in fixed
// notation, fewer decimals down to none; the exponent form (with "*10^"
// when timesTen) only when the whole part has no room, with as many digits
// as fit, at most 18 significant ones; else '#', as many as fit up to width
// (at least one). Never a text that reads as another number. Zero shows
// no sign in either notation. A fallback is padded with leading blanks to
// width characters where that still fits. width is taken as at least 1.
std::string FormatInRoom(Real x, int width, int decimals, bool scientific, bool timesTen,
                         const std::function<bool(std::string_view)>& fits);
// FormatInRoom in a field of width characters: never longer than the field.
std::string FormatInField(Real x, int width, int decimals, bool scientific, bool timesTen);
// x as an expression of the function language: the mantissa with decimals
// places, "*10^" and the exponent without a plus sign or leading zeros
// ("-1.5*10^300", "2*10^-7"); no leading blanks. Infinities and NaN as
// FormatSci has them.
std::string FormatTimesPower(Real x, int decimals);
// The fewest decimals (0 to 20) with which the exponent form of x reads
// back as x; 20 for infinities and NaN.
int ShortestSciDecimals(Real x);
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
