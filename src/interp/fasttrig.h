#pragma once
// Sine and cosine of the extended format: within one unit of the last place
// (a test checks them against mpmath) and several times faster than the C
// library's long double versions, whose cost dominated expressions with a
// trigonometric function. Arguments beyond 1e6 in magnitude, infinities and
// NaN go to the C library.
//
// The argument is reduced by steps of π/256 to a table of sine and cosine
// (fasttrig_table.h), which leaves a remainder below π/512 whose series need
// three short terms, with coefficients in double precision that weigh little
// in the result. The chain of dependent operations, which is what a sine
// costs inside an expression, is a quarter shorter than with series on a
// remainder up to π/4, and the result is within about half a unit. Within a
// step of a multiple of π/2 the result may be far below the remainder, and
// there the reduction by π/2 in three parts and the longer series keep it
// accurate.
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

// The series beyond their first term on |r| <= π/512: the first term left
// out is below 2^-77 of r in the sine and 2^-74 in the cosine, far under a
// unit of the results they enter. The coefficients are doubles, which the
// unit loads in one step: these terms weigh less than 2^-14 of the result,
// so the rounding of 1/6 costs nothing.
inline constexpr double kStepS1 = -1.0 / 6;
inline constexpr double kStepS2 = 1.0 / 120;
inline constexpr double kStepS3 = -1.0 / 5040;
inline constexpr double kStepC1 = -0.5;
inline constexpr double kStepC2 = 1.0 / 24;
inline constexpr double kStepC3 = -1.0 / 720;

// The remainder of a step a as a + r + c, |r| <= π/512 (a hair more) and c
// below half a unit of r, with the series sin r - r (rsm) and cos r - 1
// (cm1). The error of the reduction is below 2^-80, far under a unit of any
// result off the axes (which is at least sin(π/512)). The unit has eight
// registers: few values live at once keep the compiler from spilling, and
// a spilt extended value costs a store and a reload of 10 bytes.
struct StepArg {
  Real r, c, rsm, cm1;
};

[[gnu::always_inline]] inline StepArg Series(Real r, Real c) {
  const Real w = r * r;
  const Real z = w * w;
  const Real ps = (kStepS1 + w * kStepS2) + z * kStepS3;
  const Real pc = (kStepC1 + w * kStepC2) + z * kStepC3;
  return {r, c, (r * w) * ps, w * pc};
}

// sin(a + r + c) = S·cos r + C·sin r with C = 1 - D. S + r is formed
// exactly (|S| >= sin(π/256) > |r|): when a is one step from zero the
// result is no larger than r, and a second rounding at its size would cost
// up to a unit.
[[gnu::always_inline]] inline Real SinStep(const TableEntry& e, const StepArg& a) {
  const Real s = e.sinHead + a.r;
  const Real err = (e.sinHead - s) + a.r;
  const Real lo = ((a.c + e.sinTail) - e.oneLessCos * a.r) + err;
  const Real hi = e.cosHead * a.rsm + e.sinHead * a.cm1;
  return s + (lo + hi);
}

// cos(a + r + c) = C·cos r - S·sin r - S·c, at least cos(π/4 + π/512): the
// terms after C are below 2^-7 of it and their roundings are negligible.
[[gnu::always_inline]] inline Real CosStep(const TableEntry& e, const StepArg& a) {
  const Real lo = (e.cosTail - e.sinHead * a.c) - e.sinHead * a.r;
  const Real hi = e.cosHead * a.cm1 - e.sinHead * a.rsm;
  return e.cosHead + (lo + hi);
}

// |x| as a multiple n of π/256 plus a remainder, for |x| <= 1e6 (n < 2^27).
// n itself indexes the table; its twin k in the registers keeps the
// remainder's chain off the integer conversion.
[[gnu::always_inline]] inline StepArg ReduceSteps(Real a, Real y) {
  // Rounded to nearest (ties to even), as NearestSmall rounds n: one
  // instruction where adding and taking away a shift are two dependent
  // operations.
  Real k;
  asm("frndint" : "=t"(k) : "0"(y));
  const Real r1 = a - k * kStep1;  // exact
  const Real t = k * kStep2;
  const Real r = r1 - t;
  const Real back = r - r1;
  return Series(r, (r1 - (r - back)) - (t + back));
}

}  // namespace fasttrig

// Inline, so that the argument and the result stay in the registers.
[[gnu::always_inline]] inline Real FastSin(Real x) {
  using namespace fasttrig;
  const Real a = std::fabs(x);
  if (!(a <= kReduceLimit)) return std::sin(x);
  const Real y = a * kStepsPerRadian;
  const std::int64_t n = NearestSmall(y) + 64;
  const std::int64_t j = n & 127;  // the table index: step j - 64
  if (j == 64) return SinNearAxis(x);
  // Computed on |x|, so odd bit for bit; the sign is taken now, so that x
  // need not stay in a register.
  const bool negate = ((n & 256) != 0) != (x < 0);
  const TableEntry& e = kTable[j];
  const StepArg s = ReduceSteps(a, y);
  const Real v = (n & 128) != 0 ? CosStep(e, s) : SinStep(e, s);
  return negate ? -v : v;
}

[[gnu::always_inline]] inline Real FastCos(Real x) {
  using namespace fasttrig;
  const Real a = std::fabs(x);
  if (!(a <= kReduceLimit)) return std::cos(x);
  const Real y = a * kStepsPerRadian;
  const std::int64_t n = NearestSmall(y) + 64;
  const std::int64_t j = n & 127;
  if (j == 64) return CosNearAxis(x);
  const TableEntry& e = kTable[j];
  const StepArg s = ReduceSteps(a, y);
  // cos(qπ/2 + θ) is cos θ, -sin θ, -cos θ, sin θ.
  const std::int64_t q = (n >> 7) & 3;
  Real v = (q & 1) != 0 ? SinStep(e, s) : CosStep(e, s);
  if (q == 1 || q == 2) v = -v;
  return v;
}
