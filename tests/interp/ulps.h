#pragma once
// Errors of extended-precision results in units of the last place.
#include <cfloat>
#include <cmath>

#include "core/real.h"

// |got - want| in units of the last place of want (subnormals included).
inline double Ulps(Real got, Real want) {
  const Real a = std::fabs(want);
  const Real ulp = a < LDBL_MIN ? LDBL_TRUE_MIN : std::ldexp(1.0L, std::ilogb(a) - 63);
  return static_cast<double>(std::fabs(got - want) / ulp);
}
