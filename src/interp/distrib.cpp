#include "interp/distrib.h"
#include "core/mathconst.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

namespace {
constexpr Real kEps = LDBL_EPSILON;
constexpr Real kTiny = LDBL_MIN;
constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
// Continued fractions and series near the centre of a distribution with a
// large parameter a need about 10·√a terms; the bound stops input whose
// rounding keeps them from settling.
long MaxTerms(Real a) {
  return 1000 + static_cast<long>(40 * std::sqrt(std::fmin(a, 1e12L)));
}
// Beyond this many degrees of freedom the t distribution is the normal one
// to the last digit of the extended precision in every representable tail.
constexpr Real kNormalDf = 1e25L;

// ln Γ(n + 1) - ((n + ½) ln n - n + ln √(2π)): the error of Stirling's
// formula. Small arguments take the log-gamma directly (no cancellation
// worth the name there); larger ones the asymptotic series.
Real StirlingError(Real n) {
  if (n <= 15) return std::lgamma(n + 1) - (n + 0.5L) * std::log(n) + n - LnSqrtTwoPi;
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
    Real v = (x - m) / (x + m);
    Real s = (x - m) * v;
    Real ej = 2 * x * v;
    v *= v;
    for (int j = 1; j < 10000; ++j) {
      ej *= v;
      const Real s1 = s + ej / (2 * j + 1);
      if (s1 == s) break;
      s = s1;
    }
    return s;
  }
  const Real r = x / m;
  const Real lr = std::isfinite(r) && r > 0 ? std::log(r) : std::log(x) - std::log(m);
  return x * lr + m - x;
}

// x^k e^(-x) / Γ(k + 1).
Real PoissonDensity(Real k, Real x) {
  if (x <= 0) return k == 0 ? 1 : 0;
  if (k == 0) return std::exp(-x);
  return std::exp(-StirlingError(k) - Bd0(k, x)) / std::sqrt(2 * Pi * k);
}

// Γ(a + b + 1) / (Γ(a + 1) Γ(b + 1)) p^a q^b with q = 1 - p.
Real BinomialAB(Real a, Real b, Real p, Real q) {
  const Real n = a + b;
  if (p <= 0) return a == 0 ? 1 : 0;
  if (q <= 0) return b == 0 ? 1 : 0;
  if (a == 0) return std::exp(p < 0.1L ? -Bd0(n, n * q) - n * p : n * std::log(q));
  if (b == 0) return std::exp(q < 0.1L ? -Bd0(n, n * p) - n * q : n * std::log(p));
  const Real lc =
      StirlingError(n) - StirlingError(a) - StirlingError(b) - Bd0(a, n * p) - Bd0(b, n * q);
  const Real lf = LnTwoPi + std::log(a) + std::log(b) - std::log(n);
  return std::exp(lc - 0.5L * lf);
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
  Real r = c1 / c;
  for (long i = 0, end = MaxTerms(std::fmax(a, b)); i < end; ++i) {
    n += 1;
    Real t = n / a;
    const Real w = n * (b - n) * x;
    Real e = a / s;
    const Real alpha = p * (p + c0) * e * e * (w * x);
    e = (t + 1) / (c1 + t + t);
    const Real beta = n + w / s + e * (c + n * yp1);
    p = t + 1;
    s += 2;
    t = alpha * an + beta * anp1;
    an = anp1;
    anp1 = t;
    t = alpha * bn + beta * bnp1;
    bn = bnp1;
    bnp1 = t;
    const Real r0 = r;
    r = anp1 / bnp1;
    if (std::fabs(r - r0) <= kEps * r) break;
    an /= bnp1;
    bn /= bnp1;
    anp1 = r;
    bnp1 = 1;
  }
  return r;
}

Real NormalUpper(Real x) {
  return 0.5L * std::erfc(x / Sqrt2);
}

