#pragma once
// Errors of extended-precision results in units of the last place.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/real.h"

// |got - want| in units of the last place of want (subnormals included).
inline double Ulps(Real got, Real want) {
  const Real a = std::fabs(want);
  const Real ulp = a < LDBL_MIN ? LDBL_TRUE_MIN : std::ldexp(1.0L, std::ilogb(a) - 63);
  return static_cast<double>(std::fabs(got - want) / ulp);
}

// One row of a reference table: "kind input reference", the numbers as C
// hex or decimal floats; lines that do not hold three fields are skipped.
struct ReferenceRow {
  std::string kind, line;
  Real input = 0, want = 0;
};

inline std::vector<ReferenceRow> ReadReferenceRows(const std::string& path) {
  std::vector<ReferenceRow> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string kind, x, ref;
    if (!(ss >> kind >> x >> ref)) continue;
    rows.push_back(
        {kind, line, std::strtold(x.c_str(), nullptr), std::strtold(ref.c_str(), nullptr)});
  }
  return rows;
}
