// The checks of the dialogs' fields and the cases the windows rely on:
// the order of the messages, the bounds shared by every dialog, and the
// results of the default inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <utility>

#include "inference/intervals.h"
#include "inference/tests.h"
#include "interp/distrib.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace validation_test {

namespace {

// Wraps a value that was read successfully; unreadable fields are built with Field::Failed
// instead.
Field F(Real v) {
  return Field::Of(v);
}

constexpr TailMode kLeft = TailMode::Left, kRight = TailMode::Right, kTwo = TailMode::Two;

// The order is mu0, sigma, n, mean, alpha. These values give z = 0, so a test can change one field
// and know that any refusal comes from it.
ZMeanTestInput ZDefaults() {
  return {F(0), F(10), F(100), F(0), F(0.05L)};
}

// The accepted range starts somewhere above 1e-14, at 1e-13 at the latest, and ends below 1. The
// typed level is what counts, not its half: a two-tailed 1.2 is refused although each side would
// get only 0.6.
TEST(Significance, BoundsAreTheSameForEveryTest) {
  struct Case {
    Real alpha;
    TailMode tails;
    MsgCode code;
  };
  const Case cases[] = {
      {0, kLeft, msg::PositiveValue}, {1e-14L, kTwo, msg::PositiveValue},
      {1e-13L, kLeft, msg::Ok},       {0.999L, kRight, msg::Ok},
      {1, kLeft, msg::OutOfBounds},   {1, kTwo, msg::OutOfBounds},
      {1.2L, kTwo, msg::OutOfBounds}, {2.5L, kTwo, msg::OutOfBounds},
  };
  // The other fields are valid in all four calls, so the code depends on the level alone. One-mean
  // t fields run mu0, mean, deviation, n, degrees, level; the chi-square ones run hypothesised
  // variance, degrees, sample variance, level.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.alpha));
    ZMeanTestInput z = ZDefaults();
    z.alpha = F(c.alpha);
    EXPECT_EQ(ZTestMean(z, c.tails).code, c.code);
    EXPECT_EQ(TTestMean({F(0), F(1), F(1), F(10), F(9), F(c.alpha)}, c.tails).code, c.code);
    EXPECT_EQ(ChiTestVariance({F(4.55L), F(29), F(6.7L), F(c.alpha)}, c.tails).code, c.code);
    EXPECT_EQ(TTestPaired({F(1), F(2), F(10), F(9), F(c.alpha)}, c.tails).code, c.code);
  }
  // The F test refuses a level above one half on either side with
  // "inconsistent data", a two-tailed 1.2 (one half of it 0.6) too.
  const std::pair<Real, TailMode> fRefused[] = {{0.6L, kRight}, {1.2L, kTwo}, {2.5L, kTwo},
                                                {1, kLeft}};
  for (auto [alpha, tails] : fRefused)
    EXPECT_EQ(FTestVariances({F(3.65L), F(37), F(1.88L), F(29), F(alpha)}, tails).code,
              msg::Inconsistent);
  // Half of 0.9 is 0.45, below one half, so this level passes when it is split between two tails.
  EXPECT_EQ(FTestVariances({F(3.65L), F(37), F(1.88L), F(29), F(0.9L)}, kTwo).code, msg::Ok);
  EXPECT_EQ(FTestVariances({F(3.65L), F(37), F(1.88L), F(29), F(0)}, kTwo).code,
            msg::PositiveValue);
}

TEST(Significance, TheTinyLevelStillHasAFiniteCriticalValue) {
  ZMeanTestInput z = ZDefaults();
  // The smallest level of the table above leaves 1e-13 in one tail, or 5e-14 in each of two, where
  // an inverse distribution is most likely to run off to infinity.
  z.alpha = F(1e-13L);
  for (TailMode t : {kLeft, kRight, kTwo}) {
    EXPECT_TRUE(std::isfinite(ZTestMean(z, t).critical));
    TestResult chi = ChiTestVariance({F(4.55L), F(29), F(6.7L), F(1e-13L)}, t);
    ASSERT_EQ(chi.code, msg::Ok);
    // A chi-square variable has no negative values, so the lower critical value must stay above 0.
    // Both ends are filled in whichever tail is tested, which is why the check runs for all three
    // modes.
    EXPECT_GT(chi.criticalLow, 0);
    EXPECT_LT(chi.criticalLow, chi.criticalHigh);
  }
}

