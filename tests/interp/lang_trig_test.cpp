// The extended sine and cosine against mpmath (tests/fixtures/lang/
// make_trig_ref.py), in units of the last place: every quadrant, arguments
// next to multiples of π/2, half-way between and next to the table's steps
// of π/256, tiny ones, and the library's range beyond the reduction limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "interp/fasttrig.h"
#include "interp/ulps.h"

namespace {

TEST(LangTrig, WithinOneUlpOverTheLanguagesRange) {
  int rows = 0;
  double worstSin = 0, worstCos = 0;
  for (const ReferenceRow& r :
       ReadReferenceRows(std::string(MORVANTA_FIXTURES) + "/lang/trig_ref.tsv")) {
    const bool isSin = r.kind == "sin";
    const Real got = isSin ? FastSin(r.input) : FastCos(r.input);
    const double u = Ulps(got, r.want);
    double& worst = isSin ? worstSin : worstCos;
    worst = std::fmax(worst, u);
    EXPECT_LE(u, 1.0) << r.line << "  got " << std::hexfloat << static_cast<double>(got);
    ++rows;
  }
  ASSERT_GT(rows, 8000);
  std::printf("worst: sin %.3f ulp, cos %.3f ulp\n", worstSin, worstCos);
}

TEST(LangTrig, SpecialValues) {
  EXPECT_EQ(FastSin(0), 0);
  EXPECT_TRUE(std::signbit(FastSin(-0.0L)));
  EXPECT_EQ(FastCos(0), 1);
  EXPECT_EQ(FastSin(1e-4000L), 1e-4000L);
  for (const Real bad :
       {static_cast<Real>(INFINITY), -static_cast<Real>(INFINITY), static_cast<Real>(NAN)}) {
    EXPECT_TRUE(std::isnan(FastSin(bad)));
    EXPECT_TRUE(std::isnan(FastCos(bad)));
  }
  // Odd and even, bit for bit, on both sides of the reduction limit.
  for (const Real x : {0.0123L, 0.5L, 1.5708L, 2.0L, 1e5L + 0.25L, 999999.5L, 1e6L, 3e6L}) {
    EXPECT_EQ(FastSin(-x), -FastSin(x)) << static_cast<double>(x);
    EXPECT_EQ(FastCos(-x), FastCos(x)) << static_cast<double>(x);
  }
}

}  // namespace
