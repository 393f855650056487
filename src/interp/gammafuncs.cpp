/*
 * Computes gamma, factorial and binomial values for real arguments. Gamma works in logarithms: an
 * argument up to 860 is shifted into [1, 2], evaluated there and carried back by the recurrence,
 * while a larger one goes to an asymptotic series. The guarded functions write their output only
 * when they return true.
 */
#include "interp/gammafuncs.h"

#include <cmath>
#include <cstdint>

#include "core/mathconst.h"

namespace {
// Γ(y) for y in [1, 2].
Real GammaOneTwo(Real y) {
  if (y < 1 + TinyTolerance || y + TinyTolerance > 2) return 1;
  const Real s = y + 5.5L;
  // Stirling's form for Γ(y + 6), where it is accurate, divided by y(y + 1)...(y + 5) to come back
  // to Γ(y).
  const Real p =
      std::exp(s * std::log(s) - s) / (y * (y + 1) * (y + 2) * (y + 3) * (y + 4) * (y + 5));
  static constexpr Real c[6] = {0,
                                0.7125185551707076L,
                                5.450392255494851L,
                                0.3310636497758604L,
                                2.9914210678640645L,
                                0.21542756221506607L};
  Real d = 0;
  for (int i = 5; i >= 1; --i) d = 1 / (s * c[i] + d);
  return SqrtTwoPi * p / (1 + 1 / (24 * s + d - 0.5L));
}
}  // namespace

void LogGamma(Real x, Real* gamma, Real* logGamma, int* status) {
  if (!(x >= SmallTolerance)) {  // also refuses NaN
    *status = kLogGammaInvalid;
    return;
  }
  if (x > 860) {
    *logGamma = (x - 0.5L) * std::log(x) + 0.5L * LnTwoPi - x + (x + 3) / (12 * (x + 1) * (x + 2));
    *status = kLogGammaLogOnly;
    return;
  }
  // For x = 4.3, k = 4 and y = 1.3, so the loop adds the logs of 1.3, 2.3 and 3.3 to that of
  // Γ(1.3). Below 1, y is x + 1 and one division by x suffices.
  const Real k = std::trunc(x);
  const Real y = (x - k) + 1;
  Real lg = std::log(GammaOneTwo(y));
  if (k <= 0) {
    lg -= std::log(x);
  } else if (k >= 2) {
    const long n = static_cast<long>(k);
    for (long i = 0; i <= n - 2; ++i) lg += std::log(y + i);
  }
  *logGamma = lg;
  *gamma = std::exp(lg);
  *status = kLogGammaOk;
}

Real LogGamma(Real x) {
  Real g = 0, lg = 0;
  int status = 0;
  LogGamma(x, &g, &lg, &status);
  return status == kLogGammaInvalid ? NAN : lg;
}

bool GuardedGamma(Real b, Real* out) {
  Real g = 0, lg = 0;
  int status = 0;
  LogGamma(b, &g, &lg, &status);
  if (status != kLogGammaOk) return false;
  *out = g;
  return true;
}

static_assert(kExactFactorials.v[19] <= Exp42 && kExactFactorials.v[20] > Exp42);

bool GuardedFact(Real b, Real tolerance, Real* out) {
  // Written negated so that NaN is refused as well.
  if (!(std::fabs(b) <= 32767)) return false;
  const Real frac = b - TruncSmall(b);
  if (std::fabs(frac - 0.5L) <= tolerance) return false;
  const int n = RoundToIntLang(b);
  if (n > 20) return false;  // the product passes the bound before the step to 21
  *out = n <= 0 ? 1 : kExactFactorials.v[n];
  return true;
}

bool GuardedBinom(Real a, Real b, Real* out) {
  if (!(std::fabs(b) <= 2147483647.0L)) return false;
  // The language reads the count as a 16-bit integer.
  const auto k = static_cast<std::int16_t>(static_cast<std::uint16_t>(RoundToIntLang(b)));
  const Real bound = GrowthBound();
  Real r = 1;
  for (int i = 0; i < k; ++i) {
    // Partial values need not be whole: BINOM(5, 2) goes 2.5, then 10.
    r = (a - i) * r / (k - i);
    if (r > bound || std::isnan(r)) return false;
  }
  *out = r;
  return true;
}
