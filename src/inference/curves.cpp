/*
 * Computes the axis ranges, tick steps, densities and peaks of the distribution curves, and checks
 * newly entered degrees of freedom. The range functions look for the x where the density drops
 * below what the given decimals can show, and work with its logarithm to do so. The degrees
 * functions fill a DegreesEntry and set its changed flag only once the new values have passed
 * their checks and differ from the current ones.
 */
#include "inference/curves.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "interp/distrib.h"

TickRule YTickStep(Real peak) {
  int k = 0;
  Real s = 1, v = peak;
  // Scales the peak to 20 or more and halves it, for about two steps up to the peak. A peak of
  // 0.3989 becomes 39.89 with k = 2, so c = 40 and d = 20; the loop below reduces that to d = 2
  // with k = 1, an interval of 0.2 shown with one decimal.
  while (v < 20 && k < 12) {
    ++k;
    v *= 10;
    s *= 0.1L;
  }
  const int c = RoundToInt(v);
  int d = c / 2;
  // Below about 2e-12 (and for 0 or NaN) d is 0, which no division by ten
  // ends: one tick per unit of the last place.
  if (d < 1) d = 1;
  while (d % 10 == 0) {
    s *= 10;
    --k;
    d /= 10;
  }
  TickRule r;
  r.interval = s * d;
  // A large peak drives k below 0: 400 gives d = 2 and k = -2, an interval of 200 without
  // decimals.
  r.places = std::max(k, 0);
  r.frequency = 1;
  return r;
}

XRange NormalXRange(Real mean, Real sd, int decimals) {
  const Real C = 1 / (std::sqrt(2 * Pi) * sd);
  // Solves density = 10^-(decimals + 1) for the distance from the mean, in units of sd. For sd = 1
  // and 4 decimals a is about 21.2, so the range reaches 4.6 to each side. The floor of 1 below
  // keeps at least one sd when the curve is very flat.
  const Real a = 2 * std::log(C) + 2 * (decimals + 1) * std::log(10.0L);
  const Real w = sd * std::sqrt(std::max(a, Real(1)));
  return {mean - w, mean + w};
}

Real StudentSpread(Real nu, Real previous) {
  // The standard deviation of Student's t is finite only above 2 degrees; otherwise the previous
  // spread stays in use.
  return nu > 2 ? std::sqrt(nu / (nu - 2)) : previous;
}

XRange StudentXRange(Real nu, Real C, int decimals, Real spread) {
  // The same equation for the t density, whose solution is x² = nu (exp(a) - 1); the result is
  // then widened by the spread.
  const Real a = (2 * std::log(C) + 2 * (decimals + 1) * std::log(10.0L)) / (nu + 1);
  // exp(a) - 1 without losing a small a.
  const Real e = std::sqrt(nu * std::expm1(std::max(a, Real(0))));
  const Real w = e * spread;
  return {-w, w};
}

XRange ChiSqXRange(int k, Real K, int decimals) {
  XRange r{0, 23.5L};
  // With one degree the density grows without bound toward 0, so the range starts just to the
  // right of it.
  if (k == 1) r.low = std::pow(10.0L, -decimals);
  if (k > 2) {
    Real e = k - 2;
    const Real limit = 2 * K - 2 * (decimals + 2) * std::log(10.0L);
    // Starts at the mode, k - 2, and moves out by a fifth while the density is still above
    // 10^-(decimals + 2).
    for (int i = 0; i < 100000 && limit + e < (k - 2) * std::log(e); ++i) e *= 1.2L;
    r.high = e;
  }
  return r;
}

TickRule ChiSqXTicks(Real high) {
  TickRule r;
  Real t = 0.1L * high;
  // A tenth of the range beyond the int limit is used as it is, without rounding to a neat step.
  if (t > 2147483647.0L) {
    r.interval = t;
    r.frequency = 3;
    r.places = 1;
    return r;
  }
  if (!(t >= 1)) t = 1;
  const long long c = RoundToInt(t);
  long long d = 10;
  while (10 * d < c + 1) d *= 10;
  // Picks 1, 2, 5 or 10 times d. For high = 300, c = 30 and d = 10 give e = 3, hence a step of 20
  // and m = 15, which sets the frequency to 2.
  const Real e = static_cast<Real>(c) / d;
  const int factor = e <= 1.5L ? 1 : e <= 3.5L ? 2 : e <= 7.5L ? 5 : 10;
  r.interval = static_cast<Real>(d * factor);
  const int m = RoundToInt(high / r.interval);
  r.frequency = m >= 16 ? 5 : m < 7 ? 1 : 2;
  r.places = 0;
  return r;
}

