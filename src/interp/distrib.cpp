#include "interp/distrib.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "core/mathconst.h"
#include "interp/fastmath.h"
#include "interp/normaltail.h"

namespace {
constexpr Real kEps = LDBL_EPSILON;
constexpr Real kTiny = LDBL_MIN;
constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
// Integer tests and conversions go through double: the x87 unit converts to
// an integer, or rounds to one, only after switching its rounding mode,
// which costs more than a short evaluation. For 0 <= v < 2^31.
bool IsWhole(Real v) {
  return static_cast<Real>(static_cast<long>(static_cast<double>(v))) == v;
}
long WholePart(Real v) {
  return static_cast<long>(static_cast<double>(v));
}
// Continued fractions and series near the centre of a distribution with a
// large parameter a need about 10·√a terms; the bound stops input whose
// rounding keeps them from settling.
long MaxTerms(Real a) {
  return 1000 + static_cast<long>(40 * std::sqrt(a < 1e12L ? static_cast<double>(a) : 1e12));
}
// Beyond this many degrees of freedom the t distribution is the normal one
// to the last digit of the extended precision in every representable tail.
constexpr Real kNormalDf = 1e25L;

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

Real NormalUpper(Real x) {
  return NormalUpperTail(x);
}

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

// Student t with df degrees of freedom at |t|: x = df/(df + t²), y = 1 - x.
void StudentPoint(Real t, Real df, Real* x, Real* y) {
  t = std::fabs(t);
  if (t * t > df) {
    const Real r = (df / t) / t;
    *x = r / (1 + r);
    *y = 1 / (1 + r);
  } else {
    const Real s = (t / df) * t;
    *x = 1 / (1 + s);
    *y = s / (1 + s);
  }
}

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
Real LogStudentBeta(Real df) {
  const Real a = df / 2;
  return std::lgamma(a + 1) + std::lgamma(0.5L) - std::lgamma(a + 0.5L);
}

// Below this value of ln(df/t²) the beta ratio of the t tail is its leading
// term x^a/(a·B(a, 1/2)) to the last digit, and x itself may underflow.
constexpr Real kLogTinyPoint = -11000;

void GammaRatiosD(Real a, Real x, Real* lower, Real* upper, Real* d);
void BetaRatiosW(Real a, Real b, Real x, Real y, Real* lower, Real* upper, Real* w0);

// Upper tail of t by the beta ratio, for t > 0 not far out.
Real StudentUpperBeta(Real t, Real df, Real* dens) {
  Real x, y, lower, upper, w0;
  StudentPoint(t, df, &x, &y);
  BetaRatiosW(df / 2, 0.5L, x, y, &lower, &upper, &w0);
  if (dens) *dens = w0 / t;
  return lower / 2;
}

// Between t = 1 and 9 the beta ratio needs its continued fraction, ten to
// thirty steps. There the tail comes instead from Taylor expansions about
// anchors every 1/8, each made once for a number of degrees of freedom, on
// its second use: the tail at the anchor by the beta ratio, and the density's
// Taylor coefficients from the equation (df + t²) f' = -(df + 1) t f, which
// gives them by a recurrence. Within 1/16 of an anchor the tail changes by
// less than a factor of two (its log-slope stays below 9.2 up to
// t = 9 + 1/16), so the subtraction loses at most a bit, and twenty terms
// reach below the last digit: the density's singularities, ±i√df, lie at
// least 1 away, and for a large df, where the density nears the normal one,
// the terms fall like (t·h)^j/j!.
constexpr int kAnchorSteps = 64;  // t = 1, 9/8, ..., 9
constexpr int kAnchorTerms = 20;

struct StudentAnchors {
  Real df = kNaN;
  // 0: not asked for yet, 1: asked for once, 2: made.
  unsigned char state[kAnchorSteps + 1] = {};
  Real tail[kAnchorSteps + 1];
  // The integral of the density from the anchor to anchor + h is
  // h·Σ e[j] h^j, with e[j] its j-th Taylor coefficient over j + 1.
  Real e[kAnchorSteps + 1][kAnchorTerms];
};

void MakeAnchor(StudentAnchors& an, int k) {
  const Real df = an.df, tk = 1 + k / 8.0L;
  Real f;
  an.tail[k] = StudentUpperBeta(tk, df, &f);
  // (df + tk²)(j + 1) c[j+1] = -((2j + df + 1) tk c[j] + (j + df) c[j-1]).
  // The reciprocals of 1..kAnchorTerms spare the recurrence its divisions,
  // which would cost more than the rest of making the anchor.
  static const struct Reciprocals {
    Real of[kAnchorTerms + 1];
    Reciprocals() {
      for (int i = 1; i <= kAnchorTerms; ++i) of[i] = 1.0L / i;
    }
  } inv;
  const Real scale = 1 / (df + tk * tk);
  Real prev = 0, c = f;
  an.e[k][0] = c;
  for (int j = 0; j + 1 < kAnchorTerms; ++j) {
    const Real next = -((2 * j + df + 1) * tk * c + (j + df) * prev) * (scale * inv.of[j + 1]);
    prev = c;
    c = next;
    an.e[k][j + 1] = c * inv.of[j + 2];
  }
  an.state[k] = 2;
}

Real StudentUpperAnchored(Real t, Real df, Real* dens) {
  thread_local std::unique_ptr<StudentAnchors> anchors;
  if (!anchors) anchors = std::make_unique<StudentAnchors>();
  StudentAnchors& an = *anchors;
  if (!(an.df == df)) {
    an.df = df;
    std::fill(std::begin(an.state), std::end(an.state), 0);
  }
  // The nearest anchor; rounding through double may pick the next one just
  // past a midpoint, and the last for t just below 9 + 1/16.
  const int k = std::min(static_cast<int>(WholePart((t - 1) * 8 + 0.5L)), kAnchorSteps);
  if (an.state[k] != 2) {
    // An anchor is made when asked for a second time: callers that change
    // the degrees of freedom at every call pay for the beta ratio alone.
    if (an.state[k] == 0) {
      an.state[k] = 1;
      return StudentUpperBeta(t, df, dens);
    }
    MakeAnchor(an, k);
  }
  const Real h = t - (1 + k / 8.0L);  // exact
  const Real* e = an.e[k];
  Real sum = e[kAnchorTerms - 1];
  for (int j = kAnchorTerms - 2; j >= 0; --j) sum = sum * h + e[j];
  if (dens) {
    Real d = kAnchorTerms * e[kAnchorTerms - 1];
    for (int j = kAnchorTerms - 2; j >= 0; --j) d = d * h + (j + 1) * e[j];
    *dens = d;
  }
  return an.tail[k] - h * sum;
}

// Upper tail of t, and when dens is given the density there: with
// x = df/(df + t²) the density is x^a y^b/B(a, b) / t, the factor that the
// beta ratio computes anyway.
Real StudentUpper(Real t, Real df, Real* dens = nullptr) {
  if (df == 1 || !(t > 0 && t < 1e100L)) {
    if (dens) *dens = StudentDensity(t, df);
    if (df == 1) return std::atan2(1.0L, t) / Pi;
    if (std::fabs(t) > 1e100L) {
      // Far out, where df/t² can leave the range: work in logarithms.
      const Real lx = FastLog(df) - 2 * FastLog(std::fabs(t));
      if (lx < kLogTinyPoint) {
        const Real far = FastExp(df / 2 * lx - LogStudentBeta(df)) / 2;
        return t > 0 ? far : 1 - far;
      }
    }
    Real x, y, lower, upper, w0;
    StudentPoint(t, df, &x, &y);
    BetaRatiosW(df / 2, 0.5L, x, y, &lower, &upper, &w0);
    return t >= 0 ? lower / 2 : 1 - lower / 2;
  }
  if (t >= 1 - 1.0L / 16 && t < 9 + 1.0L / 16) return StudentUpperAnchored(t, df, dens);
  return StudentUpperBeta(t, df, dens);
}

// P(0 < T < t) for t > 0 with the density there, as StudentUpper.
Real StudentCentral(Real t, Real df, Real* dens) {
  if (df == 1 || !(t > 0) || t > 1e100L) {
    *dens = StudentDensity(t, df);
    return StudentArea(t, df, 0);
  }
  Real x, y, lower, upper, w0;
  StudentPoint(t, df, &x, &y);
  BetaRatiosW(df / 2, 0.5L, x, y, &lower, &upper, &w0);
  *dens = w0 / t;
  return upper / 2;
}

// d ln f / dt for the t density f.
Real StudentLogSlope(Real t, Real df) {
  return t == 0 ? 0 : -(df + 1) / (t + df / t);
}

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
}  // namespace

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

