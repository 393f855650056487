#pragma once
// Sine and cosine of the extended format: within one unit of the last place
// (a test checks them against mpmath) and several times faster than the C
// library's long double versions, whose cost dominated expressions with a
// trigonometric function. Arguments beyond 1e6 in magnitude, infinities and
// NaN go to the C library.
//
// The argument is reduced by steps of π/256 to a table of sine and cosine
// (fasttrig_table.h), which leaves a remainder below π/512 whose series need
// three short terms. That part is computed in doubles, as an unevaluated
// sum of two (about 106 bits), and rounded once to the extended format at
// the end: the SSE unit's operations take half the time of the x87 unit's,
// and inside an expression a sine costs the length of its chain of
// dependent operations. Within a step of a multiple of π/2 the result may
// be far below the remainder, and there the reduction by π/2 in three parts
// and the longer series, in the extended format, keep it accurate.
//
// The sums of two doubles rely on every operation being rounded on its
// own: the build forbids contracting a product and a sum into one fused
// operation, so the results are the same on every processor.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/mathconst.h"
#include "core/real.h"
#include "interp/fasttrig_table.h"
#include "interp/gammafuncs.h"

static_assert(LDBL_MANT_DIG == 64, "the reduction below relies on 64-bit mantissas");

namespace fasttrig {

// π/2 in three parts, the first two of 44 bits: for |x| <= 1e6 the quadrant
// k has at most 20 bits, so k times either part is exact, x - k·part1 is
// exact, and the reduced argument keeps its relative accuracy even next to
// a multiple of π/2.
inline constexpr Real kHalfPi1 = 0xc90fdaa221700000p-63L;
inline constexpr Real kHalfPi2 = -0xe7b9676733b00000p-108L;
inline constexpr Real kHalfPi3 = 0xb80dc1cd129024e1p-155L;
inline constexpr Real kReduceLimit = 1e6L;

// The Taylor coefficients, each rounded once by the compiler: on
// |r| <= π/4 the first term left out is below 0.003 units of the last place
// for the sine and 0.06 for the cosine. The terms after the first two
// weigh less than 2^-14 of the result and take their coefficients in double
// precision, which the unit loads several times faster than the extended
// format; the rounding costs them under 0.1 unit.
inline constexpr Real kS1 = -1.0L / 6;
inline constexpr Real kS2 = 1.0L / 120;
inline constexpr double kS3 = -1.0 / 5040;
inline constexpr double kS4 = 1.0 / 362880;
inline constexpr double kS5 = -1.0 / 39916800;
inline constexpr double kS6 = 1.0 / 6227020800;
inline constexpr double kS7 = -1.0 / 1307674368000;
inline constexpr double kS8 = 1.0 / 355687428096000;
inline constexpr double kS9 = -1.0 / 121645100408832000;

inline constexpr Real kC2 = 1.0L / 24;
inline constexpr Real kC3 = -1.0L / 720;
inline constexpr double kC4 = 1.0 / 40320;
inline constexpr double kC5 = -1.0 / 3628800;
inline constexpr double kC6 = 1.0 / 479001600;
inline constexpr double kC7 = -1.0 / 87178291200;
inline constexpr double kC8 = 1.0 / 20922789888000;
inline constexpr double kC9 = -1.0 / 6402373705728000;

// Adding and taking away 1.5·2^63 rounds a value below 2^62 to the nearest
// integer (ties to even) without leaving the registers.
inline constexpr Real kRoundShift = 0x1.8p63L;
// 2/π to double precision is enough to choose the quadrant: near a
// boundary the reduced argument lands a hair beyond π/4, where the
// series are still accurate.
inline constexpr double kTwoOverPiNear = static_cast<double>(TwoOverPi);

// sin(r + c) for |r| <= π/4 (a little beyond is harmless) and c, the
// reduction's tail, below half a unit of r. The series in w = r² is summed
// in pairs of terms joined by w², w⁴ (Estrin's scheme): its terms round
// independently, and the chain of dependent operations is half as long as
// Horner's, which is what a sine's latency consists of here.
[[gnu::always_inline]] inline Real SinKernel(Real r, Real c) {
  // Below 2^-33 the cubic term is under a quarter unit: r itself, which also
  // keeps the sign of zero and spares subnormal squares.
  if (std::fabs(r) < 0x1p-33L) return r;
  const Real w = r * r;
  const Real z = w * w;
  const Real z2 = z * z;
  const Real p01 = kS1 + w * kS2;
  const Real p23 = kS3 + w * kS4;
  const Real p45 = kS5 + w * kS6;
  const Real p67 = kS7 + w * kS8;
  const Real poly = (p01 + z * p23) + z2 * ((p45 + z * p67) + z2 * kS9);
  return r + (r * (w * poly) + c * (1 - 0.5L * w));
}

// cos(r + c) likewise: 1 - w/2 is formed with its rounding error carried,
// so that the result is within a unit of the last place near r = π/4.
[[gnu::always_inline]] inline Real CosKernel(Real r, Real c) {
  const Real w = r * r;
  const Real z = w * w;
  const Real z2 = z * z;
  const Real p01 = kC2 + w * kC3;
  const Real p23 = kC4 + w * kC5;
  const Real p45 = kC6 + w * kC7;
  const Real p67 = kC8 + w * kC9;
  const Real poly = (p01 + z * p23) + z2 * (p45 + z * p67);
  const Real hz = 0.5L * w;
  const Real v = 1 - hz;
  return v + ((((1 - v) - hz) + z * poly) - r * c);
}

// The argument less the nearest multiple k·π/2, as r + c with c below half
// a unit of r, and k mod 4; false beyond the limit and for infinities and
// NaN. A single rounded r would be off by up to a unit, which the slope of
// the sine or cosine then carries into the result.
[[gnu::always_inline]] inline bool Reduce(Real x, Real* r, Real* c, int* quadrant) {
  if (!(std::fabs(x) <= kReduceLimit)) return false;
  if (std::fabs(x) <= 0.78125L) {  // below π/4: nothing to reduce
    *r = x;
    *c = 0;
    *quadrant = 0;
    return true;
  }
  const Real k = (x * kTwoOverPiNear + kRoundShift) - kRoundShift;
  const Real r1 = x - k * kHalfPi1;  // exact
  const Real t = k * kHalfPi2;       // exact
  // r1 - t with its rounding error: when |r1| >= |t|, the usual case, that
  // error is (r1 - r2) - t exactly, three operations shorter than the
  // general two-sum needed next to a multiple of π/2.
  const Real r2 = r1 - t;
  Real e2;
  if (std::fabs(r1) >= std::fabs(t)) {
    e2 = (r1 - r2) - t;
  } else {
    const Real back = r2 - r1;
    e2 = (r1 - (r2 - back)) - (t + back);
  }
  const Real lo = e2 - k * kHalfPi3;
  *r = r2 + lo;
  *c = (r2 - *r) + lo;
  *quadrant = static_cast<int>(NearestSmall(k) & 3);
  return true;
}

// sin(qπ/2 + r + c) for |r| <= π/4: cos x is the same at quadrant q + 1.
[[gnu::always_inline]] inline Real QuadrantKernel(int q, Real r, Real c) {
  switch (q & 3) {
    case 0:
      return SinKernel(r, c);
    case 1:
      return CosKernel(r, c);
    case 2:
      return -SinKernel(r, c);
    default:
      return -CosKernel(r, c);
  }
}

// Near a multiple of π/2: the reduction above and the series on |r| <= π/4.
[[gnu::always_inline]] inline Real SinNearAxis(Real x) {
  Real r = 0, c = 0;
  int q = 0;
  Reduce(x, &r, &c, &q);
  return QuadrantKernel(q, r, c);
}

[[gnu::always_inline]] inline Real CosNearAxis(Real x) {
  Real r = 0, c = 0;
  int q = 0;
  Reduce(x, &r, &c, &q);
  return QuadrantKernel(q + 1, r, c);
}

// The steps per radian, 256/π, to double precision: enough to choose the
// step, as a remainder a hair beyond π/512 costs nothing.
inline constexpr double kStepsPerRadian = static_cast<double>(256 * TwoOverPi / 2);
// Added to a value below 2^51, 1.5·2^52 leaves its nearest integer (ties to
// even) in the low bits of the sum, and taking it away again leaves that
// integer as a double.
inline constexpr double kStepShift = 0x1.8p52;

// The step count that a sum with kStepShift holds.
[[gnu::always_inline]] inline std::int64_t StepCount(double shifted) {
  return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(shifted) & 0xffffffffu);
}

