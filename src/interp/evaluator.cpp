#include <cmath>
#include <cstring>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "interp/funclang.h"
#include "interp/gammafuncs.h"

namespace {

constexpr Real kEpsilon = 1e-16L;
constexpr Real kTrigBound = 5e18L;
constexpr Real kExpBound = 5000;
constexpr Real kIntBound = 2147483647.0L;

// Comparisons are written so that NaN counts as out of bounds.
bool GuardedProduct(Real a, Real b, Real* out) {
  const Real bound = GrowthBound();
  if (!(std::fabs(a) <= bound) || !(std::fabs(b) <= bound)) return false;
  const Real r = a * b;
  if (!(std::fabs(r) <= bound)) return false;
  *out = std::fabs(r) < kEpsilon ? 0 : r;
  return true;
}

bool GuardedQuotient(Real a, Real b, Real* out) {
  const Real bound = GrowthBound();
  if (!(std::fabs(a) <= bound) || !(std::fabs(b) >= kEpsilon)) return false;
  const Real r = a / b;
  if (!(std::fabs(r) <= bound)) return false;
  *out = std::fabs(r) < kEpsilon ? 0 : r;
  return true;
}

bool IntegerPower(Real x, int n, Real* out) {
  if (n < 0 && !GuardedQuotient(1, x, &x)) return false;
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  Real r = 1;
  while (m >= 1) {
    if ((m & 1) && !GuardedProduct(r, x, &r)) return false;
    m /= 2;
    if (m >= 1 && !GuardedProduct(x, x, &x)) return false;
  }
  *out = r;
  return true;
}

bool Power(Real a, Real b, Real* out) {
  if (!(std::fabs(b) <= kIntBound)) return false;
  const int n = RoundToIntLang(b);
  if (std::fabs(b - n) < kEpsilon) return IntegerPower(a, n, out);
  if (a < 0) return false;
  const Real l = a < kEpsilon ? -kExpBound : std::log(a);
  const Real w = b * l;
  if (w < -kExpBound) {
    *out = 0;
    return true;
  }
  if (!(w <= kExpBound)) return false;
  *out = std::exp(w);
  return true;
}

Real PolarAngle(Real dx, Real dy) {
  if (std::fabs(dx) >= kEpsilon) {
    Real a = std::atan(dy / dx);
    if (dx < 0) a += dy >= 0 ? Pi : -Pi;
    return a;
  }
  return dy >= 0 ? Pi / 2 : -Pi / 2;
}

Real Sign(Real b) {
  return b >= 0 ? 1 : -1;
}

// The library's 80-bit sine and cosine are fast only on [-π/4, π/4]; larger
// arguments up to 1e6 are reduced here with π/2 in three parts (the first two
// of 44 bits, so that k·part is exact), the rest by the library.
constexpr Real kHalfPi1 = 0xc90fdaa221700000p-63L;
constexpr Real kHalfPi2 = -0xe7b9676733b00000p-108L;
constexpr Real kHalfPi3 = 0xb80dc1cd129024e1p-155L;

bool Reduce(Real x, Real* r, int* quadrant) {
  if (!(std::fabs(x) <= 1e6L)) return false;
  const Real y = x * TwoOverPi;
  const long n = static_cast<long>(y + (y >= 0 ? 0.5L : -0.5L));
  const Real k = static_cast<Real>(n);
  *r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  *quadrant = static_cast<int>(n & 3);
  return true;
}

Real Sin(Real x) {
  Real r;
  int q;
  if (!Reduce(x, &r, &q)) return std::sin(x);
  switch (q) {
    case 0:
      return std::sin(r);
    case 1:
      return std::cos(r);
    case 2:
      return -std::sin(r);
    default:
      return -std::cos(r);
  }
}

Real Cos(Real x) {
  Real r;
  int q;
  if (!Reduce(x, &r, &q)) return std::cos(x);
  switch (q) {
    case 0:
      return std::cos(r);
    case 1:
      return -std::sin(r);
    case 2:
      return -std::cos(r);
    default:
      return std::sin(r);
  }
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
  if (stopped_) return false;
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

bool FuncLang::ComputeNode(ExprNode* n) {
  const Real a = n->first ? n->first->value : 0;
  const Real c = n->third ? n->third->value : 0;
  const TokenCode t = n->token;
  const Real b = n->second && t != tok::SUM && t != tok::PROD ? n->second->value : 0;
  const Real tau = Tolerance;
  Real& r = n->value;
  switch (t) {
    case tok::Add:
      r = a + b;
      return std::isfinite(r);
    case tok::Sub:
      r = a - b;
      return std::isfinite(r);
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
      if (std::fabs(b) < kEpsilon) {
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
    case tok::ITER:
      return EvalIter(n, a, b);
    case tok::SUM:
    case tok::PROD:
      return EvalLoop(n, a);
    case tok::RAND:
      r = (2 * RandomReal(0, 1) - 1) * b;
      return true;
    case tok::SIN:
      if (!(std::fabs(b) <= kTrigBound)) return false;
      r = Sin(b);
      return true;
    case tok::COS:
      if (!(std::fabs(b) <= kTrigBound)) return false;
      r = Cos(b);
      return true;
    case tok::TAN: {
      if (!(std::fabs(b) < kTrigBound)) return false;
      const Real cb = Cos(b);
      if (std::fabs(cb) <= kEpsilon) return false;
      r = Sin(b) / cb;
      return true;
    }
    case tok::SEC: {
      if (!(std::fabs(b) <= kTrigBound)) return false;
      const Real cb = Cos(b);
      if (std::fabs(cb) < kEpsilon) return false;
      r = 1 / cb;
      return true;
    }
    case tok::CSC:
    case tok::COT: {
      if (!(std::fabs(b) <= kTrigBound)) return false;
      const Real sb = Sin(b);
      if (std::fabs(sb) < kEpsilon) return false;
      r = t == tok::CSC ? 1 / sb : Cos(b) / sb;
      return true;
    }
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
      if (!(b < kExpBound)) return false;
      r = b <= -kExpBound ? 0 : std::exp(b);
      return true;
    case tok::LN:
    case tok::LOG:
      if (!(b >= kEpsilon)) return false;
      r = t == tok::LN ? std::log(b) : std::log10(b);
      return true;
    case tok::SQRT:
      if (!(b >= 0)) return false;
      r = std::sqrt(b);
      return true;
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
      return GuardedFact(b, tau, &r);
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
      const Real v = Values[kSwitch[t - tok::JOINX] - 64];
      if (!(std::fabs(v - c) >= tau)) return false;
      r = v < c ? a : b;
      return true;
    }
    default:
      if (t >= 'A' && t <= 'Z') r = Values[t - 64];
      return true;
  }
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
    if (sum) {
      run += v;
      if (!std::isfinite(run)) return false;
    } else if (!GuardedProduct(run, v, &run)) {
      return false;
    }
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
  const Real saved = Values[slot];
  bool found = false;
  std::int16_t result = 1;
  bool aPositive = false;
  Values[slot] = a;
  if (EvalTree(tree)) {
    result = 0;
    if (std::fabs(tree->value) < kEpsilon) {
      *out = a;
      found = true;
    }
    aPositive = tree->value > 0;
  }
  Values[slot] = b;
  bool bPositive = false;
  if (!EvalTree(tree)) {
    result = 1;
  } else {
    bPositive = tree->value > 0;
    if (std::fabs(tree->value) < kEpsilon) {
      *out = b;
      found = true;
    }
  }
  if (result == 0 && bPositive == aPositive) result = found ? -1 : msg::NoSignChange;
  for (int midpoints = 0; result == 0 && !found;) {
    const Real m = (a + b) / 2;
    *out = m;
    Values[slot] = m;
    if (!EvalTree(tree)) {
      result = 1;
      break;
    }
    if ((tree->value > 0) != aPositive) {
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
  ExprNode* tree = Tree;
  Tree = kept;
  const bool ok = EvalTree(tree);
  if (ok) *out = tree->value;
  FreeExprTree(tree);
  return ok ? msg::Ok : msg::CannotUnderstand;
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