TEST(Fields, TheFirstFailureInFieldOrderIsReported) {
  // An unreadable expression before a value out of range wins, and after
  // one it loses.
  ZMeanTestInput z = ZDefaults();
  // mu0 comes before sigma, so its reading error hides the zero deviation.
  z.mu0 = Field::Failed(msg::CannotUnderstand);
  z.sigma = F(0);
  EXPECT_EQ(ZTestMean(z, kLeft).code, msg::CannotUnderstand);
  z = ZDefaults();
  z.sigma = F(0);
  // alpha comes after sigma, so here the zero deviation is reported and the bracket error is not.
  z.alpha = Field::Failed(msg::LangUnbalancedBrackets);
  EXPECT_EQ(ZTestMean(z, kLeft).code, msg::PositiveValue);
  // A field that evaluated to no finite number is refused, not used.
  z = ZDefaults();
  // Only a refusal is required, not a particular code. NaN gets its own case because it compares
  // false with any bound, so a range check made of comparisons alone could let it through.
  z.mean = F(INFINITY);
  EXPECT_NE(ZTestMean(z, kLeft).code, msg::Ok);
  z.mean = F(NAN);
  EXPECT_NE(ZTestMean(z, kLeft).code, msg::Ok);
  // Counts above the common bound are too large; a count that rounds below
  // its minimum is refused like the minimum itself.
  z = ZDefaults();
  // One less than the largest signed 32-bit integer, 2147483647, and already too large.
  z.n = F(2147483646.0L);
  EXPECT_EQ(ZTestMean(z, kLeft).code, msg::TooLarge);
  z.n = F(0.5L);
  EXPECT_EQ(ZTestMean(z, kLeft).code, msg::PositiveValue);
  z.n = F(0.9L);  // below 1 as typed, though it rounds to 1
  EXPECT_EQ(ZTestMean(z, kLeft).code, msg::PositiveValue);
  z.n = F(1.4L);  // stored rounded
  // Place 3 of the record is the sample size, so the typed 1.4 is listed as 1.
  EXPECT_EQ(ZTestMean(z, kLeft).summary.values[3], 1);
}

// Each dialog's own message for a size below its minimum, and for
// proportions a size that does not exceed its successes.
TEST(Fields, SizeMessagesOfEachDialog) {
  const MsgCode pos = msg::PositiveValue, few = msg::NotEnoughData, inc = msg::Inconsistent;
  ZMeanTestInput z = ZDefaults();
  // The size must be zeroed before the table is built, because the calls run while the array is
  // initialised.
  z.n = F(0);
  // Each row pairs the code obtained with the code expected. Mind the order of the proportion
  // fields: the two-sample test takes both success counts and then both sizes (x1, x2, n1, n2),
  // while the interval alternates them (x1, n1, x2, n2). So {5, 1, 5, 5} in the test and {1, 4, 3,
  // 3} in the interval each have one sample with x = n.
  const std::pair<MsgCode, MsgCode> cases[] = {
      {ZTestMean(z, kLeft).code, pos},
      {ZTestTwoMeans({F(1), F(0), F(0), F(1), F(0), F(5), F(0.05L), F(0)}, kLeft).code, pos},
      {ZTestProportion({F(0.5L), F(0), F(0), F(0.05L)}, kLeft).code, pos},
      // x = n: accepted in the one-proportion test, refused with two.
      {ZTestProportion({F(0.5L), F(5), F(5), F(0.05L)}, kLeft).code, msg::Ok},
      {ZTestTwoProportions({F(5), F(1), F(5), F(5), F(0.05L)}, kLeft).code, inc},
      {ZTestTwoProportions({F(0), F(1), F(0), F(5), F(0.05L)}, kLeft).code, inc},
      {ZTestTwoProportions({F(1), F(5), F(5), F(5), F(0.05L)}, kLeft).code, inc},
      {ZIntervalProportion({F(4), F(4), F(0.95L)}).code, inc},
      {ZIntervalProportion({F(0), F(0), F(0.95L)}).code, inc},
      {ZIntervalTwoProportions({F(1), F(4), F(3), F(3), F(0.95L)}).code, inc},
      {ZIntervalTwoProportions({F(4), F(4), F(0), F(3), F(0.95L)}).code, inc},
      {ZIntervalMean({F(1), F(1), F(0), F(0.95L)}).code, pos},
      {TIntervalMean({F(1), F(1), F(0), F(1), F(0.95L)}).code, pos},
      // One mean: n = 1 with df = 1 as typed is a test; df 0 or above n is not.
      {TTestMean({F(0), F(1), F(1), F(1), F(1), F(0.05L)}, kLeft).code, msg::Ok},
      {TTestMean({F(0), F(1), F(1), F(0), F(1), F(0.05L)}, kLeft).code, pos},
      {TTestMean({F(0), F(1), F(1), F(5), F(0), F(0.05L)}, kLeft).code, pos},
      {TTestMean({F(0), F(1), F(1), F(5), F(6), F(0.05L)}, kLeft).code, inc},
      {TTestTwoMeans({F(0), F(1), F(1), F(1), F(0), F(1), F(4), F(3), F(0.05L), F(0)}, kLeft).code,
       pos},
      {TTestPaired({F(1), F(1), F(0), F(1), F(0.05L)}, kLeft).code, pos},
      {TIntervalPaired({F(1), F(1), F(0), F(1), F(0.95L)}).code, pos},
      // The two-means intervals start at 2 with "not enough data".
      {ZIntervalTwoMeans({F(0.95L), F(1), F(1), F(1), F(0), F(1), F(5)}).code, few},
      {TIntervalTwoMeans({F(0.95L), F(1), F(1), F(1), F(1), F(0), F(1), F(5), F(4)}).code, few},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The rows carry no text, so the index is what identifies a failing one.
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].first, cases[i].second);
  }
  // n = 1 and df = 1: t = √1 (1 - 0)/1 = 1 with one degree of freedom,
  // left tail P(T <= 1) = 0.75 (R: pt(1, 1)).
  TestResult one = TTestMean({F(0), F(1), F(1), F(1), F(1), F(0.05L)}, kLeft);
  // The curve takes the degrees as typed; n - 1 would be 0 here. With one degree of freedom P(T <=
  // 1) = 1/2 + arctan(1)/π = 1/2 + 1/4.
  EXPECT_EQ(one.curve.nu, 1);
  EXPECT_NEAR(static_cast<double>(one.probability), 0.75, 1e-15);
}

