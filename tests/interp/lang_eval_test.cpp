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
  long double v = -12345;
  const int code = lang.EvalText(c.text, &v);
  if (c.defined) {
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
  };
  FuncLang lang;
  for (const Case& c : cases) Check(lang, c);
}

}  // namespace
