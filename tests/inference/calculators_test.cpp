// The calculators, the table and the quantile list.
#include "inference/calculators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "inference/table.h"
#include "interp/distrib.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace calculators_test {

namespace {

// Checks the distribution calculators, the table with its text form and the normal quantile list
// against exact values, closed forms and reference numbers. F wraps a plain number as a typed
// entry, so the calculators are entered the way a dialog's fields would enter them, and
// Field::Failed stands for an entry that could not be read. The table tests work in stages: a
// checked range becomes rows, and the rows become text. Tolerances are applied after a cast to
// double, while exact comparisons are made on the Real itself.
Field F(Real v) {
  return Field::Of(v);
}

TEST(Calculators, NormalProbabilityIsThatOfTheTypedInterval) {
  // The mass below -100 is far too small to change 0.5, so the exact comparison holds although the
  // interval is finite.
  CalcResult r = NormalProbability(F(-100), F(0), 0, 1);
  ASSERT_EQ(r.code, msg::Ok);
  EXPECT_EQ(r.value, 0.5L);
  EXPECT_EQ(r.summary.values[2], -100);  // as typed
  EXPECT_EQ(r.tails, 1);
  // Equal limits enclose no interval and are refused, while a field that failed to read passes its
  // own code on.
  EXPECT_EQ(NormalProbability(F(1), F(1), 0, 1).code, msg::Inconsistent);
  EXPECT_EQ(NormalProbability(Field::Failed(msg::CannotUnderstand), F(1), 0, 1).code,
            msg::CannotUnderstand);
  // 90 and 110 lie one standard deviation of 10 on either side of the mean 100, which gives the
  // familiar 0.6827.
  CalcResult mid = NormalProbability(F(90), F(110), 100, 10);
  EXPECT_NEAR(static_cast<double>(mid.value), 0.68268949213708590, 1e-16);
}

TEST(Calculators, CriticalValuesRefuseALevelOfOne) {
  // The unary plus turns each captureless lambda into a function pointer. Without it the four
  // closures have different types and the braced list has no common element type for the loop.
  for (auto calc : {+[](const Field& a) { return NormalCritical(a, 0, 1); },
                    +[](const Field& a) { return StudentCritical(a, 2.5L); },
                    +[](const Field& a) { return ChiSquareCritical(a, 4); },
                    +[](const Field& a) { return FCritical(a, 3, 7); }}) {
    EXPECT_EQ(calc(F(0)).code, msg::PositiveValue);
    EXPECT_EQ(calc(F(1)).code, msg::OutOfBounds);
    // A level this close to 0 must still give a finite critical value.
    CalcResult r = calc(F(1e-13L));
    ASSERT_EQ(r.code, msg::Ok);
    EXPECT_TRUE(std::isfinite(r.value));
    EXPECT_FALSE(r.shades);
  }
  CalcResult z = NormalCritical(F(0.05L), 100, 15);
  // The level is one tail: z = 1.6449 leaves 0.05 above it, so the value is 100 + 15 × 1.6449,
  // about 124.67.
  EXPECT_NEAR(static_cast<double>(z.value), 100 + 15 * 1.6448536269514722, 1e-12);
  EXPECT_EQ(z.summary.values.size(), 4u);
}

TEST(Calculators, TailsOfTheOtherDistributions) {
  // t: the tail of x clamped into the x range (ν = 1 closed form), the
  // clamped x in the summary.
  CalcResult t = StudentProbability(F(150), 1, -200, 200, 5);
  ASSERT_EQ(t.code, msg::Ok);
  EXPECT_NEAR(static_cast<double>(t.value), 0.5 - std::atan(150.0L) / Pi, 1e-17);
  CalcResult clamped = StudentProbability(F(150), 1, -40, 40, 5);
  EXPECT_NEAR(static_cast<double>(clamped.value), 0.5 - std::atan(40.0L) / Pi, 1e-17);
  EXPECT_EQ(clamped.summary.values[1], 40);
  EXPECT_EQ(clamped.shadeLow, 40);
  // -90 is clamped to -40, and the value remains the upper tail, so it lies above a half, at about
  // 0.992.
  CalcResult below = StudentProbability(F(-90), 1, -40, 40, 5);
  EXPECT_NEAR(static_cast<double>(below.value), 0.5 + std::atan(40.0L) / Pi, 1e-17);
  EXPECT_EQ(below.summary.values[1], -40);
  // By symmetry the upper tail at -1 is one minus the tail at +1.
  EXPECT_NEAR(static_cast<double>(StudentProbability(F(-1), 3, -10, 10, 5).value),
              static_cast<double>(1 - StudentTail(1, 3, StudentConstant(3))), 1e-17);
  EXPECT_EQ(StudentProbability(F(0), 3, -10, 10, 5).value, 0.5L);
  // Past the cut-off, exp((places ln 10 + ln ν (ν - 1)/2 + ln 2)/ν), the
  // tail is 0 (1 on the left): 200 for ν = 1 at 2 places, 11.2468 for ν = 4
  // at 3 places (references: R's pt, calculators_ref.R).
  struct Cut {
    Real x, nu;
    int places;
    double q;
  };
  for (const Cut& c : {Cut{199, 1, 2, 0.0015995337030949618}, Cut{201, 1, 2, 0},
                       Cut{-201, 1, 2, 1}, Cut{11.2L, 4, 3, 0.00018093122359829115},
                       Cut{11.3L, 4, 3, 0}, Cut{-11.3L, 4, 3, 1}}) {
    // The x range of -1000 to 1000 leaves these x unclamped, so the cut-off alone decides between
    // a tail and 0 or 1.
    CalcResult r = StudentProbability(F(c.x), c.nu, -1000, 1000, c.places);
    ASSERT_EQ(r.code, msg::Ok);
    EXPECT_NEAR(static_cast<double>(r.value), c.q, 1e-15) << c.x << " " << c.nu;
    EXPECT_EQ(r.summary.values[2], r.value);
  }
  // Chi-square: 1 at 0, exp(-x/2) for k = 2, a negative x refused.
  EXPECT_EQ(ChiSquareProbability(F(0), 3).value, 1);
  EXPECT_NEAR(static_cast<double>(ChiSquareProbability(F(3), 2).value), std::exp(-1.5), 1e-17);
  EXPECT_EQ(ChiSquareProbability(F(-0.1L), 3).code, msg::OutOfBounds);
  // F(1, 1): 1 - (2/π) atan √x.
  EXPECT_NEAR(static_cast<double>(FProbability(F(2), 1, 1).value),
              1 - 2 / M_PI * std::atan(std::sqrt(2.0)), 1e-16);
  EXPECT_EQ(FProbability(F(-1), 1, 1).code, msg::OutOfBounds);
  EXPECT_EQ(FProbability(F(2), 1, 1).summary.values.size(), 4u);
}

TEST(Table, RowsAndRange) {
  TableRange range;
  // One refusal for each rule: equal ends, 1001 steps, and a low end outside the window's -5 to 5.
  EXPECT_EQ(ReadTableRange(F(0), F(0), F(100), {-5, 5}, &range), msg::OutOfBounds);
  EXPECT_EQ(ReadTableRange(F(0), F(1), F(1001), {-5, 5}, &range), msg::OutOfBounds);
  EXPECT_EQ(ReadTableRange(F(-6), F(1), F(10), {-5, 5}, &range), msg::OutOfBounds);
  // From 0 to 1 in 100 steps makes 101 rows, since both ends get one.
  ASSERT_EQ(ReadTableRange(F(0), F(1), F(100), {-5, 5}, &range), msg::Ok);
  CurveSpec normal;
  std::vector<TableRow> rows = DistributionTable(normal, range);
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows[0].probability, 0.5L);
  EXPECT_EQ(rows[100].x, 1);
  EXPECT_NEAR(static_cast<double>(rows[100].probability), 0.84134474606854293, 1e-16);
  std::string text;
  // The callback gives the bare heading for an id; the table text adds the "(x)" expected below.
  auto strings = [](int id) { return std::string(id == 203 ? "density" : "cum. prob"); };
  auto number = [](Real x, int w) { return FormatFixed(x, w, 5); };
  ASSERT_EQ(DistributionTableText(rows, CurveKind::Normal, 5, strings, number, &text), msg::Ok);
  // Columns of 14: the longest heading and two blanks.
  EXPECT_EQ(text.substr(0, 92),
            "             x     density(x)  cum. prob(x)\r\n\r\n"
            "       0.00000        0.39894       0.50000\r\n");
  // Chi-square rows below 1e-13 have tail probability 1.
  CurveSpec chi;
  chi.kind = CurveKind::ChiSquare;
  chi.df1 = 1;
  // Four steps from -2 to 2 put row 1 at x = -1, where the whole distribution lies to the right.
  EXPECT_EQ(DistributionTable(chi, {-2, 2, 4})[1].probability, 1);
}

