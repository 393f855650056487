// FACT and the integer powers run through rounding done in the registers
// and a power loop with fewer tests; both must give what the guarded forms
// give, value for value and guard for guard, on the edges of every guard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/mathconst.h"
#include "interp/funclang.h"
#include "interp/gammafuncs.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace lang_fastpath_test {

namespace {

bool SameBits(Real a, Real b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// The power as the language defined it, each product through the full guard.
bool Product(Real a, Real b, Real* out) {
  const Real bound = GrowthBound();
  if (!(std::fabs(a) <= bound) || !(std::fabs(b) <= bound)) return false;
  const Real r = a * b;
  if (!(std::fabs(r) <= bound)) return false;
  *out = std::fabs(r) < 1e-16L ? 0 : r;
  return true;
}
bool ReferencePower(Real x, int n, Real* out) {
  if (n < 0) {
    if (!(std::fabs(x) >= 1e-16L)) return false;
    const Real q = 1 / x;
    if (!(std::fabs(q) <= GrowthBound())) return false;
    x = std::fabs(q) < 1e-16L ? 0 : q;
  }
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  Real r = 1;
  while (m >= 1) {
    if ((m & 1) && !Product(r, x, &r)) return false;
    m /= 2;
    if (m >= 1 && !Product(x, x, &x)) return false;
  }
  *out = r;
  return true;
}

std::string Text(const char* f, Real x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, f, static_cast<double>(x));
  return buf;
}

TEST(LangFastPath, FactMatchesTheGuardedFactorial) {
  FuncLang lang;
  ExprTreePtr tree;
  ASSERT_EQ(lang.Compile("FACT(X)"), 0);
  tree.reset(lang.TakeTree());
  LangProgram program = lang.MakeProgram(tree.get());
  const Real xs[] = {
      0,        -0.0L,         0.4999L,       0.5L,     0.5005L, 1,         2.4995L,  2.4989L,
      2.5L,     2.5011L,       -2.5L,         -3.499L,  19.5L,   20,        20.4999L, 20.5011L,
      21,       -21,           32767,         32767.2L, 32768,   -32767.6L, 1e300L,   NAN,
      INFINITY, 7.0000000001L, 6.9999999999L, 0x1p-70L};
  for (const Real tol : {0.001L, 0.0001L, 0.0L, 0.6L}) {
    lang.Tolerance = tol;
    for (const Real x : xs) {
      Real want = -1, got = -2;
      const bool ok = GuardedFact(x, tol, &want);
      ASSERT_EQ(lang.EvalAt(program, 'X', x, &got), ok)
          << static_cast<double>(x) << " tol " << static_cast<double>(tol);
      if (ok) {
        EXPECT_TRUE(SameBits(got, want)) << static_cast<double>(x);
      }
    }
  }
}

TEST(LangFastPath, PowersMatchTheFullyGuardedLoop) {
  FuncLang lang;
  // X^N with N a variable takes the general power, POW(N,X) the integer
  // power, X^7 a fixed exponent: the three paths to the power loop.
  const char* const texts[] = {"X^N", "POW(N,X)", "X^7", "X^(-3)"};
  const Real xs[] = {0,     1e-17L, -1e-9L, 0.5L,  -0.999L, 1,   1.0000001L, -2,
                     3.25L, 1e6L,   -4e8L,  1e18L, 2e18L,   NAN, INFINITY,   -1e300L};
  const Real ns[] = {
      0,    1,     2,      3,    5,  7, 8, 20, 31, 64, -1, -2, -3, -7, 2.00000000000000001L,
      2.5L, -0.5L, 1e-17L, 4e9L, NAN};
  for (const char* text : texts) {
    ASSERT_EQ(lang.Compile(text), 0) << text;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (const Real n : ns) {
      for (const Real x : xs) {
        lang.Values['N' - 64] = n;
        lang.Values['X' - 64] = x;
        Real got = -1;
        const bool ok = lang.Run(program, &got);
        Real want = -2;
        bool wantOk;
        const Real e = std::strcmp(text, "X^7") == 0      ? 7
                       : std::strcmp(text, "X^(-3)") == 0 ? -3
                                                          : n;
        const int k = RoundToIntLang(e);
        if (std::fabs(e) <= 2147483647.0L && std::fabs(e - k) < 1e-16L) {
          wantOk = ReferencePower(x, k, &want) && std::isfinite(want);
        } else {
          continue;  // not an integer power: the general power, unchanged
        }
        const std::string where = std::string(text) + Text(" at X=%g", x) + Text(" N=%g", n);
        ASSERT_EQ(ok, wantOk) << where;
        if (ok) {
          EXPECT_TRUE(SameBits(got, want)) << where;
        }
        // The tree walk agrees as well.
        lang.Values['X' - 64] = x;
        ASSERT_EQ(lang.EvalTree(tree.get()), wantOk) << where;
      }
    }
  }
}

// Division by a power of two runs as a product with the exact reciprocal:
// the tree walk's guarded quotient decides, at the edges of its guards.
TEST(LangFastPath, DivisionByAPowerOfTwoKeepsTheQuotientsGuards) {
  FuncLang lang;
  lang.SimplifyOn = false;
  const Real bound = GrowthBound();
  const Real xs[] = {0,        1,        -3,        1e-16L,        2e-16L,   1.5e-16L,
                     bound,    -bound,   bound / 2, 2 * bound,     1e-4000L, NAN,
                     INFINITY, 1.1e-16L, 0.75L,     bound * 0.75L, 5e-17L,   -2.2e-16L};
  for (const char* text : {"X/2", "X/0.5", "X/(0-4)", "X/1024", "X/0.0000152587890625",
                           "X/(2^(0-52))", "X/(2^60)", "X/3", "X/2^(0-60)"}) {
    ASSERT_EQ(lang.Compile(text), 0) << text;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (const Real x : xs) {
      lang.Values['X' - 64] = x;
      const bool treeOk = lang.EvalTree(tree.get());
      Real got = -1;
      const std::string where = std::string(text) + Text(" at X=%g", x);
      ASSERT_EQ(lang.Run(program, &got), treeOk) << where;
      if (treeOk) {
        EXPECT_TRUE(SameBits(got, tree->value)) << where;
      }
      // A divisor below the quotient's guard (2^-60 < 1e-16) is undefined
      // for every X, whatever the rewrite of powers of two.
      if (std::strcmp(text, "X/2^(0-60)") == 0) {
        EXPECT_FALSE(treeOk) << where;
      }
    }
  }
}

// A constant switch point travels in the JOIN operation instead of on the
// stack; the pieces, the jump guard and the order of effects stay the tree's.
TEST(LangFastPath, JoinWithAConstantSwitchPoint) {
  FuncLang lang;
  const char* const texts[] = {"JOINX(X|1,2*X)", "JOINX(SUM(2,N)|1,N)", "JOINT(X|(0-2),T)",
                               "JOINX(JOINX(X|1,2)|3,X)", "JOINU(X|PI,SUM(3,X))",
                               // a variable first operand, read before a second that sets it
                               "JOINX(N|1,N+1)", "JOINX(N|1,SUM(2,N))"};
  const Real xs[] = {0.5L, 0.9995L, 1, 1.0005L, 1.0011L, 2.999L, 3.0011L, -2.0005L, -1.9L, 4};
  for (const char* text : texts) {
    ASSERT_EQ(lang.Compile(text), 0) << text;
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (const Real x : xs) {
      for (const Real t : {-3.0L, -2.0L, 0.0L}) {
        const std::string where = std::string(text) + Text(" at X=%g", x) + Text(" T=%g", t);
        lang.Values['X' - 64] = lang.Values['U' - 64] = x;
        lang.Values['T' - 64] = t;
        lang.Values['N' - 64] = 7;
        const bool treeOk = lang.EvalTree(tree.get());
        const Real treeN = lang.Values['N' - 64];
        lang.Values['X' - 64] = lang.Values['U' - 64] = x;
        lang.Values['T' - 64] = t;
        lang.Values['N' - 64] = 7;
        Real got = -1;
        ASSERT_EQ(lang.Run(program, &got), treeOk) << where;
        EXPECT_EQ(lang.Values['N' - 64], treeN) << where;
        if (treeOk) {
          EXPECT_TRUE(SameBits(got, tree->value)) << where;
        }
      }
    }
  }
}

}  // namespace

