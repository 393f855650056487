/*
 * Compiles short formulas and checks three things: the code returned, the shape of the simplified
 * tree and the values it gives. Two helpers carry most of the work: one compiles a text and takes
 * ownership of the tree, the other evaluates that tree at a given X. Variables set on the compiler
 * object before evaluation feed into the results, so the tests build their own object instead of
 * sharing one. Code 0 means success, and a failed compilation must leave no tree to take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/mathconst.h"
#include "interp/funclang.h"

namespace {

// Compiles text and returns the code; the tree, if any, goes to *tree.
int CompileInto(FuncLang& lang, const std::string& text, ExprTreePtr* tree) {
  const int code = lang.Compile(text.c_str());
  // The tree is taken after a failure as well, which leaves *tree null; reset also frees the tree
  // of the previous case, so one pointer can serve a whole table.
  tree->reset(lang.TakeTree());
  return code;
}

Real ValueAt(FuncLang& lang, const char* text, Real x) {
  ExprTreePtr tree;
  EXPECT_EQ(CompileInto(lang, text, &tree), 0) << text;
  // A value no case expects, so an evaluation that fails to store its result is noticed.
  Real v = -999;
  EXPECT_TRUE(lang.EvalAt(tree.get(), 'X', x, &v)) << text << " at " << static_cast<double>(x);
  return v;
}

TEST(LangCompile, MessageCodes) {
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {"", 9},           {"   ", 9},          {"2*", 6},       {"(1+2", 108},    {"1+2)", 108},
      {")(", 108},       {"POW(1,2,3)", 101}, {"MAX(2)", 6},   {"SIN(1,2)", 1},  {"1,2", 1},
      {"2#3", 1},        {"5!", 1},           {"[-1]", 6},     {"{-1}", 6},      {"SIN", 6},
      {"()", 6},         {"2**3", 6},         {"CHI(0,1)", 1}, {"CHI(0,1,X", 1}, {"&(2)", 1},
      {"JOINX(X,1)", 6}, {"JOINX(X|1)", 6},   {"X@", 1},       {"SIN X", 0},     {"+", 6},
  };
  FuncLang lang;
  for (const auto& c : cases) {
    ExprTreePtr tree;
    EXPECT_EQ(CompileInto(lang, c.text, &tree), c.code) << '"' << c.text << '"';
    // The two must agree in both directions: an error with a tree is as wrong as a success without
    // one.
    EXPECT_EQ(c.code != 0, tree == nullptr) << c.text;
  }
}

TEST(LangCompile, GrammarValues) {
  FuncLang lang;
  lang.Values['P' - 64] = 2;
  lang.Values['I' - 64] = 5;
  const struct {
    const char* text;
    Real x;
    Real value;
  } cases[] = {
      {"2X", 3, 6},
      {"2(X+1)", 3, 8},
      {"(X)(X)", 3, 9},
      {"(X)", 3, 3},
      {"((2))", 0, 2},
      {"PIX", 3, 30},  // P·I·X
      {"XPI", 2, 2 * 3.141592653589793238462643383279502884L},
      {"-X^2", 3, -9},
      {"2^-1", 0, 0.5},
      {"2^3^2", 0, 512},
      {"--X", 3, 3},
      {"2--3", 0, 5},
      {"1E5", 0, 5 * 2.718281828459045235360287471352662498L},
      {"[1+{2}]*3", 0, 9},
      {"(-1)", 0, -1},
      {"x sin(x)", 1, std::sin(1.0L)},
      {"X²", 3, 9},
      {"X\xB2", 3, 9},
      {"X\xFD", 3, 9},       // the older code of the same character
      {"X\xFD\xB2", 2, 16},  // X^2^2, right-associative: X^4
      {"1.2.3", 0, 1.2L},
      {".5X", 4, 2},
      {"SQ(X)", 4, 16},
      {"ATN(1)*4", 0, 3.141592653589793238462643383279502884L},
      {"SQR(X)+SQRT(X)", 4, 4},
      {"RND(0)+RANDOM(0)", 0, 0},
      {"PINF", 0, Exp42},
      {"NINF", 0, -Exp42},
      {"PHI", 0, 1.618033988749894848204586834365638118L},
      {"MAX(1,X,3)+MIN(4,X,2)", 7, 9},
      {"CHI(0,1,X)", 0.5, 1},
      {"CHI(0,1,X)", 1.5, 0},
      {"CHI(0,1,X)", -0.5, 0},
      {"JOINX(X|1, 2*X)", 0.5, 0.5},
      {"JOINX(X|1, 2*X)", 2, 4},
      {"JOINX(X|0,-X)", 1, -1},
      {"JOINX(X|1, X+10 | 2, X+100)", 1.5, 11.5},
      {"JOINX(X|1, X+10 | 2, X+100)", 3, 103},
      {"POW(2,X)", 3, 9},
      {"ITER(0,X^2)", 5, 5},
      {"1/TAN(X)", 1, std::cos(1.0L) / std::sin(1.0L)},
  };
  for (const auto& c : cases) {
    const Real v = ValueAt(lang, c.text, c.x);
    // The tolerance is relative for values above 1 and stays at 1e-15 below that, so an expected 0
    // can still be compared.
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value),
                1e-15 * std::fmax(1.0, std::fabs(double(c.value))))
        << c.text;
  }
}

TEST(LangCompile, SimplifierShapes) {
  FuncLang lang;
  ExprTreePtr tree;
  ASSERT_EQ(CompileInto(lang, "1*X+0", &tree), 0);
  // The factor 1 and the added 0 both vanish, leaving a lone variable node without operands.
  EXPECT_EQ(tree->token, 'X');
  EXPECT_EQ(tree->first, nullptr);

  ASSERT_EQ(CompileInto(lang, "X^2", &tree), 0);
  ASSERT_EQ(tree->token, tok::POW);
  // A power keeps its exponent in first and its base in second, the reverse of the written order.
  EXPECT_EQ(tree->first->token, tok::Number);
  EXPECT_EQ(tree->first->value, 2);
  EXPECT_EQ(tree->second->token, 'X');

  ASSERT_EQ(CompileInto(lang, "2*3+X", &tree), 0);
  ASSERT_EQ(tree->token, tok::Add);
  EXPECT_EQ(tree->first->token, tok::Number);
  // 2*3 is folded into one constant although the whole sum still depends on X.
  EXPECT_EQ(tree->first->value, 6);

  ASSERT_EQ(CompileInto(lang, "1/TAN(X)", &tree), 0);
  EXPECT_EQ(tree->token, tok::COT);

  // Undefined at every test point: compiled but left as written.
  ASSERT_EQ(CompileInto(lang, "LN(X-100)", &tree), 0);
  EXPECT_EQ(tree->token, tok::LN);
  // A function of one argument keeps it in second, as LN does here.
  ASSERT_EQ(tree->second->token, tok::Sub);
  EXPECT_EQ(tree->second->second->value, 100);
}

// The simplifier's test evaluation never reaches the body of a SUM with a
// zero count; folding must not freeze the body's unevaluated values.
TEST(LangCompile, FoldingUsesOnlyComputedValues) {
  FuncLang lang;
  ExprTreePtr tree;
  // The sum runs over N from 1 to K: 1/2 + 1/4 + 1/8 = 0.875 for K = 3, and 1 - 2^-K in general.
  // Such values are exact in binary, so they are compared without a tolerance.
  ASSERT_EQ(CompileInto(lang, "SUM(K,(1/2)^N)", &tree), 0);
  const struct {
    Real k, sum;
  } cases[] = {{0, 0}, {1, 0.5L}, {3, 0.875L}, {10, 1 - std::ldexp(1.0L, -10)}};
  for (const auto& c : cases) {
    Real v = -1;
    ASSERT_TRUE(lang.EvalAt(tree.get(), 'K', c.k, &v));
    EXPECT_EQ(v, c.sum) << static_cast<double>(c.k);
  }
  ASSERT_EQ(CompileInto(lang, "PROD(K,2*3)+SUM(K,FACT(3))", &tree), 0);
  Real v = -1;
  ASSERT_TRUE(lang.EvalAt(tree.get(), 'K', 2, &v));
  // With K = 2 the product is 6 · 6 and the sum 3! + 3!, although both bodies are constants.
  EXPECT_EQ(v, 36 + 12);
}

TEST(LangCompile, OversizedTextsAreRefused) {
  FuncLang lang;
  ExprTreePtr tree;
  // A '*' between the letters nearly doubles a text: 2400 of them become 4799 characters, 2600
  // become 5199.
  const struct {
    std::string text;
    int code;
  } cases[] = {
      {std::string(4998, '1'), 1},                    // a number longer than 49 digits
      {std::string(49, '7'), 0},                      // the longest number
      {"1+" + std::string(2400, 'X'), 0},             // X*X*...*X fits the buffer...
      {std::string(2600, 'X'), 1},                    // ...but not once each letter gets its '*'
      {std::string(5000, '1'), 1},                    // beyond the working buffer
      {"1" + std::string(20000, ' '), 0},             // blanks do not count
      {"CHI(0,1," + std::string(120, 'X') + ")", 1},  // expansion beyond 400 characters
      {"CHI(0,1," + std::string(60, 'X') + ")", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompileInto(lang, c.text, &tree), c.code) << c.text.size();
  }
}

TEST(LangCompile, PreviousTreeIsKeptByEvalText) {
  FuncLang lang;
  ASSERT_EQ(lang.Compile("X+1"), 0);
  // A borrowed pointer, kept only to compare: the compiler still owns the tree until TakeTree
  // below.
  ExprNode* kept = lang.Tree;
  Real v = 0;
  EXPECT_EQ(lang.EvalText("2*3", &v), 0);
  EXPECT_EQ(v, 6);
  // A failing text returns its code, and the earlier tree must survive that too.
  EXPECT_EQ(lang.EvalText("2*", &v), 6);
  EXPECT_EQ(lang.Tree, kept);
  // Takes the tree over so that it is freed at the end of the test.
  ExprTreePtr owned(lang.TakeTree());
}

TEST(LangCompile, NumbersIgnoreTheLocale) {
  // The conversion reads '.' whatever the user's locale says.
  FuncLang lang;
  Real v = 0;
  // A conversion expecting a decimal comma would stop at the point and give 3. 3.25 is exact in
  // binary, so equality is a fair check.
  ASSERT_EQ(lang.EvalText("3.25", &v), 0);
  EXPECT_EQ(v, 3.25L);
}

}  // namespace
