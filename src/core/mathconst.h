#pragma once
#include "core/real.h"

// Constants that many computations share, as 80-bit reals. They are
// compile-time literals rounded from 40-digit values, so no static
// initialiser of another file can read them before they are set.

inline constexpr Real Pi = 3.141592653589793238462643383279502884L;
inline constexpr Real TwoOverPi = 0.636619772367581343075535053490057448L;
inline constexpr Real SqrtTwoPi = 2.506628274631000502415765284811045253L;
inline constexpr Real InvSqrtTwoPi = 0.3989422804014326779399460599343818685L;
inline constexpr Real EulerE = 2.718281828459045235360287471352662498L;
inline constexpr Real GoldenRatio = 1.618033988749894848204586834365638118L;
inline constexpr Real Ln2 = 0.6931471805599453094172321214581765681L;
inline constexpr Real Ln10 = 2.302585092994045684017991454684364208L;
inline constexpr Real LnTwoPi = 1.83787706640934548356065947281123528L;
inline constexpr Real LnSqrtTwoPi = 0.918938533204672741780329736405617639861L;
inline constexpr Real Sqrt2 = 1.414213562373095048801688724209698078570L;
// The largest magnitude for which the guarded exponential calls exp.
inline constexpr Real ExpArgLimit = 5000;
inline constexpr Real ExpPlus5000 = 2.967628384023667068966296805289470091e+2171L;
inline constexpr Real ExpMinus5000 = 3.369694148308917514450032323813220168e-2172L;
// exp(42) in double precision, widened: the general bound of growth (and
// the value of PINF in the function language).
inline constexpr Real Exp42 = static_cast<Real>(0x1.8232558201159p+60);
// Shared tolerances: magnitudes below kTiny16 count as zero (a divisor, a
// length, a spread); kTiny13 is the looser one of comparisons with whole
// numbers and bounds.
inline constexpr Real kTiny16 = 1e-16L;
inline constexpr Real kTiny13 = 1e-13L;
