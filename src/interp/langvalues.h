#pragma once
// The value of every operation of the language, with its guards, shared by
// the tree walk (treewalk.cpp) and the program's interpreter
// (interpreter.cpp) so that the two agree bit for bit; and the loops' poll
// and the bisection that both use. For the language's own files only.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/random.h"
#include "interp/fasttrig.h"
#include "interp/funclang.h"
#include "interp/gammafuncs.h"

namespace langeval {

constexpr Real kTrigBound = 5e18L;
constexpr Real kExpBound = 5000;
constexpr Real kIntBound = 2147483647.0L;

// The hot guards are inlined wherever they are used: a call passes its
// 80-bit operands through memory, and a store and reload of one costs more
// than the operation itself.
#define MORVANTA_HOT [[gnu::always_inline]] inline

// TinyTolerance has no double form, so comparing with it loads all ten bytes of
// it, which costs more here than the operation guarded. The doubles next to
// it on either side settle every value but those between them, which alone
// are compared with TinyTolerance itself: the same answers, NaN included.
constexpr double kTinyBelow = 0x1.cd2b297d889bcp-54;
constexpr double kTinyAbove = 0x1.cd2b297d889bdp-54;
static_assert(kTinyBelow < TinyTolerance && TinyTolerance < kTinyAbove);

// |x| < TinyTolerance, for a = |x| (false for NaN).
MORVANTA_HOT bool BelowEpsilon(Real a) {
  if (a >= kTinyAbove) return false;
  if (a < kTinyBelow) return true;
  return a < TinyTolerance;
}
// |x| >= TinyTolerance, for a = |x| (false for NaN).
MORVANTA_HOT bool AtLeastEpsilon(Real a) {
  if (a >= kTinyAbove) return true;
  if (!(a >= kTinyBelow)) return false;
  return a >= TinyTolerance;
}

// std::isfinite compares with the largest extended value, a ten-byte load;
// any value within the double range settles it with a one-word bound.
MORVANTA_HOT bool Finite(Real r) {
  if (std::fabs(r) <= static_cast<Real>(DBL_MAX)) return true;
  return std::isfinite(r);
}

// Comparisons are written so that NaN counts as out of bounds. The program
// may leave out an operand's test that it knows to pass (checkA, checkB).
MORVANTA_HOT bool GuardedProduct(Real a, Real b, Real* out, bool checkA = true,
                                 bool checkB = true) {
  const Real bound = GrowthBound();
  if ((checkA && !(std::fabs(a) <= bound)) || (checkB && !(std::fabs(b) <= bound))) return false;
  const Real r = a * b;
  if (!(std::fabs(r) <= bound)) return false;
  *out = BelowEpsilon(std::fabs(r)) ? 0 : r;
  return true;
}

// One term of a SUM (added) or PROD (multiplied); false when the running
// value leaves the finite or the guarded range.
MORVANTA_HOT bool Accumulate(bool sum, Real v, Real& run) {
  if (!sum) return GuardedProduct(run, v, &run);
  run += v;
  return Finite(run);
}

MORVANTA_HOT bool GuardedQuotient(Real a, Real b, Real* out, bool checkA = true,
                                  bool checkB = true) {
  const Real bound = GrowthBound();
  if ((checkA && !(std::fabs(a) <= bound)) || (checkB && !AtLeastEpsilon(std::fabs(b))))
    return false;
  const Real r = a / b;
  if (!(std::fabs(r) <= bound)) return false;
  *out = BelowEpsilon(std::fabs(r)) ? 0 : r;
  return true;
}

// x^n by repeated squaring, every product guarded as GuardedProduct does.
// Only the operand x is tested against the bound, once: every later operand
// is a guarded product already, so the tests left out could never fail.
MORVANTA_HOT bool IntegerPower(Real x, int n, Real* out) {
  if (n < 0 && !GuardedQuotient(1, x, &x)) return false;
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  const Real bound = GrowthBound();
  if (m >= 1 && !(std::fabs(x) <= bound)) return false;
  auto product = [bound](Real a, Real b, Real& r) {
    const Real p = a * b;
    if (!(std::fabs(p) <= bound)) return false;
    r = BelowEpsilon(std::fabs(p)) ? 0 : p;
    return true;
  };
  Real r = 1;
  while (m >= 1) {
    if ((m & 1) && !product(r, x, r)) return false;
    m /= 2;
    if (m >= 1 && !product(x, x, x)) return false;
  }
  *out = r;
  return true;
}

// Adding and taking away 1.5·2^63 rounds a value below 2^62 to the nearest
// integer, ties to even, without the value leaving the registers.
constexpr Real kRoundShift = 0x1.8p63L;

// (Real)RoundToIntLang(x) for |x| <= 2^31 - 1, computed in the registers:
// the nearest integer, half-way values toward zero.
MORVANTA_HOT Real RoundLang(Real x) {
  const Real a = std::fabs(x);
  Real n = (a + kRoundShift) - kRoundShift;
  if (n > a) n -= 1;
  if (a - n > 0.5L) n += 1;
  return x >= 0 ? n : -n;
}

// GuardedFact, with the roundings done in the registers: the same tests in
// the same order, so the same outcome for every argument.
MORVANTA_HOT bool FactValue(Real b, Real tolerance, Real* out) {
  if (!(std::fabs(b) <= 32767)) return false;
  const Real a = std::fabs(b);
  Real whole = (a + kRoundShift) - kRoundShift;
  if (whole > a) whole -= 1;
  const Real frac = b - (b >= 0 ? whole : -whole);
  if (std::fabs(frac - 0.5L) <= tolerance) return false;
  const Real n = RoundLang(b);
  if (n > 20) return false;  // the product passes the bound before the step to 21
  *out = n <= 0 ? 1 : kExactFactorials.v[NearestSmall(n)];
  return true;
}

// The exponential as the C library's long double version computes it, step
// for step, so to the same bits, without the call, the switches of the
// rounding mode and the checks that the bound below makes needless: for
// |x| < 5000. e^x = 2^n · 2^f with n the integer nearest x·log2(e) and f the
// rest, formed with log2(e) in two parts, the first of 16 bits so that its
// product with the integer nearest x is exact; 2^f - 1 by F2XM1.
#if defined(__x86_64__) || defined(__i386__)
inline constexpr Real kLog2eHead = 0xb8aap-15L;
inline constexpr Real kLog2eTail = 0xeca5705fc2eefa20p-81L;  // log2(e) - head, rounded
MORVANTA_HOT Real X87Exp(Real x) {
  if (std::fabs(x) < 0x1p-67L) return 1 + x;
  Real log2e;
  asm("fldl2e" : "=t"(log2e));
  const Real t = x * log2e;
  // Both rounded to the nearest integer, ties to even, as FRNDINT rounds in
  // the default mode.
  const Real n = (t + kRoundShift) - kRoundShift;
  const Real xi = (x + kRoundShift) - kRoundShift;
  const Real f = ((xi * kLog2eHead - n) + kLog2eHead * (x - xi)) + kLog2eTail * x;
  Real w;
  asm("f2xm1" : "=t"(w) : "0"(f));
  const Real v = 1 + w;
  Real r;
  asm("fscale" : "=t"(r) : "0"(v), "u"(n));
  return r;
}
#else
inline Real X87Exp(Real x) {
  return std::exp(x);
}
#endif
// a^b for b that is not within 1e-16 of an integer; ok false when undefined.
// The value comes back in a register: a result passed by address would keep
// the caller's result in memory on the integer path too.
[[gnu::noinline]] inline Real FractionalPower(Real a, Real b, bool& ok) {
  ok = false;
  if (a < 0) return 0;
  const Real l = a < TinyTolerance ? -kExpBound : std::log(a);
  const Real w = b * l;
  if (w < -kExpBound) {
    ok = true;
    return 0;
  }
  if (!(w <= kExpBound)) return 0;
  ok = true;
  return X87Exp(w);
}

MORVANTA_HOT bool Power(Real a, Real b, Real* out) {
  if (!(std::fabs(b) <= kIntBound)) return false;
  const Real n = RoundLang(b);
  if (BelowEpsilon(std::fabs(b - n)))
    return IntegerPower(a, static_cast<int>(NearestSmall(n)), out);
  bool ok = false;
  const Real v = FractionalPower(a, b, ok);
  if (!ok) return false;
  *out = v;
  return true;
}

inline Real PolarAngle(Real dx, Real dy) {
  if (std::fabs(dx) >= TinyTolerance) {
    Real a = std::atan(dy / dx);
    if (dx < 0) a += dy >= 0 ? Pi : -Pi;
    return a;
  }
  return dy >= 0 ? Pi / 2 : -Pi / 2;
}

inline Real Sign(Real b) {
  return b >= 0 ? 1 : -1;
}

// One call each, with the reduction and series inlined in it: inlined at
// every use they would make the interpreter loop spill its registers.
[[gnu::noinline]] inline Real Sin(Real x) {
  return FastSin(x);
}
[[gnu::noinline]] inline Real Cos(Real x) {
  return FastCos(x);
}

// The sine and cosine that the functions below use: the calls above, or
// (InlineTrig) the same code inlined, for a small function of its own that
// has the registers to spare. The values are the same bit for bit.
struct OutOfLineTrig {
  static Real Sin(Real x) { return langeval::Sin(x); }
  static Real Cos(Real x) { return langeval::Cos(x); }
};
struct InlineTrig {
  [[gnu::always_inline]] static Real Sin(Real x) { return FastSin(x); }
  [[gnu::always_inline]] static Real Cos(Real x) { return FastCos(x); }
};

// The one-operand functions that the program runs without the general
// dispatch below.
template <class Trig = OutOfLineTrig>
MORVANTA_HOT bool SinValue(Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  r = Trig::Sin(b);
  return true;
}
template <class Trig = OutOfLineTrig>
MORVANTA_HOT bool CosValue(Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  r = Trig::Cos(b);
  return true;
}
// The logarithms and the arc tangent by the x87 instructions that the C
// library's long double versions run, in the same order, so to the same
// bits, without the call and its checks for errno. The logarithms for
// b > 0: b - 1 through FYL2XP1 within 0.29 of 1, b through FYL2X beyond,
// each with the constant as FLDLN2 or FLDLG2 loads it.
#if defined(__x86_64__) || defined(__i386__)
MORVANTA_HOT Real X87Log(Real b, bool base10) {
  Real k;
  if (base10)
    asm("fldlg2" : "=t"(k));
  else
    asm("fldln2" : "=t"(k));
  const Real d = b - 1;
  Real r;
  if (std::fabs(d) <= 0.29)
    asm("fyl2xp1" : "=t"(r) : "0"(d), "u"(k) : "st(1)");
  else
    asm("fyl2x" : "=t"(r) : "0"(b), "u"(k) : "st(1)");
  return r;
}
MORVANTA_HOT Real X87Atan(Real b) {
  Real r;
  asm("fpatan" : "=t"(r) : "0"(Real(1)), "u"(b) : "st(1)");
  return r;
}
#else
inline Real X87Log(Real b, bool base10) {
  return base10 ? std::log10(b) : std::log(b);
}
inline Real X87Atan(Real b) {
  return std::atan(b);
}
#endif
MORVANTA_HOT bool ExpValue(Real b, Real& r) {
  if (!(b < kExpBound)) return false;
  r = b <= -kExpBound ? 0 : X87Exp(b);
  return true;
}
MORVANTA_HOT bool LogValue(bool base10, Real b, Real& r) {
  if (!AtLeastEpsilon(b)) return false;  // b >= TinyTolerance, false for NaN
  r = X87Log(b, base10);
  return true;
}
MORVANTA_HOT bool ArctanValue(Real b, Real& r) {
  r = X87Atan(b);
  return true;
}
MORVANTA_HOT bool SqrtValue(Real b, Real& r) {
  if (!(b >= 0)) return false;
  r = std::sqrt(b);
  return true;
}
template <class Trig = OutOfLineTrig>
MORVANTA_HOT bool TanValue(Real b, Real& r) {
  if (!(std::fabs(b) < kTrigBound)) return false;
  const Real cb = Trig::Cos(b);
  if (std::fabs(cb) <= TinyTolerance) return false;
  r = Trig::Sin(b) / cb;
  return true;
}
template <class Trig = OutOfLineTrig>
MORVANTA_HOT bool SecValue(Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  const Real cb = Trig::Cos(b);
  if (BelowEpsilon(std::fabs(cb))) return false;
  r = 1 / cb;
  return true;
}
template <class Trig = OutOfLineTrig>
MORVANTA_HOT bool CscCotValue(bool csc, Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  const Real sb = Trig::Sin(b);
  if (BelowEpsilon(std::fabs(sb))) return false;
  r = csc ? 1 / sb : Trig::Cos(b) / sb;
  return true;
}

// The value of a node other than the loops from its operands' values a, b
// and c; false when undefined. r is left alone for tokens without a value
// (the caller has set it to 0).
inline bool ComputeValue(TokenCode t, Real a, Real b, Real c, Real tau, const Real* values,
                         Real& r) {
  switch (t) {
    case tok::Add:
      r = a + b;
      return Finite(r);
    case tok::Sub:
      r = a - b;
      return Finite(r);
    case tok::Mul:
      return GuardedProduct(a, b, &r);
    case tok::SQ:
      return GuardedProduct(b, b, &r);
    case tok::Div:
      return GuardedQuotient(a, b, &r);
    case tok::Pow:
      return Power(a, b, &r);
    case tok::Neg:
      r = -b;
      return true;
    case tok::POW:
      if (!(std::fabs(a) <= kIntBound)) return false;
      return IntegerPower(b, RoundToIntLang(a), &r);
    case tok::ROOT: {
      if (!(std::fabs(a) <= kIntBound)) return false;
      const int k = RoundToIntLang(a);
      if (k == 0 || (k % 2 == 0 && b < 0)) return false;
      if (std::fabs(b) < TinyTolerance) {
        if (k < 0) return false;
        r = 0;
        return true;
      }
      r = std::exp(std::log(std::fabs(b)) / k);
      if (b < 0) r = -r;
      return true;
    }
    case tok::BINOM:
      return GuardedBinom(a, b, &r);
    case tok::ARG:
      r = PolarAngle(a, b);
      return true;
    case tok::MAX:
      r = a > b ? a : b;
      return true;
    case tok::MIN:
      r = a < b ? a : b;
      return true;
    case tok::RAND:
      r = (2 * RandomReal(0, 1) - 1) * b;
      return true;
    case tok::SIN:
      return SinValue(b, r);
    case tok::COS:
      return CosValue(b, r);
    case tok::TAN:
      return TanValue(b, r);
    case tok::SEC:
      return SecValue(b, r);
    case tok::CSC:
    case tok::COT:
      return CscCotValue(t == tok::CSC, b, r);
    case tok::ARCTAN:
      return ArctanValue(b, r);
    case tok::ARCSIN:
      if (!(std::fabs(b) <= 1)) return false;
      r = std::asin(b);
      return true;
    case tok::ARCCOS:
      if (!(std::fabs(b) <= 1)) return false;
      r = std::acos(b);
      return true;
    case tok::EXP:
      return ExpValue(b, r);
    case tok::LN:
    case tok::LOG:
      return LogValue(t == tok::LOG, b, r);
    case tok::SQRT:
      return SqrtValue(b, r);
    case tok::ABS:
      r = std::fabs(b);
      return true;
    case tok::SINH:
    case tok::COSH:
      if (!(std::fabs(b) < kExpBound)) return false;
      r = t == tok::SINH ? std::sinh(b) : std::cosh(b);
      return true;
    case tok::TANH:
      r = std::fabs(b) >= kExpBound ? Sign(b) : std::tanh(b);
      return true;
    case tok::SECH:
      r = std::fabs(b) >= kExpBound ? 0 : 1 / std::cosh(b);
      return true;
    case tok::COTH:
    case tok::CSCH:
      if (!(std::fabs(b) > tau)) return false;
      if (std::fabs(b) >= kExpBound) {
        r = t == tok::COTH ? Sign(b) : 0;
      } else {
        r = t == tok::COTH ? 1 / std::tanh(b) : 1 / std::sinh(b);
      }
      return true;
    case tok::INT: {
      const Real p = std::trunc(b);
      if (!(std::fabs(b - p) > tau)) return false;
      r = p;
      return true;
    }
    case tok::FRAC: {
      const Real f = b - std::trunc(b);
      if (!(std::fabs(f) > tau)) return false;
      r = f;
      return true;
    }
    case tok::FLOOR: {
      const Real p = std::floor(b);
      if (!(b - p > tau)) return false;
      r = p;
      return true;
    }
    case tok::CEIL: {
      const Real p = std::ceil(b);
      if (!(p - b > tau)) return false;
      r = p;
      return true;
    }
    case tok::SGN:
    case tok::HVS:
      if (!(std::fabs(b) >= tau)) return false;
      r = b >= 0 ? 1 : (t == tok::SGN ? -1 : 0);
      return true;
    case tok::FACT:
      return FactValue(b, tau, &r);
    case tok::GAMMA:
      return GuardedGamma(b, &r);
    case tok::GAUSS:
      r = std::fabs(b) > 10 ? 0 : X87Exp(-b * b / 2) * InvSqrtTwoPi;
      return true;
    case tok::JOINX:
    case tok::JOINT:
    case tok::JOINR:
    case tok::JOINU: {
      static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
      const Real v = values[kSwitch[t - tok::JOINX] - 64];
      if (!(std::fabs(v - c) >= tau)) return false;
      r = v < c ? a : b;
      return true;
    }
    default:
      if (t >= 'A' && t <= 'Z') r = values[t - 64];
      return true;
  }
}

}  // namespace langeval