// Finds w in (wMin, wMax) where the monotone value V(w) meets target > 0.
// eval(w, &v, &dens) gives V and |dV/dw|. Newton steps in ln w on ln V,
// kept inside a bracket that bisection shrinks whenever Newton stalls, so
// the search ends after a bounded number of evaluations.
template <class Eval>
Real SolveMonotone(Eval eval, Real target, bool rising, Real w0, Real wMin, Real wMax) {
  auto below = [&](Real v) { return rising ? v < target : v > target; };
  Real w = std::fmin(std::fmax(w0, wMin), wMax);
  Real v, dens;
  eval(w, &v, &dens);
  if (v == target) return w;
  Real lo, hi;  // below(V(lo)), !below(V(hi))
  if (below(v)) {
    lo = w;
    Real factor = 2;
    for (;;) {
      hi = lo > wMax / factor ? wMax : lo * factor;
      Real vh, dh;
      eval(hi, &vh, &dh);
      if (!below(vh)) break;
      if (hi >= wMax) return wMax;
      lo = hi, w = hi, v = vh, dens = dh;
      factor = factor > 1e30L ? factor : factor * factor;
    }
  } else {
    hi = w;
    Real factor = 2;
    for (;;) {
      lo = hi < wMin * factor ? wMin : hi / factor;
      Real vl, dl;
      eval(lo, &vl, &dl);
      if (below(vl)) break;
      if (lo <= wMin) return wMin;
      hi = lo, w = lo, v = vl, dens = dl;
      factor = factor > 1e30L ? factor : factor * factor;
    }
  }
  const Real lnTarget = std::log(target);
  Real lastStep = kInf;
  for (int iter = 0; iter < 400; ++iter) {
    Real next = kNaN;
    if (v > 0 && dens > 0) {
      const Real slope = (rising ? 1 : -1) * dens * w / v;  // d ln V / d ln w
      const Real step = -(std::log(v) - lnTarget) / slope;
      // A step below the rounding of the tail itself: w is the answer.
      if (std::fabs(step) <= 8 * kEps) return w;
      if (std::fabs(step) < 0.5L * lastStep) {
        next = w * std::exp(step);
        lastStep = std::fabs(step);
      }
    }
    if (!(next > lo && next < hi)) {
      next = (hi > 4 * lo && lo > 0) ? std::sqrt(lo) * std::sqrt(hi) : lo + (hi - lo) / 2;
      lastStep = kInf;
      if (!(next > lo && next < hi)) return next;  // bracket at the resolution
    }
    const Real prev = w;
    w = next;
    eval(w, &v, &dens);
    if (v == target) return w;
    if (below(v))
      lo = w;
    else
      hi = w;
    if (std::fabs(w - prev) <= 2 * kEps * w || hi - lo <= 2 * kEps * hi) return w;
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

// Upper tail of t at t >= 0 with its density.
Real StudentUpper(Real t, Real df) {
  if (df == 1) return std::atan2(1.0L, t) / Pi;
  Real x, y, lower, upper;
  StudentPoint(t, df, &x, &y);
  BetaRatios(df / 2, 0.5L, x, y, &lower, &upper);
  return t >= 0 ? lower / 2 : 1 - lower / 2;
}

void ChiSqRatios(Real x, int df, Real* lower, Real* upper) {
  if (df == 1) {
    const Real r = std::sqrt(x / 2);
    *upper = std::erfc(r);
    *lower = std::erf(r);
  } else if (df == 2) {
    *upper = std::exp(-x / 2);
    *lower = -std::expm1(-x / 2);
  } else {
    GammaRatios(df / 2.0L, x / 2, lower, upper);
  }
}

Real ChiSqDensityAt(Real x, int df) {
  const Real a = df / 2.0L;
  if (a < 1) return PoissonDensity(a, x / 2) * a / x;
  return PoissonDensity(a - 1, x / 2) / 2;
}

void FRatios(Real f, int m, int n, Real* lower, Real* upper) {
  Real x, y;
  FPoint(f, m, n, &x, &y);
  BetaRatios(m / 2.0L, n / 2.0L, x, y, lower, upper);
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

void GammaRatios(Real a, Real x, Real* lower, Real* upper) {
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

void BetaRatios(Real a, Real b, Real x, Real y, Real* lower, Real* upper) {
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
  // x^a y^b / B(a, b) times the continued fraction.
  const Real w = BinomialAB(a, b, x, y) * (a * b / (a + b)) * BetaFractionXY(a, b, x, y);
  if (swap) {
    *upper = w;
    *lower = 1 - w;
  } else {
    *lower = w;
    *upper = 1 - w;
  }
}

// --- Normal ---------------------------------------------------------------

Real NormalDensity(Real x) {
  x = std::fabs(x);
  if (!(x < 65536)) return std::isnan(x) ? x : 0;
  if (x < 8) return InvSqrtTwoPi * std::exp(-x * x / 2);
  // Further out x² is split exactly, so that the far tails keep their
  // precision.
  const Real hi = std::round(x * 65536) / 65536;
  const Real lo = x - hi;
  return InvSqrtTwoPi * std::exp(-hi * hi / 2) * std::exp(-(hi * lo + lo * lo / 2));
}

Real NormalBetween(Real a, Real b, int) {
  if (b < a) return -NormalBetween(b, a);
  if (a >= 0) return NormalUpper(a) - NormalUpper(b);
  if (b <= 0) return NormalUpper(-b) - NormalUpper(-a);
  return 1 - NormalUpper(-a) - NormalUpper(b);
}

Real NormalTail(Real x, int) {
  return NormalUpper(x);
}

Real NormalInverse(Real p, bool* aborted, int) {
  if (aborted) *aborted = false;
  if (std::isnan(p)) return p;
  if (p <= 0) return kInf;
  if (p >= 1) return -kInf;
  if (p == 0.5L) return 0;
  if (p > 0.5L) return -NormalInverse(1 - p);  // 1 - p is exact here
  // Start from the rational approximation of Abramowitz and Stegun 26.2.23
  // (error below 4.5e-4), then Halley steps on the upper tail.
  const Real t = std::sqrt(-2 * std::log(p));
  Real z = t - (2.515517L + 0.802853L * t + 0.010328L * t * t) /
                   (1 + 1.432788L * t + 0.189269L * t * t + 0.001308L * t * t * t);
  for (int i = 0; i < 50; ++i) {
    const Real q = NormalUpper(z);
    const Real d = NormalDensity(z);
    if (!(d > 0)) break;
    const Real u = (q - p) / d;
    const Real next = z + u / (1 - z * u / 2);
    if (!std::isfinite(next)) break;
    // Cubic convergence: once a step is within a few roundings, the next
    // would only follow the rounding noise of the tail.
    const bool done = std::fabs(next - z) <= 8 * kEps * std::fabs(next);
    z = next;
    if (done) break;
  }
  return z;
}

// --- Student t ------------------------------------------------------------

Real StudentDensity(Real x, Real df) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (df > kNormalDf) return NormalDensity(x);
  const Real t = -Bd0(df / 2, (df + 1) / 2) + StirlingError((df + 1) / 2) - StirlingError(df / 2);
  const Real ax = std::fabs(x);
  const Real x2n = (ax / df) * ax;
  Real u, scale;
  if (x2n > 1 / kEps) {
    const Real lx = std::log(ax) - std::log(df) / 2;
    u = df * lx;
    scale = std::sqrt(df) / ax;
  } else if (x2n > 0.2L) {
    u = df * std::log1p(x2n) / 2;
    scale = 1 / std::sqrt(1 + x2n);
  } else {
    u = -Bd0(df / 2, (df + ax * ax) / 2) + ax * ax / 2;
    scale = 1 / std::sqrt(1 + x2n);
  }
  return std::exp(t - u) * InvSqrtTwoPi * scale;
}

Real StudentConstant(Real df) {
  return StudentDensity(0, df);
}

Real StudentArea(Real x, Real df, Real, int) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (x <= 0) return 0;
  if (df > kNormalDf) return NormalBetween(0, x);
  if (df == 1) return std::atan(x) / Pi;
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
  if (df == 1) return 1 / std::tan(Pi * p);
  // Start from the larger of the Cornish-Fisher and the power-law tail
  // approximations.
  const Real z = NormalInverse(p);
  const Real cf = z + (z * z * z + z) / (4 * df);
  const Real lnPower =
      (std::log(StudentConstant(df)) + (df - 1) / 2 * std::log(df) - std::log(p)) / df;
  const Real start = lnPower < 11000 ? std::fmax(cf, std::exp(lnPower)) : cf;
  auto eval = [df](Real t, Real* v, Real* d) {
    *v = StudentUpper(t, df);
    *d = StudentDensity(t, df);
  };
  return SolveMonotone(eval, p, false, start, LDBL_TRUE_MIN, LDBL_MAX);
}

// --- Chi-square -----------------------------------------------------------

Real ChiSqLogConstant(int df, bool* aborted) {
  if (aborted) *aborted = false;
  if (df < 1) return kNaN;
  return df / 2.0L * std::log(2.0L) + std::lgamma(df / 2.0L);
}

Real ChiSqLowerBound(int df, Real K, int decimals) {
  if (df < 1 || std::isnan(K)) return 0;
  const Real limit = -(decimals + 2) * std::log(10.0L);
  Real r = df;
  for (int i = 0; i < 100000 && !(limit > (df * std::log(r) - r) / 2 - K); ++i) r *= 0.99L;
  return r;
}

Real ChiSqDensity(Real x, Real, int df) {
  if (df < 1 || std::isnan(x)) return kNaN;
  if (x <= 0) {
    if (df == 1) return 1 / std::sqrt(2 * Pi * 1e-13L);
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
  if (!(b >= a + 1e-13L && a >= 0)) return 0;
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
  if (df == 2) return -2 * std::log(p);
  const bool upper = p <= 0.5L;
  const Real target = upper ? p : 1 - p;
  // Wilson-Hilferty start; near zero the leading term of the lower tail.
  const Real k = df;
  const Real z = NormalInverse(p);
  const Real h = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  Real start = k * h * h * h;
  if (!(start > 0.05L * k)) {
    const Real lower = 1 - p;
    start = 2 * std::exp((std::log(lower) + std::lgamma(k / 2 + 1)) * 2 / k);
  }
  auto eval = [df, upper](Real x, Real* v, Real* d) {
    Real lo, up;
    ChiSqRatios(x, df, &lo, &up);
    *v = upper ? up : lo;
    *d = ChiSqDensityAt(x, df);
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
  *Kf = *L + (m * std::log(static_cast<Real>(m)) + n * std::log(static_cast<Real>(n))) / 2;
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
  const Real q = 1 - p;
  if (m == 1 && n == 1) {
    const Real c = 1 / std::tan(p * Pi / 2);  // tan(q·π/2)
    return c * c;
  }
  if (m == 2 && n == 1) return (1 / p - 1) * (1 / p + 1) / 2;
  if (m == 1 && n == 2) return 2 * q * q / (p * (2 - p));
  const bool upper = p <= 0.5L;
  const Real target = upper ? p : q;
  auto eval = [m, n, upper](Real x, Real* v, Real* d) {
    Real lo, up;
    FRatios(x, m, n, &lo, &up);
    *v = upper ? up : lo;
    *d = FDensityAt(x, m, n);
  };
  return SolveMonotone(eval, target, !upper, 1, LDBL_TRUE_MIN, LDBL_MAX);
}

Real BetaQuantile(Real a, Real b, Real q) {
  if (!(a > 0) || !(b > 0) || std::isnan(q)) return kNaN;
  if (q <= 0) return 0;
  if (q >= 1) return 1;
  // Solve on the smaller tail; above the median work in y = 1 - x.
  const bool lowerSide = q <= 0.5L;
  const Real ta = lowerSide ? a : b, tb = lowerSide ? b : a;
  const Real target = lowerSide ? q : 1 - q;
  auto eval = [ta, tb](Real w, Real* v, Real* d) {
    Real lo, up;
    BetaRatios(ta, tb, w, 1 - w, &lo, &up);
    *v = lo;
    *d = BetaDensity(ta, tb, w, 1 - w);
  };
  const Real w = SolveMonotone(eval, target, true, ta / (ta + tb), LDBL_TRUE_MIN, 1);
  return lowerSide ? w : 1 - w;
}
