// Darts, pennies and needles against their exact probabilities, the hit
// rules at their boundaries, the parameter checks and replay in any
// window size.
#include "simcore/throwing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/mathconst.h"
#include "simcore/exact_fit.h"

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

namespace {

void ExpectSuccessRate(ThrowGame& g, std::uint32_t seed, long long n, double p, const char* what) {
  g.trialMode = kSimple;
  EXPECT_EQ(RunAt(g, seed, n), 0);
  ExpectFits(g, {{1, p}, {0, 1 - p}}, what);
}

}  // namespace

// Power: 40000 throws estimate each rate with a standard error of at most
// 0.0025; a wrong rule (a needle of the spacing's length, a coin tested
// against the square's side instead of its half) moves a rate by 0.05 or
// more, over 20 standard errors.
TEST(Throws, SuccessRatesFitTheirExactProbabilities) {
  ThrowGame darts(kDarts);
  ExpectSuccessRate(darts, 11, 40000, static_cast<double>(Pi) / 9, "darts pi r^2 / (2h)^2");
  darts.SetNormal(true);
  ASSERT_EQ(darts.SetParameters(1, 0.8L), 0);
  ExpectSuccessRate(darts, 12, 20000, 1 - std::exp(-1 / (2 * 0.64)), "normal darts");
  ThrowGame pennies(kPennies);
  ExpectSuccessRate(pennies, 13, 40000, 1.0 / 9, "pennies (1 - r/h)^2");
  ThrowGame needles(kNeedles, 1);
  ExpectSuccessRate(needles, 14, 40000, 1 / static_cast<double>(Pi), "Buffon 2l/(pi d)");
  ThrowGame grid(kNeedles, 2);
  ExpectSuccessRate(grid, 15, 40000, 7 / (4 * static_cast<double>(Pi)),
                    "needle on a grid (4ld - l^2)/(pi d^2)");
}

TEST(Throws, BoundariesFollowTheStrictAndInclusiveRules) {
  EXPECT_TRUE(DartHits(1, 0, 1));  // on the circle
  EXPECT_FALSE(DartHits(0.8L, 0.61L, 1));
  EXPECT_FALSE(PennyInside(0.5L, 0, 1, 1.5L));  // touching a line
  EXPECT_TRUE(PennyInside(0.49L, -0.49L, 1, 1.5L));
  EXPECT_FALSE(PennyInside(0, -0.5L, 1, 1.5L));
  // Crossing a horizontal rule counts only on a grid; crossing both
  // directions is still one success.
  EXPECT_FALSE(NeedleCrosses(0, 0.9L, 0, 0.2L, 1, 1));
  EXPECT_TRUE(NeedleCrosses(0, 0.9L, 0, 0.2L, 1, 2));
  EXPECT_TRUE(NeedleCrosses(0.9L, 0.9L, 0.2L, 0.2L, 1, 2));
  EXPECT_NEAR(static_cast<double>(ReduceToSquare(4.2L, 1)), 0.2, 1e-15);
  EXPECT_NEAR(static_cast<double>(ReduceToSquare(-3.5L, 1)), 0.5, 1e-15);
}

TEST(Throws, ParametersAreCheckedInOrder) {
  struct Case {
    ThrowKind kind;
    bool normal;
    double first, second;
    int code;
  };
  const Case cases[] = {
      {kDarts, false, 1, 1.9, 6},    {kDarts, false, 1, 2, 0},   {kDarts, false, 0, 2, 14},
      {kDarts, false, 1, 1e-14, 14}, {kDarts, true, 3, 0.2, 0},  {kPennies, false, 1, 1.5, 6},
      {kPennies, false, 0.5, 1, 0},  {kNeedles, false, 3, 1, 0}, {kNeedles, false, 1, -1, 14},
  };
  for (const Case& c : cases) {
    ThrowGame g(c.kind);
    g.SetNormal(c.normal);
    const Real r = g.radius, h = g.halfSide, s = g.sigma;
    EXPECT_EQ(g.SetParameters(static_cast<Real>(c.first), static_cast<Real>(c.second)), c.code)
        << c.kind << " " << c.first << " " << c.second;
    if (c.code) {
      EXPECT_EQ(g.radius, r);
      EXPECT_EQ(g.halfSide, h);
      EXPECT_EQ(g.sigma, s);
    } else {
      EXPECT_NEAR(static_cast<double>(g.FirstField()), c.first, 1e-15);
      EXPECT_NEAR(static_cast<double>(g.SecondField()), c.second, 1e-15);
    }
  }
  ThrowGame darts(kDarts);
  EXPECT_EQ(darts.SetAim(5, 0, -2, 2, -2, 2), 17);
  EXPECT_EQ(darts.SetAim(1, -1, -2, 2, -2, 2), 0);
}

