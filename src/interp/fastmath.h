#pragma once
// The exponential and the natural logarithm of the extended format, by
// tables and short polynomials: within one unit of the last place over the
// whole range (a test checks them against mpmath) and several times faster
// than the C library's long double versions, which the distributions call
// in their inner loops. NaN, infinities and zero follow std::exp and
// std::log.
#include "core/real.h"

Real FastExp(Real x);
Real FastLog(Real x);
