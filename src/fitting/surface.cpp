/*
 * Builds a design matrix from the monomials picked by a bit mask, hands it to the shared
 * least-squares solver and puts the resulting slopes back at their fixed places in the caller's
 * array.
 */
#include "fitting/surface.h"

#include <algorithm>
#include <new>
#include <vector>

#include "fitting/leastsq.h"

namespace fit {

std::array<Real, kSurfaceTerms> SurfaceTerms(Real x, Real y) {
  const Real xx = x * x, xy = x * y, yy = y * y;
  return {1,      x,      y,       xx,         xy,      yy,         x * xx, xx * y,
          x * yy, y * yy, xx * xx, x * xx * y, xx * yy, x * y * yy, yy * yy};
}

static MsgCode FitSurfaceUnguarded(const Real* x, const Real* y, const Real* z, int n,
                                   unsigned mask, std::array<Real, 17>& coefficients) {
  std::vector<int> chosen;
  // Bit 0 is passed over because the solver supplies the constant itself. Mask 10 (bits 1 and 3)
  // chooses terms 1 and 3, so the design has the columns x and x².
  for (int j = 1; j < kSurfaceTerms; ++j)
    if (mask & (1u << j)) chosen.push_back(j);
  const int p = static_cast<int>(chosen.size());
  std::vector<Real> design(static_cast<size_t>(std::max(n, 0)) * p);
  for (int i = 0; i < n; ++i) {
    const auto t = SurfaceTerms(x[i], y[i]);
    for (int k = 0; k < p; ++k) design[static_cast<size_t>(i) * p + k] = t[chosen[k]];
  }
  LeastSquaresFit f;
  const MsgCode code = FitLeastSquares(z, design.data(), p, n, p, f);
  if (code != msg::Ok) return code;
  // Reached only after a successful fit, so a failed one leaves the array alone; the two entries
  // past the 15 terms become 0.
  coefficients.fill(0);
  coefficients[0] = f.coefficients[0];
  for (int k = 0; k < p; ++k) coefficients[chosen[k]] = f.coefficients[k + 1];
  return msg::Ok;
}

MsgCode FitSurface(const Real* x, const Real* y, const Real* z, int n, unsigned mask,
                   std::array<Real, 17>& coefficients) {
  try {
    return FitSurfaceUnguarded(x, y, z, n, mask, coefficients);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

}  // namespace fit