namespace {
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
}  // namespace

void BetaRatios(Real a, Real b, Real x, Real y, Real* lower, Real* upper) {
  Real w0;
  BetaRatiosW(a, b, x, y, lower, upper, &w0);
}

// --- Normal ---------------------------------------------------------------

Real NormalDensity(Real x) {
  x = std::fabs(x);
  if (!(x < 65536)) return std::isnan(x) ? x : 0;
  if (x < 8) return InvSqrtTwoPi * FastExp(-x * x / 2);
  // Further out x² is split exactly, so that the far tails keep their
  // precision.
  const Real hi = std::round(x * 65536) / 65536;
  const Real lo = x - hi;
  return InvSqrtTwoPi * FastExp(-hi * hi / 2) * FastExp(-(hi * lo + lo * lo / 2));
}

namespace {
// P(0 < Z < x) for x >= 0, accurate in relative terms however small x is.
Real NormalHalfArea(Real x) {
  return NormalCentralArea(x);
}

// Ten-point Gauss-Legendre rule on [a, b]. On an interval no wider than
// about 1/max(1, |a|, |b|) the density changes too little for the rule to
// miss any digit, and no tail is subtracted from another.
Real NormalDensityIntegral(Real a, Real b) {
  static constexpr Real node[] = {
      0.1488743389816312108848260011297200L, 0.4333953941292471907992659431657842L,
      0.6794095682990244062343273651148736L, 0.8650633666889845107320966884234930L,
      0.9739065285171717200779640120844521L};
  static constexpr Real weight[] = {
      0.2955242247147528701738929946513383L, 0.2692667193099963550912269215694694L,
      0.2190863625159820439955349342281632L, 0.1494513491505805931457763396576973L,
      0.0666713443086881375935688098933318L};
  const Real c = (a + b) / 2, h = (b - a) / 2;
  Real s = 0;
  for (int i = 0; i < 5; ++i)
    s += weight[i] * (NormalDensity(c - h * node[i]) + NormalDensity(c + h * node[i]));
  return s * h;
}

// Wichura's algorithm AS 241 (PPND16): z with P(Z < z) = p, relative error
// about 1e-16 for p down to 1e-300. q = p - 0.5 is passed exactly, r the
// smaller of p and 1 - p. Double precision suffices for a start.
template <class T>
T NormalQuantileStart(T q, T r);

// The start in double precision where p allows it.
Real NormalStart(Real q, Real r) {
  if (r > 1e-300L) return NormalQuantileStart<double>(double(q), double(r));
  return NormalQuantileStart<Real>(q, r);
}
template <class T>
T NormalQuantileStart(T q, T r) {
  if (std::fabs(q) <= T(0.425L)) {
    const T s = T(0.180625L) - q * q;
    return q *
           (((((((T(2509.0809287301226727L) * s + T(33430.575583588128105L)) * s +
                 T(67265.770927008700853L)) *
                    s +
                T(45921.953931549871457L)) *
                   s +
               T(13731.693765509461125L)) *
                  s +
              T(1971.5909503065514427L)) *
                 s +
             T(133.14166789178437745L)) *
                s +
            T(3.387132872796366608L)) /
           (((((((T(5226.495278852854561L) * s + T(28729.085735721942674L)) * s +
                 T(39307.89580009271061L)) *
                    s +
                T(21213.794301586595867L)) *
                   s +
               T(5394.1960214247511077L)) *
                  s +
              T(687.1870074920579083L)) *
                 s +
             T(42.313330701600911252L)) *
                s +
            1);
  }
  T s = std::sqrt(-std::log(r));
  T z;
  if (s <= 5) {
    s -= T(1.6L);
    z = (((((((T(7.7454501427834140764e-4L) * s + T(0.0227238449892691845833L)) * s +
              T(0.24178072517745061177L)) *
                 s +
             T(1.27045825245236838258L)) *
                s +
            T(3.64784832476320460504L)) *
               s +
           T(5.7694972214606914055L)) *
              s +
          T(4.6303378461565452959L)) *
             s +
         T(1.42343711074968357734L)) /
        (((((((T(1.05075007164441684324e-9L) * s + T(5.475938084995344946e-4L)) * s +
              T(0.0151986665636164571966L)) *
                 s +
             T(0.14810397642748007459L)) *
                s +
            T(0.68976733498510000455L)) *
               s +
           T(1.6763848301838038494L)) *
              s +
          T(2.05319162663775882187L)) *
             s +
         1);
  } else {
    s -= 5;
    z = (((((((T(2.01033439929228813265e-7L) * s + T(2.71155556874348757815e-5L)) * s +
              T(0.0012426609473880784386L)) *
                 s +
             T(0.026532189526576123093L)) *
                s +
            T(0.29656057182850489123L)) *
               s +
           T(1.7848265399172913358L)) *
              s +
          T(5.4637849111641143699L)) *
             s +
         T(6.6579046435011037772L)) /
        (((((((T(2.04426310338993978564e-15L) * s + T(1.4215117583164458887e-7L)) * s +
              T(1.8463183175100546818e-5L)) *
                 s +
             T(7.868691311456132591e-4L)) *
                s +
            T(0.0148753612908506148525L)) *
               s +
           T(0.13692988092273580531L)) *
              s +
          T(0.59983220655588793769L)) *
             s +
         1);
  }
  return q < 0 ? -z : z;
}
}  // namespace

