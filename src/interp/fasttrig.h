#pragma once
// Sine and cosine of the extended format: within one unit of the last place
// (a test checks them against mpmath) and several times faster than the C
// library's long double versions, whose cost dominated expressions with a
// trigonometric function. Arguments beyond 1e6 in magnitude, infinities and
// NaN go to the C library.
#include "core/real.h"

Real FastSin(Real x);
Real FastCos(Real x);
