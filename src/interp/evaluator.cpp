#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "interp/fasttrig.h"
#include "interp/funclang.h"
#include "interp/gammafuncs.h"

namespace {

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

// Comparisons are written so that NaN counts as out of bounds.
MORVANTA_HOT bool GuardedProduct(Real a, Real b, Real* out) {
  const Real bound = GrowthBound();
  if (!(std::fabs(a) <= bound) || !(std::fabs(b) <= bound)) return false;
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

MORVANTA_HOT bool GuardedQuotient(Real a, Real b, Real* out) {
  const Real bound = GrowthBound();
  if (!(std::fabs(a) <= bound) || !AtLeastEpsilon(std::fabs(b))) return false;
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

// a^b for b that is not within 1e-16 of an integer; ok false when undefined.
// The value comes back in a register: a result passed by address would keep
// the caller's result in memory on the integer path too.
[[gnu::noinline]] Real FractionalPower(Real a, Real b, bool& ok) {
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
  return std::exp(w);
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

Real PolarAngle(Real dx, Real dy) {
  if (std::fabs(dx) >= TinyTolerance) {
    Real a = std::atan(dy / dx);
    if (dx < 0) a += dy >= 0 ? Pi : -Pi;
    return a;
  }
  return dy >= 0 ? Pi / 2 : -Pi / 2;
}

Real Sign(Real b) {
  return b >= 0 ? 1 : -1;
}

// One call each, with the reduction and series inlined in it: inlined at
// every use they would make the interpreter loop spill its registers.
[[gnu::noinline]] Real Sin(Real x) {
  return FastSin(x);
}
[[gnu::noinline]] Real Cos(Real x) {
  return FastCos(x);
}
}  // namespace

int LangVariableSlot(int v) {
  if (v >= 'A' && v <= 'Z') return v - 64;
  if (v >= 1 && v <= 26) return v;
  return 0;
}

int LangDisplayCode(int code) {
  return code == msg::LangTooManyArguments || code == msg::LangUnbalancedBrackets
             ? msg::CannotUnderstand
             : code;
}

FuncLang::FuncLang() {
  for (int i = 0; i < kVarSlots; ++i) {
    LowerEnds[i] = -10;
    UpperEnds[i] = 10;
    Values[i] = 0;
    SavedValues[i] = 0;
    for (auto& extra : ExtraValues) extra[i] = 0;
  }
  Values['E' - 64] = EulerE;
  ExtraValues[0]['A' - 64] = Values['A' - 64];
}

void FuncLang::SaveVars() {
  std::memcpy(SavedValues, Values, sizeof Values);
}
void FuncLang::RestoreVars() {
  std::memcpy(Values, SavedValues, sizeof Values);
}

void FuncLang::LogGamma(Real x, Real* gamma, Real* logGamma, int* status) {
  ::LogGamma(x, gamma, logGamma, status);
}

// Asked once per loop step; the hook itself only after every 65536 nodes
// evaluated, so that the rate follows the work, whatever the loop's body.
bool FuncLang::Poll() {
  if (stopped_ || work_ >= workLimit_) return false;
  if (work_ - lastPoll_ >= 65536u) {
    lastPoll_ = work_;
    if (stopPoll_ && stopPoll_(stopContext_)) stopped_ = true;
  }
  return !stopped_;
}

bool FuncLang::EvalTree(ExprNode* tree) {
  if (!tree) return true;
  stopped_ = false;
  return EvalNode(tree) && std::isfinite(tree->value);
}

// Only the walk recurses; the computation of a node has a frame of its own
// so that deep trees need little stack.
bool FuncLang::EvalNode(ExprNode* n) {
  ++work_;
  if (n->token == tok::Number) return true;
  n->value = 0;
  if (n->first && !EvalNode(n->first)) return false;
  if (n->third && !EvalNode(n->third)) return false;
  if (n->second && n->token != tok::SUM && n->token != tok::PROD && !EvalNode(n->second))
    return false;
  return ComputeNode(n);
}

namespace {
// The one-operand functions that the program runs without the general
// dispatch below.
MORVANTA_HOT bool SinValue(Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  r = Sin(b);
  return true;
}
MORVANTA_HOT bool CosValue(Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  r = Cos(b);
  return true;
}
MORVANTA_HOT bool ExpValue(Real b, Real& r) {
  if (!(b < kExpBound)) return false;
  r = b <= -kExpBound ? 0 : std::exp(b);
  return true;
}
MORVANTA_HOT bool SqrtValue(Real b, Real& r) {
  if (!(b >= 0)) return false;
  r = std::sqrt(b);
  return true;
}
MORVANTA_HOT bool TanValue(Real b, Real& r) {
  if (!(std::fabs(b) < kTrigBound)) return false;
  const Real cb = Cos(b);
  if (std::fabs(cb) <= TinyTolerance) return false;
  r = Sin(b) / cb;
  return true;
}
MORVANTA_HOT bool SecValue(Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  const Real cb = Cos(b);
  if (BelowEpsilon(std::fabs(cb))) return false;
  r = 1 / cb;
  return true;
}
MORVANTA_HOT bool CscCotValue(bool csc, Real b, Real& r) {
  if (!(std::fabs(b) <= kTrigBound)) return false;
  const Real sb = Sin(b);
  if (BelowEpsilon(std::fabs(sb))) return false;
  r = csc ? 1 / sb : Cos(b) / sb;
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
      r = std::atan(b);
      return true;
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
      if (!(b >= TinyTolerance)) return false;
      r = t == tok::LN ? std::log(b) : std::log10(b);
      return true;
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
      r = std::fabs(b) > 10 ? 0 : std::exp(-b * b / 2) * InvSqrtTwoPi;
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

}  // namespace

bool FuncLang::ComputeNode(ExprNode* n) {
  const Real a = n->first ? n->first->value : 0;
  const Real c = n->third ? n->third->value : 0;
  const TokenCode t = n->token;
  if (t == tok::SUM || t == tok::PROD) return EvalLoop(n, a);
  const Real b = n->second ? n->second->value : 0;
  if (t == tok::ITER) return EvalIter(n, a, b);
  return ComputeValue(t, a, b, c, Tolerance, Values, n->value);
}

bool FuncLang::EvalLoop(ExprNode* n, Real a) {
  const int slot = LangVariableSlot(CounterSlot);
  if (slot == 0 || !n->second) return false;
  Values[slot] = CounterStart;
  if (!(std::fabs(a) <= kIntBound) || std::fabs(a - RoundToIntLang(a)) > 1e-9L) return false;
  const bool sum = n->token == tok::SUM;
  Real run = sum ? 0 : 1;
  while (Values[slot] < a + 0.0001L) {
    if (!Poll() || !EvalNode(n->second)) return false;
    const Real v = n->second->value;
    if (!Accumulate(sum, v, run)) return false;
    Values[slot] += 1;
  }
  n->value = run;
  return true;
}

bool FuncLang::EvalIter(ExprNode* n, Real a, Real b) {
  if (!(a >= 0 && a <= kIntBound)) return false;
  const int k = RoundToIntLang(a);
  Real& x = Values['X' - 64];
  if (k == 0) {
    n->value = x;
    return true;
  }
  if (!n->second) return false;
  const Real saved = x;
  Real iterate = b;
  for (int i = 1; i < k; ++i) {
    x = iterate;
    if (!Poll() || !EvalNode(n->second)) {
      x = saved;
      return false;
    }
    iterate = n->second->value;
  }
  x = saved;
  n->value = iterate;
  return true;
}

bool FuncLang::EvalAt(ExprNode* tree, int v, Real x, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0) return false;
  Values[slot] = x;
  if (!EvalTree(tree)) return false;
  *out = tree ? tree->value : 0;
  return true;
}

std::int16_t FuncLang::FindRoot(ExprNode* tree, int v, Real a, Real b, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0 || !tree) return 1;
  return Bisect(
      [&](Real* value) {
        if (!EvalTree(tree)) return false;
        *value = tree->value;
        return true;
      },
      slot, a, b, out);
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

int FuncLang::EvalText(const char* text, Real* out) {
  return EvalText(std::string_view(text ? text : ""), out);
}

int FuncLang::EvalText(std::string_view text, Real* out) {
  *out = 0;
  ExprNode* kept = Tree;
  const int code = Compile(text);
  if (code != msg::Ok) {
    Tree = kept;
    return code;
  }
  ExprTreePtr tree(Tree);
  Tree = kept;
  LangProgram program = MakeProgram(tree.get());
  Real v = 0;
  if (!Run(program, &v)) return msg::CannotUnderstand;
  *out = v;
  return msg::Ok;
}

int FuncLang::EvaluateInt(const char* text, int lo, int hi, int* out) {
  Real v = 0;
  const int code = EvalText(text, &v);
  if (code != msg::Ok) return code;
  if (!(v >= lo && v <= hi)) return msg::OutOfBounds;
  *out = RoundToIntLang(v);
  return msg::Ok;
}

int FuncLang::EvaluateShort(const char* text, int lo, int hi, std::int16_t* out) {
  // The bounds cannot reach beyond what the field holds.
  lo = lo < INT16_MIN ? INT16_MIN : lo;
  hi = hi > INT16_MAX ? INT16_MAX : hi;
  int v = 0;
  const int code = EvaluateInt(text, lo, hi, &v);
  if (code == msg::Ok) *out = static_cast<std::int16_t>(v);
  return code;
}

bool FuncLang::EvaluateCell(const char* text, Real* out, bool* sawSeparator) {
  if (text && std::strchr(text, static_cast<char>(DecimalSeparator))) *sawSeparator = true;
  if (EvalText(text, out) != msg::Ok) {
    *out = 0;
    return false;
  }
  return true;
}

// Rejection loops give up after this many tries and return the centre, as
// the normal pair does after its own limit: a sound generator needs a few
// tries, and a near-zero df or a broken generator must not hang the program.
constexpr int kMaxVariateTries = 1000000;

Real FuncLang::RandomNormal() {
  for (int tries = 0; tries < kMaxVariateTries; ++tries) {
    const Real u1 = RandomReal(0, 1);
    const Real u2 = RandomReal(0, 1);
    const Real x1 = 2 * u1 - 1;
    const Real x2 = 2 * u2 - 1;
    const Real s = x1 * x1 + x2 * x2;
    if (s > 0 && s <= 1) return x2 * std::sqrt(-2 * std::log(s) / s);
  }
  return 0;
}

Point2 FuncLang::RandomNormalPair(Real a, Real b, Real c) {
  for (int rejected = 0;; ++rejected) {
    Point2 p;
    p.x = RandomReal(-5, 5);
    p.y = RandomReal(-5, 5);
    const Real w = std::exp(b * (p.x * p.x + p.y * p.y - 2 * a * p.x * p.y));
    const Real u = RandomReal(0, 1);
    if (rejected >= 12344) return Point2{};
    if (u < c * w) return p;
  }
}

Real FuncLang::RandomStudent(Real df) {
  if (!(df > 0)) return 0;  // no distribution; the loop below would not end
  for (int tries = 0; tries < kMaxVariateTries; ++tries) {
    const Real t = RandomReal(-10, 10);
    const Real u = RandomReal(0, 1);
    if (u < std::pow(1 + t * t / df, -(df + 1) / 2)) return t;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The flat program.

namespace {

// Operation codes. A binary operation comes in five forms: both operands on
// the stack (the plain name), the second a constant (C) or a variable (V)
// and the first on the stack, or the first a constant (RC) or a variable
// (RV) with the second on the stack.
#define MORVANTA_BINARY_FORMS(name) name, name##C, name##V, name##RC, name##RV
enum OpCode : std::uint8_t {
  kConst,
  kVar,
  kFail,
  kTauConst,  // a folded value that holds while the tolerance is the one folded with
  kTauData,
  MORVANTA_BINARY_FORMS(kAdd),
  MORVANTA_BINARY_FORMS(kSub),
  MORVANTA_BINARY_FORMS(kMul),
  MORVANTA_BINARY_FORMS(kDiv),
  MORVANTA_BINARY_FORMS(kPow),
  MORVANTA_BINARY_FORMS(kIPow),  // a the exponent, b the base
  MORVANTA_BINARY_FORMS(kMax),
  MORVANTA_BINARY_FORMS(kMin),
  kIPowN,    // the integer power of the top, with a fixed exponent
  kUnary,    // a one-argument token on the top
  kGeneral,  // any token, with the operands that aux names
  kLoop,     // SUM or PROD; the body (arg operations) follows
  kIter,     // the body (arg operations) precedes
  kJoin,     // a JOIN with its three operands: first, switch point, second
  kJoinC,    // a JOIN whose switch point is the constant value: first, second
  kJoinCV,   // kJoinC whose first operand is the variable arg: second
  kFactV,    // FACT of the variable arg, pushed
  // A pair of operations run as one: the first of the pair carries the code
  // and its own operand, the second keeps its operand in place and is
  // stepped over. Jumps may still land on the second, which runs alone.
  kFused,
};

#define MORVANTA_FUSE_FIRSTS(M) \
  M(Var, 0)                     \
  M(Const, 1)                   \
  M(AddC, 2) M(AddV, 3) M(SubC, 4) M(SubV, 5) M(MulC, 6) M(MulV, 7) M(DivC, 8) M(DivV, 9)
#define MORVANTA_FUSE_SECONDS(F, i, M) \
  M(F, i, AddC, 0)                     \
  M(F, i, AddV, 1)                     \
  M(F, i, SubC, 2)                     \
  M(F, i, SubV, 3)                     \
  M(F, i, MulC, 4)                     \
  M(F, i, MulV, 5) M(F, i, DivC, 6) M(F, i, DivV, 7) M(F, i, PowC, 8) M(F, i, PowV, 9)
constexpr int kFuseFirsts = 10, kFuseSeconds = 10;
static_assert(kFused + kFuseFirsts * kFuseSeconds <= 256);

// The place of an operation among the firsts or the seconds of a pair; -1
// when it is not one.
int FuseFirst(int code) {
  switch (code) {
#define MORVANTA_CASE(name, i) \
  case k##name:                \
    return i;
    MORVANTA_FUSE_FIRSTS(MORVANTA_CASE)
#undef MORVANTA_CASE
    default:
      return -1;
  }
}
int FuseSecond(int code) {
  switch (code) {
#define MORVANTA_CASE(F, i, name, j) \
  case k##name:                      \
    return j;
    MORVANTA_FUSE_SECONDS(, 0, MORVANTA_CASE)
#undef MORVANTA_CASE
    default:
      return -1;
  }
}
#undef MORVANTA_BINARY_FORMS

// Which operands a node has, in the order they are pushed.
constexpr int kHasFirst = 1, kHasThird = 2, kHasSecond = 4;

inline bool AddValues(Real a, Real b, Real& r) {
  r = a + b;
  return Finite(r);
}
inline bool SubValues(Real a, Real b, Real& r) {
  r = a - b;
  return Finite(r);
}
MORVANTA_HOT bool PowInteger(Real a, Real b, Real& r) {
  if (!(std::fabs(a) <= kIntBound)) return false;
  return IntegerPower(b, RoundToIntLang(a), &r);
}
inline bool MulValues(Real a, Real b, Real& r) {
  return GuardedProduct(a, b, &r);
}
inline bool DivValues(Real a, Real b, Real& r) {
  return GuardedQuotient(a, b, &r);
}
MORVANTA_HOT bool PowValues(Real a, Real b, Real& r) {
  return Power(a, b, &r);
}

// A SUM or PROD counter that holds an exact integer is carried as one beside
// its value, so that powers by it and its factorial need no rounding of the
// value to an integer. Each computes what Power and FactValue compute for the
// value n, and fails in the same cases.
MORVANTA_HOT bool CounterPower(Real a, std::int64_t n, Real& r) {
  if (n > 2147483647 || n < -2147483647) return false;
  return IntegerPower(a, static_cast<int>(n), &r);
}
MORVANTA_HOT bool CounterFact(std::int64_t n, Real tolerance, Real& r) {
  // A whole number is half a unit from the nearest half-integer.
  if (n < -32767 || 0.5L <= tolerance || n > 20) return false;
  r = n <= 0 ? 1 : kExactFactorials.v[n];
  return true;
}
// The counter's integer when its value is one small enough for the tests
// above to treat exactly.
bool ExactCounter(Real v, std::int64_t& n) {
  if (!(std::fabs(v) <= 0x1p40L)) return false;
  n = NearestSmall(v);
  return static_cast<Real>(n) == v;
}
inline bool MaxValues(Real a, Real b, Real& r) {
  r = a > b ? a : b;
  return true;
}
inline bool MinValues(Real a, Real b, Real& r) {
  r = a < b ? a : b;
  return true;
}

bool TauToken(TokenCode t) {
  switch (t) {
    case tok::COTH:
    case tok::CSCH:
    case tok::INT:
    case tok::FRAC:
    case tok::FLOOR:
    case tok::CEIL:
    case tok::SGN:
    case tok::HVS:
    case tok::FACT:
    case tok::JOINX:
    case tok::JOINT:
    case tok::JOINR:
    case tok::JOINU:
      return true;
    default:
      return false;
  }
}

// The plain form of a binary token, or 0 when it has none.
int BinaryForm(TokenCode t) {
  switch (t) {
    case tok::Add:
      return kAdd;
    case tok::Sub:
      return kSub;
    case tok::Mul:
      return kMul;
    case tok::Div:
      return kDiv;
    case tok::Pow:
      return kPow;
    case tok::POW:
      return kIPow;
    case tok::MAX:
      return kMax;
    case tok::MIN:
      return kMin;
    default:
      return 0;
  }
}

LangOp MakeOp(int code, Real value = 0, int arg = 0, int aux = 0, TokenCode token = 0) {
  LangOp op;
  op.code = static_cast<std::uint8_t>(code);
  op.value = value;
  op.arg = arg;
  op.aux = aux;
  op.token = token;
  return op;
}

// A power of two that a quotient's guard accepts as divisor (|c| >= 1e-16,
// so that 1/c is far inside the growth bound that a product's guard asks).
bool IsGuardedPowerOfTwo(Real c) {
  if (!std::isfinite(c) || !(std::fabs(c) >= TinyTolerance)) return false;
  int e = 0;
  return std::fabs(std::frexp(c, &e)) == 0.5L;
}

bool IsSingleOperand(const LangOp& op) {
  return op.code == kConst || op.code == kVar;
}

// The change of stack depth an operation makes as the code is read in
// order (a loop's body follows its operation and pushes its own value).
int StackEffect(const LangOp& op) {
  const int popped = __builtin_popcount(static_cast<unsigned>(op.aux));
  switch (op.code) {
    case kConst:
    case kVar:
    case kFail:
    case kFactV:
      return 1;
    case kTauConst:
    case kTauData:
    case kIPowN:
    case kUnary:
    case kJoinCV:
      return 0;
    case kGeneral:
    case kIter:
    case kJoin:
    case kJoinC:
      return 1 - popped;
    case kLoop:
      return -popped;
    default:
      return (op.code - kAdd) % 5 == 0 ? -1 : 0;
  }
}

// Takes the operands flagged in aux off the stack into operand (first,
// third, second), the last one pushed being in top.
void PopOperands(std::int32_t aux, Real*& sp, Real& top, Real (&operand)[3]) {
  for (int k = 2; k >= 0; --k) {
    if (!(aux & (1 << k))) continue;
    operand[k] = top;
    top = *--sp;
  }
}

// An operation's constant operand: from two doubles when their sum is it.
MORVANTA_HOT Real ConstOf(const LangOp* p) {
  if (p->flags & LangOp::kSplit) return static_cast<Real>(p->high) + p->low;
  return p->value;
}

bool IsPlainBinary(int code) {
  return code >= kAdd && code <= kMinRV && (code - kAdd) % 5 == 0;
}

// Sets each constant's double parts, and marks
// - the operations whose first operand is the value that the last push
//   moved down, with no pop or jump since: they take it from the register
//   that push left it in (`next`), not from memory;
// - the pushes whose old top is never read back from memory, which need not
//   store it: onto an empty stack that top holds nothing (a pop onto an
//   empty stack reads its entry, and the top it gives is never used), and
//   otherwise it may be taken only from `next`.
// The code is followed in order, as one run through each loop's body: a
// body pops only what it pushed, and what a loop or ITER leaves below its
// value they store themselves.
void MarkProgram(std::vector<LangOp>& code) {
  const std::size_t n = code.size();
  // Where a run may come from elsewhere: a loop's body and what follows it,
  // and what follows a folded value's code. After a loop, `below` is the
  // entry that the loop's own push stores.
  std::vector<bool> landing(n + 1, false);
  std::vector<int> below(n + 1, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t arg = static_cast<std::size_t>(code[i].arg);
    if (code[i].code == kLoop) landing[i + 1] = landing[i + 1 + arg] = true;
    if (code[i].code == kIter) landing[i - arg] = true;
    if (code[i].code == kTauConst) landing[i + 2 + arg] = true;
  }
  // Entry j of the stack in memory holds the j-th value from the bottom,
  // the top being the one at the current depth; entry 0 holds the top of
  // the empty stack. For each entry, the push that stored it (-1 when it is
  // stored regardless), and whether each push's store is read.
  std::vector<int> storedBy;
  std::vector<bool> read(n, false);
  auto readEntry = [&](int entry) {
    if (entry >= 1 && storedBy[static_cast<std::size_t>(entry)] >= 0)
      read[static_cast<std::size_t>(storedBy[static_cast<std::size_t>(entry)])] = true;
  };
  int depth = 0;
  bool nextHeld = false;
  for (std::size_t i = 0; i < n; ++i) {
    LangOp& op = code[i];
    op.high = static_cast<double>(op.value);
    op.low = static_cast<double>(op.value - static_cast<Real>(op.high));
    const Real sum = static_cast<Real>(op.high) + op.low;
    if (std::isfinite(op.high) && std::memcmp(&sum, &op.value, 10) == 0) op.flags |= LangOp::kSplit;
    storedBy.resize(static_cast<std::size_t>(depth) + 2, -1);
    if (landing[i]) {
      nextHeld = false;
      if (below[i] >= 0) storedBy[static_cast<std::size_t>(below[i])] = -1;
    }
    const bool pops = op.code == kGeneral || op.code == kLoop || op.code == kIter;
    const int popped = pops ? __builtin_popcount(static_cast<unsigned>(op.aux)) : 0;
    for (int k = 1; k <= popped; ++k) readEntry(depth - k);
    switch (op.code) {
      case kConst:
      case kVar:
      case kFactV:
      case kGeneral:
        storedBy[static_cast<std::size_t>(depth - popped)] = static_cast<int>(i);
        nextHeld = true;
        break;
      case kJoin:
        readEntry(depth - 1);
        readEntry(depth - 2);
        nextHeld = false;
        break;
      case kLoop:
        below[i + 1 + static_cast<std::size_t>(op.arg)] = depth - popped;
        nextHeld = false;
        break;
      case kIter:
        storedBy[static_cast<std::size_t>(depth - popped)] = -1;
        nextHeld = false;
        break;
      default:
        if (IsPlainBinary(op.code) || op.code == kJoinC) {
          if (nextHeld)
            op.flags |= LangOp::kNextHeld;
          else
            readEntry(depth - 1);
          nextHeld = false;
        } else if (StackEffect(op) != 0 || op.code == kTauConst || op.code == kTauData) {
          nextHeld = false;
        }
        break;
    }
    depth += StackEffect(op);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int c = code[i].code;
    if ((c == kConst || c == kVar || c == kFactV || c == kGeneral) && !read[i])
      code[i].flags |= LangOp::kNoSpill;
  }
}

}  // namespace

// Emits a tree's program: operands in the tree walk's order, the operation
// after them; then folds what has no variables by running it once. The walk
// keeps its own stack of nodes, so that a tree thousands of levels deep (a
// long chain of powers) needs no deep C++ recursion.
class ProgramBuilder {
 public:
  ProgramBuilder(FuncLang& lang, std::vector<LangOp>& code) : lang_(lang), code_(code) {}

  struct Info {
    bool pure = true;     // no variables, loops or RAND
    bool tau = false;     // the value depends on the tolerance
    bool writes = false;  // sets a variable (SUM, PROD)
    void Add(const Info& child) {
      pure = pure && child.pure;
      tau = tau || child.tau;
      writes = writes || child.writes;
    }
  };

  void Emit(const ExprNode* root) {
    std::vector<Frame> stack;
    stack.push_back(Frame{root, 0, 0, 0, {}, {}});
    Info done;  // what the node finished last reports to its parent
    bool childDone = false;
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (childDone) {
        f.info.Add(done);
        if (f.stage == 3) f.secondInfo = done;
        childDone = false;
      }
      const ExprNode* next = nullptr;
      bool finished = false;
      while (!next && !finished) {
        switch (f.stage) {
          case 0:
            f.start = code_.size();
            if (Begin(f)) {
              finished = true;
            } else {
              f.stage = 1;
              next = f.node->first;
            }
            break;
          case 1:
            f.stage = 2;
            f.thirdMark = code_.size();
            next = f.node->third;
            break;
          case 2:
            if (!BeforeSecond(f)) {
              finished = true;
            } else {
              f.stage = 3;
              next = f.node->second;
            }
            break;
          default:
            Finish(f);
            finished = true;
            break;
        }
      }
      if (finished) {
        done = f.info;
        childDone = true;
        stack.pop_back();
      } else {
        stack.push_back(Frame{next, 0, 0, 0, {}, {}});  // f is not used after this
      }
    }
  }

 private:
  struct Frame {
    const ExprNode* node;
    int stage = 0;  // 0 new; 1 first, 2 third, 3 second under way or done
    std::size_t start = 0;
    std::size_t mark = 0;  // where the second's code starts, or the loop operation
    Info info;
    Info secondInfo;
    std::size_t thirdMark = 0;  // where the third's code starts
  };

  static bool IsJoin(TokenCode t) { return t >= tok::JOINX && t <= tok::JOINU; }

  // Leaves are emitted at once (true); other nodes get their flags.
  bool Begin(Frame& f) {
    const ExprNode* n = f.node;
    const TokenCode t = n->token;
    f.info = Info{};
    if (t == tok::Number) {
      code_.push_back(MakeOp(kConst, n->value));
      return true;
    }
    const bool letter = t >= 'A' && t <= 'Z';
    if (letter && !n->first && !n->second && !n->third) {
      code_.push_back(MakeOp(kVar, 0, t - 64));
      f.info.pure = false;
      return true;
    }
    f.info.tau = TauToken(t);
    f.info.pure = !letter && t != tok::RAND && !IsJoin(t) && t != tok::SUM && t != tok::PROD &&
                  t != tok::ITER;
    f.info.writes = t == tok::SUM || t == tok::PROD;
    return false;
  }

  static int Mask(const ExprNode* n) {
    return (n->first ? kHasFirst : 0) | (n->third ? kHasThird : 0) | (n->second ? kHasSecond : 0);
  }

  // Between the third operand and the second: a loop's operation goes here.
  // False when the node is finished (a SUM or PROD without a body).
  bool BeforeSecond(Frame& f) {
    const ExprNode* n = f.node;
    const TokenCode t = n->token;
    if (t == tok::SUM || t == tok::PROD) {
      if (!n->second) {
        code_.push_back(MakeOp(kFail));  // no body: undefined, N untouched
        return false;
      }
      f.mark = code_.size();
      code_.push_back(MakeOp(kLoop, 0, 0, Mask(n) & (kHasFirst | kHasThird), t));
      return true;
    }
    f.mark = code_.size();
    return true;
  }

  void Finish(Frame& f) {
    const ExprNode* n = f.node;
    const TokenCode t = n->token;
    const int mask = Mask(n);
    if (t == tok::SUM || t == tok::PROD) {
      code_[f.mark].arg = static_cast<std::int32_t>(code_.size() - f.mark - 1);
      return;
    }
    if (t == tok::ITER) {
      code_.push_back(MakeOp(kIter, 0, static_cast<int>(code_.size() - f.mark), mask, t));
      return;
    }
    const int binary = BinaryForm(t);
    const std::size_t start = f.start;
    if (binary && mask == (kHasFirst | kHasSecond)) {
      const std::size_t second = f.mark;
      if (code_.size() == second + 1 && IsSingleOperand(code_.back())) {
        const LangOp b = code_.back();
        code_.pop_back();
        if (binary == kDiv && b.code == kConst && IsGuardedPowerOfTwo(b.value)) {
          // Dividing by a power of two is multiplying by its exact
          // reciprocal: the same value, and the same guards fail.
          code_.push_back(MakeOp(kMulC, 1 / b.value));
        } else if (binary == kPow && b.code == kConst && std::fabs(b.value) <= kIntBound &&
                   std::fabs(b.value - RoundToIntLang(b.value)) < TinyTolerance) {
          // A power by a constant that the power takes as an integer.
          code_.push_back(MakeOp(kIPowN, 0, RoundToIntLang(b.value)));
        } else {
          code_.push_back(MakeOp(binary + (b.code == kConst ? 1 : 2), b.value, b.arg));
        }
      } else if (second == start + 1 && IsSingleOperand(code_[start]) &&
                 (code_[start].code == kConst || !f.secondInfo.writes)) {
        // The first operand is read after the second is computed, which
        // changes nothing unless the second sets a variable.
        const LangOp a = code_[start];
        code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(start));
        if (binary == kIPow && a.code == kConst && std::fabs(a.value) <= kIntBound)
          code_.push_back(MakeOp(kIPowN, 0, RoundToIntLang(a.value)));
        else
          code_.push_back(MakeOp(binary + (a.code == kConst ? 3 : 4), a.value, a.arg));
      } else {
        code_.push_back(MakeOp(binary));
      }
    } else {
      const bool letter = t >= 'A' && t <= 'Z';
      const bool unary = mask == kHasSecond && !letter && !IsJoin(t);
      const bool join = IsJoin(t) && mask == (kHasFirst | kHasThird | kHasSecond);
      if (unary && t == tok::FACT && code_.size() == f.mark + 1 && code_.back().code == kVar) {
        code_.back().code = kFactV;
      } else if (join && f.mark == f.thirdMark + 1 && code_[f.thirdMark].code == kConst) {
        // A constant switch point travels in the operation, not on the stack;
        // it has no effects, so its place among the operands is free.
        const Real c = code_[f.thirdMark].value;
        code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(f.thirdMark));
        if (f.thirdMark == f.start + 1 && code_[f.start].code == kVar && !f.secondInfo.writes) {
          // A variable as the first operand is read when the JOIN is, as
          // for the binary operations: unless the second sets variables,
          // it is the same value, and the stack is not touched.
          const int slot = code_[f.start].arg;
          code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(f.start));
          code_.push_back(MakeOp(kJoinCV, c, slot, kHasSecond, t));
        } else {
          code_.push_back(MakeOp(kJoinC, c, 0, kHasFirst | kHasSecond, t));
        }
      } else {
        code_.push_back(MakeOp(unary ? kUnary : join ? kJoin : kGeneral, 0, 0, mask, t));
      }
    }
    if (f.info.pure) Fold(start, f.info.tau);
  }

  // Runs code from start to the end once and puts its outcome in its place:
  // the value, or an operation that fails. A value that depends on the
  // tolerance keeps its code behind it, run instead when the tolerance has
  // changed since.
  void Fold(std::size_t start, bool tau) {
    const std::size_t length = code_.size() - start;
    std::vector<Real> stack(length + 1);
    Real* sp = stack.data() + 1;
    bool ok = false;
    const Real top = lang_.Exec(code_.data() + start, code_.data() + code_.size(), sp, ok);
    const Real value = ok ? top : 0;
    if (!tau) {
      code_.resize(start);
      code_.push_back(ok ? MakeOp(kConst, value) : MakeOp(kFail));
      return;
    }
    const LangOp guard[2] = {
        MakeOp(kTauConst, value, static_cast<int>(length), 0, ok ? 1 : 0),
        MakeOp(kTauData, lang_.Tolerance),
    };
    code_.insert(code_.begin() + static_cast<std::ptrdiff_t>(start), guard, guard + 2);
  }

  FuncLang& lang_;
  std::vector<LangOp>& code_;
};

namespace {
// Marks pairs of operations to run as one. A pair never spans the end of a
// loop's body, where a nested run stops; the ops keep their places, so the
// lengths that loops and folded values skip stay right.
void FusePairs(std::vector<LangOp>& code) {
  const std::size_t n = code.size();
  std::vector<bool> endsBody(n + 1, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (code[i].code == kLoop) endsBody[i + 1 + static_cast<std::size_t>(code[i].arg)] = true;
    if (code[i].code == kIter) endsBody[i] = true;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (endsBody[i + 1]) continue;
    const int first = FuseFirst(code[i].code);
    const int second = FuseSecond(code[i + 1].code);
    if (first < 0 || second < 0) continue;
    code[i].code = static_cast<std::uint8_t>(kFused + first * kFuseSeconds + second);
    ++i;  // the second is not the first of another pair
  }
}
}  // namespace

LangProgram FuncLang::MakeProgram(const ExprNode* tree) {
  LangProgram p;
  if (!tree) return p;
  ProgramBuilder(*this, p.code_).Emit(tree);
  int depth = 0, deepest = 1;
  for (const LangOp& op : p.code_) {
    depth += StackEffect(op);
    if (depth > deepest) deepest = depth;
  }
  p.stack_.assign(static_cast<std::size_t>(deepest) + 1, 0);
  MarkProgram(p.code_);
  FusePairs(p.code_);
  return p;
}

bool FuncLang::Run(LangProgram& program, Real* out) {
  stopped_ = false;
  if (program.code_.empty()) {
    *out = 0;
    return true;
  }
  Real* sp = program.stack_.data() + 1;
  const LangOp* code = program.code_.data();
  bool ok = false;
  const Real v = Exec(code, code + program.code_.size(), sp, ok, true);
  if (!ok || !Finite(v)) return false;
  *out = v;
  return true;
}

// The interpreter loop. The top of the stack is kept in `top`, out of
// memory, so that a chain of operations on one value never stores and
// reloads it; a push spills the old top to the memory part, which therefore
// holds one entry (the first, unused) more than the depth below the top.
// SUM and PROD run their bodies in this loop, with `end` moved to the end of
// the body while it runs, up to a few nested loops; deeper ones and ITER run
// their bodies through a nested call, so the depth of C++ calls is at most
// the depth of nested loops, never that of the tree. The value comes back
// in the register it was computed in, with ok telling whether it is defined
// (a `return false` below returns 0 with ok false). The top comes in as the
// last entry below stackTop: a Real argument would pass through memory
// anyway, and waiting for its store costs more here than a whole operation.
Real FuncLang::Exec(const LangOp* pc, const LangOp* end, Real*& stackTop, bool& ok, bool fresh) {
  ok = false;
  struct LoopFrame {
    const LangOp* op;        // the loop operation
    const LangOp* outerEnd;  // `end` outside the body
    Real* sp;                // the stack as the loop found it
    Real top;
    Real run;    // the running sum or product
    Real limit;  // the counter runs while below this
    int slot;    // the counter's
  };
  constexpr int kInlineLoops = 4;
  LoopFrame loops[kInlineLoops];
  int depth = 0;
  // The innermost inlined loop's counter as an integer, while it is one and
  // nothing else has set the variable; counterSlot is -1 otherwise.
  int counterSlot = -1;
  std::int64_t counter = 0;
  // A fresh run starts from an empty stack, whose top is never read.
  Real* sp = stackTop - 1;
  Real top = fresh ? 0 : *sp;
  // The entry below the top, where the operations marked for it find it.
  Real next = 0;
  const Real* vars = Values;
  for (;;) {
    for (; pc < end; ++pc) {
      switch (pc->code) {
#ifdef NDEBUG
#define MORVANTA_STORE_LEFT_OUT (void)0
#else
// Checked builds write NaN where a store is left out, so that a wrong mark
// shows in the tests as a wrong value, not as a stale one that may match.
#define MORVANTA_STORE_LEFT_OUT *sp = std::numeric_limits<Real>::quiet_NaN()
#endif
// A push keeps the old top below it, in memory and in `next`; onto an
// empty stack that top holds nothing, and its entry is left as it is.
#define MORVANTA_PUSH(p, v)               \
  {                                       \
    if (!((p)->flags & LangOp::kNoSpill)) \
      *sp = top;                          \
    else                                  \
      MORVANTA_STORE_LEFT_OUT;            \
    ++sp;                                 \
    next = top;                           \
    top = (v);                            \
  }
// The entry below the top, taken off the stack.
#define MORVANTA_POP(p) (--sp, ((p)->flags & LangOp::kNextHeld) ? next : *sp)
        case kConst:
          MORVANTA_PUSH(pc, ConstOf(pc))
          break;
        case kVar:
          MORVANTA_PUSH(pc, vars[pc->arg])
          break;
        case kFail:
          return false;
        case kTauConst:
          if (Tolerance == pc[1].value) {
            if (!pc->token) return false;
            *sp++ = top;
            top = pc->value;
            pc += 1 + pc->arg;
          } else {
            ++pc;  // past the data; the code that follows computes the value
          }
          break;
        case kTauData:
          break;
// Results go through a fresh local: were `top` or `sp` passed by address to
// a call, the compiler would keep them in memory for the whole loop, and an
// 80-bit store and reload costs more than most operations here.
#define MORVANTA_APPLY(compute, x, y)     \
  {                                       \
    Real r_ = 0;                          \
    if (!compute(x, y, r_)) return false; \
    top = r_;                             \
  }
#define MORVANTA_BINARY(name, compute)          \
  case name: {                                  \
    const Real a = MORVANTA_POP(pc);            \
    MORVANTA_APPLY(compute, a, top)             \
    break;                                      \
  }                                             \
  case name##C:                                 \
    MORVANTA_APPLY(compute, top, ConstOf(pc))   \
    break;                                      \
  case name##V:                                 \
    MORVANTA_APPLY(compute, top, vars[pc->arg]) \
    break;                                      \
  case name##RC:                                \
    MORVANTA_APPLY(compute, ConstOf(pc), top)   \
    break;                                      \
  case name##RV:                                \
    MORVANTA_APPLY(compute, vars[pc->arg], top) \
    break;
          MORVANTA_BINARY(kAdd, AddValues)
          MORVANTA_BINARY(kSub, SubValues)
          MORVANTA_BINARY(kMul, MulValues)
          MORVANTA_BINARY(kDiv, DivValues)
#define MORVANTA_POW_VAR(p)                                                        \
  {                                                                                \
    Real r_ = 0;                                                                   \
    const bool ok_ = (p)->arg == counterSlot ? CounterPower(top, counter, r_)      \
                                             : PowValues(top, vars[(p)->arg], r_); \
    if (!ok_) return false;                                                        \
    top = r_;                                                                      \
  }
        case kPow: {
          const Real a = MORVANTA_POP(pc);
          MORVANTA_APPLY(PowValues, a, top)
          break;
        }
        case kPowC:
          MORVANTA_APPLY(PowValues, top, ConstOf(pc))
          break;
        case kPowV:
          MORVANTA_POW_VAR(pc)
          break;
        case kPowRC:
          MORVANTA_APPLY(PowValues, ConstOf(pc), top)
          break;
        case kPowRV:
          MORVANTA_APPLY(PowValues, vars[pc->arg], top)
          break;
        case kFactV: {
          Real r = 0;
          const bool factOk = pc->arg == counterSlot ? CounterFact(counter, Tolerance, r)
                                                     : FactValue(vars[pc->arg], Tolerance, &r);
          if (!factOk) return false;
          MORVANTA_PUSH(pc, r)
          break;
        }
          MORVANTA_BINARY(kIPow, PowInteger)
          MORVANTA_BINARY(kMax, MaxValues)
          MORVANTA_BINARY(kMin, MinValues)
#undef MORVANTA_BINARY
        case kIPowN: {
          Real r = 0;
          // A square is one guarded product, as the general power makes it.
          const bool powOk =
              pc->arg == 2 ? GuardedProduct(top, top, &r) : IntegerPower(top, pc->arg, &r);
          if (!powOk) return false;
          top = r;
          break;
        }
        case kUnary: {
          // The common functions skip the general dispatch, which passes four
          // 80-bit operands through memory.
          // Each case has a result of its own: a result whose address reaches a
          // call that is not inlined lives in memory, and must not take the
          // others there with it.
          Real r = 0;
          bool ok;
#define MORVANTA_UNARY(call) \
  {                          \
    Real t_ = 0;             \
    ok = call;               \
    r = t_;                  \
    break;                   \
  }
          switch (pc->token) {
            case tok::SIN:
              MORVANTA_UNARY(SinValue(top, t_))
            case tok::COS:
              MORVANTA_UNARY(CosValue(top, t_))
            case tok::EXP:
              MORVANTA_UNARY(ExpValue(top, t_))
            case tok::SQRT:
              MORVANTA_UNARY(SqrtValue(top, t_))
            case tok::TAN:
              MORVANTA_UNARY(TanValue(top, t_))
            case tok::SEC:
              MORVANTA_UNARY(SecValue(top, t_))
            case tok::CSC:
            case tok::COT:
              MORVANTA_UNARY(CscCotValue(pc->token == tok::CSC, top, t_))
            case tok::SQ:
              MORVANTA_UNARY(GuardedProduct(top, top, &t_))
            case tok::FACT:
              MORVANTA_UNARY(FactValue(top, Tolerance, &t_))
            default:
              MORVANTA_UNARY(ComputeValue(pc->token, 0, top, 0, Tolerance, vars, t_))
          }
#undef MORVANTA_UNARY
          if (!ok) return false;
          top = r;
          break;
        }
        case kGeneral: {
          // Operands come off in the reverse of their order: second, third, first.
          Real operand[3] = {0, 0, 0};  // first, third, second
          PopOperands(pc->aux, sp, top, operand);
          Real r = 0;
          if (!ComputeValue(pc->token, operand[0], operand[2], operand[1], Tolerance, vars, r))
            return false;
          MORVANTA_PUSH(pc, r)
          break;
        }
        case kJoin: {
          // The general dispatch, without passing the operands through memory.
          static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
          const Real v = vars[kSwitch[pc->token - tok::JOINX] - 64];
          const Real c = sp[-1];
          if (!(std::fabs(v - c) >= Tolerance)) return false;
          top = v < c ? sp[-2] : top;
          sp -= 2;
          break;
        }
        case kJoinC: {
          static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
          const Real v = vars[kSwitch[pc->token - tok::JOINX] - 64];
          const Real c = ConstOf(pc);
          if (!(std::fabs(v - c) >= Tolerance)) return false;
          const Real first = MORVANTA_POP(pc);
          if (v < c) top = first;
          break;
        }
        case kJoinCV: {
          static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
          const Real v = vars[kSwitch[pc->token - tok::JOINX] - 64];
          const Real c = ConstOf(pc);
          if (!(std::fabs(v - c) >= Tolerance)) return false;
          if (v < c) top = vars[pc->arg];
          break;
        }
        case kLoop: {
          if (pc->aux & kHasThird) top = *--sp;
          Real a = 0;
          if (pc->aux & kHasFirst) {
            a = top;
            top = *--sp;
          }
          // Whatever runs sets the counter's variable.
          counterSlot = -1;
          if (depth == kInlineLoops) {
            Real* loopSp = sp;
            Real loopTop = top;
            if (!RunLoop(pc, a, loopSp, loopTop)) return false;
            sp = loopSp;
            top = loopTop;
            pc += pc->arg;
            break;
          }
          // The steps of RunLoop, in its order.
          const int slot = LangVariableSlot(CounterSlot);
          if (slot == 0) return false;
          Values[slot] = CounterStart;
          if (!(std::fabs(a) <= kIntBound) || std::fabs(a - RoundToIntLang(a)) > 1e-9L)
            return false;
          const Real limit = a + 0.0001L;
          const Real run = pc->token == tok::SUM ? 0 : 1;
          if (!(Values[slot] < limit)) {
            *sp++ = top;
            top = run;
            pc += pc->arg;
            break;
          }
          if (!Poll()) return false;
          work_ += static_cast<std::uint64_t>(pc->arg);
          loops[depth++] = LoopFrame{pc, end, sp, top, run, limit, slot};
          counterSlot = ExactCounter(Values[slot], counter) ? slot : -1;
          end = pc + 1 + pc->arg;
          break;  // into the body
        }
        case kIter: {
          Real operand[3] = {0, 0, 0};  // first, third, second
          PopOperands(pc->aux, sp, top, operand);
          // Locals, so the running stack top need not live in memory here.
          Real* iterSp = sp;
          Real iterTop = top;
          counterSlot = -1;  // X may be the counter
          if (!RunIter(pc, operand[0], operand[2], iterSp, iterTop)) return false;
          sp = iterSp;
          top = iterTop;
          break;
        }
#define MORVANTA_STEP_Var(p) MORVANTA_PUSH(p, vars[(p)->arg])
#define MORVANTA_STEP_Const(p) MORVANTA_PUSH(p, ConstOf(p))
#define MORVANTA_STEP_C(compute, p) MORVANTA_APPLY(compute, top, ConstOf(p))
#define MORVANTA_STEP_V(compute, p) MORVANTA_APPLY(compute, top, vars[(p)->arg])
#define MORVANTA_STEP_AddC(p) MORVANTA_STEP_C(AddValues, p)
#define MORVANTA_STEP_AddV(p) MORVANTA_STEP_V(AddValues, p)
#define MORVANTA_STEP_SubC(p) MORVANTA_STEP_C(SubValues, p)
#define MORVANTA_STEP_SubV(p) MORVANTA_STEP_V(SubValues, p)
#define MORVANTA_STEP_MulC(p) MORVANTA_STEP_C(MulValues, p)
#define MORVANTA_STEP_MulV(p) MORVANTA_STEP_V(MulValues, p)
#define MORVANTA_STEP_DivC(p) MORVANTA_STEP_C(DivValues, p)
#define MORVANTA_STEP_DivV(p) MORVANTA_STEP_V(DivValues, p)
#define MORVANTA_STEP_PowC(p) MORVANTA_STEP_C(PowValues, p)
#define MORVANTA_STEP_PowV(p) MORVANTA_POW_VAR(p)
#define MORVANTA_PAIR(F, i, S, j)                    \
  case kFused + (i)*kFuseSeconds + (j):              \
    MORVANTA_STEP_##F(pc) MORVANTA_STEP_##S(pc + 1); \
    ++pc;                                            \
    break;
#define MORVANTA_ROW(F, i) MORVANTA_FUSE_SECONDS(F, i, MORVANTA_PAIR)
          MORVANTA_FUSE_FIRSTS(MORVANTA_ROW)
#undef MORVANTA_ROW
#undef MORVANTA_PAIR
#undef MORVANTA_APPLY
#undef MORVANTA_PUSH
#undef MORVANTA_POP
#undef MORVANTA_STORE_LEFT_OUT
        default:
          return false;
      }
    }
    if (depth == 0) break;
    // The end of a loop's body, whose value is in `top`.
    LoopFrame& loop = loops[depth - 1];
    if (!Accumulate(loop.op->token == tok::SUM, top, loop.run)) return false;
    Values[loop.slot] += 1;
    sp = loop.sp;
    top = loop.top;
    if (Values[loop.slot] < loop.limit) {
      if (!Poll()) return false;
      work_ += static_cast<std::uint64_t>(loop.op->arg);
      pc = loop.op + 1;
      // A nested loop in the body has set the counter's variable since.
      if (counterSlot == loop.slot)
        ++counter;
      else
        counterSlot = ExactCounter(Values[loop.slot], counter) ? loop.slot : -1;
      continue;
    }
    *sp++ = top;
    top = loop.run;
    pc = end;
    end = loop.outerEnd;
    --depth;
    counterSlot = -1;  // the enclosing loop's counter is this loop's variable too
  }
  stackTop = sp;
  ok = true;
  return top;
}

// The loops push their result on the stack whose top is `top`.
bool FuncLang::RunLoop(const LangOp* op, Real a, Real*& sp, Real& top) {
  const int slot = LangVariableSlot(CounterSlot);
  if (slot == 0) return false;
  Values[slot] = CounterStart;
  if (!(std::fabs(a) <= kIntBound) || std::fabs(a - RoundToIntLang(a)) > 1e-9L) return false;
  const bool sum = op->token == tok::SUM;
  const LangOp* body = op + 1;
  const LangOp* bodyEnd = body + op->arg;
  Real run = sum ? 0 : 1;
  while (Values[slot] < a + 0.0001L) {
    if (!Poll()) return false;
    work_ += static_cast<std::uint64_t>(op->arg);
    Real* bodySp = sp;
    *bodySp++ = top;
    bool ok = false;
    const Real v = Exec(body, bodyEnd, bodySp, ok);
    if (!ok) return false;
    if (!Accumulate(sum, v, run)) return false;
    Values[slot] += 1;
  }
  *sp++ = top;
  top = run;
  return true;
}

bool FuncLang::RunIter(const LangOp* op, Real a, Real b, Real*& sp, Real& top) {
  if (!(a >= 0 && a <= kIntBound)) return false;
  const int k = RoundToIntLang(a);
  Real& x = Values['X' - 64];
  Real iterate = b;
  if (k == 0) {
    iterate = x;
  } else if (!(op->aux & kHasSecond)) {
    return false;
  }
  const Real saved = x;
  const LangOp* body = op - op->arg;
  for (int i = 1; i < k; ++i) {
    x = iterate;
    if (!Poll()) {
      x = saved;
      return false;
    }
    work_ += static_cast<std::uint64_t>(op->arg);
    Real* bodySp = sp;
    *bodySp++ = top;
    bool ok = false;
    const Real v = Exec(body, op, bodySp, ok);
    if (!ok) {
      x = saved;
      return false;
    }
    iterate = v;
  }
  x = saved;
  *sp++ = top;
  top = iterate;
  return true;
}

bool FuncLang::EvalAt(LangProgram& program, int v, Real x, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0) return false;
  Values[slot] = x;
  return Run(program, out);
}

std::int16_t FuncLang::FindRoot(LangProgram& program, int v, Real a, Real b, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0 || program.Empty()) return 1;
  return Bisect([&](Real* value) { return Run(program, value); }, slot, a, b, out);
}