// The permitted degrees differ by dialog: with n = 5 the paired test accepts 5 and refuses 6,
// while the one-mean interval already refuses 5.
TEST(Fields, DegreesOfFreedomAgainstSizes) {
  // Two means: df above the size is inconsistent.
  EXPECT_EQ(
      TTestTwoMeans({F(0), F(1), F(9), F(10), F(0), F(1), F(10), F(9), F(0.05L), F(0)}, kLeft).code,
      msg::Inconsistent);
  // Paired: df may equal n, not exceed it.
  EXPECT_EQ(TTestPaired({F(1), F(1), F(5), F(5), F(0.05L)}, kLeft).code, msg::Ok);
  EXPECT_EQ(TTestPaired({F(1), F(1), F(5), F(6), F(0.05L)}, kLeft).code, msg::Inconsistent);
  // One-mean interval: df at most n - 1.
  EXPECT_EQ(TIntervalMean({F(1), F(1), F(5), F(5), F(0.95L)}).code, msg::Inconsistent);
  // Spreads: negative "positive value?", zero "not enough variation".
  EXPECT_EQ(TTestMean({F(0), F(1), F(-1), F(10), F(9), F(0.05L)}, kLeft).code, msg::PositiveValue);
  // The same call with -1 gives "positive value?" above, so the sign is told apart from an exact
  // zero.
  EXPECT_EQ(TTestMean({F(0), F(1), F(0), F(10), F(9), F(0.05L)}, kLeft).code, msg::NotEnoughVariation);
  EXPECT_EQ(ChiTestVariance({F(4.55L), F(29), F(0), F(0.05L)}, kRight).code,
            msg::NotEnoughVariation);
  // The fields run variance, degrees, variance, degrees, level, so the zero here is the first
  // sample's variance.
  EXPECT_EQ(FTestVariances({F(0), F(3), F(1), F(3), F(0.05L)}, kRight).code,
            msg::NotEnoughVariation);
  // A degree count that rounds to 0 is refused.
  EXPECT_EQ(ChiTestVariance({F(4.55L), F(0.4L), F(6.7L), F(0.05L)}, kRight).code,
            msg::PositiveValue);
  // Half a degree must be refused whichever way a half is rounded.
  EXPECT_EQ(FTestVariances({F(1), F(0.5L), F(1), F(3), F(0.05L)}, kRight).code, msg::PositiveValue);
}

// Each count passes the common bound on its own, but pooling adds the degrees: 2 (2e9 - 1) =
// 3999999998, above 2147483647. The sum therefore needs a check of its own.
TEST(Fields, PooledDegreesStayWithinTheIntegers) {
  TTwoMeansTestInput in{F(1), F(1),    F(2e9L),     F(2e9L - 1), F(0),
                        F(1), F(2e9L), F(2e9L - 1), F(0.05L),    F(0)};
  EXPECT_EQ(TTestTwoMeans(in, kLeft).code, msg::Ok);
  // Only this flag changes between the two calls, so the refusal can come from nothing but
  // pooling.
  in.pooled = true;
  EXPECT_EQ(TTestTwoMeans(in, kLeft).code, msg::TooLarge);
  EXPECT_EQ(TIntervalTwoMeans({F(0.95L), F(1), F(1), F(2e9L), F(2e9L - 1), F(0), F(1), F(2e9L),
                               F(2e9L - 1), true})
                .code,
            msg::TooLarge);
}