namespace {

// The formula at X = arg gives the library's value to the last bit, in the
// program and in the tree walk.
void ExpectLibraryBits(FuncLang& lang, LangProgram& program, ExprNode* tree,
                       const char* text, Real arg, Real want) {
  Real got = 0;
  if (!lang.EvalAt(program, 'X', arg, &got)) {
    ADD_FAILURE() << text << " " << Text("%.20g", arg);
    return;
  }
  EXPECT_TRUE(SameBits(got, want)) << text << " " << Text("%.20g", arg);
  ASSERT_TRUE(lang.EvalAt(tree, 'X', arg, &got)) << text;
  EXPECT_TRUE(SameBits(got, want)) << text << " tree " << Text("%.20g", arg);
}

// LN, LOG and ARCTAN run the library's x87 instructions in place: each
// value must be, to the last bit, the C library's long double one, in the
// program and in the tree walk, on both sides of the switch between the two
// logarithm instructions (0.29 from 1), at the ends of the range and over
// a sweep of every binade the language reaches.
TEST(LangFastPath, LogarithmsAndArcTangentAreTheLibrarys) {
  std::vector<Real> xs = {1,
                          0.71L,
                          0.7099999999999999999L,
                          0.7100000000000000001L,
                          1.29L,
                          1.2899999999999999999L,
                          1.2900000000000000001L,
                          std::nextafter(1.0L, 2.0L),
                          std::nextafter(1.0L, 0.0L),
                          0.5L,
                          2,
                          10,
                          1e-16L,
                          1e-300L,
                          1e-4000L,
                          1e4000L,
                          0x1.fffffffffffffffep16383L};
  // Arguments that spread their bits over the mantissa, in every tenth
  // binade.
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 4000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const Real m = 1 + static_cast<Real>(state >> 1) * 0x1p-63L;
    xs.push_back(std::ldexp(m, (i % 1600) * 10 - 8000));
    xs.push_back(m);
    xs.push_back(m - 0.5L);
  }
  struct Function {
    const char* text;
    Real (*library)(Real);
  } const functions[] = {
      {"LN(X)", [](Real x) { return std::log(x); }},
      {"LOG(X)", [](Real x) { return std::log10(x); }},
      {"ARCTAN(X)", [](Real x) { return std::atan(x); }},
  };
  FuncLang lang;
  for (const Function& f : functions) {
    ASSERT_EQ(lang.Compile(f.text), 0);
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    const bool arctan = f.text[0] == 'A';
    for (const Real x : xs)
      for (const Real s : {Real(1), Real(-1)}) {
        // The logarithms refuse what is below the language's tolerance.
        if (!arctan && (s < 0 || x < 1e-15L)) continue;
        const Real arg = s * x;
        const Real want = f.library(arg);
        ExpectLibraryBits(lang, program, tree.get(), f.text, arg, want);
      }
  }
}

