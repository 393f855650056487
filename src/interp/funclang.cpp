// The language's state and its entry points for texts: compile, run the
// program, and read the value as a field wants it.
#include "interp/funclang.h"

#include <cmath>
#include <cstring>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "interp/gammafuncs.h"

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
  Point2 p;
  ::RandomNormalPair(a, b, c, p.x, p.y);
  return p;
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
