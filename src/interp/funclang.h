#pragma once
// The function language: the interpreter state that a function window owns
// (variables A..Z with their slider ranges, the compiled tree, the token
// array) and the compiler, simplifier and evaluator working on it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/random.h"
#include "geometry/point2.h"
#include "interp/exprtree.h"
#include "interp/tokens.h"

// The code whose text a window shows for a code of the language: too many
// arguments and unbalanced brackets have no text of their own and show
// "cannot understand".
int LangDisplayCode(int code);

// A compiled tree as a flat program over a small value stack: operands are
// pushed in the tree walk's order (first, third, second) and each operation
// replaces them by its result. SUM and PROD keep their body after the loop
// operation, ITER before it, and both run the body in place. Sub-expressions
// without variables are computed once when the program is made. The tree
// stays the source of truth; a program is made again after the tree changes.
struct LangOp {
  Real value = 0;  // a constant operand
  // The constant as the exact sum of two doubles, when it is one: two double
  // loads cost a fraction of one 10-byte load.
  double high = 0, low = 0;
  std::int32_t arg = 0;  // a variable slot, a length to skip, an exponent
  std::int32_t aux = 0;  // which operands a general operation has
  TokenCode token = 0;
  std::uint8_t code = 0;
  std::uint8_t flags = 0;                       // the marks below
  static constexpr std::uint8_t kSplit = 1;     // high + low is the value
  static constexpr std::uint8_t kNoSpill = 2;   // its old top is not read back
  static constexpr std::uint8_t kNextHeld = 4;  // its first operand is in a register
  // A product's or quotient's operand that passes its guard whatever the
  // point: the first within the growth bound; the second within it for a
  // product, at least 1e-16 in magnitude for a quotient. Its test is skipped.
  static constexpr std::uint8_t kFirstKnown = 8;
  static constexpr std::uint8_t kSecondKnown = 16;
};

class LangProgram {
 public:
  bool Empty() const { return code_.empty(); }
  // The number of operations, for the tests of folding.
  int Size() const { return static_cast<int>(code_.size()); }

 private:
  friend class FuncLang;
  std::vector<LangOp> code_;
  std::vector<Real> stack_;  // sized when made, so that a run allocates nothing
  // Whether every value a run can end with is finite or undefined already,
  // so that the run need not test it again.
  bool finiteResult_ = false;
};

// Asked at a cheap rate during long loops (SUM, PROD, ITER); returning true
// stops the evaluation, which then reports an undefined point.
using StopPoll = bool (*)(void* context);

class FuncLang {
 public:
  static constexpr int kVarSlots = 27;      // slot = letter code - 64
  static constexpr int kTextBuffer = 5000;  // working copy of a text
  static constexpr int kChiBuffer = 400;    // text rewritten by CHI
  static constexpr int kMaxNumberLength = 49;
  // The work (nodes or operations evaluated) that each of the simplifier's
  // passes may spend in loops: a few hundredths of a second.
  static constexpr std::uint64_t kSimplifyBudget = std::uint64_t{1} << 19;

  FuncLang();
  ~FuncLang() = default;
  FuncLang(const FuncLang&) = delete;
  FuncLang& operator=(const FuncLang&) = delete;

  // Variables and slider ranges, indexed by letter code - 64.
  Real LowerEnds[kVarSlots];
  Real UpperEnds[kVarSlots];
  Real Values[kVarSlots];
  Real SavedValues[kVarSlots];
  // Three further arrays kept for the window classes derived from the
  // function window.
  Real ExtraValues[3][kVarSlots];

  std::int32_t DecimalSeparator = '.';
  std::vector<ExprToken> Tokens;
  std::int16_t TokensLast = -1;
  // The tree of the last successful compilation. The caller owns it: it
  // takes it (TakeTree) or frees it; the compiler does not free a previous
  // tree and the destructor does not free it either.
  ExprNode* Tree = nullptr;
  bool SimplifyOn = true;
  std::int16_t CounterSlot = 14;  // N
  Real CounterStart = 1;
  Real Tolerance = 0.001L;
  Real FrameMargin = 0.04L;
  Real RootTolerance = 0;
  std::int32_t SliderSteps = 100;
  std::int32_t SliderPage = 10;

  // Compiles the text into Tree: 0, or 9, 1, 108, 101, 6.
  int Compile(const char* text);
  int Compile(std::string_view text);
  ExprNode* TakeTree();
  // Compiles the text into a tree of its own and leaves Tree as it was:
  // 0 and the tree, or the code with no tree.
  int CompileApart(std::string_view text, ExprTreePtr& tree);
  void Simplify(ExprNode* tree);

