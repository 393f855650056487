#include "interp/distrib.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "core/mathconst.h"
#include "interp/distrib_internal.h"
#include "interp/fastmath.h"
#include "interp/normaltail.h"

namespace distrib_detail {

// Continued fractions and series near the centre of a distribution with a
// large parameter a need about 10·√a terms; the bound stops input whose
// rounding keeps them from settling.
long MaxTerms(Real a) {
  return 1000 + static_cast<long>(40 * std::sqrt(a < 1e12L ? static_cast<double>(a) : 1e12));
}

// ln Γ(n + 1) - ((n + ½) ln n - n + ln √(2π)): the error of Stirling's
// formula. Small arguments take the log-gamma directly (no cancellation
// worth the name there); larger ones the asymptotic series.
Real StirlingErrorDirect(Real n) {
  return std::lgamma(n + 1) - (n + 0.5L) * FastLog(n) + n - LnSqrtTwoPi;
}

// The parameters of the distributions with whole degrees of freedom are
// halves of whole numbers: their small Stirling errors are computed once.
struct HalfStirlingTable {
  Real value[31];
  HalfStirlingTable() {
    value[0] = 0;
    for (int k = 1; k <= 30; ++k) value[k] = StirlingErrorDirect(k / 2.0L);
  }
};

Real StirlingError(Real n) {
  if (n <= 15) {
    const Real twice = 2 * n;
    if (twice >= 1 && IsWhole(twice)) {
      static const HalfStirlingTable table;
      return table.value[WholePart(twice)];
    }
    return StirlingErrorDirect(n);
  }
  static constexpr Real c[] = {1.0L / 12,          1.0L / 360,       1.0L / 1260,
                               1.0L / 1680,        1.0L / 1188,      691.0L / 360360,
                               1.0L / 156,         3617.0L / 122400, 43867.0L / 244188,
                               174611.0L / 125400, 77683.0L / 5796,  236364091.0L / 1506960,
                               657931.0L / 300};
  const Real n2 = 1 / (n * n);
  Real s = 0;
  for (int i = 12; i >= 0; --i) s = c[i] - s * n2;
  return s / n;
}

// x ln(x/m) + m - x without cancellation when x is close to m.
Real Bd0(Real x, Real m) {
  if (std::fabs(x - m) < 0.1L * (x + m)) {
    // (x - m)·v + 2x·Σ v^(2j+1)/(2j + 1) with v = (x - m)/(x + m), |v| < 0.1:
    // ten terms reach below the last digit.
    const Real v = (x - m) / (x + m), w = v * v;
    Real poly = 1.0L / 21;
    for (int j = 9; j >= 1; --j) poly = poly * w + 1.0L / (2 * j + 1);
    return (x - m) * v + 2 * x * v * w * poly;
  }
  const Real r = x / m;
  const Real lr = std::isfinite(r) && r > 0 ? FastLog(r) : FastLog(x) - FastLog(m);
  return x * lr + m - x;
}

// x^k e^(-x) / Γ(k + 1).
Real PoissonDensity(Real k, Real x) {
  if (x <= 0) return k == 0 ? 1 : 0;
  if (k == 0) return FastExp(-x);
  return FastExp(-StirlingError(k) - Bd0(k, x)) / std::sqrt(2 * Pi * k);
}

// Γ(a + b + 1) / (Γ(a + 1) Γ(b + 1)) p^a q^b with q = 1 - p.
Real BinomialAB(Real a, Real b, Real p, Real q) {
  const Real n = a + b;
  if (p <= 0) return a == 0 ? 1 : 0;
  if (q <= 0) return b == 0 ? 1 : 0;
  if (a == 0) return FastExp(p < 0.1L ? -Bd0(n, n * q) - n * p : n * FastLog(q));
  if (b == 0) return FastExp(q < 0.1L ? -Bd0(n, n * p) - n * q : n * FastLog(p));
  // The terms of a and b alone; a search or a table calls this many times
  // with one pair of parameters, so the last pair's are kept.
  thread_local Real lastA = kNaN, lastB = kNaN, lastTerm = 0;
  if (a != lastA || b != lastB) {
    lastTerm = StirlingError(n) - StirlingError(a) - StirlingError(b) -
               0.5L * (LnTwoPi + FastLog(a) + FastLog(b) - FastLog(n));
    lastA = a, lastB = b;
  }
  return FastExp(lastTerm - Bd0(a, n * p) - Bd0(b, n * q));
}

// Parameters that are halves of whole numbers (the t, chi-square and F
// distributions with whole degrees of freedom) up to this sum take the
// powers x^a y^b by products: a few roundings instead of the logarithms of
// the general form, and several times faster.
constexpr Real kHalfPowerLimit = 60;

bool IsHalfWhole(Real a) {
  const Real twice = 2 * a;
  return twice >= 1 && twice <= 2 * kHalfPowerLimit && IsWhole(twice);
}

// Γ(h) for h a half of a whole number, less the factor √π of the odd halves.
Real HalfGammaProduct(Real h) {
  Real g = 1;
  for (Real k = h - 1; k > 0; k -= 1) g *= k;
  return g;
}

// x^h for h a half of a whole number.
Real HalfPower(Real x, Real h) {
  unsigned n = static_cast<unsigned>(WholePart(h));
  Real r = h != n ? std::sqrt(x) : 1, p = x;
  for (; n != 0; n >>= 1, p *= p)
    if (n & 1) r *= p;
  return r;
}

// x^a y^b / B(a, b) by products when a and b allow; false otherwise (or
// when the powers leave the range where they keep their precision).
bool BetaPowerFactor(Real a, Real b, Real x, Real y, Real* out) {
  if (!(a + b <= kHalfPowerLimit) || !IsHalfWhole(a) || !IsHalfWhole(b)) return false;
  // 1/B(a, b) depends on the pair alone (either way round); a search or a
  // table calls this many times with one pair.
  thread_local Real lastA = kNaN, lastB = kNaN, lastInvB = 0;
  const Real lo = a < b ? a : b, hi = a < b ? b : a;
  if (lo != lastA || hi != lastB) {
    const bool bothOdd = !IsWhole(lo) && !IsWhole(hi);
    lastInvB = HalfGammaProduct(lo + hi) / (HalfGammaProduct(lo) * HalfGammaProduct(hi));
    if (bothOdd) lastInvB /= Pi;
    lastA = lo, lastB = hi;
  }
  const Real w = HalfPower(x, a) * HalfPower(y, b);
  if (!(w > 1e-4000L)) return false;
  *out = w * lastInvB;
  return true;
}

// Beta(a, b) density at x (y = 1 - x).
Real BetaDensity(Real a, Real b, Real x, Real y) {
  if (x <= 0 || y <= 0) return 0;
  return BinomialAB(a, b, x, y) * (a * b / (a + b)) / (x * y);
}

// The continued fraction of I_x(a, b) in the form of Didonato and Morris
// (ACM TOMS 708, 1992). It takes lambda = a - (a + b)x from whichever of x
// and y holds it exactly, so near x = 1 it keeps the digits that 1 - x would
// lose. Returns I_x(a, b) / (x^a y^b / B(a, b)).
Real BetaFractionXY(Real a, Real b, Real x, Real y) {
  const Real lambda = x <= 0.5L ? a - (a + b) * x : (a + b) * y - b;
  const Real c = lambda + 1, c0 = b / a, c1 = 1 / a + 1, yp1 = y + 1;
  Real n = 0, p = 1, s = a + 1;
  Real an = 0, bn = 1, anp1 = 1, bnp1 = c / c1;
  // Divisions are the slow part of each step: the reciprocals are shared,
  // and (t + 1)/(c1 + 2t) of one step is n + a times the 1/s of the next.
  const Real ia = 1 / a;
  Real is = 1 / s;
  // The steps go in blocks of four: first the coefficients of the block,
  // which do not depend on the convergents, then the recurrence. The x87
  // stack has eight registers; computed together, the two parts spill the
  // convergents to memory, which lengthens the chain from one step to the
  // next.
  constexpr int kBlock = 4;
  Real alpha[kBlock], beta[kBlock];
  for (long i = 0, end = MaxTerms(a < b ? b : a); i < end; i += kBlock) {
#pragma GCC unroll 1
    for (int k = 0; k < kBlock; ++k) {
      n += 1;
      Real t = n * ia;
      const Real w = n * (b - n) * x;
      Real e = a * is;
      alpha[k] = p * (p + c0) * e * e * (w * x);
      const Real isNext = 1 / (s + 2);
      e = (n + a) * isNext;
      beta[k] = n + w * is + e * (c + n * yp1);
      p = t + 1;
      s += 2;
      is = isNext;
    }
#pragma GCC unroll 1
    for (int k = 0; k < kBlock; ++k) {
      Real t = alpha[k] * an + beta[k] * anp1;
      an = anp1;
      anp1 = t;
      t = alpha[k] * bn + beta[k] * bnp1;
      bn = bnp1;
      bnp1 = t;
      // |anp1/bnp1 - an/bn| <= eps·anp1/bnp1 without the division, which
      // would stand in the chain from one step to the next.
      const Real cross = anp1 * bn;
      if (std::fabs(cross - an * bnp1) <= kEps * std::fabs(cross)) return anp1 / bnp1;
    }
    // Back to scale after each block, long before the terms could leave
    // the range.
    const Real inv = 1 / bnp1;
    an *= inv;
    bn *= inv;
    anp1 *= inv;
    bnp1 = 1;
  }
  return anp1 / bnp1;
}
}  // namespace distrib_detail

