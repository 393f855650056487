#pragma once

// The program's number type: every datum, statistic, coordinate and
// parameter is an 80-bit extended real, and files hold it as 10 bytes.
using Real = long double;
static_assert(sizeof(Real) >= 10 && __LDBL_MANT_DIG__ == 64,
              "Real must be the 80-bit extended type");