  // The tree walk: the reference that the program below is tested
  // against, and the folding of single constant nodes. Windows run programs.
  // True with the root's value set, false when undefined; null is true.
  bool EvalTree(ExprNode* tree);
  // Sets variable v (a slot 1..26 or a letter code 'A'..'Z') to x and
  // evaluates; v is not restored.
  bool EvalAt(ExprNode* tree, int v, Real x, Real* out);
  // Bisection on [a, b] for a zero of the tree in variable v: 0 root found,
  // 1 undefined, 115 no sign change, -1 an end is a zero.
  std::int16_t FindRoot(ExprNode* tree, int v, Real a, Real b, Real* out);

  // The program of a tree (an empty program for null), and its runs: the
  // same results, bit for bit, as EvalTree and the two calls above on the
  // tree it was made from. A run sets no node values. Every evaluation a
  // window makes goes through these: make the program once per formula and
  // run it at each point.
  LangProgram MakeProgram(const ExprNode* tree);
  bool Run(LangProgram& program, Real* out);
  bool EvalAt(LangProgram& program, int v, Real x, Real* out);
  std::int16_t FindRoot(LangProgram& program, int v, Real a, Real b, Real* out);

  // Compile, evaluate, free: 0 with out set, the compiler's code, or 1 when
  // the value is undefined. A tree held in Tree is left in place.
  int EvalText(const char* text, Real* out);
  int EvalText(std::string_view text, Real* out);
  // 17 when the value is outside [lo, hi]; out is the rounded value.
  int EvaluateInt(const char* text, int lo, int hi, int* out);
  int EvaluateShort(const char* text, int lo, int hi, std::int16_t* out);
  // Sets sawSeparator when the text holds the decimal separator (never
  // clears it); out is 0 on failure.
  bool EvaluateCell(const char* text, Real* out, bool* sawSeparator);

  void SaveVars();
  void RestoreVars();

  static void LogGamma(Real x, Real* gamma, Real* logGamma, int* status);
  Real RandomNormal();
  Point2 RandomNormalPair(Real a, Real b, Real c);
  Real RandomStudent(Real df);

  void SetStopPoll(StopPoll poll, void* context) {
    stopPoll_ = poll;
    stopContext_ = context;
  }
  StopPoll GetStopPoll() const { return stopPoll_; }
  void* StopPollContext() const { return stopContext_; }
  // Whether the last evaluation was stopped by the poll.
  bool Stopped() const { return stopped_; }

 private:
  friend class ProgramBuilder;
  bool EvalNode(ExprNode* node);
  [[gnu::noinline]] bool ComputeNode(ExprNode* node);
  bool Poll();
  bool EvalLoop(ExprNode* node, Real a);
  bool EvalIter(ExprNode* node, Real a, Real b);
  Real Exec(const LangOp* pc, const LangOp* end, Real*& sp, bool& ok, bool fresh = false);
  bool RunLoop(const LangOp* op, Real a, Real*& sp, Real& top);
  bool RunIter(const LangOp* op, Real a, Real b, Real*& sp, Real& top);
  template <class Eval>
  std::int16_t Bisect(Eval eval, int slot, Real a, Real b, Real* out);
  void SimplifyPowers(ExprNode* node);
  void SimplifyReciprocals(ExprNode* node);
  void Fold(ExprNode* node);

  // Whether the budget that bounds the simplifier's own evaluations is spent.
  bool BudgetSpent() const { return work_ >= workLimit_; }

  StopPoll stopPoll_ = nullptr;
  void* stopContext_ = nullptr;
  std::uint64_t work_ = 0;  // nodes evaluated
  std::uint64_t lastPoll_ = 0;
  // Loops stop (undefined) once work_ reaches this; only the simplifier
  // sets it below the maximum, for the evaluations it makes while compiling.
  std::uint64_t workLimit_ = UINT64_MAX;
  bool stopped_ = false;
};

// Slot of a variable given as a slot 1..26 or a letter code; 0 when neither.
// Inline: every run of a program at a point asks it.
inline int LangVariableSlot(int v) {
  if (v >= 'A' && v <= 'Z') return v - 64;
  if (v >= 1 && v <= 26) return v;
  return 0;
}

// Inline, so that x goes from the caller's registers straight to the
// variable: as the argument of a call it would be stored and reloaded, and
// a 10-byte reload waits until its store has completed.
inline bool FuncLang::EvalAt(LangProgram& program, int v, Real x, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0) return false;
  Values[slot] = x;
  return Run(program, out);
}
