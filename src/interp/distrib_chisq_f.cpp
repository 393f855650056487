#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "core/mathconst.h"
#include "interp/distrib.h"
#include "interp/distrib_internal.h"
#include "interp/fastmath.h"
#include "interp/normaltail.h"

namespace distrib_detail {

// F(m, n) at f: x = m f/(m f + n), y = 1 - x.
void FPoint(Real f, Real m, Real n, Real* x, Real* y) {
  if (m * f > n) {
    const Real r = (n / m) / f;
    *x = 1 / (1 + r);
    *y = r / (1 + r);
  } else {
    const Real s = (m / n) * f;
    *x = s / (1 + s);
    *y = 1 / (1 + s);
  }
}

// ln(a·B(a, 1/2)) for a = df/2: the log of x^a / I_x(df/2, 1/2) as x -> 0.
Real ChiSqDensityAt(Real x, int df) {
  const Real a = df / 2.0L;
  if (a < 1) return PoissonDensity(a, x / 2) * a / x;
  return PoissonDensity(a - 1, x / 2) / 2;
}

// Both tails at x, and when dens is given the density there (from the
// factor (x/2)^a e^(-x/2)/Γ(a + 1) of the gamma ratios: times a/x).
void ChiSqRatios(Real x, int df, Real* lower, Real* upper, Real* dens = nullptr) {
  if (df == 1) {
    const Real r = std::sqrt(x / 2);
    *upper = std::erfc(r);
    *lower = std::erf(r);
    if (dens) *dens = ChiSqDensityAt(x, df);
  } else if (df == 2) {
    *upper = FastExp(-x / 2);
    *lower = -std::expm1(-x / 2);
    if (dens) *dens = *upper / 2;
  } else {
    Real d;
    GammaRatiosD(df / 2.0L, x / 2, lower, upper, &d);
    if (dens) *dens = x > 0 ? d * (df / 2.0L) / x : ChiSqDensityAt(x, df);
  }
}

// Both tails at f, and when dens is given the density there: x^a y^b/B(a, b)
// divided by f.
void FRatios(Real f, int m, int n, Real* lower, Real* upper, Real* dens = nullptr) {
  Real x, y, w0;
  FPoint(f, m, n, &x, &y);
  BetaRatiosW(m / 2.0L, n / 2.0L, x, y, lower, upper, &w0);
  if (dens) *dens = f > 0 ? w0 / f : 0;
}

Real FDensityAt(Real f, int m, int n) {
  Real x, y;
  FPoint(f, m, n, &x, &y);
  const Real a = m / 2.0L, b = n / 2.0L;
  return BinomialAB(a, b, x, y) * (a * b / (a + b)) / f;
}
}  // namespace distrib_detail

using namespace distrib_detail;

// --- Chi-square -----------------------------------------------------------

Real ChiSqLogConstant(int df, bool* aborted) {
  if (aborted) *aborted = false;
  if (df < 1) return kNaN;
  return df / 2.0L * FastLog(2.0L) + std::lgamma(df / 2.0L);
}

Real ChiSqLowerBound(int df, Real K, int decimals) {
  if (df < 1 || std::isnan(K)) return 0;
  const Real limit = -(decimals + 2) * FastLog(10.0L);
  Real r = df;
  for (int i = 0; i < 100000 && !(limit > (df * FastLog(r) - r) / 2 - K); ++i) r *= 0.99L;
  return r;
}

Real ChiSqDensity(Real x, Real, int df) {
  if (df < 1 || std::isnan(x)) return kNaN;
  // No chi-square value is negative; the stand-ins are for the point 0.
  if (x < 0) return 0;
  if (x == 0) {
    if (df == 1) return 1 / std::sqrt(2 * Pi * SmallTolerance);
    return df == 2 ? 0.5L : 0;
  }
  return ChiSqDensityAt(x, df);
}

Real ChiSqTail(Real x, Real, Real, int df, int) {
  if (df < 1 || std::isnan(x)) return kNaN;
  if (x <= 0) return 1;
  Real lower, upper;
  ChiSqRatios(x, df, &lower, &upper);
  return upper;
}

Real ChiSqBetween(Real a, Real b, Real, int df, int) {
  if (df < 1 || std::isnan(a) || std::isnan(b)) return kNaN;
  if (!(b >= a + SmallTolerance) || b <= 0) return 0;
  // Below 0 there is no mass: the interval counts from 0.
  if (a < 0) a = 0;
  Real la, ua, lb, ub;
  ChiSqRatios(a, df, &la, &ua);
  ChiSqRatios(b, df, &lb, &ub);
  // Subtract the smaller tails.
  return a >= df ? ua - ub : lb - la;
}

Real ChiSqInverse(Real p, Real, Real, int df, bool* aborted, int) {
  if (aborted) *aborted = false;
  if (df < 1 || std::isnan(p)) return kNaN;
  if (p <= 0) return kInf;
  if (p >= 1) return 0;
  if (df == 2) return -2 * FastLog(p);
  const bool upper = p <= 0.5L;
  const Real target = upper ? p : 1 - p;
  // Wilson-Hilferty start; near zero the leading term of the lower tail.
  const Real k = df;
  const Real z = NormalStart(0.5L - p, std::fmin(p, 1 - p));
  const Real h = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  Real start = k * h * h * h;
  if (!(start > 0.05L * k)) {
    const Real lower = 1 - p;
    start = 2 * FastExp((FastLog(lower) + std::lgamma(k / 2 + 1)) * 2 / k);
  }
  auto eval = [df, upper](Real x, Real* v, Real* d, Real* ell) {
    Real lo, up;
    ChiSqRatios(x, df, &lo, &up, d);
    *v = upper ? up : lo;
    *ell = (df / 2.0L - 1) / x - 0.5L;
  };
  return SolveMonotone(eval, target, !upper, start, LDBL_TRUE_MIN, LDBL_MAX);
}