// Asked once per loop step; the hook itself only after every 65536 nodes
// evaluated, so that the rate follows the work, whatever the loop's body.
inline bool FuncLang::Poll() {
  if (stopped_ || work_ >= workLimit_) return false;
  if (work_ - lastPoll_ >= 65536u) {
    lastPoll_ = work_;
    if (stopPoll_ && stopPoll_(stopContext_)) stopped_ = true;
  }
  return !stopped_;
}

// Bisection with eval(&value) giving the function at the current value of
// the variable in slot.
template <class Eval>
std::int16_t FuncLang::Bisect(Eval eval, int slot, Real a, Real b, Real* out) {
  const Real saved = Values[slot];
  bool found = false;
  std::int16_t result = 1;
  bool aPositive = false;
  Real f = 0;
  Values[slot] = a;
  if (eval(&f)) {
    result = 0;
    if (std::fabs(f) < TinyTolerance) {
      *out = a;
      found = true;
    }
    aPositive = f > 0;
  }
  Values[slot] = b;
  bool bPositive = false;
  if (!eval(&f)) {
    result = 1;
  } else {
    bPositive = f > 0;
    if (std::fabs(f) < TinyTolerance) {
      *out = b;
      found = true;
    }
  }
  if (result == 0 && bPositive == aPositive) result = found ? -1 : msg::NoSignChange;
  for (int midpoints = 0; result == 0 && !found;) {
    const Real m = (a + b) / 2;
    *out = m;
    Values[slot] = m;
    if (!eval(&f)) {
      result = 1;
      break;
    }
    if ((f > 0) != aPositive) {
      b = m;
    } else {
      a = m;
    }
    if (b - a < RootTolerance || ++midpoints >= 101) found = true;
  }
  Values[slot] = saved;
  return result;
}
