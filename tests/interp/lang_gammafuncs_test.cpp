/*
 * Checks the gamma family, the density, sine and cosine against a table of reference values, then
 * the status codes of FuncLang::LogGamma and the integer rounding helpers. LoadReference turns
 * each table line into a Row, which the first test passes to LogGamma directly or rebuilds as a
 * formula for EvalText. Arguments stay text until then, so the evaluator parses the table's own
 * digits.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "interp/funclang.h"
#include "interp/gammafuncs.h"

namespace {

struct Row {
  std::string kind;
  std::vector<std::string> args;
  long double value;
};

// Reference values made by tests/fixtures/lang/make_gammafuncs.py (mpmath).
std::vector<Row> LoadReference() {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/lang/gammafuncs.tsv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string f; std::getline(fields, f, '\t');) parts.push_back(f);
    Row r;
    r.kind = parts.front();
    // Everything between the first field and the last is an argument; a line needs at least three
    // fields, since the test reads args[0].
    r.args.assign(parts.begin() + 1, parts.end() - 1);
    r.value = std::strtold(parts.back().c_str(), nullptr);
    rows.push_back(r);
  }
  return rows;
}

// Relative for references above 1 in size, absolute below, so a reference of 0 causes no division
// by zero.
long double RelativeError(long double got, long double want) {
  return std::fabs(got - want) / std::fmax(1.0L, std::fabs(want));
}

TEST(LangSpecial, AgreesWithReferenceValues) {
  const std::vector<Row> rows = LoadReference();
  // Also catches a table that could not be opened, which loads as no rows.
  ASSERT_GT(rows.size(), 50u);
  FuncLang lang;
  // The gamma routine is a short continued fraction: good to about 1e-13;
  // the products and the density are exact to a few units of the last place.
  const struct {
    const char* kind;
    long double tolerance;
  } kTolerance[] = {{"lgamma", 1e-13L}, {"gamma", 1e-13L}, {"fact", 1e-18L}, {"binom", 1e-17L},
                    {"gauss", 1e-18L},  {"sin", 1e-18L},   {"cos", 1e-18L}};
  for (const Row& r : rows) {
    // Stays 0 for a kind without an entry, which the assertion below rejects.
    long double tolerance = 0;
    for (const auto& t : kTolerance) {
      if (r.kind == t.kind) tolerance = t.tolerance;
    }
    ASSERT_GT(tolerance, 0) << r.kind;
    // Sine and cosine also carry the rounding of their typed argument.
    if (r.kind == "sin" || r.kind == "cos")
      tolerance *= 1 + std::fabs(std::strtold(r.args[0].c_str(), nullptr));
    long double got = 0;
    if (r.kind == "lgamma") {  // also outside what a typed text can say (1e-10, 1e6)
      got = LogGamma(std::strtold(r.args[0].c_str(), nullptr));
    } else {
      // Kind binom with arguments 5 and 2 becomes BINOM(5,2).
      std::string text = r.kind;
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      text += "(";
      text += r.args[0];
      if (r.args.size() > 1) text += "," + r.args[1];
      text += ")";
      ASSERT_EQ(lang.EvalText(text.c_str(), &got), 0) << text;
    }
    EXPECT_LE(RelativeError(got, r.value), tolerance)
        << r.kind << " " << r.args[0] << " got " << static_cast<double>(got);
  }
}

TEST(LangSpecial, LogGammaStatus) {
  const struct {
    long double x;
    int status;
  } cases[] = {{0, 2}, {-1, 2}, {1e-14L, 2}, {1e-13L, 0}, {860, 0}, {860.5L, 1}, {NAN, 2}};
  for (const auto& c : cases) {
    // Markers to show what was written: status 2 leaves both outputs alone, status 1 leaves at
    // least g.
    long double g = -7, lg = -7;
    int status = -1;
    FuncLang::LogGamma(c.x, &g, &lg, &status);
    EXPECT_EQ(status, c.status) << static_cast<double>(c.x);
    if (c.status == 2) {
      EXPECT_EQ(g, -7);
      EXPECT_EQ(lg, -7);
    }
    if (c.status == 1) {
      EXPECT_EQ(g, -7);
    }
  }
  EXPECT_TRUE(std::isnan(LogGamma(-3)));
}

TEST(LangSpecial, Rounding) {
  // Halves go towards zero, so 2.5 gives 2 while 0.51 gives 1. Values too large for an int stop at
  // 2147483647 with their sign, and NaN gives 0.
  const struct {
    long double x;
    int n;
  } cases[] = {{0.5L, 0},   {0.51L, 1},         {-1.5L, -1},          {2.5L, 2},
               {-2.5L, -2}, {3e9L, 2147483647}, {-3e9L, -2147483647}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundToIntLang(c.x), c.n) << static_cast<double>(c.x);
  // Against the library's truncation, near integers and half-integers of
  // every size the loops and guards use.
  std::mt19937_64 gen(7);
  for (int i = 0; i < 200000; ++i) {
    // Picks the size first: whole is below 2^bits, so small numbers come up as often as large
    // ones.
    const int bits = int(gen() % 62);
    const long double whole = std::ldexp(static_cast<long double>(gen() >> 2), bits - 62);
    const long double nudge[] = {0, 0.5L, -0.5L, 1e-12L, -1e-12L, 0.5L + 1e-12L};
    long double x = std::trunc(whole) + nudge[gen() % 6];
    if (gen() % 2) x = -x;
    ASSERT_EQ(TruncSmall(x), std::trunc(x)) << static_cast<double>(x);
    // Beyond this RoundToIntLang saturates, and the cast of t to int would overflow.
    if (std::fabs(x) <= 2147483647.0L) {
      const long double t =
          std::trunc(std::fabs(x)) + (std::fabs(x) - std::trunc(std::fabs(x)) > 0.5L);
      ASSERT_EQ(RoundToIntLang(x), (x >= 0 ? 1 : -1) * static_cast<int>(t))
          << static_cast<double>(x);
    }
  }
}

}  // namespace