Real NormalBetween(Real a, Real b, int) {
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (b < a) return -NormalBetween(b, a);
  if ((b - a) * std::fmax(1, std::fmax(std::fabs(a), std::fabs(b))) <= 1)
    return NormalDensityIntegral(a, b);
  // The halves on either side of 0 never cancel; on one side subtract the
  // smaller tails.
  if (a < 0 && b > 0) return NormalHalfArea(-a) + NormalHalfArea(b);
  if (a >= 0) return NormalUpper(a) - NormalUpper(b);
  return NormalUpper(-b) - NormalUpper(-a);
}

Real NormalTail(Real x, int) {
  return NormalUpper(x);
}

// NormalInverse lives beside the inverse's tables in normaltail.cpp, so that
// the two calls share one frame.

// --- Student t ------------------------------------------------------------

Real StudentDensity(Real x, Real df) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (df > kNormalDf) return NormalDensity(x);
  // The log of the density at 0 (less ln √(2π)) depends on df alone; a
  // search calls this many times with one df, so the last one is kept.
  thread_local Real lastDf = kNaN, lastTerm = 0;
  if (df != lastDf) {
    lastTerm = -Bd0(df / 2, (df + 1) / 2) + StirlingError((df + 1) / 2) - StirlingError(df / 2);
    lastDf = df;
  }
  const Real t = lastTerm;
  const Real ax = std::fabs(x);
  const Real x2n = (ax / df) * ax;
  Real u, scale;
  if (x2n > 1 / kEps) {
    const Real lx = FastLog(ax) - FastLog(df) / 2;
    u = df * lx;
    scale = std::sqrt(df) / ax;
  } else if (x2n > 0.2L) {
    u = df * std::log1p(x2n) / 2;
    scale = 1 / std::sqrt(1 + x2n);
  } else {
    u = -Bd0(df / 2, (df + ax * ax) / 2) + ax * ax / 2;
    scale = 1 / std::sqrt(1 + x2n);
  }
  return FastExp(t - u) * InvSqrtTwoPi * scale;
}

