#include "interp/normaltail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/mathconst.h"
#include "interp/distrib.h"
#include "interp/fastmath.h"
#include "interp/normaltail_tables.h"

namespace {
// Chebyshev fits of 13 coefficients, highest degree first, in a variable s
// on [-1, 1]: the tail in pieces of z, Mills' ratio far out, the central
// area, and the inverse (z/(1/2 - p) in pieces of p on [2^-17, 1/2), and z in
// pieces of L = -ln p below).
using normaltail::kHalfArea;
using normaltail::kInverseCentral;
using normaltail::kInverseTail;
using normaltail::kMillsFar;
using normaltail::kNear;

// Even and odd powers in two independent chains: on the x87 unit a long
// Horner chain is bound by the latency of each step.
template <int N>
Real Poly(const Real (&c)[N], Real s) {
  const Real s2 = s * s;
  // c[N-1] is the constant term; the even powers are c[N-1], c[N-3], ...
  // The chains advance together, so that each hides the other's latency.
  constexpr int kEven = (N - 1) % 2, kOdd = 1 - kEven;
  Real even = c[kEven], odd = c[kOdd];
  int i = kEven + 2, j = kOdd + 2;
#pragma GCC unroll 8
  for (; i < N && j < N; i += 2, j += 2) {
    even = even * s2 + c[i];
    odd = odd * s2 + c[j];
  }
  for (; i < N; i += 2) even = even * s2 + c[i];
  for (; j < N; j += 2) odd = odd * s2 + c[j];
  return even + s * odd;
}

// The same polynomial of 13 coefficients in four chains on s^4, for the
// inverse, whose single evaluation is the whole of its cost.
Real Poly4(const Real (&c)[13], Real s) {
  const Real s2 = s * s, t = s2 * s2;
  const Real a = ((c[0] * t + c[4]) * t + c[8]) * t + c[12];
  const Real b = (c[3] * t + c[7]) * t + c[11];
  const Real e = (c[2] * t + c[6]) * t + c[10];
  const Real d = (c[1] * t + c[5]) * t + c[9];
  return a + s * b + s2 * (e + s * d);
}

// e^(-z²/2)·m/√(2π) for z >= 0 without the rounding of z² in the exponent:
// z = hi + lo with hi of 32 bits, so hi² is exact and the small rest
// (at most 6e-6 below the underflow point) takes a short series.
Real DensityTimes(Real z, Real m) {
  // Adding 1.5·2^39 rounds z to a multiple of 2^-24 (z < 2^38).
  constexpr Real kShift = 0x1.8p39L;
  const Real hi = (z + kShift) - kShift;
  const Real lo = z - hi;
  const Real d = lo * (hi + lo / 2);
  const Real small = 1 - d * (1 - d * (0.5L - d * (1.0L / 6)));
  // The exponential may already be subnormal: the smaller factor comes last.
  return FastExp(-hi * hi / 2) * (small * m * InvSqrtTwoPi);
}

// Q(z) for z >= 0.
Real UpperPositive(Real z) {
  if (z < 8) {
    // Near the centre the tail itself, which needs no exponential. The
    // index goes through double, as the x87 conversion to an integer is
    // slow; z just below a boundary may round up to it, which the fit
    // tolerates but the table's end does not.
    if (z < 4) {
      const int k = std::min(static_cast<int>(static_cast<double>(z) * 8), 31);
      return Poly(kNear[k], (z - (k + 0.5L) / 8) * 16);
    }
    const int k = std::min(static_cast<int>(static_cast<double>(z - 4) * 16), 63);
    return Poly(kNear[32 + k], (z - 4 - (k + 0.5L) / 16) * 32);
  }
  const Real t = 1 / (z * z);
  const Real f = t > 1.0L / 256 ? Poly(kMillsFar[0], (t - 5.0L / 512) * 512 / 3)
                                : Poly(kMillsFar[1], t * 512 - 1);
  return DensityTimes(z, f / z);
}
}  // namespace

Real NormalUpperTail(Real z) {
  if (std::isnan(z)) return z;
  if (z >= 0) return z > 152 ? 0 : UpperPositive(z);
  return z < -152 ? 1 : 1 - UpperPositive(-z);
}

namespace {
// z with P(Z > z) = p for 0 < p < 1/2.
[[gnu::always_inline]] inline Real UpperInverse(Real p) {
  // The piece comes from the exponent and the leading fraction bits of the
  // variable, read from its double: an 8-byte store is read back at once,
  // where the extended one stalls the read. Rounding to double may carry the
  // variable just onto the next piece, which the fits tolerate.
  auto split = [](Real x, int* e, unsigned* eighth) {
    const double d = static_cast<double>(x);
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    *e = static_cast<int>(bits >> 52) - 1023;
    *eighth = static_cast<unsigned>(bits >> 49) & 7;
  };
  int e;
  unsigned k;
  if (p >= 0x1p-17L) {
    // Down to p = 2^-17 the pieces in p need no logarithm.
    split(p, &e, &k);
    if (e > -2) e = -2, k = 7;  // p just below 1/2, rounded up to it
    const Real s = p * static_cast<Real>(16 << -e) - (17 + 2 * static_cast<int>(k));
    return (0.5L - p) * Poly4(kInverseCentral[(e + 17) * 8 + k], s);
  }
  const Real logP = -FastLog(p);
  split(logP, &e, &k);
  // 16·2^-e for e from 1 to 13, so that scaling the variable multiplies.
  static constexpr Real kScale[14] = {0,         8,          4,           2,           1,
                                      0.5L,      0.25L,      0.125L,      0.0625L,     0.03125L,
                                      0.015625L, 0.0078125L, 0.00390625L, 0.001953125L};
  const Real s = logP * kScale[e] - (17 + 2 * static_cast<int>(k));
  return Poly4(kInverseTail[e * 8 + k - 27], s);
}
}  // namespace

Real NormalUpperInverse(Real p) {
  if (!(p > 0 && p < 0.5L)) return p == 0.5L ? 0 : std::numeric_limits<Real>::quiet_NaN();
  return UpperInverse(p);
}

Real NormalInverse(Real p, bool* aborted, int) {
  if (aborted) *aborted = false;
  if (std::isnan(p)) return p;
  if (p <= 0) return std::numeric_limits<Real>::infinity();
  if (p >= 1) return -std::numeric_limits<Real>::infinity();
  if (p == 0.5L) return 0;
  if (p > 0.5L) return -UpperInverse(1 - p);  // 1 - p is exact here
  return UpperInverse(p);
}

Real NormalCentralArea(Real z) {
  if (std::isnan(z)) return z;
  if (z < 0) return -NormalCentralArea(-z);
  if (z <= 1) return z * Poly(kHalfArea[0], 2 * z * z - 1);
  return 0.5L - NormalUpperTail(z);
}