TEST(Table, ALongTableStopsAtTheLimit) {
  CurveSpec t;
  t.kind = CurveKind::Student;
  t.nu = 3;
  // 1001 rows of three numbers with 30 decimals need at least 1001 × 98 characters, well over the
  // limit of 64000.
  std::vector<TableRow> rows = DistributionTable(t, {-5, 5, 1000});
  std::string text;
  auto strings = [](int) { return std::string("p"); };
  auto number = [](Real x, int w) { return FormatFixed(x, w, 30); };
  EXPECT_EQ(DistributionTableText(rows, CurveKind::Student, 30, strings, number, &text),
            msg::NoMoreRoom);
  EXPECT_LE(text.size(), 64000u);
  // The text is still delivered with the error code, and it ends after a complete line, not inside
  // a number.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(Quantiles, NormalList) {
  std::vector<Real> q;
  // Two equal parts have one dividing point, the median, which is the mean 3.
  ASSERT_EQ(NormalQuantiles(2, 3, 2, &q), msg::Ok);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0], 3);
  ASSERT_EQ(NormalQuantiles(4, 0, 1, &q), msg::Ok);
  EXPECT_NEAR(static_cast<double>(q[0]), -0.67448975019608171, 1e-16);
  EXPECT_EQ(q[2], -q[0]);
  EXPECT_EQ(NormalQuantiles(300, 0, 1, &q), msg::Ok);
  // q is reused between calls, so a size of exactly 299 also shows that the list is replaced and
  // not appended to.
  EXPECT_EQ(q.size(), 299u);
  EXPECT_EQ(NormalQuantiles(301, 0, 1, &q), msg::OutOfBounds);
  // One part has no dividing point, so 2 is the smallest count accepted, as 300 is the largest.
  EXPECT_EQ(NormalQuantiles(1, 0, 1, &q), msg::OutOfBounds);
}

}  // namespace

}  // namespace calculators_test
