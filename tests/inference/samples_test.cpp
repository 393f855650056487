// Sample boxes and fills, the scale rules of the curves, the parameter
// entries of the windows and the example data sets.
#include "inference/samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/mathconst.h"
#include "core/random.h"
#include "inference/curves.h"
#include "inference/examples.h"
#include "interp/distrib.h"
#include "interp/funclang.h"

namespace {

// Tests how sample boxes are checked and filled, how curves choose their ranges, ticks and peaks,
// how typed degrees of freedom are read, and the example data. The random tests follow one path: a
// fill describes shape and distribution, DrawSample turns it into values through a LangVariates
// source, and the sample's moments are compared with the typed ones. They seed the generator
// before drawing, so a run can be repeated. SampleSd divides by n - 1 and therefore needs at least
// two values.
Real SampleSd(const std::vector<Real>& v) {
  Real m = 0;
  for (Real x : v) m += x;
  m /= v.size();
  Real ss = 0;
  for (Real x : v) ss += (x - m) * (x - m);
  return std::sqrt(ss / (v.size() - 1));
}

TEST(SampleBox, ChecksInOrder) {
  // The arguments are the cell count, the least count allowed, whether a hidden window exists and
  // how many windows are free. Five free windows are enough by default and four are not.
  EXPECT_EQ(CheckSampleBox(10000, 1, false, 5), msg::Ok);
  EXPECT_EQ(CheckSampleBox(10001, 1, false, 5), msg::TooLarge);
  EXPECT_EQ(CheckSampleBox(100, 1, false, 4), msg::TooManyWindows);
  // Both the size and the window count are wrong here, and the window count is reported first.
  EXPECT_EQ(CheckSampleBox(10001, 1, false, 4), msg::TooManyWindows);
  EXPECT_EQ(CheckSampleBox(100, 1, true, 0), msg::Ok);  // the hidden window is reused
  // The last argument raises the number of free windows needed to 10, so 9 fall short.
  EXPECT_EQ(CheckSampleBox(100, 1, false, 9, 10), msg::TooManyWindows);
  EXPECT_EQ(CheckSampleBox(1, 2, true, 0), msg::NotEnoughData);
  // A variance dialog passes df + 1: 9999 degrees are the largest sample.
  EXPECT_EQ(CheckSampleBox(9999 + 1, 1, true, 0), msg::Ok);
  EXPECT_EQ(CheckSampleBox(10000 + 1, 1, true, 0), msg::TooLarge);
}

TEST(SampleFill, ShapesAreTheFactorPairNearestASquare) {
  struct Case {
    int n, rows, cols;
  };
  // 12 splits into 4 × 3 with the larger factor as rows. 13 is prime and becomes a single column,
  // and 10000 is exactly 100 × 100.
  for (Case c : {Case{12, 4, 3}, Case{13, 13, 1}, Case{10000, 100, 100}, Case{1, 1, 1}}) {
    SampleFill f = MakeSampleFill(SampleFillKind::Normal, c.n, 0, 1);
    EXPECT_EQ(f.rows, c.rows) << c.n;
    EXPECT_EQ(f.cols, c.cols) << c.n;
  }
  EXPECT_EQ(MakeSampleFill(SampleFillKind::Student, 12, 0, 1).df, 11);
}

TEST(SampleFill, StudentFillHasTheTypedStandardDeviation) {
  FuncLang lang;
  LangVariates source(lang);
  SeedRandom(1234);
  SampleFill f = MakeSampleFill(SampleFillKind::Student, 10000, 12.34L, 3.46L);
  std::vector<Real> v = DrawSample(f, source);
  ASSERT_EQ(v.size(), 10000u);
  // The sd of 10000 draws lies within a few percent of the population's.
  EXPECT_NEAR(static_cast<double>(SampleSd(v)), 3.46, 0.1);
  Real mean = 0;
  for (Real x : v) mean += x;
  // The standard error of the mean is 3.46/√10000, about 0.035, so 0.15 allows a little over four
  // of them.
  EXPECT_NEAR(static_cast<double>(mean / 10000), 12.34, 0.15);
  // Normal fills alike.
  std::vector<Real> w = DrawSample(MakeSampleFill(SampleFillKind::Normal, 10000, 0, 2), source);
  // The standard error of the sd is about 2/√20000 = 0.014, so 0.06 again allows about four.
  EXPECT_NEAR(static_cast<double>(SampleSd(w)), 2, 0.06);
}

TEST(SampleFill, PairedFormsDrawDifferencesOfTheTypedSpread) {
  FuncLang lang;
  LangVariates source(lang);
  SeedRandom(99);
  // False asks for two columns whose differences have the typed mean and spread. True, further
  // down, asks for one column that already holds the differences.
  std::vector<SampleFill> two = PairedSampleFills(false, 10000, 2.718L, 1.414L);
  ASSERT_EQ(two.size(), 2u);
  const std::vector<Real> a = DrawSample(two[0], source), b = DrawSample(two[1], source);
  PairedStats s = PairedDifferences(a, b);
  ASSERT_EQ(s.code, msg::Ok);
  EXPECT_EQ(s.n, 10000);
  EXPECT_NEAR(static_cast<double>(s.sd), 1.414, 0.05);
  EXPECT_NEAR(static_cast<double>(s.meanDifference), 2.718, 0.05);
  std::vector<SampleFill> one = PairedSampleFills(true, 10000, 0, 1.414L);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(static_cast<double>(SampleSd(DrawSample(one[0], source))), 1.414, 0.05);
  // One pair: a value, no division by zero anywhere.
  for (bool oneColumn : {true, false})
    for (const SampleFill& f : PairedSampleFills(oneColumn, 1, 1, 2)) {
      std::vector<Real> v = DrawSample(f, source);
      ASSERT_EQ(v.size(), 1u);
      EXPECT_TRUE(std::isfinite(v[0]));
    }
}

TEST(PairedStats, DifferencesCellByCell) {
  // The differences are 2, 0 and 2 in size with opposite signs at the ends: mean 0, squares
  // summing to 8, and 8/2 = 4 gives an sd of 2.
  PairedStats s = PairedDifferences({1, 2, 3}, {3, 2, 1});
  ASSERT_EQ(s.code, msg::Ok);
  EXPECT_EQ(s.meanDifference, 0);
  EXPECT_EQ(s.sd, 2);
  EXPECT_EQ(s.df, 2);
  EXPECT_EQ(PairedDifferences({1, 2}, {1, 2, 3}).code, msg::Inconsistent);
  EXPECT_EQ(PairedDifferences({}, {}).code, msg::Inconsistent);
  // An empty second list means that the first already holds differences. That is why this is
  // accepted while lists of unequal length, or two empty ones, are refused.
  PairedStats single = PairedDifferences({5}, {});
  EXPECT_EQ(single.n, 1);
  // A single difference has no n - 1 to divide by, and its sd is given as 0.
  EXPECT_EQ(single.sd, 0);
  // Large offsets keep the spread of the differences.
  PairedStats big = PairedDifferences({1e9L + 1, 1e9L + 2, 1e9L + 3}, {});
  EXPECT_EQ(big.sd, 1);
}

TEST(Defaults, TwoMeansVariancesAddUp) {
  FuncLang lang;
  LangVariates source(lang);
  SeedRandom(7);
  ZTwoMeansDefaults d = MakeZTwoMeansDefaults(2, source);
  EXPECT_NEAR(static_cast<double>(d.sigma1 * d.sigma1 + d.sigma2 * d.sigma2), 400, 1e-12);
  // The random split gives the first variance between 120 and 280 of the 400. The second then lies
  // in the same span, so neither sigma comes near zero.
  EXPECT_GT(d.sigma1 * d.sigma1, 0.3L * 400);
  EXPECT_LT(d.sigma1 * d.sigma1, 0.7L * 400);
  EXPECT_EQ(d.n1, 100);
}

TEST(Curves, TickStepOfThePeak) {
  // The step is about half the peak: 0.3989/2 is 0.199, which gives 0.2 and one decimal place.
  TickRule std = YTickStep(0.3989422804014327L);
  EXPECT_NEAR(static_cast<double>(std.interval), 0.2, 1e-15);
  EXPECT_EQ(std.places, 1);
  // A peak too small for twelve places, nothing and no number all end.
  for (Real peak : {Real(1e-15L), Real(2e-13L), Real(0), Real(NAN), Real(-1)}) {
    TickRule r = YTickStep(peak);
    // A step of 0 would never advance along the axis, so even a peak that is zero, negative or not
    // a number needs a positive one.
    EXPECT_GT(r.interval, 0);
    EXPECT_GE(r.places, 0);
  }
  // A tall peak gets a coarse step and no negative places.
  TickRule tall = YTickStep(1000);
  EXPECT_EQ(tall.interval, 500);
  EXPECT_EQ(tall.places, 0);
  EXPECT_EQ(YTickStep(1e300L).places, 0);
}

TEST(Curves, XRanges) {
  XRange n = NormalXRange(0, 1, 5);
  // Five places put the limit where the density falls to 1e-6: √(2 ln(0.39894/1e-6)) = √25.793 =
  // 5.0787.
  EXPECT_NEAR(static_cast<double>(n.high), 5.0787, 1e-4);
  EXPECT_EQ(n.low, -n.high);
  // σ far beyond where the density reaches 10^-6 still gets a range.
  XRange wide = NormalXRange(0, 3e11L, 5);
  // With this sigma the peak itself is about 1.3e-12, already below 1e-6, so there is no crossing
  // to solve for.
  EXPECT_GE(wide.high, 3e11L);
  // ν = 1: the point where the Cauchy density falls to 1e-6, spread 1.
  XRange t1 = StudentXRange(1, StudentConstant(1), 5, 1);
  EXPECT_NEAR(static_cast<double>(1 / (Pi * (1 + t1.high * t1.high))), 1e-6, 1e-12);
  // The spread multiplies the range, so doubling it doubles the high end exactly.
  EXPECT_EQ(StudentXRange(1, StudentConstant(1), 5, 2).high, 2 * t1.high);
  // ν <= 2 has no standard deviation: the window keeps the spread it had.
  EXPECT_EQ(StudentSpread(2, 1), 1);
  EXPECT_EQ(StudentSpread(1, 3), 3);
  // Above two degrees the spread is √(ν/(ν - 2)), here √(2.5/0.5) = √5.
  EXPECT_NEAR(static_cast<double>(StudentSpread(2.5L, 1)), std::sqrt(5.0), 1e-15);
  XRange c1 = ChiSqXRange(1, ChiSqLogConstant(1), 5);
  // With one degree of freedom the density grows without bound towards 0, so the range starts just
  // above it.
  EXPECT_NEAR(static_cast<double>(c1.low), 1e-5, 1e-20);
  EXPECT_EQ(c1.high, 23.5L);
  // k = 5: the first 3 × 1.2^j where the density is at most 1e-7.
  const Real K5 = ChiSqLogConstant(5);
  XRange c5 = ChiSqXRange(5, K5, 5);
  EXPECT_LE(ChiSqDensity(c5.high, K5, 5), 1e-7L);
  EXPECT_GT(ChiSqDensity(c5.high / 1.2L, K5, 5), 1e-7L);
  Real Kf, L;
  FLogConstant(3, 7, &Kf, &L);
  XRange f = FXRange(3, 7, Kf, 5);
  // The F range grows by factors of 1.25 and ends at the first point below 1e-6, so one factor
  // back the density must still reach that limit.
  EXPECT_LT(FDensity(f.high, Kf, 3, 7), 1e-6L);
  EXPECT_GE(FDensity(f.high / 1.25L, Kf, 3, 7), 1e-6L);
}

TEST(Parameters, DegreesEntries) {
  // Chi-square degrees are rounded to whole numbers: 0.4 becomes 0 and is refused, while 3.2
  // becomes the current 3 and counts as no change.
  EXPECT_EQ(ChiSquareDegrees(Field::Of(0.4L), 3).code, msg::PositiveValue);
  EXPECT_FALSE(ChiSquareDegrees(Field::Of(3.2L), 3).changed);
  EXPECT_EQ(ChiSquareDegrees(Field::Of(3e9L), 3).code, msg::TooLarge);
  DegreesEntry k = ChiSquareDegrees(Field::Of(7), 3);
  EXPECT_TRUE(k.changed);
  EXPECT_EQ(k.m, 7);
  // Student degrees are not rounded: 0.9 would otherwise pass as 1, and 2.5 is a change in its own
  // right.
  EXPECT_EQ(StudentDegrees(Field::Of(0.9L), 3).code, msg::PositiveValue);
  EXPECT_FALSE(StudentDegrees(Field::Of(3), 3).changed);
  EXPECT_TRUE(StudentDegrees(Field::Of(2.5L), 3).changed);
  // F: 0.3 and 0.5 (rounds to 0) refused; 14 wins over 20.
  EXPECT_EQ(FDegrees(Field::Of(0.3L), Field::Of(4), 3, 3).code, msg::PositiveValue);
  EXPECT_EQ(FDegrees(Field::Of(0.5L), Field::Of(4), 3, 3).code, msg::PositiveValue);
  EXPECT_EQ(FDegrees(Field::Of(0.3L), Field::Of(3e9L), 3, 3).code, msg::PositiveValue);
  EXPECT_EQ(FDegrees(Field::Of(3e9L), Field::Of(4), 3, 3).code, msg::TooLarge);
  EXPECT_FALSE(FDegrees(Field::Of(3), Field::Of(3), 3, 3).changed);
  // The largest 32-bit integer is still accepted for both degrees, and the constant K must stay
  // finite there.
  DegreesEntry f = FDegrees(Field::Of(2147483647.0L), Field::Of(2147483647.0L), 3, 3);
  EXPECT_EQ(f.code, msg::Ok);
  EXPECT_TRUE(std::isfinite(f.K));
}

TEST(Examples, TablesOfTheWindows) {
  ExampleTable a = ChiSquareExample(false), b = ChiSquareExample(true);
  EXPECT_EQ(a.rows * a.cols, 12);
  EXPECT_EQ(b.rows, 3);
  EXPECT_EQ(b.values[7], 5);
  ExampleTable fa = AnovaExample(false), fb = AnovaExample(true);
  EXPECT_EQ(fa.headings, (std::vector<int>{740, 741, 745}));
  EXPECT_TRUE(fb.headings.empty());
  // Both layouts must yield the same groups in the same order, whether the data stand in columns
  // or carry group numbers.
  EXPECT_EQ(ExampleGroups(fa, false), ExampleGroups(fb, true));
  EXPECT_EQ(OneWayAnova({{1, 2, 3}}).code, msg::NotEnoughData);
  // Each group is constant, so the variation within groups is 0 and F would divide by it.
  EXPECT_EQ(OneWayAnova({{1, 1}, {2, 2}}).code, msg::NotEnoughVariation);
}

}  // namespace