using namespace distrib_detail;

Real BinomialDensity(Real k, Real n, Real p, Real q) {
  if (k < 0 || k > n) return 0;
  return BinomialAB(k, n - k, p, q);
}

Real PoissonProbability(Real k, Real lambda) {
  if (!(k >= 0) || !(lambda >= 0)) return 0;
  return PoissonDensity(k, lambda);
}

Real StirlingFormulaError(Real n) {
  return n > 0 ? StirlingError(n) : 0;
}

void GammaRatios(Real a, Real x, Real* lower, Real* upper) {
  Real d;
  GammaRatiosD(a, x, lower, upper, &d);
}

namespace distrib_detail {
// The gamma ratios with their factor d = x^a e^-x / Γ(a + 1).
void GammaRatiosD(Real a, Real x, Real* lower, Real* upper, Real* dOut) {
  *dOut = 0;
  if (!(a > 0) || std::isnan(x)) {
    *lower = *upper = kNaN;
    return;
  }
  if (x <= 0) {
    *lower = 0, *upper = 1;
    return;
  }
  if (std::isinf(x)) {
    *lower = 1, *upper = 0;
    return;
  }
  const Real d = PoissonDensity(a, x);  // x^a e^-x / Γ(a + 1)
  *dOut = d;
  if (x < a + 1) {
    Real sum = 1, term = 1;
    for (long n = 1, end = MaxTerms(a); n < end; ++n) {
      term *= x / (a + n);
      sum += term;
      if (term <= sum * kEps / 4) break;
    }
    *lower = d * sum;
    *upper = 1 - *lower;
    return;
  }
  if (a <= 50 && IsWhole(a)) {
    // Whole a: Q(a, x) = e^-x Σ_{k<a} x^k/k!, a finite sum of positive
    // terms, taken from the largest, x^(a-1) e^-x/(a-1)! = d·a/x, down.
    const Real ix = 1 / x;
    Real sum = 1, term = 1;
    for (Real k = a - 1; k > 0; k -= 1) {
      term *= k * ix;
      sum += term;
    }
    *upper = d * a * ix * sum;
    *lower = 1 - *upper;
    return;
  }
  // Q(a, x) = e^-x x^a / Γ(a) · 1/(x + 1 - a - 1(1 - a)/(x + 3 - a - ...)).
  Real b = x + 1 - a;
  Real c = 1 / kTiny;
  Real dd = 1 / b;
  Real h = dd;
  for (long i = 1, end = MaxTerms(a); i < end; ++i) {
    const Real an = -i * (i - a);
    b += 2;
    dd = an * dd + b;
    if (std::fabs(dd) < kTiny) dd = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    dd = 1 / dd;
    const Real del = dd * c;
    h *= del;
    if (std::fabs(del - 1) <= kEps) break;
  }
  *upper = a * d * h;
  *lower = 1 - *upper;
}

// The beta ratios with their factor w0 = x^a y^b / B(a, b).
void BetaRatiosW(Real a, Real b, Real x, Real y, Real* lower, Real* upper, Real* w0) {
  *w0 = 0;
  if (!(a > 0) || !(b > 0) || std::isnan(x) || std::isnan(y)) {
    *lower = *upper = kNaN;
    return;
  }
  if (x <= 0) {
    *lower = 0, *upper = 1;
    return;
  }
  if (y <= 0) {
    *lower = 1, *upper = 0;
    return;
  }
  const bool swap = x > (a + 1) / (a + b + 2);
  if (swap) std::swap(a, b), std::swap(x, y);
  // x^a y^b / B(a, b) times, for a small x, the series
  // (1/a)·Σ (a + b)_j/(a + 1)_j x^j of positive terms; for a whole b, the
  // finite sum x^a·Σ_{j<b} (a)_j/j! y^j, also of positive terms; else the
  // continued fraction.
  const bool halves = BetaPowerFactor(a, b, x, y, w0);
  if (!halves) *w0 = BinomialAB(a, b, x, y) * (a * b / (a + b));
  Real w;
  if (x * (a + b) <= 0.2L * (a + 1)) {
    Real sum = 1, term = 1;
    for (int j = 0; j < 200; ++j) {
      term *= x * (a + b + j) / (a + 1 + j);
      sum += term;
      if (term <= sum * kEps / 4) break;
    }
    w = *w0 * sum / a;
  } else if (halves && IsWhole(b)) {
    // The quotients do not depend on the running sum: they overlap.
    Real sum = 1, term = 1;
    for (Real j = 0; j < b - 1; j += 1) {
      term *= (a + j) / (j + 1) * y;
      sum += term;
    }
    w = HalfPower(x, a) * sum;
  } else {
    w = *w0 * BetaFractionXY(a, b, x, y);
  }
  if (swap) {
    *upper = w;
    *lower = 1 - w;
  } else {
    *lower = w;
    *upper = 1 - w;
  }
}
}  // namespace distrib_detail

void BetaRatios(Real a, Real b, Real x, Real y, Real* lower, Real* upper) {
  Real w0;
  BetaRatiosW(a, b, x, y, lower, upper, &w0);
}
