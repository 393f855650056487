// Simplification must never change a value: every one-argument function,
// its reciprocal and its powers give the same value with the simplifier on
// and off, at many points, wherever the plain tree has a value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/random.h"
#include "interp/funclang.h"
#include "interp/tokens.h"

namespace {

struct Evaluated {
  bool defined = false;
  Real value = 0;
};

std::vector<Evaluated> ValuesAt(const std::string& text, bool simplify,
                                const std::vector<Real>& xs) {
  FuncLang lang;
  lang.SimplifyOn = simplify;
  std::vector<Evaluated> out;
  if (lang.Compile(text) != 0) return out;
  ExprTreePtr tree(lang.TakeTree());
  for (const Real x : xs) {
    Evaluated e;
    e.defined = lang.EvalAt(tree.get(), 'X', x, &e.value);
    out.push_back(e);
  }
  return out;
}

TEST(LangSimplify, OnAndOffGiveTheSameValues) {
  std::vector<Real> xs;
  for (int i = -60; i <= 60; ++i) xs.push_back(i * 0.0731L);
  for (const Real x : {-1.0L, 1.0L, 0.5L, 2.0L, 3.0L, 1e-9L, -1e-9L, 7.5L, -12.25L, 40.0L})
    xs.push_back(x);
  const TokenClasses& k = LangTokenClasses();
  // Reciprocals are rewritten as the paired function, whole-number powers
  // as repeated products, so each form is tried with numerators and
  // exponents of both signs.
  const char* forms[] = {"F(X)",     "1/F(X)",    "-2.5/F(X)", "X/F(X)",         "1/(F(X))",
                         "F(X)^2",   "F(X)^3",    "F(X)^-2",   "F(X)^0",         "F(X)^0.5",
                         "2^F(X)",   "1^F(X)",    "F(X)^1",    "1/F(X)^2",       "(1/F(X))^3",
                         "3/F(2*X)", "F(X)*F(X)", "F(1/X)",    "1/F(X)+1/F(X+1)"};
  int compared = 0;
  for (int i = 0; i < kFunctionCount; ++i) {
    const FunctionEntry& f = FunctionTable()[i];
    if (f.name[0] < 'A' || !k.oneArgument[f.token & 0xFF] || f.token == tok::RAND ||
        f.token == tok::CHI)  // random, and a macro of three arguments
      continue;
    for (const char* form : forms) {
      std::string text = form;
      const std::string name = f.name;
      for (std::size_t at = 0; (at = text.find("F(", at)) != std::string::npos; at += name.size())
        text.replace(at, 1, name);
      SeedRandom(7);
      const auto plain = ValuesAt(text, false, xs);
      const auto simple = ValuesAt(text, true, xs);
      ASSERT_EQ(plain.size(), xs.size()) << text;
      ASSERT_EQ(simple.size(), xs.size()) << text;
      for (std::size_t j = 0; j < xs.size(); ++j) {
        if (!plain[j].defined) continue;  // simplifying may define a point, never lose one
        ++compared;
        // CSCH and COTH are undefined within the tolerance of 0, where 1/SINH
        // and 1/TANH still have values: a reciprocal rewritten there keeps
        // the gap the plot of the reciprocal function shows.
        const bool hyperbolicGap =
            (f.token == tok::SINH || f.token == tok::TANH) && std::fabs(xs[j]) < 0.01L;
        EXPECT_TRUE(simple[j].defined || hyperbolicGap)
            << text << " at " << static_cast<double>(xs[j]);
        if (!simple[j].defined) continue;
        const Real a = plain[j].value, b = simple[j].value;
        EXPECT_LE(std::fabs(a - b), 1e-15L * std::fmax(1.0L, std::fabs(a)))
            << text << " at " << static_cast<double>(xs[j]) << ": " << static_cast<double>(a)
            << " vs " << static_cast<double>(b);
      }
    }
  }
  EXPECT_GT(compared, 20000);
}

// Compiling never hangs: the simplifier's trial runs and its folding of
// constant loops stop after a budget of work. A loop that outruns it stays a
// loop for run time, where the stop poll ends it; a short one still folds.
TEST(LangSimplify, LongLoopsStayForRunTime) {
  FuncLang lang;
  int polls = 0;
  lang.SetStopPoll(
      [](void* context) {
        ++*static_cast<int*>(context);
        return false;
      },
      &polls);
  const struct {
    const char* text;
    TokenCode root;
  } cases[] = {
      {"SUM(99999999,SUM(99999999,N))", tok::SUM},  // 10^8 steps (the loops share N)
      {"SUM(2000000000,2)", tok::SUM},              // folding runs 2·10^9
      {"ITER(2000000000,X+1)+X", '+'},
      {"PROD(2000000000,1)*X", '*'},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(lang.Compile(c.text), 0) << c.text;
    ExprTreePtr tree(lang.TakeTree());
    EXPECT_EQ(tree->token, c.root) << c.text;
    // Stopped at run time by the poll, as the stop key does.
    LangProgram program = lang.MakeProgram(tree.get());
    int stopAfter = 0;
    lang.SetStopPoll([](void* context) { return ++*static_cast<int*>(context) > 3; }, &stopAfter);
    Real v = 0;
    EXPECT_FALSE(lang.EvalAt(program, 'X', 1, &v)) << c.text;
    EXPECT_TRUE(lang.Stopped()) << c.text;
    EXPECT_EQ(stopAfter, 4) << c.text;
    lang.SetStopPoll(nullptr, nullptr);
  }
  // Short constant loops fold as before.
  ASSERT_EQ(lang.Compile("SUM(1000,2)+X"), 0);
  ExprTreePtr tree(lang.TakeTree());
  ASSERT_EQ(tree->token, '+');
  ASSERT_EQ(tree->first->token, tok::Number);
  EXPECT_EQ(tree->first->value, 2000);
}

}  // namespace
