#pragma once
// The upper tail of the standard normal distribution and its central area in
// the extended format, by piecewise polynomials for Mills' ratio (the tables
// of normaltail_tables.h, made by make_normaltail_tables.py): within a few
// units of the last place over the whole range, the far tail into the
// subnormal numbers included, and several times faster than the C library's
// long double erfc.
#include "core/real.h"

// P(Z > z). NaN gives NaN.
Real NormalUpperTail(Real z);
// z with P(Z > z) = p for 0 < p <= 1/2, from piecewise polynomials in p
// and in -ln p (the same file of tables), within a few units of the last
// place down to the smallest subnormal p; NaN outside.
Real NormalUpperInverse(Real p);
// P(0 < Z < z) (negative for z < 0), accurate in relative terms however small z is.
Real NormalCentralArea(Real z);
