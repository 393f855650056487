// The confidence-interval demonstration's numbers: the inputs' checks, the
// half-width against R's qnorm, and the coverage of simulated intervals by
// a binomial test at fixed seeds (tests/fixtures/inference/
// cidemo_reference.R).
#include "inference/cidemo.h"

#include <gtest/gtest.h>

#include "core/random.h"
#include "interp/funclang.h"

TEST(CIDemo, InputsAreCheckedInOrder) {
  const struct {
    Real level;
    long long n, k;
    MsgCode code;
  } cases[] = {
      {0.95L, 20, 100, msg::Ok},
      {0.95L, 1, 3000, msg::Ok},
      {1, 20, 100, msg::Inconsistent},
      {0, 20, 100, msg::Inconsistent},
      {-0.5L, 0, 0, msg::Inconsistent},
      {0.95L, 0, 100, msg::PositiveValue},
      {0.95L, 20, 0, msg::PositiveValue},
      {0.95L, 20, 3001, msg::OutOfBounds},
      {0.95L, -1, 3001, msg::PositiveValue},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cidemo::CheckInputs(c.level, c.n, c.k), c.code)
        << static_cast<double>(c.level) << " " << c.n << " " << c.k;
}

TEST(CIDemo, HalfWidthIsTheLevelsZOverRootN) {
  EXPECT_NEAR(static_cast<double>(cidemo::HalfWidth(0.95L, 1)), 1.9599639845400536, 1e-15);
  EXPECT_NEAR(static_cast<double>(cidemo::HalfWidth(0.99L, 25)), 2.5758293035488999 / 5, 1e-15);
}

// 3000 intervals cover 0 a binomial number of times: inside the central
// 99.9 % of Binomial(3000, level). A half-width off by a tenth (z = 1.8 for
// 0.95) moves the mean count by about 100 and fails.
TEST(CIDemo, CoverageIsBinomialAtTheLevel) {
  FuncLang lang;
  const struct {
    Real level;
    long long n;
    long long lo, hi;
  } cases[] = {{0.95L, 20, 2809, 2888}, {0.80L, 3, 2327, 2471}};
  for (const auto& c : cases) {
    SeedRandom(12345);
    std::vector<cidemo::Interval> v;
    ASSERT_EQ(cidemo::AddIntervals(
                  v, 3000, c.n, cidemo::HalfWidth(c.level, c.n),
                  [&] { return lang.RandomNormal(); }, [] { return false; }),
              msg::Ok);
    ASSERT_EQ(v.size(), 3000u);
    const long long covered = cidemo::CoveredCount(v);
    EXPECT_GE(covered, c.lo) << static_cast<double>(c.level);
    EXPECT_LE(covered, c.hi) << static_cast<double>(c.level);
    for (const auto& i : v) {
      EXPECT_NEAR(static_cast<double>(i.high - i.low),
                  static_cast<double>(2 * cidemo::HalfWidth(c.level, c.n)), 1e-12);
      EXPECT_EQ(i.covered, i.low < 0 && i.high > 0);
    }
  }
}

// A stop leaves the list as it was: no interval half made, none added.
TEST(CIDemo, AStopAddsNothing) {
  std::vector<cidemo::Interval> v(5);
  int asked = 0;
  EXPECT_EQ(cidemo::AddIntervals(
                v, 10, 100000, 0.1L, [] { return 0.0L; }, [&] { return ++asked == 3; }),
            msg::Stopped);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(v.size(), 5u);
}
