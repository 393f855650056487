#pragma once
// The flat program's operation codes and the helpers that its builder
// (programbuilder.cpp), the passes over its code (programpasses.cpp) and
// its interpreter (interpreter.cpp) share. For the language's own files only.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "interp/langvalues.h"

namespace langeval {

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
  // A trigonometric function (IsTrigToken) of a pushed variable (kTrigVar)
  // or constant (kTrigConst), or of one step on it (IsTrigStep): the push
  // carries the code and, in aux, the number of operations after it that it
  // runs (the step, if any, and the function's kUnary), which keep their
  // operands in place and are stepped over, as a pair's second is.
  kTrigVar,
  kTrigConst,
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
  M(F, i, MulV, 5)                     \
  M(F, i, DivC, 6) M(F, i, DivV, 7) M(F, i, PowC, 8) M(F, i, PowV, 9) M(F, i, IPowN, 10)
constexpr int kFuseFirsts = 10, kFuseSeconds = 11;
static_assert(kFused + kFuseFirsts * kFuseSeconds <= 256);

// The place of an operation among the firsts or the seconds of a pair; -1
// when it is not one.
inline int FuseFirst(int code) {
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
inline int FuseSecond(int code) {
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

inline bool IsTrigToken(TokenCode t) {
  return t == tok::SIN || t == tok::COS || t == tok::TAN || t == tok::SEC || t == tok::CSC ||
         t == tok::COT;
}

// The steps that may come between a push and the function run with it:
// those with a constant or variable operand, but for PowV, which may take
// a loop counter's integer that only the loop holds.
inline bool IsTrigStep(int code) {
  switch (code) {
    case kAddC:
    case kAddV:
    case kSubC:
    case kSubV:
    case kMulC:
    case kMulV:
    case kDivC:
    case kDivV:
    case kPowC:
    case kIPowN:
      return true;
    default:
      return false;
  }
}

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
// A guarded product or quotient (Guard) without the tests that the
// operation's marks (LangOp::kFirstKnown, kSecondKnown) show to pass: the
// same outcome and value for every operand the marks allow, which checked
// builds assert. Most operations have no mark: one test sends them the
// usual way.
template <bool (*Guard)(Real, Real, Real*, bool, bool)>
MORVANTA_HOT bool Marked(const LangOp* p, Real a, Real b, Real& r) {
  const int f = p->flags;
  if (!(f & (LangOp::kFirstKnown | LangOp::kSecondKnown))) return Guard(a, b, &r, true, true);
  const bool ok = Guard(a, b, &r, !(f & LangOp::kFirstKnown), !(f & LangOp::kSecondKnown));
#ifndef NDEBUG
  Real full = 0;
  assert(Guard(a, b, &full, true, true) == ok && (!ok || full == r));
#endif
  return ok;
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
inline bool ExactCounter(Real v, std::int64_t& n) {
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

inline bool TauToken(TokenCode t) {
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
inline int BinaryForm(TokenCode t) {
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

inline LangOp MakeOp(int code, Real value = 0, int arg = 0, int aux = 0, TokenCode token = 0) {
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
inline bool IsGuardedPowerOfTwo(Real c) {
  if (!std::isfinite(c) || !(std::fabs(c) >= TinyTolerance)) return false;
  int e = 0;
  return std::fabs(std::frexp(c, &e)) == 0.5L;
}

inline bool IsSingleOperand(const LangOp& op) {
  return op.code == kConst || op.code == kVar;
}

// The change of stack depth an operation makes as the code is read in
// order (a loop's body follows its operation and pushes its own value).
inline int StackEffect(const LangOp& op) {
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
inline void PopOperands(std::int32_t aux, Real*& sp, Real& top, Real (&operand)[3]) {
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

inline bool IsPlainBinary(int code) {
  return code >= kAdd && code <= kMinRV && (code - kAdd) % 5 == 0;
}

// The passes over a program's code once it is emitted, in this order.
void MarkProgram(std::vector<LangOp>& code);
void MarkKnownOperands(std::vector<LangOp>& code);
void FusePairs(std::vector<LangOp>& code);

// Whether the code runs straight through: no loop, ITER or folded value
// that jumps.
bool IsStraight(const std::vector<LangOp>& code);

// Whether a run of the code can end only with a finite value or undefined:
// straight code (no loop, ITER or folded value skips to its end) whose last
// operation is one whose own guards fail on any value out of the finite
// range. A variable's value is not guarded, so MAX, ABS, SQRT and the like
// of one are left out.
bool EndsGuarded(const std::vector<LangOp>& code);

}  // namespace langeval