// EXP runs the C library's long double exponential step for step in place;
// GAUSS and the fractional powers take it too. Each must be, to the last
// bit, what the library's exponential gives: at 0 and at the edge below
// which the library returns 1 + x, where x·log2(e) lies half-way between
// integers, next to the language's bound of 5000, and over a sweep of the
// binades and of the usual range.
TEST(LangFastPath, ExponentialIsTheLibrarys) {
  std::vector<Real> xs = {0,
                          0x1p-67L,
                          std::nextafter(0x1p-67L, 0.0L),
                          0x1p-66L,
                          1e-30L,
                          0.5L,
                          1,
                          0.34657359027997265471L,  // ln(2)/2: n from 0 to 1
                          1.03972077083991796413L,  // 3·ln(2)/2
                          20,
                          700,
                          4999.999L,
                          std::nextafter(5000.0L, 0.0L)};
  std::uint64_t state = 0x2545f4914f6cdd1du;
  for (int i = 0; i < 6000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const Real m = 1 + static_cast<Real>(state >> 1) * 0x1p-63L;
    xs.push_back(std::ldexp(m, i % 82 - 70));  // 2^-70 up to 2^12
    xs.push_back(static_cast<Real>(i) / 1000 + std::ldexp(m, -40));
  }
  struct Function {
    const char* text;
    Real (*library)(Real);
    Real bound;  // the language's: larger arguments are refused or give 0
  } const functions[] = {
      {"EXP(X)", [](Real x) { return std::exp(x); }, 5000},
      {"GAUSS(X)", [](Real x) { return std::exp(-x * x / 2) * InvSqrtTwoPi; }, 10},
      {"2.5^X", [](Real x) { return std::exp(x * std::log(2.5L)); }, 5000},
  };
  FuncLang lang;
  for (const Function& f : functions) {
    ASSERT_EQ(lang.Compile(f.text), 0);
    ExprTreePtr tree(lang.TakeTree());
    LangProgram program = lang.MakeProgram(tree.get());
    for (const Real x : xs)
      for (const Real s : {Real(1), Real(-1)}) {
        const Real arg = s * x;
        if (!(std::fabs(arg) < f.bound)) continue;
        // The power's integer exponents take the product loop instead.
        if (f.text[0] == '2' && std::fabs(arg - std::nearbyint(arg)) < 1e-15L) continue;
        const Real want = f.library(arg);
        ExpectLibraryBits(lang, program, tree.get(), f.text, arg, want);
      }
  }
}

}  // namespace

}  // namespace lang_fastpath_test
