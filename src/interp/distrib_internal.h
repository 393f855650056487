#pragma once
// What the files of the distributions share: the constants, the integer
// tests, the kernels one family borrows from another and the monotone
// solver of the inverses. For src/interp/distrib*.cpp only.
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/real.h"
#include "interp/fastmath.h"

namespace distrib_detail {

inline constexpr Real kEps = LDBL_EPSILON;
inline constexpr Real kTiny = LDBL_MIN;
inline constexpr Real kInf = std::numeric_limits<Real>::infinity();
inline constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();

// Integer tests and conversions go through double: the x87 unit converts to
// an integer, or rounds to one, only after switching its rounding mode,
// which costs more than a short evaluation. For 0 <= v < 2^31.
inline bool IsWhole(Real v) {
  return static_cast<Real>(static_cast<long>(static_cast<double>(v))) == v;
}
inline long WholePart(Real v) {
  return static_cast<long>(static_cast<double>(v));
}
// Beyond this many degrees of freedom the t distribution is the normal one
// to the last digit of the extended precision in every representable tail.
inline constexpr Real kNormalDf = 1e25L;

Real StirlingError(Real n);
Real Bd0(Real x, Real m);
Real PoissonDensity(Real k, Real x);
Real BinomialAB(Real a, Real b, Real p, Real q);
Real BetaDensity(Real a, Real b, Real x, Real y);
Real NormalUpper(Real x);
// The normal quantile's start for q = p - 1/2 and r = min(p, 1 - p).
Real NormalStart(Real q, Real r);
void GammaRatiosD(Real a, Real x, Real* lower, Real* upper, Real* d);
void BetaRatiosW(Real a, Real b, Real x, Real y, Real* lower, Real* upper, Real* w0);

// Finds w in (wMin, wMax) where the monotone value V(w) meets target > 0.
// eval(w, &v, &dens, &ell) gives V, |dV/dw| and the log-derivative of the
// density, d ln|dV/dw| / dw, so that Halley steps in ln w on ln V converge
// cubically from a good start. Every evaluation narrows a bracket; a step
// that leaves it, or fails to halve the residual, gives way to bisection
// (or to a widening search while one side is still open), so the search
// ends after a bounded number of evaluations. It stops on the residual of
// ln V: once it is small, the one Halley step that follows is exact to the
// last digit, and the tail need not be evaluated again.
template <class Eval>
Real SolveMonotone(Eval eval, Real target, bool rising, Real w0, Real wMin, Real wMax) {
  auto below = [&](Real v) { return rising ? v < target : v > target; };
  const Real sign = rising ? 1 : -1;
  const Real lnTarget = FastLog(target);
  Real w = w0 > wMin ? (w0 < wMax ? w0 : wMax) : wMin;  // NaN: wMin
  Real lo = wMin, hi = wMax;
  bool loSet = false, hiSet = false;
  Real lastResidual = kInf, factor = 4;
  for (int iter = 0; iter < 600; ++iter) {
    Real v, dens, ell;
    eval(w, &v, &dens, &ell);
    if (v == target) return w;
    if (below(v))
      lo = w, loSet = true;
    else
      hi = w, hiSet = true;
    Real next = kNaN;
    Real g = kInf;
    if (v > 0 && std::isfinite(v)) {
      g = FastLog(v) - lnTarget;
      // Within the rounding of the tail itself: w is the answer.
      if (std::fabs(g) <= 2 * kEps) return w;
      if (dens > 0 && std::fabs(g) < 0.5L * lastResidual) {
        const Real g1 = sign * dens * w / v;  // d ln V / d ln w
        const Real g2 = g1 * (1 + w * ell) - g1 * g1;
        const Real h = g * g2 / (2 * g1 * g1);
        Real step = -g / g1;
        const bool halley = std::isfinite(h) && std::fabs(h) < 0.5L;
        if (halley) step /= 1 - h;
        if (std::fabs(step) <= 2 * kEps) return w;
        if (std::fabs(step) < 700) next = w * FastExp(step);
        // Cubic convergence: from a residual this small the Halley step
        // lands on the root to the last digit.
        if (halley && std::fabs(g) < 1e-7L && next > lo && next < hi) return next;
      }
    }
    lastResidual = std::fabs(g);
    if (!(next > lo && next < hi)) {
      lastResidual = kInf;
      if (!hiSet) {
        if (w >= wMax) return wMax;
        next = w > wMax / factor ? wMax : w * factor;
        factor = factor > 1e30L ? factor : factor * factor;
      } else if (!loSet) {
        if (w <= wMin) return wMin;
        next = w < wMin * factor ? wMin : w / factor;
        factor = factor > 1e30L ? factor : factor * factor;
      } else {
        next = (hi > 4 * lo && lo > 0) ? std::sqrt(lo) * std::sqrt(hi) : lo + (hi - lo) / 2;
        if (!(next > lo && next < hi)) return next;  // bracket at the resolution
      }
    }
    if (loSet && hiSet && hi - lo <= 2 * kEps * hi) return w;
    w = next;
  }
  return w;
}

}  // namespace distrib_detail