// Unlike a significance level, a confidence level gives the same code at both ends. The range is
// narrow at each: 5e-14 is refused and 1e-13 accepted, 1 - 5e-14 refused and 1 - 2e-13 accepted.
TEST(Fields, LevelBoundIsTheSameForEveryInterval) {
  struct Case {
    Real level;
    MsgCode code;
  };
  const Case cases[] = {{0, msg::Inconsistent}, {5e-14L, msg::Inconsistent},
                        {1e-13L, msg::Ok},      {0.95L, msg::Ok},
                        {1 - 2e-13L, msg::Ok},  {1 - 5e-14L, msg::Inconsistent},
                        {1, msg::Inconsistent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.level));
    // One field serves all the dialogs, but its place differs: the two-means intervals take the
    // level first, the others take it after the sample fields.
    const Field L = F(c.level);
    EXPECT_EQ(ZIntervalProportion({F(231), F(495), L}).code, c.code);
    EXPECT_EQ(ZIntervalTwoProportions({F(231), F(495), F(195), F(440), L}).code, c.code);
    EXPECT_EQ(ZIntervalMean({F(12.34L), F(3.46L), F(81), L}).code, c.code);
    EXPECT_EQ(TIntervalMean({F(12.34L), F(3.46L), F(81), F(80), L}).code, c.code);
    EXPECT_EQ(ZIntervalTwoMeans({L, F(4.183L), F(0.479L), F(10), F(3.011L), F(0.959L), F(13)}).code,
              c.code);
    EXPECT_EQ(TIntervalTwoMeans(
                  {L, F(4.183L), F(0.479L), F(10), F(9), F(3.011L), F(0.959L), F(13), F(12)})
                  .code,
              c.code);
    EXPECT_EQ(TIntervalPaired({F(2.718L), F(1.414L), F(81), F(80), L}).code, c.code);
    EXPECT_EQ(ChiIntervalVariance({F(4.55L), F(29), L}).code, c.code);
  }
}

TEST(Intervals, TheEleventhIsRefusedAfterTheInputsAreChecked) {
  // The last member, listed, counts the intervals already in the list: 9 leaves room for a tenth,
  // 10 leaves none.
  ZMeanIntervalInput in{F(12.34L), F(3.46L), F(81), F(0.95L), 9};
  EXPECT_EQ(ZIntervalMean(in).code, msg::Ok);
  in.listed = 10;
  EXPECT_EQ(ZIntervalMean(in).code, msg::NoMoreRoom);
  // The list is still full, yet the zero deviation is what gets reported: the check for room must
  // come after the checks of the fields.
  in.sd = F(0);
  EXPECT_EQ(ZIntervalMean(in).code, msg::NotEnoughVariation);
  EXPECT_EQ(ChiIntervalVariance({F(4.55L), F(29), F(0.95L), 10}).code, msg::NoMoreRoom);
  EXPECT_EQ(ZIntervalProportion({F(1), F(2), F(0.95L), 10}).code, msg::NoMoreRoom);
}

TEST(Proportions, AllSuccessesOnlyInTheOneProportionTest) {
  // The fields run hypothesised proportion, successes, size, level. With 495 of 495 the sample
  // proportion is exactly 1, the first number shown.
  TestResult one = ZTestProportion({F(0.5L), F(495), F(495), F(0.05L)}, kRight);
  ASSERT_EQ(one.code, msg::Ok);
  EXPECT_EQ(one.shown[0], 1);
  // Two proportions: each size must exceed its successes.
  EXPECT_EQ(ZTestTwoProportions({F(30), F(20), F(30), F(45), F(0.05L)}, kTwo).code,
            msg::Inconsistent);
  // 29 of 30 is the largest count the first sample may have. The rule of five then fails, but as a
  // warning beside an Ok code, so the result remains usable.
  TestResult two = ZTestTwoProportions({F(29), F(20), F(30), F(45), F(0.05L)}, kTwo);
  ASSERT_EQ(two.code, msg::Ok);
  EXPECT_EQ(two.warning, msg::RuleOfFive);  // n1 (1 - p1) = 1
  // Nothing to compare when both samples have no successes.
  EXPECT_EQ(ZTestTwoProportions({F(0), F(0), F(30), F(45), F(0.05L)}, kTwo).code,
            msg::NotEnoughVariation);
  // More successes than trials stays inconsistent.
  EXPECT_EQ(ZTestProportion({F(0.5L), F(496), F(495), F(0.05L)}, kRight).code, msg::Inconsistent);
  EXPECT_EQ(ZIntervalProportion({F(496), F(495), F(0.95L)}).code, msg::Inconsistent);
}