// The series of sin r - r and cos r - 1 beyond r³ and r² on |r| <= π/512:
// the first term left out is below 2^-77 of r in the sine and 2^-74 in the
// cosine, and these terms weigh less than 2^-14 of the result, so their
// doubles' roundings cost under a tenth of a unit.
inline constexpr double kStepS1 = -1.0 / 6;
inline constexpr double kStepS2 = 1.0 / 120;
inline constexpr double kStepS3 = -1.0 / 5040;
inline constexpr double kStepC1 = -0.5;
inline constexpr double kStepC2 = 1.0 / 24;
inline constexpr double kStepC3 = -1.0 / 720;

// The head of d: its sign, exponent and first 26 bits, so that its product
// with another head of 26 bits is exact.
[[gnu::always_inline]] inline double Head26(double d) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) & 0xfffffffff8000000u);
}

// sin(a + r) (cosine false) or cos(a + r) (cosine true) for the table's step
// a of entry e, where a + r = |x| = xh + xl, xh the double nearest |x| and
// `shifted` the step count of xh plus kStepShift; negated when negate. The
// table steps a are at least π/256 from zero, so the sine's value S + C·r is
// formed with |S| > |C·r| (and the cosine's C - S·r with |C| > |S·r|), each
// product exact from heads of 26 bits and each sum with its rounding error
// kept (Fast2Sum): the two doubles hi + rest then hold the result to a
// small fraction of a unit of its last place, and the final sum in the
// extended format rounds it once.
[[gnu::always_inline]] inline Real TableStep(const TableEntry& e, Real a, double xh, double shifted,
                                             bool cosine, bool negate) {
  const double xl = static_cast<double>(a - static_cast<Real>(xh));  // exact
  const double k = shifted - kStepShift;
  // |x| - k·π/256 as r + lo. k·kStep1 and k·kStep2 are exact (k < 2^27);
  // xh - k·kStep1 is exact (the two are within a factor 2 of each other);
  // s0 is rounded, and e1 is its rounding error (TwoSum).
  const double t1 = xh - k * kStep1;
  const double u = k * kStep2;
  const double s0 = t1 - u;
  const double tail = xl - k * kStep3;
  // The series take r, which holds the tail to the double's precision; lo
  // keeps what r leaves out for the term linear in the remainder. Forming r
  // first keeps the error terms off the chain the series wait for.
  const double r = s0 + tail;
  const double back = s0 - t1;
  const double e1 = (t1 - (s0 - back)) - (u + back);
  const double lo = (tail - (r - s0)) + e1;
  const double r1 = Head26(r);
  const double r2 = r - r1;  // exact
  const double w = r * r;
  const double w2 = w * w;
  const double rw = r * w;
  const double ps = (kStepS1 + w * kStepS2) + w2 * kStepS3;  // (sin r - r) / r³
  const double pc = (kStepC1 + w * kStepC2) + w2 * kStepC3;  // (cos r - 1) / r²
  double hi, rest;
  if (!cosine) {
    // S·cos r + C·sin r = S + C·r + C·lo + S·(cos r - 1) + C·(sin r - r).
    const double m = e.cosHead * r1;
    hi = e.sinHead + m;
    const double err = m - (hi - e.sinHead);
    rest = (err + e.sinRest + (e.cosHead * r2 + e.cosRest * r) + e.cos * lo + (e.sin * w) * pc) +
           (e.cos * rw) * ps;
  } else {
    // C·cos r - S·sin r = C - S·r - S·lo + C·(cos r - 1) - S·(sin r - r).
    const double m = -(e.sinHead * r1);
    hi = e.cosHead + m;
    const double err = m - (hi - e.cosHead);
    rest = (err + e.cosRest - (e.sinHead * r2 + e.sinRest * r) - e.sin * lo - (e.sin * rw) * ps) +
           (e.cos * w) * pc;
  }
  const Real v = static_cast<Real>(hi) + static_cast<Real>(rest);
  return negate ? -v : v;
}

}  // namespace fasttrig

