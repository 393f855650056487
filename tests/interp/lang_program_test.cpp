// The flat program against the tree walk, which stays the reference: the
// same defined points, the same values bit for bit and the same changes to
// the variables, on random expressions over the whole language.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "core/random.h"
#include "interp/funclang.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace lang_program_test {

namespace {

bool SameBits(Real a, Real b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// Random texts of the language: every function, the operators, loops,
// JOIN pieces, RAND, and numbers at and near the guards' edges.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : gen_(seed) {}

  std::string Expr(int depth) {
    if (depth <= 0 || Pick(5) == 0) return Leaf();
    static const char* const kOne[] = {
        "ARCTAN", "TAN",    "COS",   "EXP",  "FACT",   "INT",  "SINH", "COSH",
        "TANH",   "ARCCOS", "LN",    "ABS",  "ARCSIN", "SIN",  "SEC",  "CSC",
        "COT",    "SGN",    "FRAC",  "LOG",  "SECH",   "COTH", "CSCH", "HVS",
        "GAMMA",  "GAUSS",  "FLOOR", "CEIL", "SQRT",   "SQ",   "RAND"};
    static const char* const kTwo[] = {"ROOT", "BINOM", "ARG", "MAX", "MIN", "POW"};
    static const char* const kOps[] = {"+", "-", "*", "/", "^"};
    static const char* const kJoin[] = {"JOINX", "JOINT", "JOINR", "JOINU"};
    const int d = depth - 1;
    switch (Pick(12)) {
      case 0:
      case 1:
        return std::string(kOne[Pick(std::size(kOne))]) + "(" + Expr(d) + ")";
      case 2:
        return std::string(kTwo[Pick(std::size(kTwo))]) + "(" + Expr(d) + "," + Expr(d) + ")";
      case 3:
        return "MAX(" + Expr(d) + "," + Expr(d) + "," + Expr(d) + ")";
      case 4:
        return std::string(Pick(2) ? "SUM(" : "PROD(") + Count() + "," + Expr(d) + ")";
      case 5:
        return "ITER(" + Count() + "," + Expr(d) + ")";
      case 6:
        return std::string(kJoin[Pick(4)]) + "(" + Expr(d) + "|" + Expr(d) + "," + Expr(d) + ")";
      case 7:
        return "-" + Expr(d);
      case 8:
        return "(" + Expr(d) + ")^" + Leaf();
      default:
        return "(" + Expr(d) + kOps[Pick(std::size(kOps))] + Expr(d) + ")";
    }
  }

 private:
  std::size_t Pick(std::size_t n) { return gen_() % n; }

  std::string Leaf() {
    static const char* const kLeaves[] = {
        "0",      "1",  "2",  "3",  "0.5", "2.5",  "2.4995", "0.0005", "0.001", "10",   "100",
        "1234.5", "20", "21", "PI", "PHI", "PINF", "NINF",   "X",      "X",     "X",    "N",
        "N",      "A",  "T",  "E",  "R",   "U",    "K",      "(X-1)",  "(N/2)", "(2*X)"};
    return kLeaves[Pick(std::size(kLeaves))];
  }

  // Loop counts stay small so that nested loops end quickly.
  std::string Count() {
    static const char* const kCounts[] = {"0", "1", "2", "3", "5", "2.5", "-1", "K", "N"};
    return kCounts[Pick(std::size(kCounts))];
  }

  std::mt19937 gen_;
};

void SetVariables(FuncLang& lang, Real x) {
  const Real start[FuncLang::kVarSlots] = {};
  std::memcpy(lang.Values, start, sizeof start);
  lang.Values['X' - 64] = x;
  lang.Values['N' - 64] = 2;
  lang.Values['A' - 64] = 1.5L;
  lang.Values['T' - 64] = -0.25L;
  lang.Values['E' - 64] = EulerE;
  lang.Values['R' - 64] = 3;
  lang.Values['U' - 64] = 1e-3L;
  lang.Values['K' - 64] = 4;
}

// Some random loops never end (an inner SUM resets the outer counter); they
// are stopped after a budget of polls, as a user would, and not compared.
bool StopAfterBudget(void* context) {
  return ++*static_cast<int*>(context) > 4;
}

// Evaluates by the tree walk and by the program from the same variables and
// the same random state, and compares the outcome and the variables after.
void ExpectSame(FuncLang& lang, ExprNode* tree, LangProgram& program, Real x,
                const std::string& text, int* defined = nullptr) {
  int polls = 0;
  lang.SetStopPoll(StopAfterBudget, &polls);
  SetVariables(lang, x);
  SeedRandom(77);
  const bool treeOk = lang.EvalTree(tree);
  const bool treeStopped = lang.Stopped();
  const Real treeValue = tree ? tree->value : 0;
  Real treeVars[FuncLang::kVarSlots];
  std::memcpy(treeVars, lang.Values, sizeof treeVars);

  SetVariables(lang, x);
  SeedRandom(77);
  Real value = -7;
  polls = 0;
  const bool ok = lang.Run(program, &value);
  lang.SetStopPoll(nullptr, nullptr);
  if (treeStopped || lang.Stopped()) return;
  ASSERT_EQ(ok, treeOk) << text << " at X=" << static_cast<double>(x);
  if (ok && defined) ++*defined;
  if (ok) {
    ASSERT_TRUE(SameBits(value, treeValue))
        << text << " at X=" << static_cast<double>(x) << ": " << static_cast<double>(value)
        << " against " << static_cast<double>(treeValue);
  }
  for (int i = 1; i < FuncLang::kVarSlots; ++i)
    ASSERT_TRUE(SameBits(lang.Values[i], treeVars[i]))
        << text << ": variable " << char(64 + i) << " differs";
}

// Each text compiled with and without simplifying, handed to check with its
// tree and program.
template <class Check>
void ForEachCompiled(FuncLang& lang, std::span<const char* const> texts, Check check) {
  for (const char* text : texts) {
    for (bool simplify : {true, false}) {
      lang.SimplifyOn = simplify;
      ASSERT_EQ(lang.Compile(text), 0) << text;
      ExprTreePtr tree(lang.TakeTree());
      LangProgram program = lang.MakeProgram(tree.get());
      check(text, tree.get(), program);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(LangProgram, RandomExpressionsMatchTheTreeWalk) {
  FuncLang lang;
  TextMaker maker(4242);
  const Real xs[] = {-2.5L, -1, -0.0005L, 0, 0.0004L, 0.5L, 1, 1.0005L, 2.5L, 7, 1e19L};
  int compiled = 0, defined = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = maker.Expr(1 + i % 6);
    lang.SimplifyOn = i % 3 != 0;
    lang.Tolerance = 0.001L;
    SeedRandom(5);
    int polls = 0;
    lang.SetStopPoll(StopAfterBudget, &polls);
    const int code = lang.Compile(text);
    lang.SetStopPoll(nullptr, nullptr);
    if (code != 0) continue;
    ++compiled;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (Real x : xs) {
      ExpectSame(lang, tree.get(), program, x, text, &defined);
      if (HasFatalFailure()) return;
    }
    // Folded values that depend on the tolerance follow a later change of it.
    if (i % 5 == 0) {
      lang.Tolerance = 0.0001L;
      ExpectSame(lang, tree.get(), program, 0.5L, text + " (tolerance changed)");
      if (HasFatalFailure()) return;
    }
  }
  // The generator must reach both outcomes often enough to mean something.
  EXPECT_GT(compiled, 2000);
  EXPECT_GT(defined, 5000);
}

// Operand order matters where one operand sets the variable the other reads.
TEST(LangProgram, SideEffectsKeepTheirOrder) {
  FuncLang lang;
  const struct {
    const char* text;
    Real value, n;
  } cases[] = {
      {"N+SUM(3,N)", 10 + 6, 4},    {"SUM(3,N)+N", 6 + 4, 4}, {"N*PROD(2,N)", 20, 3},
      {"N-SUM(2,N)", 10 - 3, 3},    {"N^SUM(1,N)", 10, 2},    {"MAX(N,SUM(2,N),1)", 10, 3},
      {"ITER(3,X+1)+X", 4 + 1, 10},
  };
  for (const auto& c : cases) {
    lang.Values['N' - 64] = 10;
    lang.Values['X' - 64] = 1;
    ASSERT_EQ(lang.Compile(c.text), 0) << c.text;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    Real v = 0;
    ASSERT_TRUE(lang.Run(program, &v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(lang.Values['N' - 64], c.n) << c.text;
    ExpectSame(lang, tree.get(), program, 1, c.text);
  }
}

// Powers by the loop counter and its factorial take a shortcut while the
// counter holds an exact integer; whatever the counter's start, the
// tolerance, the counter's letter and the loops around or inside, the
// outcome is the tree walk's.
TEST(LangProgram, LoopCounterShortcutsMatchTheTreeWalk) {
  FuncLang lang;
  const char* const texts[] = {
      "SUM(20,X^N/FACT(N))",
      "PROD(6,FACT(N)-X^N)",
      "SUM(3,N^2+X^N+A^N)",
      "SUM(25,FACT(N))",
      "SUM(3,SUM(2,N)+X^N+FACT(N))",     // the inner loop sets N
      "SUM(3,X^N+PROD(0,N)+X^N)",        // an inner loop that runs no step
      "SUM(2,FACT(N)+ITER(2,X+N)+X^N)",  // ITER sets X, which may be the counter
      "SUM(2,SUM(2,SUM(2,SUM(2,SUM(2,FACT(N)+X^N)+X^N)))+FACT(N))",  // deeper than inlined
      "X^N+FACT(N)",
  };
  const Real starts[] = {1, 0, -0.0L, -3, 0.5L, 20, 1e12L, -3e9L, -40000};
  const Real tolerances[] = {0.001L, 0.5L, 0.7L};
  const int slots[] = {'N' - 64, 'X' - 64};
  for (const char* text : texts) {
    ASSERT_EQ(lang.Compile(text), 0) << text;
    ExprTreePtr tree(lang.TakeTree());
    for (int slot : slots) {
      lang.CounterSlot = static_cast<std::int16_t>(slot);
      LangProgram program = lang.MakeProgram(tree.get());
      for (Real start : starts) {
        for (Real tolerance : tolerances) {
          lang.CounterStart = start;
          lang.Tolerance = tolerance;
          ExpectSame(lang, tree.get(), program, 1.25L,
                     std::string(text) + " from " + std::to_string(static_cast<double>(start)) +
                         " slot " + std::to_string(slot));
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// A trigonometric function of a pushed variable or constant, or of one step
// on it, runs as one operation with its own inlined sine and cosine: the
// same values and the same undefined points (a guard of the step, the
// bound on the argument, a zero of the divisor) as the tree walk, also as
// the last operation of a loop's body.
TEST(LangProgram, TrigonometricFunctionsOfAPushMatchTheTreeWalk) {
  FuncLang lang;
  const char* const texts[] = {
      "SIN(X)",
      "COS(X)",
      "TAN(X)",
      "SEC(X)",
      "CSC(X)",
      "COT(X)",
      "SIN(2*X)",
      "COS(X/2)",
      "TAN(X/3)",
      "SEC(X+1)",
      "CSC(X-A)",
      "COT(PI/X)",
      "SIN(X^2)",
      "COS(X^3)",
      "TAN(X^0.5)",
      "SIN(X*A)",
      "COS(A+X)",
      "SIN(X-1E-30)",
      "SIN(X/2^(0-60))",
      "COS(X*1E17)",
      "X*SIN(X)",
      "SIN(X)*COS(X)",
      "(A^2/SIN(2*PI/X))-A/2",
      "SUM(3,SIN(N*X))",
      "PROD(2,COT(X+N))",
      "ITER(3,COS(X))",
  };
  const Real xs[] = {0,      -0.0L, 1e-20L, 1e-9L,   0.5L,     1,        Pi / 2,
                     Pi,     3,     -2.5L,  1e6L,    1.5e6L,   1e12L,    5e18L,
                     -5e18L, 6e18L, 1e19L,  1e2000L, -1e3000L, 1e-3000L, 0x1p-33L};
  int defined = 0, points = 0;
  ForEachCompiled(lang, texts, [&](const char* text, ExprNode* tree, LangProgram& program) {
    for (Real x : xs) {
      ExpectSame(lang, tree, program, x, text, &defined);
      if (HasFatalFailure()) return;
      ++points;
    }
  });
  if (HasFatalFailure()) return;
  // Both outcomes are reached often.
  EXPECT_GT(defined, points / 3);
  EXPECT_LT(defined, points * 9 / 10);
}

// A run skips its last test of the value when the formula's last operation
// guards it already: variables out of the finite range must still give an
// undefined point, whether the last operation guards them or passes them on.
TEST(LangProgram, ValuesOutOfTheFiniteRangeAreUndefined) {
  FuncLang lang;
  const char* const texts[] = {
      "X+1",  "1-X",    "X*2",       "X/3",      "X^2",    "2^X",          "X^0.5",
      "X^A",  "SIN(X)", "A*SIN(X)",  "CSC(X)",   "FACT(X)", "SIN(X)+COS(X)", "-X",
      "ABS(X)", "SQRT(X)", "MAX(X,1)", "MIN(X,A)", "JOINX(X|1,X)", "X",          "SUM(2,X)",
  };
  const Real xs[] = {static_cast<Real>(INFINITY), -static_cast<Real>(INFINITY),
                     static_cast<Real>(NAN), 1e4000L, -1e4000L, 0.5L};
  ForEachCompiled(lang, texts, [&](const char* text, ExprNode* tree, LangProgram& program) {
    for (Real x : xs) {
      ExpectSame(lang, tree, program, x, text);
      if (HasFatalFailure()) return;
      Real v = 0;
      if (lang.EvalAt(program, 'X', x, &v)) {
        EXPECT_TRUE(std::isfinite(v)) << text << " at X=" << static_cast<double>(x);
      }
    }
  });
}

// Products and quotients skip the guards that their operands always pass
// (constants, and values of guarded operations); every other operand keeps
// them. Checked builds also assert each skipped test on every run.
TEST(LangProgram, MarkedOperandsKeepTheGuardsOutcome) {
  FuncLang lang;
  const char* const texts[] = {
      "X*(1.7*10^18)",   "X*(1.8*10^18)",  "(1.8*10^18)*X", "(1.7*10^18)*X",
      "X/10^(0-17)",     "X/(2*10^(0-16))", "10^19/X",       "(1.7*10^18)/X",
      "(X*X)*(X*X)",     "(X^2)/(X^3)",    "SIN(X)/COS(X)", "2*PI/X",
      "X/SIN(X)",        "TAN(X)*X*X",     "(X*X)/(X*X*X)", "(X+X)*(X*X)",
      "(X/3)*10^18",     "(1/X)/(1/X)",    "SIN(X)*10^18*X", "(X^2)*(X^2)*(X^2)",
      "X*10^(0-10)",     "X/10^10",        "10^(0-10)*X",   "COS(X)*X",
      "PINF*X",          "X/PINF",         "X*PINF",        "2/X",
  };
  const Real xs[] = {0,    1e-9L, 0.5L, 1.5L, 1e9L, 1.3e9L, 1e10L, 1.2e18L, 5e18L, 1e19L,
                     -1e6L, static_cast<Real>(INFINITY), static_cast<Real>(NAN)};
  ForEachCompiled(lang, texts, [&](const char* text, ExprNode* tree, LangProgram& program) {
    for (Real x : xs) {
      ExpectSame(lang, tree, program, x, text);
      if (HasFatalFailure()) return;
    }
  });
}

TEST(LangProgram, ConstantPartsFoldOnce) {
  FuncLang lang;
  lang.SimplifyOn = false;  // the folding here is the program's own
  const struct {
    const char* text;
    int size;
  } cases[] = {
      {"ROOT(3,8)*BINOM(5,2)+X", 2},  // a constant, then one operation with X
      {"MAX(1,2,3)", 1},
      {"SUM(3,X^N/GAMMA(5))", 5},  // 3, the loop; X, the power, the division by Γ(5)
  };
  for (const auto& c : cases) {
    ASSERT_EQ(lang.Compile(c.text), 0) << c.text;
    ExprTreePtr tree(lang.TakeTree());
    EXPECT_EQ(lang.MakeProgram(tree.get()).Size(), c.size) << c.text;
  }
  // A folded value that depends on the tolerance is recomputed when it changes:
  // 2.4995 is within 0.001 of the jump at 2.5, but not within 0.0001.
  ASSERT_EQ(lang.Compile("FACT(2.4995)+X"), 0);
  ExprTreePtr tree(lang.TakeTree());
  LangProgram program = lang.MakeProgram(tree.get());
  Real v = 0;
  EXPECT_FALSE(lang.EvalAt(program, 'X', 1, &v));
  lang.Tolerance = 0.0001L;
  ASSERT_TRUE(lang.EvalAt(program, 'X', 1, &v));
  EXPECT_EQ(v, 3);
}

// Integer powers of a lone operand by a constant exponent run as one
// operation on the pushed base, with the same values and the same failures
// (beyond the growth bound, 0^-1) as the tree walk.
TEST(LangProgram, ConstantExponentsOfALoneOperand) {
  FuncLang lang;
  for (const char* text : {"A^2", "X^2", "X^3", "X^-2", "POW(2,X)", "X^5", "(-X)^2+X^2"}) {
    ASSERT_EQ(lang.Compile(text), 0) << text;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    if (std::strchr(text, '+') == nullptr) {
      EXPECT_EQ(program.Size(), 2) << text;
    }
    for (Real x : {0.0L, 1.5L, -3.0L, 1e-9L, 1e2000L, -1e3000L, 1e-3000L}) {
      SCOPED_TRACE(text);
      ExpectSame(lang, tree.get(), program, x, text);
    }
  }
}

// The longest texts nest thousands of levels deep; making the program must
// not need a deep C++ stack (the sanitizer build has a large frame per level).
TEST(LangProgram, DeepTrees) {
  FuncLang lang;
  std::string powers, sums;
  for (int i = 0; i < 2400; ++i) powers += "X^";
  powers += "X";
  for (int i = 0; i < 1200; ++i) sums += "(1+";
  sums += "X" + std::string(1200, ')');
  for (const std::string& text : {powers, sums}) {
    ASSERT_EQ(lang.Compile(text), 0);
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (Real x : {0.5L, 1.0L, 2.0L}) ExpectSame(lang, tree.get(), program, x, text.substr(0, 20));
  }
}

TEST(LangProgram, FindRootAndEmptyPrograms) {
  FuncLang lang;
  lang.RootTolerance = 1e-15L;
  for (const char* text : {"X^2-2", "X^2+1", "X", "SQRT(X)-1", "SUM(3,X^N)-1"}) {
    ASSERT_EQ(lang.Compile(text), 0) << text;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (const auto& ends : {std::pair<Real, Real>{0, 2}, {-1, 4}, {0, 0}}) {
      lang.Values['X' - 64] = 7;
      Real fromTree = -1, fromProgram = -2;
      const int treeCode = lang.FindRoot(tree.get(), 'X', ends.first, ends.second, &fromTree);
      EXPECT_EQ(lang.FindRoot(program, 'X', ends.first, ends.second, &fromProgram), treeCode)
          << text;
      if (treeCode == 0) {
        EXPECT_TRUE(SameBits(fromTree, fromProgram)) << text;
      }
      EXPECT_EQ(lang.Values['X' - 64], 7);
    }
  }
  LangProgram empty = lang.MakeProgram(nullptr);
  Real v = 5;
  EXPECT_TRUE(lang.Run(empty, &v));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(lang.FindRoot(empty, 'X', 0, 1, &v), 1);
  EXPECT_FALSE(lang.EvalAt(empty, 0, 1, &v));
}

}  // namespace

}  // namespace lang_program_test
