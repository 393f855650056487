// The table-driven exponential and logarithm against mpmath over their
// whole range (tests/fixtures/num/make_fastmath_ref.py), in units of the
// last place of the extended format.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "interp/fastmath.h"
#include "interp/ulps.h"

namespace {

TEST(NumFastMath, WithinOneUlpOverTheWholeRange) {
  int rows = 0;
  double worstExp = 0, worstLog = 0;
  for (const ReferenceRow& r :
       ReadReferenceRows(std::string(MORVANTA_FIXTURES) + "/num/fastmath_ref.tsv")) {
    const bool isExp = r.kind == "exp";
    const Real got = isExp ? FastExp(r.input) : FastLog(r.input);
    const double u = Ulps(got, r.want);
    (isExp ? worstExp : worstLog) = std::fmax(isExp ? worstExp : worstLog, u);
    EXPECT_LE(u, 1.0) << r.line << "  got " << std::hexfloat << static_cast<double>(got);
    ++rows;
  }
  ASSERT_GT(rows, 4000);
  std::printf("worst: exp %.3f ulp, log %.3f ulp\n", worstExp, worstLog);
}

TEST(NumFastMath, SpecialValues) {
  EXPECT_EQ(FastExp(0), 1);
  EXPECT_EQ(FastExp(-INFINITY), 0);
  EXPECT_EQ(FastExp(INFINITY), INFINITY);
  EXPECT_EQ(FastExp(11357), INFINITY);
  EXPECT_EQ(FastExp(-11400), 0);
  EXPECT_TRUE(std::isnan(FastExp(NAN)));
  EXPECT_EQ(FastLog(1), 0);
  EXPECT_EQ(FastLog(0), -INFINITY);
  EXPECT_EQ(FastLog(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(FastLog(-1)));
  EXPECT_TRUE(std::isnan(FastLog(NAN)));
  // Exact powers of two: e·ln 2 to the last place.
  for (int e : {-16445, -16382, -1, 1, 64, 16383})
    EXPECT_LE(Ulps(FastLog(std::ldexp(1.0L, e)), e * 0.6931471805599453094172321214581765681L), 1.0)
        << e;
}

}  // namespace