// Inline, so that the argument and the result stay in the registers.
// Computed on |x|, so odd and even bit for bit.
[[gnu::always_inline]] inline Real FastSin(Real x) {
  using namespace fasttrig;
  const Real a = std::fabs(x);
  if (!(a <= kReduceLimit)) return std::sin(x);
  const double xh = static_cast<double>(a);
  const double shifted = xh * kStepsPerRadian + kStepShift;
  const std::int64_t n = StepCount(shifted) + 64;
  const std::int64_t j = n & 127;  // the table index: step j - 64
  if (j == 64) return SinNearAxis(x);
  // sin(qπ/2 + θ) is sin θ, cos θ, -sin θ, -cos θ.
  const bool negate = ((n & 256) != 0) != (x < 0);
  return TableStep(kTable[j], a, xh, shifted, (n & 128) != 0, negate);
}

[[gnu::always_inline]] inline Real FastCos(Real x) {
  using namespace fasttrig;
  const Real a = std::fabs(x);
  if (!(a <= kReduceLimit)) return std::cos(x);
  const double xh = static_cast<double>(a);
  const double shifted = xh * kStepsPerRadian + kStepShift;
  const std::int64_t n = StepCount(shifted) + 64;
  const std::int64_t j = n & 127;
  if (j == 64) return CosNearAxis(x);
  // cos(qπ/2 + θ) is cos θ, -sin θ, -cos θ, sin θ.
  const std::int64_t q = (n >> 7) & 3;
  return TableStep(kTable[j], a, xh, shifted, (q & 1) == 0, q == 1 || q == 2);
}