XRange FXRange(int m, int n, Real Kf, int decimals) {
  const Real limit = -(decimals + 1) * std::log(10.0L);
  Real x = 1;
  // Moves out by a quarter until the density is too small to show. A heavy tail may take very long
  // to get there, so both the number of steps and x are bounded.
  for (int i = 0; i < 2000 && x < Exp42; ++i) {
    const Real logDensity =
        ((m - 2) * std::log(x) - (static_cast<Real>(m) + n) * std::log(m * x + n)) / 2 + Kf;
    if (logDensity < limit) break;
    x *= 1.25L;
  }
  return {0, x};
}

namespace {

// Infinity is not stopped here; the degrees functions hold it against their own upper limits.
bool Unreadable(const Field& f, MsgCode* code) {
  if (f.code != msg::Ok) {
    *code = f.code;
    return true;
  }
  if (std::isnan(f.value)) {
    *code = msg::CannotUnderstand;
    return true;
  }
  return false;
}

}  // namespace

DegreesEntry ChiSquareDegrees(const Field& k, int current) {
  DegreesEntry e;
  if (Unreadable(k, &e.code)) return e;
  // Tested before rounding, so that the value fits an int.
  if (k.value > 2147483647.0L) {
    e.code = msg::TooLarge;
    return e;
  }
  e.m = RoundToInt(k.value);
  // Unchanged degrees leave before the constant is computed.
  if (e.m == current) return e;
  if (e.m < 1) {
    e.code = msg::PositiveValue;
    return e;
  }
  e.K = ChiSqLogConstant(e.m);
  if (!std::isfinite(e.K)) {
    e.code = msg::CouldNotFind;
    return e;
  }
  e.changed = true;
  return e;
}

DegreesEntry StudentDegrees(const Field& nu, Real current) {
  DegreesEntry e;
  if (Unreadable(nu, &e.code)) return e;
  if (!(nu.value >= 1)) {
    e.code = msg::PositiveValue;
    return e;
  }
  if (!std::isfinite(nu.value)) {
    e.code = msg::TooLarge;
    return e;
  }
  e.nu = nu.value;
  // These degrees are real numbers, so a difference within the tolerance counts as no change.
  e.changed = std::fabs(nu.value - current) > SmallTolerance;
  return e;
}

DegreesEntry FDegrees(const Field& m, const Field& n, int currentM, int currentN) {
  DegreesEntry e;
  // When both fields are unreadable, the code of m is the one reported.
  if (Unreadable(m, &e.code) || Unreadable(n, &e.code)) return e;
  // Rounding half toward zero takes 0.5 to 0: judge the rounded values.
  const int rm = RoundToInt(m.value), rn = RoundToInt(n.value);
  if (rm < 1 || rn < 1) {
    e.code = msg::PositiveValue;
    return e;
  }
  if (m.value > 2147483647.0L || n.value > 2147483647.0L) {
    e.code = msg::TooLarge;
    return e;
  }
  e.m = rm;
  e.n = rn;
  if (rm == currentM && rn == currentN) return e;
  if (!FLogConstant(rm, rn, &e.K, &e.L)) {
    e.code = msg::TooLarge;
    return e;
  }
  e.changed = true;
  return e;
}

Real CurveDensity(const CurveSpec& c, Real x) {
  switch (c.kind) {
    case CurveKind::Normal:
      return NormalDensity((x - c.mean) / c.sd) / c.sd;
    case CurveKind::Student:
      return StudentDensity(x, c.nu);
    case CurveKind::ChiSquare:
      return ChiSqDensity(x, ChiSqLogConstant(c.df1), c.df1);
    case CurveKind::F: {
      Real Kf, L;
      FLogConstant(c.df1, c.df2, &Kf, &L);
      return FDensity(x, Kf, c.df1, c.df2);
    }
  }
  return 0;
}

Real CurvePeak(const CurveSpec& c) {
  switch (c.kind) {
    case CurveKind::Normal:
      return 1 / (SqrtTwoPi * c.sd);
    case CurveKind::Student:
      return StudentConstant(c.nu);
    case CurveKind::ChiSquare:
      // With 2 degrees the density is highest at 0, where it is 0.5; with 1 it has no maximum, and
      // the same fixed height serves. From 3 on the mode is at df1 - 2.
      return c.df1 < 3 ? 0.5L : CurveDensity(c, c.df1 - 2);
    case CurveKind::F: {
      const int m = c.df1, n = c.df2;
      // For m = 1 the density is unbounded near 0, so a fixed height is used; for m = 2 it is
      // highest at 0. Otherwise the mode is n(m - 2) / (m(n + 2)): m = 5 and n = 10 give 30 / 60 =
      // 0.5.
      if (m == 1) return 1;
      if (m == 2) return CurveDensity(c, 0);
      return CurveDensity(c, static_cast<Real>(n) * (m - 2) / (static_cast<Real>(m) * (n + 2)));
    }
  }
  return 0;
}