TEST(Proportions, NoSuccessesGiveTheZeroIntervalWithItsMessage) {
  // With p = 0 the standard error √(0 · 1/40) is 0, so the interval shrinks to the single point 0
  // at any level. That is why the ends are compared exactly, and n p = 0 brings the warning.
  IntervalResult r = ZIntervalProportion({F(0), F(40), F(0.95L)});
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_EQ(r.warning, msg::RuleOfFive);
  EXPECT_EQ(r.low, 0);
  EXPECT_EQ(r.high, 0);
  // Both samples have p = 0, so the difference and its error are 0 as well.
  IntervalResult two = ZIntervalTwoProportions({F(0), F(40), F(0), F(30), F(0.95L)});
  ASSERT_EQ(two.code, msg::Ok);
  EXPECT_EQ(two.warning, msg::RuleOfFive);
  EXPECT_EQ(two.low, 0);
  EXPECT_EQ(two.high, 0);
}

TEST(Proportions, OneProportionIsShownClippedAndListedWhole) {
  // p = 0.3 with error √(0.3 · 0.7/10) = 0.145, times 2.576 for 99 percent, gives a margin of
  // 0.373 and a low end near -0.073.
  IntervalResult r = ZIntervalProportion({F(3), F(10), F(0.99L)});
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_LT(r.low, 0);
  EXPECT_EQ(r.shown[0], 0);
  // Only the shown number is clipped to 0; the record keeps the negative end.
  EXPECT_EQ(r.summary.values[3], r.low);
  // Two proportions: clipped everywhere.
  IntervalResult d = ZIntervalTwoProportions({F(1), F(2), F(0), F(3), F(0.99L)});
  ASSERT_EQ(d.code, msg::Ok);
  EXPECT_GE(d.low, -1);
  EXPECT_EQ(d.high, 1);
  EXPECT_EQ(d.summary.values[7], 1);
}

TEST(ZTests, DefaultsOfTheNormalWindow) {
  TestResult r = ZTestMean(ZDefaults(), kLeft);
  ASSERT_EQ(r.code, msg::Ok);
  // A statistic of exactly 0 splits the symmetric curve in half, so the probability can be
  // compared without a tolerance.
  EXPECT_EQ(r.statistic, 0);
  EXPECT_EQ(r.probability, 0.5L);
  EXPECT_EQ(r.curve.kind, CurveKind::Normal);
  // The curve is that of the sample mean, with deviation σ/√n = 10/√100 = 1.
  EXPECT_EQ(r.curve.sd, 1);
  // A left tail is shaded from minus infinity up to the observed mean.
  EXPECT_EQ(r.shadeLow, -INFINITY);
  EXPECT_EQ(r.shadeHigh, 0);
  EXPECT_NEAR(static_cast<double>(r.criticalHigh), 1.6448536269514722, 1e-15);
  EXPECT_EQ(r.criticalLow, -r.criticalHigh);
  EXPECT_EQ(r.summary.record.tailCode, 802);
}

TEST(ZTests, FarTailsAreTheirRealValue) {
  ZMeanTestInput z = ZDefaults();
  // √100 · 25/10 = 25. The tail beyond it is about 3e-138, which one minus the left tail would
  // lose entirely.
  z.mean = F(25);  // z = 25
  TestResult r = ZTestMean(z, kRight);
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_GT(r.probability, 0);
  // The ratio is compared because an absolute tolerance of 1e-15 would also accept 0.
  EXPECT_NEAR(static_cast<double>(r.probability / NormalTail(25)), 1, 1e-15);
  // The missing part is far below the precision of the type, so the left tail rounds to exactly 1.
  EXPECT_EQ(ZTestMean(z, kLeft).probability, 1);
}

TEST(ZTests, TwoTailedShadingIsSymmetricAboutTheHypothesis) {
  // The observed 3.5 lies 1.5 below the hypothesis 5, so the other shaded tail starts at 5 + 1.5 =
  // 6.5. The critical value is on the axis of the mean too: σ/√n = 2/2 = 1, hence 5 + 1.96.
  ZMeanTestInput z{F(5), F(2), F(4), F(3.5L), F(0.05L)};
  TestResult r = ZTestMean(z, kTwo);
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_EQ(r.shadeLow, 3.5L);
  EXPECT_EQ(r.shadeHigh, 6.5L);
  EXPECT_NEAR(static_cast<double>(r.criticalHigh), 5 + 1.959963984540054, 1e-14);
}