Real StudentConstant(Real df) {
  return StudentDensity(0, df);
}

Real StudentArea(Real x, Real df, Real, int) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (x <= 0) return 0;
  if (df > kNormalDf) return NormalBetween(0, x);
  if (df == 1) return std::atan(x) / Pi;
  if (x > 1e100L) return 0.5L - StudentUpper(x, df);  // far out, in logarithms
  Real bx, by, lower, upper;
  StudentPoint(x, df, &bx, &by);
  BetaRatios(df / 2, 0.5L, bx, by, &lower, &upper);
  return upper / 2;
}

Real StudentTail(Real x, Real df, Real, int) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (df > kNormalDf) return NormalUpper(x);
  return StudentUpper(x, df);
}

Real StudentInverse(Real p, Real df, Real C, int n) {
  if (!(df > 0) || std::isnan(p)) return kNaN;
  if (p <= 0) return kInf;
  if (p >= 1) return -kInf;
  if (p == 0.5L) return 0;
  if (p > 0.5L) return -StudentInverse(1 - p, df, C, n);
  if (df > kNormalDf) return NormalInverse(p);
  const Real d = 0.5L - p;  // exact for p >= 0.25
  if (df == 1) return p > 0.25L ? std::tan(Pi * d) : 1 / std::tan(Pi * p);
  // The far tail is x^a/(2a·B(a, 1/2)) with x = df/t², a = df/2, solved in
  // logarithms: for small df the quantile may lie beyond the range.
  const Real lnDf = FastLog(df);
  const Real lnPower = lnDf / 2 - (Ln2 + FastLog(p) + LogStudentBeta(df)) / df;
  if (lnDf - 2 * lnPower < -50) return FastExp(lnPower);  // +inf past the range
  // Cornish-Fisher to the fourth order, or the power law when it is larger
  // (small df, small p).
  const Real z = NormalStart(d, p), z2 = z * z;
  const Real g1 = (z2 + 1) * z / 4;
  const Real g2 = ((5 * z2 + 16) * z2 + 3) * z / 96;
  const Real g3 = (((3 * z2 + 19) * z2 + 17) * z2 - 15) * z / 384;
  const Real g4 = ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) * z / 92160;
  const Real cf = z + (g1 + (g2 + (g3 + g4 / df) / df) / df) / df;
  Real start = lnPower < 11000 ? FastExp(lnPower) : LDBL_MAX;
  if (df >= 3 || !(start > cf)) start = cf > 0 ? cf : z;
  if (p > 0.25L) {
    // Near the centre solve P(0 < T < t) = 0.5 - p, which keeps the digits
    // of a small t.
    auto eval = [df](Real t, Real* v, Real* dens, Real* ell) {
      *v = StudentCentral(t, df, dens);
      *ell = StudentLogSlope(t, df);
    };
    return SolveMonotone(eval, d, true, start, LDBL_TRUE_MIN, LDBL_MAX);
  }
  auto eval = [df](Real t, Real* v, Real* dens, Real* ell) {
    *v = StudentUpper(t, df, dens);
    *ell = StudentLogSlope(t, df);
  };
  const Real t = SolveMonotone(eval, p, false, start, LDBL_TRUE_MIN, LDBL_MAX);
  return t >= LDBL_MAX ? kInf : t;
}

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
  if (x <= 0) {
    if (df == 1) return 1 / std::sqrt(2 * Pi * SmallTolerance);
    return df == 2 ? 0.5L : 0;
  }
  return ChiSqDensityAt(x, df);
}

Real ChiSqTail(Real x, Real, Real, int df, int) {
  if (df < 1 || std::isnan(x)) return kNaN;
  Real lower, upper;
  ChiSqRatios(x, df, &lower, &upper);
  return upper;
}

Real ChiSqBetween(Real a, Real b, Real, int df, int) {
  if (df < 1 || std::isnan(a) || std::isnan(b)) return kNaN;
  if (!(b >= a + SmallTolerance && a >= 0)) return 0;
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
  if (x <= 0) return m == 2 ? 1 : 0;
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
