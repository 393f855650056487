#pragma once
// The polynomial surface z = f(x, y) of a 3-D plot: least squares on a
// chosen set of the 15 monomials 1, x, y, x², xy, y², ..., y⁴, solved by
// the same centred, pivoted QR as every other fit.
// Calls that return a message code give msg::LowMemory when their work
// space cannot be had, with nothing of the caller's changed.
#include <array>

#include "core/msgcodes.h"
#include "core/real.h"

namespace fit {

inline constexpr int kSurfaceTerms = 15;

// The 15 terms at (x, y), in the fixed order 1, x, y, x², xy, y², x³, x²y,
// xy², y³, x⁴, x³y, x²y², xy³, y⁴.
std::array<Real, kSurfaceTerms> SurfaceTerms(Real x, Real y);

// Fits z on the terms whose bit is set in mask (bit 0, the constant, is
// always taken): Ok with coefficients[j] for every chosen term j and 0 for
// the others (17 entries, letters A..Q); the codes of FitLeastSquares
// otherwise (fewer points than terms, terms the points cannot tell apart),
// with coefficients untouched.
MsgCode FitSurface(const Real* x, const Real* y, const Real* z, int n, unsigned mask,
                   std::array<Real, 17>& coefficients);

}  // namespace fit