TEST(TTests, OneMeanUsesNMinusOneDegrees) {
  TestResult r = TTestMean({F(2), F(2.5L), F(1), F(10), F(9), F(0.05L)}, kLeft);
  ASSERT_EQ(r.code, msg::Ok);
  // The 9 is the degrees field as typed, which for n = 10 is also n - 1; the negative label below
  // has it printed as an integer.
  EXPECT_EQ(r.curve.nu, 9);
  EXPECT_EQ(r.summary.values[4], 9);
  EXPECT_EQ(r.summary.record.labels[4], -190);
}

TEST(TTests, BeyondAHundredTheTailIsReal) {
  // t = 100.1 on one degree of freedom.
  TestResult r = TTestMean({F(0), F(50.05L), F(std::sqrt(0.5L)), F(2), F(1), F(0.05L)}, kRight);
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_NEAR(static_cast<double>(r.probability), 0.0031798131636079528, 1e-15);
  EXPECT_NEAR(
      static_cast<double>(
          TTestMean({F(0), F(50.05L), F(std::sqrt(0.5L)), F(2), F(1), F(0.05L)}, kLeft).probability),
      0.99682018683639206, 1e-15);
}

TEST(TTests, WelchDegreesAreWholeInTheTestAndRealInTheInterval) {
  // s1 = s2 = 1, n1 = n2 = 4, df 1 and 1: ν = 0.5² / (0.0625 + 0.0625) = 2.
  TestResult t =
      TTestTwoMeans({F(1), F(1), F(4), F(1), F(0), F(1), F(4), F(1), F(0.05L), F(0)}, kRight);
  ASSERT_EQ(t.code, msg::Ok);
  EXPECT_EQ(t.curve.nu, 2);
  // ν = 2.9512: the test works with 2 degrees of freedom (R: 2 * pt(-t, 2)).
  TestResult w = TTestTwoMeans({F(100000000.5L), F(0.3L), F(2), F(1), F(100000000.125L), F(0.6L),
                                F(3), F(2), F(0.05L), F(0)},
                               kTwo);
  ASSERT_EQ(w.code, msg::Ok);
  // The fraction is cut off, not rounded: 2.9512 would round to 3. Here 0.3²/2 = 0.045 and 0.6²/3
  // = 0.12, so ν = 0.165² / (0.045²/1 + 0.12²/2).
  EXPECT_EQ(w.curve.nu, 2);
  EXPECT_NEAR(static_cast<double>(w.probability), 0.45336961219074734, 1e-12);
  EXPECT_EQ(w.summary.values.back(), 2);
  // Unequal samples: the interval keeps the fractional ν.
  TTwoMeansTestInput in{F(4.183L), F(0.479L), F(10), F(9),     F(3.011L),
                        F(0.959L), F(13),     F(12), F(0.05L), F(0)};
  TestResult test = TTestTwoMeans(in, kTwo);
  IntervalResult iv = TIntervalTwoMeans(
      {F(0.95L), F(4.183L), F(0.479L), F(10), F(9), F(3.011L), F(0.959L), F(13), F(12)});
  ASSERT_EQ(test.code, msg::Ok);
  ASSERT_EQ(iv.code, msg::Ok);
  // ν is about 18.46 for these samples: the interval shows it with its fraction, while the test
  // must work with 18.
  EXPECT_NE(iv.shown[3], std::floor(iv.shown[3]));
  EXPECT_EQ(test.curve.nu, std::floor(iv.shown[3]));
  // The label stays positive without pooling, although the test's degrees are whole; pooling is
  // what turns it into -190.
  EXPECT_EQ(test.summary.record.labels.back(), 190);
  EXPECT_EQ(test.summary.record.tailCode, 804);
}

