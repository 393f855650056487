/*
 * Evaluates the fitted surface at one point for display, or per row for residuals.
 */
#include "view3d/interpolate.h"

#include <cmath>
#include <new>

#include "core/numbers.h"

std::string InterpolationText(const SurfaceFn& f, std::optional<Real> x, std::optional<Real> y,
                              int decimals) {
  Real z;
  if (!x || !y || !f || !f(*x, *y, z) || !std::isfinite(z)) return "?";
  return FormatFixed(z, decimals + 2, decimals);
}

MsgCode ResidualColumn(const SurfaceFn& f, std::span<const Point3> rowTriples,
                       std::vector<Real>& out) {
  std::vector<Real> column;
  try {
    // With all storage reserved here, no later push_back allocates or throws.
    column.reserve(rowTriples.size());
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
  for (const Point3& r : rowTriples) {
    // A row with an undefined cell (NaN) was not fitted: its residual is
    // undefined too.
    if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z)) {
      // NaN survives addition, so the column still gets one entry per row.
      column.push_back(r.x + r.y + r.z);
      continue;
    }
    Real z;
    if (!f || !f(r.x, r.y, z)) return msg::TooLarge;
    const Real residual = r.z - z;
    // An infinite z cell passes the NaN test and is caught here.
    if (!std::isfinite(residual)) return msg::TooLarge;
    column.push_back(residual);
  }
  // Earlier returns leave out untouched.
  out = std::move(column);
  return msg::Ok;
}