namespace {

TEST(Curves, ChiSquareXTicks) {
  TickRule k1 = ChiSqXTicks(23.5L);  // k <= 2
  EXPECT_EQ(k1.interval, 10);
  EXPECT_EQ(k1.frequency, 1);
  TickRule wide = ChiSqXTicks(1500);  // t = 150: 100, 15 ticks
  EXPECT_EQ(wide.interval, 100);
  EXPECT_EQ(wide.frequency, 2);
  // Here t = 400 is taken up to 500, which makes 8 ticks across the range.
  EXPECT_EQ(ChiSqXTicks(4000).interval, 500);
  EXPECT_EQ(ChiSqXTicks(1e11L).frequency, 3);
  EXPECT_GT(ChiSqXTicks(2e10L).interval, 0);
}

}  // namespace

namespace {

TEST(Curves, PeaksAndDensities) {
  // An untouched CurveSpec is the standard normal curve, with its peak of 1/√(2π) at 0.
  CurveSpec c;
  EXPECT_NEAR(static_cast<double>(CurvePeak(c)), 0.3989422804014327, 1e-16);
  c.kind = CurveKind::Student;
  c.nu = 1;
  EXPECT_NEAR(static_cast<double>(CurvePeak(c)), 1 / M_PI, 1e-16);
  c.kind = CurveKind::ChiSquare;
  c.df1 = 2;
  // For two degrees the density is e^(-x/2)/2, which is highest at its left end, x = 0.
  EXPECT_EQ(CurvePeak(c), 0.5L);
  c.df1 = 4;  // mode 2: x e^(-x/2)/4 there
  EXPECT_NEAR(static_cast<double>(CurvePeak(c)), 2 * std::exp(-1.0) / 4, 1e-16);
  c.kind = CurveKind::F;
  c.df1 = 2;
  c.df2 = 5;
  // With m = 2 the F density falls steadily from exactly 1 at x = 0.
  EXPECT_NEAR(static_cast<double>(CurvePeak(c)), 1, 1e-16);
  c.df1 = 1;
  // With m = 1 the density has no finite maximum at 0, and the peak is given as 1 so that a scale
  // can still be made.
  EXPECT_EQ(CurvePeak(c), 1);
  c.df1 = 5;  // mode n(m-2)/(m(n+2)) = 15/35
  // The mode is about 0.4286, so the peak must exceed the density one percent to either side, at
  // about 0.4329 and 0.4243.
  EXPECT_GT(CurvePeak(c), CurveDensity(c, 15.0L / 35 * 1.01L));
  EXPECT_GT(CurvePeak(c), CurveDensity(c, 15.0L / 35 * 0.99L));
}

}  // namespace