TEST(TTests, PooledTwoMeansAddsToTheRecord) {
  TTwoMeansTestInput in{F(4.183L), F(0.479L), F(10), F(9),     F(3.011L),
                        F(0.959L), F(13),     F(12), F(0.05L), F(0)};
  in.pooled = true;
  TestResult t = TTestTwoMeans(in, kLeft);
  ASSERT_EQ(t.code, msg::Ok);
  // The pooled degrees are the sum of the two typed counts, 9 + 12.
  EXPECT_EQ(t.curve.nu, 21);
  // 3000 for pooling plus 802 for the left tail. The interval below has no tail, so its code is
  // 3000 alone.
  EXPECT_EQ(t.summary.record.tailCode, 3802);
  EXPECT_EQ(t.summary.record.labels.back(), -190);
  IntervalResult iv = TIntervalTwoMeans(
      {F(0.95L), F(4.183L), F(0.479L), F(10), F(9), F(3.011L), F(0.959L), F(13), F(12), true});
  ASSERT_EQ(iv.code, msg::Ok);
  EXPECT_EQ(iv.shown[3], 21);
  EXPECT_EQ(iv.summary.record.tailCode, 3000);
  EXPECT_EQ(iv.summary.record.labels.back(), -190);
}

TEST(TTests, PairsWithNoMeanDifference) {
  // Pairs (1, 3), (2, 2), (3, 1): d̄ = 0, s = 2.
  for (TailMode m : {kLeft, kRight}) {
    // The fields are mean difference, deviation, n, degrees and level. The differences -2, 0 and 2
    // give s = √(8/2) = 2, and a zero mean makes t exactly 0 whatever s is.
    TestResult r = TTestPaired({F(0), F(2), F(3), F(2), F(0.05L)}, m);
    ASSERT_EQ(r.code, msg::Ok);
    EXPECT_EQ(r.statistic, 0);
    EXPECT_EQ(r.probability, 0.5L);
  }
  // The two halves must add up to exactly 1, not slightly more.
  EXPECT_EQ(TTestPaired({F(0), F(2), F(3), F(2), F(0.05L)}, kTwo).probability, 1);
}

TEST(VarianceTests, ChiDefaultsAndSummaryLayout) {
  TestResult r = ChiTestVariance({F(4.55L), F(29), F(6.7L), F(0.05L)}, kRight);
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_NEAR(static_cast<double>(r.statistic), 29 * 6.7 / 4.55, 1e-13);
  EXPECT_EQ(r.curve.kind, CurveKind::ChiSquare);
  EXPECT_EQ(r.curve.df1, 29);
  // One tail records a single critical value, at place 4, taken from the side tested. Two tails
  // insert the second at place 5, so the record grows from seven lines to eight and what follows
  // moves down by one.
  EXPECT_EQ(r.summary.record.labels.size(), 7u);
  EXPECT_EQ(r.summary.values[4], r.criticalHigh);
  EXPECT_EQ(r.shadeHigh, INFINITY);
  TestResult left = ChiTestVariance({F(4.55L), F(29), F(6.7L), F(0.05L)}, kLeft);
  EXPECT_EQ(left.summary.values[4], left.criticalLow);
  // The chi-square curve starts at 0, so the left shading does too, not at minus infinity.
  EXPECT_EQ(left.shadeLow, 0);
  TestResult two = ChiTestVariance({F(4.55L), F(29), F(6.7L), F(0.05L)}, kTwo);
  ASSERT_EQ(two.summary.record.labels.size(), 8u);
  EXPECT_EQ(two.summary.values[4], two.criticalLow);
  EXPECT_EQ(two.summary.values[5], two.criticalHigh);
  // The other end of the two-tailed shading has the observed tail below it.
  Real lower, upper;
  // P(χ² <= x) with k degrees is the lower regularised gamma function at k/2 and x/2, so 29
  // degrees give 14.5. The observed statistic lies in the upper tail, and the lower shaded end
  // must cut off the same area, half of the two-tailed probability.
  GammaRatios(14.5L, two.shadeLow / 2, &lower, &upper);
  EXPECT_NEAR(static_cast<double>(lower), static_cast<double>(two.probability / 2), 1e-15);
  EXPECT_EQ(two.shadeHigh, two.statistic);
}

TEST(VarianceTests, FTestTwoTailsRecordsBothCriticalValuesAndTheMirror) {
  TestResult r = FTestVariances({F(3.65L), F(37), F(1.88L), F(29), F(0.05L)}, kTwo);
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_EQ(r.curve.kind, CurveKind::F);
  EXPECT_EQ(r.curve.df1, 37);
  EXPECT_EQ(r.curve.df2, 29);
  ASSERT_EQ(r.summary.values.size(), 10u);
  // Places 5 and 8 hold the critical values and place 6 the mirrored statistic; code that reads
  // the record by position depends on this layout.
  EXPECT_EQ(r.summary.values[5], r.criticalLow);
  EXPECT_EQ(r.summary.values[8], r.criticalHigh);
  EXPECT_EQ(r.summary.values[6], r.shadeLow);  // the mirror of F lies below it here
  EXPECT_EQ(r.shadeHigh, r.statistic);
  TestResult one = FTestVariances({F(3.65L), F(37), F(1.88L), F(29), F(0.05L)}, kRight);
  // A one-tailed test records two values fewer, and its labels must shrink along with them.
  EXPECT_EQ(one.summary.values.size(), 8u);
  EXPECT_EQ(one.summary.record.labels.size(), 8u);
}

