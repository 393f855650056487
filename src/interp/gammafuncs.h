#pragma once
// Guarded special functions of the function language, shared with the
// numerical distributions. Each reports an undefined point instead of an
// infinity or a meaningless value.
#include <cmath>
#include <cstdint>

#include "core/mathconst.h"
#include "core/real.h"

// Status of LogGamma: 0 gamma and log-gamma set, 1 only the log-gamma (the
// argument is above 860, where the gamma value would overflow the growth
// bound), 2 invalid argument (below 1e-13), nothing set.
enum LogGammaStatus { kLogGammaOk = 0, kLogGammaLogOnly = 1, kLogGammaInvalid = 2 };

// Gamma and log-gamma of x > 0 by a continued-fraction form of Stirling's
// series on [1, 2] and the recurrence Γ(x + 1) = x·Γ(x).
void LogGamma(Real x, Real* gamma, Real* logGamma, int* status);
// The log-gamma alone; NaN for x below 1e-13.
Real LogGamma(Real x);

// 0! .. 20!: exact in the 64-bit mantissa, and 21! is the first factorial
// past the growth bound, so the table gives what the guarded product loop
// r = i·r gave, bit for bit.
struct ExactFactorials {
  Real v[21];
  constexpr ExactFactorials() : v() {
    v[0] = 1;
    for (int i = 1; i <= 20; ++i) v[i] = i * v[i - 1];
  }
};
inline constexpr ExactFactorials kExactFactorials;

// The integer nearest to a (ties to even, the unit's default rounding), for
// |a| < 2^62, straight from the number unit: the library's rounding calls
// switch its rounding mode and dominated the evaluator's loops, and a
// round trip of the 80-bit value through memory stalls.
inline std::int64_t NearestSmall(Real a) {
  std::int64_t n;
  asm("fistpll %0" : "=m"(n) : "t"(a) : "st");
  return n;
}

// The integer part of a, toward zero, for |a| < 2^62.
inline Real TruncSmall(Real a) {
  Real i = static_cast<Real>(NearestSmall(a));
  if (a >= 0 ? i > a : i < a) i += a >= 0 ? -1 : 1;
  return i;
}

// The language's rounding: half-way values round toward zero, the result is
// clamped to ±2147483647 and NaN gives 0.
inline int RoundToIntLang(Real x) {
  if (std::isnan(x)) return 0;
  const int s = x >= 0 ? 1 : -1;
  const Real a = std::fabs(x);
  if (a > 2147483647.0L) return s * 2147483647;
  std::int64_t n = NearestSmall(a);
  if (static_cast<Real>(n) > a) --n;
  if (a - static_cast<Real>(n) > 0.5L) ++n;
  return s * static_cast<int>(n);
}

// GAMMA(b): false when LogGamma's status is not 0.
bool GuardedGamma(Real b, Real* out);
// FACT(b) = n! with n the rounded b: false when |b| > 32767, when b's
// fractional part is within tolerance of 0.5 (the jump) or when a partial
// product exceeds the growth bound; n <= 0 gives 1.
bool GuardedFact(Real b, Real tolerance, Real* out);
// BINOM(a, b) = a(a-1)...(a-k+1)/k! with k the rounded b taken as a 16-bit
// integer, for any real a: false when |b| > 2147483647 or a partial value
// exceeds the growth bound; k <= 0 gives 1.
bool GuardedBinom(Real a, Real b, Real* out);

// The growth bound e^42 of the language (also the value of PINF).
constexpr Real GrowthBound() {
  return Exp42;
}
