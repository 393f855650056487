// The extended upper normal tail, central area and inverse against mpmath
// over their whole range (tests/fixtures/num/make_normal_tail_ref.py), in
// units of the last place of the extended format, the subnormal far tail
// included.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/mathconst.h"
#include "interp/normaltail.h"
#include "interp/ulps.h"

namespace {

TEST(NumNormalTail, WithinFourUlpsOverTheWholeRange) {
  int rows = 0, subnormal = 0;
  double worstTail = 0, worstArea = 0;
  for (const ReferenceRow& r :
       ReadReferenceRows(std::string(MORVANTA_FIXTURES) + "/num/normal_tail_ref.tsv")) {
    if (r.kind == "inv") continue;
    const bool isTail = r.kind == "tail";
    const Real got = isTail ? NormalUpperTail(r.input) : NormalCentralArea(r.input);
    const double u = Ulps(got, r.want);
    (isTail ? worstTail : worstArea) = std::fmax(isTail ? worstTail : worstArea, u);
    EXPECT_LE(u, 4.0) << r.line << "  got " << static_cast<double>(got);
    // The central area is odd.
    if (!isTail) {
      EXPECT_EQ(NormalCentralArea(-r.input), -got) << r.line;
    }
    if (r.want != 0 && std::fabs(r.want) < LDBL_MIN) ++subnormal;
    ++rows;
  }
  ASSERT_GT(rows, 3000);
  EXPECT_GE(subnormal, 15);
  std::printf("worst: tail %.3f ulp, area %.3f ulp\n", worstTail, worstArea);
}

TEST(NumNormalTail, InverseWithinFourUlpsOverTheWholeRange) {
  int rows = 0, subnormal = 0;
  double worst = 0;
  for (const ReferenceRow& r :
       ReadReferenceRows(std::string(MORVANTA_FIXTURES) + "/num/normal_tail_ref.tsv")) {
    if (r.kind != "inv") continue;
    const double u = Ulps(NormalUpperInverse(r.input), r.want);
    worst = std::fmax(worst, u);
    EXPECT_LE(u, 4.0) << r.line;
    if (r.input < LDBL_MIN) ++subnormal;
    ++rows;
  }
  ASSERT_GT(rows, 1000);
  EXPECT_GE(subnormal, 15);
  std::printf("worst: inverse %.3f ulp\n", worst);
}

TEST(NumNormalTail, InverseEndsAndPieces) {
  EXPECT_EQ(NormalUpperInverse(0.5L), 0);
  for (Real p : {0.0L, -1.0L, 0.75L, 1.0L, static_cast<Real>(NAN), static_cast<Real>(INFINITY)})
    EXPECT_TRUE(std::isnan(NormalUpperInverse(p))) << double(p);
  // Where two fits meet, at the eighths of the octaves of p and then of
  // -ln p, they agree to the accuracy of either: a piece read from the
  // wrong place in the table would jump.
  auto joins = [](Real p) {
    if (!(p > 0)) return;  // the last edges lie past the smallest p
    const Real below = std::nextafter(p, 0.0L), above = std::nextafter(p, 1.0L);
    const Real z = NormalUpperInverse(p);
    const Real slope = std::sqrt(2 * Pi) * std::exp(z * z / 2);  // -dz/dp
    EXPECT_LE(Ulps(NormalUpperInverse(below), z + (p - below) * slope), 4.0) << double(p);
    EXPECT_LE(Ulps(NormalUpperInverse(above), z - (above - p) * slope), 4.0) << double(p);
  };
  for (int o = 2; o <= 17; ++o)
    for (int k = 0; k < 8; ++k) joins(std::ldexp(8.0L + k, -3 - o));
  for (int o = 2; o <= 13; ++o)
    for (int k = 0; k < 8; ++k) joins(std::exp(-std::ldexp(8.0L + k, o - 3)));
}

TEST(NumNormalTail, SpecialValues) {
  EXPECT_EQ(NormalUpperTail(0), 0.5L);
  EXPECT_EQ(NormalUpperTail(INFINITY), 0);
  EXPECT_EQ(NormalUpperTail(-INFINITY), 1);
  EXPECT_EQ(NormalUpperTail(1e4000L), 0);
  EXPECT_EQ(NormalUpperTail(-1e4000L), 1);
  EXPECT_TRUE(std::isnan(NormalUpperTail(NAN)));
  EXPECT_EQ(NormalCentralArea(0), 0);
  EXPECT_EQ(NormalCentralArea(INFINITY), 0.5L);
  EXPECT_EQ(NormalCentralArea(-INFINITY), -0.5L);
  EXPECT_TRUE(std::isnan(NormalCentralArea(NAN)));
  // Monotone across the ends of the pieces, where a fit could step.
  for (Real z = 0; z < 20; z += 1.0L / 16) {
    const Real below = std::nextafter(z, -INFINITY), above = std::nextafter(z, INFINITY);
    EXPECT_GE(NormalUpperTail(below), NormalUpperTail(z)) << double(z);
    EXPECT_GE(NormalUpperTail(z), NormalUpperTail(above)) << double(z);
  }
}

}  // namespace