TEST(Throws, ShownThrowsReplayTheSameInAnyWindowAndKeepTheirPlaceOnTheGrid) {
  ThrowGame needles(kNeedles, 2);
  needles.trialMode = kSimple;
  RunAt(needles, 99, 1);
  RunAt(needles, 99, 1);  // a window's repeat shows the same needle
  ThrowGame again(kNeedles, 2);
  again.trialMode = kSimple;
  RunAt(again, 99, 1);
  ASSERT_EQ(needles.throws.size(), 1u);
  EXPECT_EQ(needles.throws[0].x, again.throws[0].x);
  EXPECT_EQ(needles.throws[0].hy, again.throws[0].hy);
  // Many throws spread over windows of 5 and 11 lines: inside the window's
  // grid and at the same spot of their square.
  ThrowGame pennies(kPennies);
  pennies.trialMode = kSimple;
  pennies.blitEachTrial = true;
  RunAt(pennies, 5, 2000);
  ASSERT_EQ(pennies.throws.size(), 2000u);
  int outer = 0;
  for (const Throw& t : pennies.throws) {
    for (int lines : {1, 5, 11}) {
      Real x = 0, y = 0;
      pennies.PlaceOnGrid(t, lines, 5, x, y);
      const Real h = pennies.halfSide;
      EXPECT_LE(std::fabs(x), lines * h + 1e-12L);
      EXPECT_LE(std::fabs(y), 5 * h + 1e-12L);
      EXPECT_NEAR(static_cast<double>(ReduceToSquare(x, h)), static_cast<double>(t.x), 1e-12);
      if (lines == 11 && std::fabs(x) > 4 * h) ++outer;
    }
  }
  EXPECT_GT(outer, 100);  // the outer squares of a wide window are used
}

TEST(Throws, SummaryRowsCarryTheSizes) {
  ThrowGame needles(kNeedles);
  needles.trialMode = kSimple;
  RunAt(needles, 3, 10);
  ASSERT_EQ(needles.summaryRows.size(), 1u);
  EXPECT_EQ(needles.summaryRows.front().cells[4], 1);  // the needle's length
  EXPECT_EQ(needles.summaryRows.front().cells[5], 2);  // the spacing
  ThrowGame darts(kDarts);
  darts.SetNormal(true);
  RunAt(darts, 3, 10);
  EXPECT_EQ(darts.summaryRows.front().cells[5], darts.sigma);
}

// A wait whose awaited outcome is impossible is refused before the run; one
// that is merely too rare stops at the longest wait the histogram holds.
TEST(Throws, WaitsThatCannotEndAreRefusedOrStopped) {
  struct Case {
    ThrowKind kind;
    int rules;
    bool normal;
    double first, second;
    int awaited;
    int code;
  };
  const Case cases[] = {
      {kPennies, 1, false, 1, 2, 1, 9},  // a coin as wide as its square
      {kPennies, 1, false, 1, 2, 0, 0},  // ... always misses
      {kDarts, 1, false, 1.5, 3, 0, 0},  // the corners are missed
      {kDarts, 1, true, 3, 0.2, 0, 0},   // normal throws can always miss
      {kNeedles, 2, false, 3, 2, 0, 9},  // longer than a diagonal: always crosses
      {kNeedles, 1, false, 3, 2, 0, 0},  // one set of rules can be missed
      {kNeedles, 2, false, 3, 2, 1, 0},
  };
  for (const Case& c : cases) {
    ThrowGame g(c.kind, c.rules);
    g.SetNormal(c.normal);
    ASSERT_EQ(g.SetParameters(static_cast<Real>(c.first), static_cast<Real>(c.second)), 0);
    g.trialMode = kWaitUntil;
    g.valueAwaited = c.awaited;
    EXPECT_EQ(g.CheckBeforeRun(), c.code) << c.kind << " " << c.first << " " << c.awaited;
    g.trialMode = kSimple;
    EXPECT_EQ(g.CheckBeforeRun(), 0);
  }
  // A target wider than the square, taken in normal mode, covers the
  // square once the throws are uniform again.
  ThrowGame darts(kDarts);
  darts.SetNormal(true);
  ASSERT_EQ(darts.SetParameters(3, 0.2L), 0);
  darts.SetNormal(false);
  darts.trialMode = kWaitUntil;
  darts.valueAwaited = 0;
  EXPECT_EQ(darts.CheckBeforeRun(), 9);
  darts.valueAwaited = 1;
  EXPECT_EQ(darts.CheckBeforeRun(), 0);
  // Success once in about 10^14 throws: the wait stops uncounted.
  ThrowGame rare(kPennies);
  ASSERT_EQ(rare.SetParameters(1.4999999L, 3), 0);
  ASSERT_EQ(rare.CheckBeforeRun(), 0);
  bool completed = true;
  EXPECT_EQ(RunAt(rare, 1, 1, &completed), kCodeTooLarge);
  EXPECT_FALSE(completed);
  EXPECT_EQ(rare.stepCount, kMaxThrowsAWait + 1);
  EXPECT_EQ(rare.histogram.sum, 0);
}