// --- F --------------------------------------------------------------------

bool FLogConstant(int m, int n, Real* Kf, Real* L) {
  if (m < 1 || n < 1) {
    *L = 0;
    *Kf = 0;
    return false;
  }
  *L = std::lgamma((m + static_cast<Real>(n)) / 2) - std::lgamma(m / 2.0L) - std::lgamma(n / 2.0L);
  *Kf = *L + (m * FastLog(static_cast<Real>(m)) + n * FastLog(static_cast<Real>(n))) / 2;
  return std::isfinite(*Kf);
}

Real FDensity(Real x, Real, int m, int n) {
  if (m < 1 || n < 1 || std::isnan(x)) return kNaN;
  // The limit at 0 for m = 2; no F value is negative.
  if (x <= 0) return m == 2 && x == 0 ? 1 : 0;
  return FDensityAt(x, m, n);
}

Real FTail(Real x, Real, Real, int m, int n, int) {
  if (m < 1 || n < 1 || std::isnan(x)) return kNaN;
  if (x <= 0) return 1;
  if (m == 1 && n == 1) return std::atan2(1.0L, std::sqrt(x)) * 2 / Pi;
  if (m == 2 && n == 1) return 1 / (std::sqrt(x) * std::sqrt(2 + 1 / x));
  if (m == 1 && n == 2) {
    const Real s = std::sqrt(x / (x + 2));
    return 2 / (x + 2) / (1 + s);
  }
  Real lower, upper;
  FRatios(x, m, n, &lower, &upper);
  return upper;
}

Real FInverse(Real p, Real, Real, int m, int n, int) {
  if (m < 1 || n < 1 || std::isnan(p)) return kNaN;
  if (p <= 0) return Exp42;  // the language's growth bound
  if (p >= 1) return 0;
  // For p above 1/2, q = 1 - p is exact; below, the closed forms take p.
  const Real q = 1 - p;
  if (m == 1 && n == 1) {
    const Real c = p <= 0.5L ? 1 / std::tan(p * Pi / 2) : std::tan(q * Pi / 2);
    return c * c;
  }
  if (m == 2 && n == 1)
    return p <= 0.5L ? (1 / p - 1) * (1 / p + 1) / 2 : q * (1 + p) / (2 * p * p);
  if (m == 1 && n == 2) return 2 * q * q / (p * (1 + q));
  const bool upper = p <= 0.5L;
  const Real target = upper ? p : q;
  const Real rm = m, rn = n;
  // Paulson's cube-root approximation; where it has no solution (a far
  // tail with a small df), the leading term of the beta ratio on that side.
  const Real z = NormalStart(0.5L - p, std::fmin(p, 1 - p));
  const Real a = 2 / (9 * rm), b = 2 / (9 * rn);
  const Real den = (1 - b) * (1 - b) - b * z * z;
  const Real disc = a * (1 - b) * (1 - b) + b * (1 - a) * (1 - a) - a * b * z * z;
  Real start = kNaN;
  if (den > 0.05L && disc >= 0) {
    const Real u = ((1 - a) * (1 - b) + z * std::sqrt(disc)) / den;
    start = u * u * u;
  }
  if (!(start > 0) || !std::isfinite(start)) {
    const Real lnB = std::lgamma(rm / 2) + std::lgamma(rn / 2) - std::lgamma((rm + rn) / 2);
    if (upper) {
      const Real y = FastExp((FastLog(target * rn / 2) + lnB) * 2 / rn);
      start = rn * (1 - y) / (rm * y);
    } else {
      const Real x = FastExp((FastLog(target * rm / 2) + lnB) * 2 / rm);
      start = rn * x / (rm * (1 - x));
    }
    if (!(start > 0) || !std::isfinite(start)) start = 1;
  }
  auto eval = [rm, rn, upper](Real x, Real* v, Real* d, Real* ell) {
    Real lo, up;
    FRatios(x, int(rm), int(rn), &lo, &up, d);
    *v = upper ? up : lo;
    *ell = (rm / 2 - 1) / x - (rm + rn) / 2 / (rn / rm + x);
  };
  return SolveMonotone(eval, target, !upper, start, LDBL_TRUE_MIN, LDBL_MAX);
}

Real BetaQuantile(Real a, Real b, Real q) {
  if (!(a > 0) || !(b > 0) || std::isnan(q)) return kNaN;
  if (q <= 0) return 0;
  if (q >= 1) return 1;
  // Solve on the smaller tail; above the median work in y = 1 - x.
  const bool lowerSide = q <= 0.5L;
  const Real ta = lowerSide ? a : b, tb = lowerSide ? b : a;
  const Real target = lowerSide ? q : 1 - q;
  auto eval = [ta, tb](Real w, Real* v, Real* d, Real* ell) {
    Real lo, up;
    BetaRatios(ta, tb, w, 1 - w, &lo, &up);
    *v = lo;
    *d = BetaDensity(ta, tb, w, 1 - w);
    *ell = (ta - 1) / w - (tb - 1) / (1 - w);
  };
  const Real w = SolveMonotone(eval, target, true, ta / (ta + tb), LDBL_TRUE_MIN, 1);
  return lowerSide ? w : 1 - w;
}