TEST(Intervals, DefaultsOfTheDialogs) {
  IntervalResult z = ZIntervalMean({F(12.34L), F(3.46L), F(81), F(0.95L)});
  ASSERT_EQ(z.code, msg::Ok);
  // The half width is z σ/√n, with √81 = 9.
  EXPECT_NEAR(static_cast<double>(z.high - 12.34L), 1.959963984540054 * 3.46 / 9, 1e-14);
  EXPECT_EQ(z.centre, 12.34L);
  IntervalResult chi = ChiIntervalVariance({F(4.55L), F(29), F(0.95L)});
  ASSERT_EQ(chi.code, msg::Ok);
  // A chi-square interval is not symmetric about its centre, so only the order of the three
  // numbers is checked.
  EXPECT_LT(chi.low, chi.centre);
  EXPECT_LT(chi.centre, chi.high);
  EXPECT_EQ(chi.summary.values.size(), 5u);
}

}  // namespace

namespace {

// Inputs at the edges of the extended range either give a result whose
// every number is finite or are refused; none hangs or crashes.
TEST(Extremes, EveryResultIsFiniteOrRefused) {
  // 1e4000 exceeds the range of double, so these inputs need the extended type. Squares, sums and
  // quotients of them can overflow, underflow or divide by zero inside a test.
  const Real values[] = {0, 1e-300L, 1e-13L, 0.5L, 1, 3, 1e13L, 1e300L, 1e4000L, -1e4000L, -7};
  // A size of 1 also gives n - 1 = 0 degrees, and the last size is one below the count refused as
  // too large.
  const Real counts[] = {1, 2, 3, 1e4L, 2147483645.0L};
  const Real alphas[] = {1e-13L, 0.05L, 0.999L};
  int accepted = 0, refused = 0;
  // The conditional yields the counter itself, not a copy, so the increment reaches the chosen
  // one.
  auto tally = [&](MsgCode c) { (c == msg::Ok ? accepted : refused)++; };
  auto finiteTest = [&](const TestResult& r) {
    tally(r.code);
    // A refused result carries no promise about its numbers, so only its code is counted.
    if (r.code != msg::Ok) return;
    EXPECT_TRUE(std::isfinite(r.statistic) && std::isfinite(r.probability));
    EXPECT_GE(r.probability, 0);
    EXPECT_LE(r.probability, 1);
  };
  // The same few values take turns as means, deviations, variances and success counts, so many
  // combinations are meant to be refused. There are 11 · 11 · 5 · 3 · 2 = 3630 rounds of eight
  // calls.
  for (Real a : values)
    for (Real b : values)
      for (Real n : counts)
        for (Real alpha : alphas)
          for (TailMode t : {TailMode::Left, TailMode::Two}) {
            finiteTest(ZTestMean({F(a), F(b), F(n), F(a + b), F(alpha)}, t));
            finiteTest(TTestMean({F(a), F(b), F(b), F(n), F(n - 1), F(alpha)}, t));
            finiteTest(TTestTwoMeans(
                {F(a), F(b), F(n), F(n - 1), F(b), F(a), F(n), F(n - 1), F(alpha), F(0)}, t));
            finiteTest(ChiTestVariance({F(a), F(n), F(b), F(alpha)}, t));
            // The level is halved because the F test refuses more than one half on a side: 0.999
            // would not reach the computation, 0.4995 does.
            finiteTest(FTestVariances({F(a), F(n), F(b), F(n), F(alpha / 2)}, t));
            finiteTest(ZTestTwoProportions({F(b), F(a), F(n), F(n), F(alpha)}, t));
            IntervalResult iv = TIntervalTwoMeans(
                {F(1 - alpha), F(a), F(b), F(n), F(n - 1), F(b), F(a), F(n), F(n - 1)});
            tally(iv.code);
            if (iv.code == msg::Ok) {
              // A comparison with NaN is false, so this also fails if either end is not a number.
              EXPECT_LE(iv.low, iv.high);
            }
            IntervalResult chi = ChiIntervalVariance({F(b), F(n), F(1 - alpha)});
            tally(chi.code);
            if (chi.code == msg::Ok) {
              EXPECT_LE(chi.low, chi.high);
            }
          }
  // Without these two counts the test would pass even if all inputs were refused, or none.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace

}  // namespace validation_test
