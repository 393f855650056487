/*
 * Feeds formula texts and compiled trees to FuncLang and checks the returned code, the value
 * written and the state left behind. Code 0 comes with a value; any other code is a refusal, and 1
 * marks a point where the formula has no value. Variables live in Values at the letter minus 64,
 * so N is slot 14 and X slot 24, and they persist between calls on one FuncLang. A text is
 * evaluated in one step by EvalText, or goes through Compile and TakeTree when EvalAt or FindRoot
 * is to use its tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interp/funclang.h"

namespace {

// Expected: a value (checked to a relative 1e-15), or a message code.
struct Case {
  const char* text;
  bool defined;
  long double value;  // when defined
  int code;           // when not
};

Case Val(const char* t, long double v) {
  return {t, true, v, 0};
}
Case Err(const char* t, int code) {
  return {t, false, 0, code};
}

void Check(FuncLang& lang, const Case& c) {
  // A marker no case expects: a refused text must overwrite it with 0, not merely leave it alone.
  long double v = -12345;
  const int code = lang.EvalText(c.text, &v);
  if (c.defined) {
    // A failed ASSERT leaves only Check, so the caller's loop still runs the remaining cases.
    ASSERT_EQ(code, 0) << c.text;
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value),
                1e-15 * std::fmax(1.0, std::fabs(static_cast<double>(c.value))))
        << c.text;
  } else {
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(v, 0) << c.text;
  }
}

TEST(LangEval, GuardedPrimitives) {
  // POW and ROOT take the exponent first, so POW(2,3) is 3^2 = 9. The step functions refuse
  // arguments too near a jump: SGN(0) fails but SGN(-0.002) is -1. FACT rounds first, so its
  // refusals lie near the halves: 3.4995 fails while 3.498 gives 3! = 6.
  const Case cases[] = {
      Err("1/0", 1),
      Err("LN(0)", 1),
      Err("SQRT(-1)", 1),
      Err("ARCSIN(2)", 1),
      Err("EXP(5000)", 1),
      Err("TAN(PI/2)", 1),
      Err("10^20", 1),
      Err("FACT(21)", 1),
      Err("GAMMA(0)", 1),
      Val("EXP(-6000)", 0),
      Val("FACT(20)", 2432902008176640000.0L),
      Err("(-8)^(1/3)", 1),
      Val("ROOT(3,-8)", -2),
      Err("ROOT(2,-4)", 1),
      Val("POW(2,3)", 9),
      Val("2^3", 8),
      Val("0^0", 1),
      Val("X^0", 1),
      Val("BINOM(5,2)", 10),
      Val("BINOM(0.5,2)", -0.125),
      Val("BINOM(5,0)", 1),
      Err("INT(2.0005)", 1),
      Err("FRAC(3)", 1),
      Err("FLOOR(1)", 1),
      Err("CEIL(1)", 1),
      Err("SGN(0)", 1),
      Err("HVS(0.0005)", 1),
      Val("INT(2.5)", 2),
      Val("INT(-2.5)", -2),
      Val("FRAC(-2.25)", -0.25),
      Err("FACT(2.5)", 1),
      Val("FACT(2.4)", 2),
      Err("SUM(2.5,N)", 1),
      Val("PROD(0,N)", 1),
      Val("MAX(1,2,3)", 3),
      Val("GAUSS(11)", 0),
      Val("TANH(6000)", 1),
      Err("COTH(0.0005)", 1),
      Val("FACT(-2.5)", 1),
      Val("FACT(-3)", 1),
      Err("FACT(3.4995)", 1),
      Val("FACT(3.498)", 6),
      Err("FACT(32768)", 1),
      Val("INT(-7.25)", -7),
      Err("INT(-7.0005)", 1),
      Val("FLOOR(-7.25)", -8),
      Val("CEIL(-7.25)", -7),
      Err("CEIL(-7.0005)", 1),
      Val("SGN(-0.002)", -1),
      Val("HVS(-0.002)", 0),
  };
  FuncLang lang;
  for (const Case& c : cases) Check(lang, c);
}

// Hands the compiled tree to the caller, who owns it from then on, so several trees can be held
// while later texts are compiled.
ExprTreePtr Compiled(FuncLang& lang, const char* text) {
  EXPECT_EQ(lang.Compile(text), 0) << text;
  return ExprTreePtr(lang.TakeTree());
}

TEST(LangEval, CounterAndIterate) {
  FuncLang lang;
  Real v = 0;
  ASSERT_EQ(lang.EvalText("SUM(3,N)", &v), 0);
  EXPECT_EQ(v, 6);
  // The counter is the variable N itself and ends one past the limit, at 4 after 1 + 2 + 3.
  EXPECT_EQ(lang.Values['N' - 64], 4);
  // Whatever N held before, the sum starts at 1: 1 + 1/2 + 1/3 + 1/4 + 1/5 = 137/60.
  for (Real n : {-7.0L, 0.0L, 100.0L}) {
    lang.Values['N' - 64] = n;
    ASSERT_EQ(lang.EvalText("SUM(5,1/N)", &v), 0);
    EXPECT_NEAR(double(v), 137.0 / 60, 1e-17);
  }
  EXPECT_EQ(lang.EvalText("SUM(2.5,N)", &v), 1);
  // Even a refused count resets the counter to 1.
  EXPECT_EQ(lang.Values['N' - 64], 1);
  ASSERT_EQ(lang.EvalText("PROD(-3,N)", &v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(lang.Values['N' - 64], 1);
  lang.Values['X' - 64] = 2;
  // Each round feeds the result back into X: 2, 4, 16, 256. X itself must get its old value back
  // afterwards. A negative count is refused here, whereas PROD takes it as an empty product.
  ASSERT_EQ(lang.EvalText("ITER(3,X^2)", &v), 0);
  EXPECT_EQ(v, 256);
  EXPECT_EQ(lang.Values['X' - 64], 2);
  EXPECT_EQ(lang.EvalText("ITER(-1,X)", &v), 1);

  // The switch point is X = 0: X applies below it, -X above. At 0.0005 the argument is too near
  // the switch to choose a piece, so the point is undefined.
  ExprTreePtr join = Compiled(lang, "JOINX(X|0, -X)");
  EXPECT_FALSE(lang.EvalAt(join.get(), 'X', 0.0005L, &v));
  ASSERT_TRUE(lang.EvalAt(join.get(), 'X', 1, &v));
  EXPECT_EQ(v, -1);
}

// A non-finite intermediate (here from repeated doubling) is an undefined
// point, never a value.
TEST(LangEval, OverflowingSumsAreUndefined) {
  FuncLang lang;
  Real v = 0;
  // 9000 doublings multiply this by about 10^2709 and stay below the long double limit near
  // 10^4932; 9500 would reach about 10^5029. The difference of two such overflows must be refused
  // as well.
  lang.Values['X' - 64] = 1e2170L;
  EXPECT_EQ(lang.EvalText("ITER(9000,X+X)", &v), 0);
  EXPECT_EQ(lang.EvalText("ITER(9500,X+X)", &v), 1);
  EXPECT_EQ(lang.EvalText("ITER(9500,X+X)-ITER(9500,X+X)", &v), 1);
}

struct PollState {
  int calls = 0;
  int stopAt = 0;
};

bool PollQ(void* context) {
  auto* s = static_cast<PollState*>(context);
  // Answers true from call number stopAt onwards, so a loop that asks again is still told to stop.
  return ++s->calls >= s->stopAt;
}

TEST(LangEval, LongLoopsPollAndStop) {
  FuncLang lang;
  PollState state{0, 3};
  lang.SetStopPoll(PollQ, &state);
  Real v = 0;
  // In the nested sum the inner one leaves N at 2 and the outer step makes it 3, which never
  // passes the limit of 3.
  const char* loops[] = {"SUM(2147483647,1)", "PROD(2000000000,1)", "ITER(2147483647,X)",
                         "SUM(3,SUM(1,N))"};  // the inner sum resets the outer counter: endless
  for (const char* text : loops) {
    // Assigning in place keeps the address given to SetStopPoll valid.
    state = PollState{0, 3};
    EXPECT_EQ(lang.EvalText(text, &v), 1) << text;
    EXPECT_TRUE(lang.Stopped()) << text;
    EXPECT_LE(state.calls, 4) << text;  // the simplifier's try, then the evaluation
  }
  // A limit the loop does not reach: the poll must be asked at least once, and the stopped flag
  // from the texts above must be gone.
  state = PollState{0, 1000000};
  ASSERT_EQ(lang.EvalText("SUM(200000,1)", &v), 0);
  EXPECT_EQ(v, 200000);
  EXPECT_FALSE(lang.Stopped());
  EXPECT_GE(state.calls, 1);
}

TEST(LangEval, FindRoot) {
  FuncLang lang;
  lang.RootTolerance = 1e-15L;
  ExprTreePtr square = Compiled(lang, "X^2-2");
  ExprTreePtr positive = Compiled(lang, "X^2+1");
  ExprTreePtr identity = Compiled(lang, "X");
  ExprTreePtr cubic = Compiled(lang, "X^3-X-1");  // plastic number
  ExprTreePtr undefinedEnd = Compiled(lang, "SQRT(X)-1");
  // A marker value: each search moves X, and must put 7 back whether or not it finds a root.
  lang.Values['X' - 64] = 7;
  // A negative tol skips the check of the root. X^2+1 is 2 at both ends, so there is no sign
  // change and the result is 115; SQRT(X)-1 has no value at -1, which gives 1. The interval from 0
  // to 0 returns -1 yet still writes 0.
  const struct {
    ExprNode* tree;
    Real a, b;
    int result;
    Real root;
    Real tol;
  } cases[] = {
      {square.get(), 0, 2, 0, 1.414213562373095048801688724209698079L, 2e-15L},
      {cubic.get(), 1, 2, 0, 1.324717957244746025960908854478097341L, 2e-15L},
      {positive.get(), -1, 1, 115, 0, -1},
      {identity.get(), 0, 1, 0, 0, 0},
      {identity.get(), 0, 0, -1, 0, 0},
      {undefinedEnd.get(), -1, 4, 1, 0, -1},
  };
  for (const auto& c : cases) {
    Real out = -99;
    EXPECT_EQ(lang.FindRoot(c.tree, 'X', c.a, c.b, &out), c.result) << static_cast<double>(c.root);
    if (c.tol >= 0) {
      EXPECT_NEAR(double(out), double(c.root), double(c.tol));
    }
    EXPECT_EQ(lang.Values['X' - 64], 7);
  }
  // Without a tolerance the bisection ends after 101 midpoints.
  lang.RootTolerance = 0;
  Real out = 0;
  // Here the variable is given as its slot, 'X' - 64 = 24, instead of its letter.
  EXPECT_EQ(lang.FindRoot(square.get(), 24, 0, 2, &out), 0);
  EXPECT_NEAR(double(out), 1.4142135623730950488, 1e-18);
}

TEST(LangEval, IntegerAndCellFields) {
  FuncLang lang;
  // Values are rounded before the inclusive range check, halves towards zero: 2.6 gives 3 and -2.5
  // gives -2. On any error the output keeps its -5.
  const struct {
    const char* text;
    int lo, hi, code, value;
  } ints[] = {{"2.6", 1, 10, 0, 3}, {"11", 1, 10, 17, -5},  {"1/0", 1, 10, 1, -5},
              {"", 1, 10, 9, -5},   {"-2.5", -9, 9, 0, -2}, {"10", 1, 10, 0, 10}};
  for (const auto& c : ints) {
    int out = -5;
    EXPECT_EQ(lang.EvaluateInt(c.text, c.lo, c.hi, &out), c.code) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
  std::int16_t s = 0;
  // 40000 lies within the given range but not within 16 bits, so it gets the same code as a range
  // error.
  EXPECT_EQ(lang.EvaluateShort("40000", 0, 100000, &s), 17);
  EXPECT_EQ(lang.EvaluateShort("300*100", 0, 100000, &s), 0);
  EXPECT_EQ(s, 30000);

  bool saw = false;
  Real v = 7;
  EXPECT_TRUE(lang.EvaluateCell("12", &v, &saw));
  EXPECT_FALSE(saw);
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(lang.EvaluateCell("1.5/0", &v, &saw));
  EXPECT_TRUE(saw);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(lang.EvaluateCell("3", &v, &saw));
  EXPECT_TRUE(saw);  // never cleared here
}

TEST(LangEval, CodesWithoutTextShowAsCannotUnderstand) {
  EXPECT_EQ(LangDisplayCode(101), 1);
  EXPECT_EQ(LangDisplayCode(108), 1);
  EXPECT_EQ(LangDisplayCode(6), 6);
}

TEST(LangEval, LimitsHoldAtTheirExactBoundary) {
  // The trigonometric bound 5e18 is the last argument SIN, COS, SEC, CSC and
  // COT take; TAN stops just below it.
  const Real bound = 5e18L;
  // Near 5e18 neighbouring long doubles are 0.5 apart but doubles 1024 apart, so the argument must
  // stay long double all the way.
  const Real above = std::nextafter(bound, INFINITY);
  const Real below = std::nextafter(bound, 0.0L);
  struct Case {
    const char* text;
    Real x;
    bool defined;
  } cases[] = {
      {"SIN(X)", bound, true},   {"SIN(X)", -bound, true}, {"SIN(X)", above, false},
      {"SIN(X)", -above, false}, {"COS(X)", bound, true},  {"COS(X)", above, false},
      {"TAN(X)", bound, false},  {"TAN(X)", below, true},  {"TAN(X)", -bound, false},
      {"SEC(X)", above, false},  {"CSC(X)", above, false}, {"COT(X)", above, false},
  };
  FuncLang lang;
  for (const Case& c : cases) {
    ASSERT_EQ(lang.Compile(c.text), 0);
    ExprTreePtr tree(lang.TakeTree());
    Real v = 0;
    EXPECT_EQ(lang.EvalAt(tree.get(), 'X', c.x, &v), c.defined)
        << c.text << " at " << static_cast<double>(c.x);
  }
  // Zero to a fractional power goes by the logarithm floor -5000, so
  // 0^0.5 is e^-2500 and 0^-0.5 is e^2500, not 0 and undefined; a whole
  // negative power of zero divides by zero.
  const struct {
    const char* text;
    bool defined;
    Real value;
  } powers[] = {
      {"0^0.5", true, std::exp(-2500.0L)},
      {"0^-0.5", true, std::exp(2500.0L)},
      {"0^2", true, 0},
      {"0^-2", false, 0},
      {"0^2.5", true, 0},
      {"0^-2.5", false, 0},
  };
  // For 0^2.5 the exponent is 2.5 times -5000 = -12500, small enough to give 0; for 0^-2.5 it is
  // +12500, beyond what the exponential accepts.
  for (const auto& p : powers) {
    Real v = -1;
    EXPECT_EQ(lang.EvalText(p.text, &v) == 0, p.defined) << p.text;
    // Compared in long double because e^2500 exceeds the double range. Where the expected value is
    // 0 the allowance is 0 too, so undefined powers must write exactly 0.
    EXPECT_LE(std::fabs(v - p.value), 1e-15L * std::fabs(p.value)) << p.text;
  }
}

}  // namespace
