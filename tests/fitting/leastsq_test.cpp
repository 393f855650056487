// The least-squares core and the regression report on the hard cases:
// certified Longley values, dependent and constant columns, as many rows as
// coefficients, perfect fits, bad cells; and the report and correlation
// texts as the window shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fitting/regression.h"

namespace {

double Lre(Real got, Real want) {
  const Real rel = std::fabs(got - want) / std::fabs(want);
  return rel == 0 ? 99 : -std::log10(static_cast<double>(rel));
}

fit::RegressionWords Words() {
  return {"response variable",
          "explanatory variables",
          "observations",
          "coefficients",
          "standard error",
          "coeff of determination",
          "adjusted",
          "confidence intervals",
          "std dev",
          "nonzero-coefficient tests",
          "prob",
          "degrees of freedom",
          "total sum of squares",
          "sum of squared residuals",
          "standard deviation"};
}

TEST(LeastSquares, LongleyToItsCertifiedDigits) {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/strd/longley.tsv");
  std::string line;
  std::getline(in, line);  // headings
  std::vector<Real> cells;
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    Real v;
    while (ss >> v) cells.push_back(v);
    ++rows;
  }
  ASSERT_EQ(rows, 16);
  // Employed (column 6) on the six others.
  fit::Regression r;
  ASSERT_EQ(fit::RunRegression(cells.data(), rows, 7, 6, {0, 1, 2, 3, 4, 5}, 0.95L, r), msg::Ok);
  const Real certified[] = {
      -3482.25863459581832527689742876L,   0.0150618722713732949699884679430L,
      -0.0358191792925910166168577525360L, -0.0202022980381682508565347406204L,
      -0.0103322686717359197549469146328L, -0.0511041056535807144706642656987L,
      1.82915146461355184522976668424L};
  for (int j = 0; j < 7; ++j) EXPECT_GT(Lre(r.Coefficients()[j], certified[j]), 14) << j;
  EXPECT_GT(Lre(r.s, 0.304854073561964802138152217066L), 14);
  EXPECT_GT(Lre(r.rSquared, 0.995479004577295600900129885875L), 15);
}

TEST(LeastSquares, RefusesWhatCannotBeFitted) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<Real> cells;  // rows of (y, x1, x2)
    std::vector<int> explanatory;
    MsgCode code;
    int dependent;  // column index within the explanatory list, -1 any
  };
  const Case cases[] = {
      {"x2 = x1 + 1 (a multiple of the intercept added)",
       {1, 1, 2, 2, 2, 3, 2, 3, 4, 5, 4, 5},
       {1, 2},
       msg::DependentColumn,
       -1},
      {"constant column", {1, 1, 7, 2, 2, 7, 2, 3, 7, 5, 4, 7}, {1, 2}, msg::DependentColumn, 1},
      {"constant column far from 0",
       {1, 1, 1e12L, 2, 2, 1e12L, 2, 3, 1e12L, 5, 4, 1e12L},
       {1, 2},
       msg::DependentColumn,
       1},
      {"fewer rows than coefficients", {1, 1, 2, 2, 2, 5}, {1, 2}, msg::NotEnoughData, -1},
      {"response among the explanatory", {1, 1, 2, 2, 2, 5, 3, 3, 1}, {0, 1}, msg::Duplicate, -1},
      {"a column twice", {1, 1, 2, 2, 2, 5, 3, 3, 1}, {1, 1}, msg::Duplicate, -1},
      {"column outside the table", {1, 1, 2, 2, 2, 5, 3, 3, 1}, {1, 3}, msg::OutOfBounds, -1},
      // Rows with an undefined cell are left out: here every row.
      {"empty column",
       {1, 1, nan, 2, 2, nan, 3, 3, nan, 4, 2, nan},
       {1, 2},
       msg::NotEnoughData,
       -1},
      {"squares beyond the reals",
       {1, 1, 2, 2, 1e4000L, 5, 3, 3, 1, -1e4000L, 2, 2},
       {1, 2},
       msg::TooLarge,
       -1},
  };
  for (const Case& c : cases) {
    fit::Regression r;
    const int rows = static_cast<int>(c.cells.size() / 3);
    EXPECT_EQ(fit::RunRegression(c.cells.data(), rows, 3, 0, c.explanatory, 0.95L, r), c.code)
        << c.what;
    if (c.dependent >= 0) {
      EXPECT_EQ(r.fit.dependent, c.dependent) << c.what;
    }
    EXPECT_TRUE(fit::RegressionReport(r, "y", {"a", "b"}, {}, {}).empty()) << c.what;
    std::vector<Real> resid;
    EXPECT_EQ(fit::RegressionResiduals(c.cells.data(), rows, 3, 0, c.explanatory, resid, nullptr),
              c.code)
        << c.what;
  }
}

TEST(LeastSquares, NearlyCollinearColumnsAreStillFitted) {
  // x2 = x1 + a wobble of 1e-6: far from dependent in extended precision.
  std::vector<Real> cells;
  for (int i = 0; i < 12; ++i) {
    const Real x1 = i, x2 = i + 1e-6L * ((i * 7) % 5 - 2);
    cells.insert(cells.end(), {3 + 2 * x1 - x2, x1, x2});
  }
  fit::Regression r;
  // y is exactly 3 + 2 x1 - x2: a perfect fit, whose coefficients stand.
  ASSERT_EQ(fit::RunRegression(cells.data(), 12, 3, 0, {1, 2}, 0.95L, r), msg::NotEnoughVariation);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[0]), 3, 1e-9);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[1]), 2, 1e-9);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[2]), -1, 1e-9);
}

TEST(LeastSquares, PerfectFitAndNoDegreeOfFreedomLeft) {
  // y = 1 + 2 x exactly, x around 1e6.
  std::vector<Real> cells;
  for (int i = 0; i < 6; ++i) cells.insert(cells.end(), {1 + 2 * (1e6L + i), 1e6L + i});
  fit::Regression r;
  // A perfect fit: "not enough variation"; the coefficients stand and the
  // residuals (all 0) can still be had.
  ASSERT_EQ(fit::RunRegression(cells.data(), 6, 2, 0, {1}, 0.95L, r), msg::NotEnoughVariation);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[1]), 2, 1e-18);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[0]), 1, 1e-12);
  EXPECT_EQ(r.s, 0);
  std::vector<Real> resid;
  Real sse = -1;
  EXPECT_EQ(fit::RegressionResiduals(cells.data(), 6, 2, 0, {1}, resid, &sse), msg::Ok);
  EXPECT_LT(sse, 1e-30L);

  // Two rows for a line: the coefficients, but no error estimate.
  ASSERT_EQ(fit::RunRegression(cells.data(), 2, 2, 0, {1}, 0.95L, r), msg::Inconsistent);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[1]), 2, 1e-18);
  const std::string two = fit::RegressionReport(r, "y", {"x"}, Words(), {});
  EXPECT_NE(two.find("standard error:                         ?\r\n"), std::string::npos) << two;
}

TEST(RegressionReport, SimpleRegressionTextAsTheWindowShowsIt) {
  // y on x: b = 2.2 + 0.6 x, s = 0.894427, se(b1) = 0.282843, t 2.12132,
  // p 0.124027, t(0.975, 3) = 3.182446 (R's lm, summary, confint).
  const std::vector<Real> cells = {2, 1, 4, 2, 5, 3, 4, 4, 5, 5};
  fit::Regression r;
  ASSERT_EQ(fit::RunRegression(cells.data(), 5, 2, 0, {1}, 0.95L, r), msg::Ok);
  const std::string want =
      "response variable:\r\n"
      "y\r\n"
      "\r\n"
      "explanatory variables:\r\n"
      "x\r\n"
      "\r\n"
      "observations: 5\r\n"
      "\r\n"
      "coefficients\r\n"
      "1:      2.20000\r\n"
      "x:      0.60000\r\n"
      "\r\n"
      "standard error:                         0.89443\r\n"
      "\r\n"
      "coeff of determination:                 0.60000\r\n"
      "coeff of determination adjusted:        0.46667\r\n"
      "\r\n"
      "coefficients   0.95 confidence intervals   std dev\r\n"
      "x:             -0.30013    1.50013         0.28284\r\n"
      "\r\n"
      "nonzero-coefficient tests\r\n"
      "x:             prob(|t| > 2.12132) = 0.12403\r\n"
      "\r\n"
      "degrees of freedom:                     3\r\n"
      "\r\n"
      "y total sum of squares:                 6.00000\r\n"
      "y sum of squared residuals:             2.40000\r\n"
      "y standard deviation:                   1.22474\r\n";
  EXPECT_EQ(fit::RegressionReport(r, "y", {"x"}, Words(), {5, 10}), want);
}

TEST(RegressionReport, APerfectFitReportsWithoutIntervalsOrTests) {
  // y = 3 - 2x at x = 0.5, 1, ..., 6: b = 3, -2, s = 0, R^2 = 1, df 10,
  // S_yy = 143, sd sqrt(13) (R's lm, tests/fitting/perfect_fit.R).
  std::vector<Real> cells;
  for (int k = 1; k <= 12; ++k) cells.insert(cells.end(), {3 - k * 1.0L, 0.5L * k});
  fit::Regression r;
  ASSERT_EQ(fit::RunRegression(cells.data(), 12, 2, 0, {1}, 0.95L, r), msg::NotEnoughVariation);
  const std::string want =
      "response variable:\r\n"
      "y\r\n"
      "\r\n"
      "explanatory variables:\r\n"
      "x\r\n"
      "\r\n"
      "observations: 12\r\n"
      "\r\n"
      "coefficients\r\n"
      "1:      3.00000\r\n"
      "x:    -2.00000\r\n"
      "\r\n"
      "standard error:                         0.00000\r\n"
      "\r\n"
      "coeff of determination:                 1.00000\r\n"
      "coeff of determination adjusted:        1.00000\r\n"
      "\r\n"
      "coefficients   0.95 confidence intervals   std dev\r\n"
      "\r\n"
      "nonzero-coefficient tests\r\n"
      "\r\n"
      "degrees of freedom:                     10\r\n"
      "\r\n"
      "y total sum of squares:                 143.00000\r\n"
      "y sum of squared residuals:             0.00000\r\n"
      "y standard deviation:                   3.60555\r\n";
  EXPECT_EQ(fit::RegressionReport(r, "y", {"x"}, Words(), {5, 10}), want);
}

TEST(RegressionReport, ZeroHasNoSignAndWideNumbersKeepTheirBlanks) {
  // y = 2x exactly apart from a tiny intercept: it prints as zero, in the
  // column of the positive numbers.
  const std::vector<Real> cells = {2, 1, 4.1L, 2, 5.9L, 3, 8, 4, 10, 5};
  fit::Regression r;
  ASSERT_EQ(fit::RunRegression(cells.data(), 5, 2, 0, {1}, 0.95L, r), msg::Ok);
  r.fit.coefficients[0] = -1e-12L;
  const std::string five = fit::RegressionReport(r, "y", {"x"}, Words(), {5, 10});
  EXPECT_NE(five.find("1:      0.00000\r\n"), std::string::npos) << five;
  EXPECT_EQ(five.find("-0.0"), std::string::npos) << five;
  // At 15 decimals the interval's upper end and the std dev stay apart.
  const std::string wide = fit::RegressionReport(r, "y", {"x"}, Words(), {15, 20});
  const std::size_t at = wide.find("\r\nx:", wide.find("std dev"));
  ASSERT_NE(at, std::string::npos) << wide;
  const std::string line = wide.substr(at + 2, wide.find("\r\n", at + 2) - at - 2);
  std::istringstream words(line);
  std::vector<std::string> fields;
  for (std::string w; words >> w;) fields.push_back(w);
  ASSERT_EQ(fields.size(), 4u) << line;
  EXPECT_NEAR(std::stod(fields[3]), static_cast<double>(r.se[1]), 1e-14) << line;
}

TEST(RegressionReport, ReportLinePadsForTheSignAndShowsUndefined) {
  EXPECT_EQ(fit::ReportLine("", "standard error", -1.5L, false, 3),
            "standard error:                        -1.500\r\n");
  EXPECT_EQ(fit::ReportLine("", "degrees of freedom", 7.4L, true, 3),
            "degrees of freedom:                     7\r\n");
  EXPECT_EQ(fit::ReportLine("y", "", 12.5L, false, 3), "y:" + std::string(38, ' ') + "12.500\r\n");
  EXPECT_EQ(fit::ReportLine("", "r", std::numeric_limits<Real>::quiet_NaN(), false, 3),
            "r:                                      ?\r\n");
}

// A formula column undefined on one row: the correlations take each pair
// over its defined rows, the regression and its residuals the rows without
// an undefined cell (references from tests/fitting/undefined_rows.R).
TEST(Correlations, UndefinedCellsLeaveTheirRowsOut) {
  const Real u = std::numeric_limits<Real>::quiet_NaN();
  const std::vector<Real> cells = {1, 2, 1, 2, 1, 4, 3, 4, u, 4, 3, 16, 5, 6, 25, 6, 5, 37};
  std::vector<int> counts;
  const std::vector<Real> m = fit::CorrelationMatrix(cells.data(), 6, 3, &counts);
  const double want[] = {1, 0.82857142857142862535, 0.98002841845008603627, 0.82857142857142862535,
                         1, 0.86358939843621440602, 0.98002841845008603627, 0.86358939843621440602,
                         1};
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(static_cast<double>(m[i]), want[i], 1e-15) << i;
  EXPECT_EQ(counts, (std::vector<int>{6, 6, 5, 6, 6, 5, 5, 5, 5}));
  EXPECT_EQ(fit::CorrelationCountsText(counts, 6, {"a", "b", "c"}, "observations"),
            "\r\nobservations\r\n"
            "     a  b  c\r\n"
            "a    6  6  5\r\n"
            "b    6  6  5\r\n"
            "c    5  5  5\r\n");
  EXPECT_EQ(fit::CorrelationCountsText({6, 6, 6, 6}, 6, {"a", "b"}, "observations"), "");

  fit::Regression r;
  ASSERT_EQ(fit::RunRegression(cells.data(), 6, 3, 2, {0, 1}, 0.95L, r), msg::Ok);
  EXPECT_EQ(r.n, 5);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[0]), -8.9375, 1e-14);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[1]), 6.5625, 1e-14);
  EXPECT_NEAR(static_cast<double>(r.Coefficients()[2]), 0.5625, 1e-14);
  EXPECT_NEAR(static_cast<double>(r.s), 4.1079191812887438928, 1e-14);
  const std::string report = fit::RegressionReport(r, "c", {"a", "b"}, Words(), {});
  EXPECT_NE(report.find("observations: 5\r\n"), std::string::npos) << report;
  std::vector<Real> res;
  ASSERT_EQ(fit::RegressionResiduals(cells.data(), 6, 3, 2, {0, 1}, res, nullptr), msg::Ok);
  const double wantRes[] = {2.25, -0.75, NAN, -3, -2.25, 3.75};
  ASSERT_EQ(res.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    if (std::isnan(wantRes[i]))
      EXPECT_TRUE(std::isnan(res[i]));
    else
      EXPECT_NEAR(static_cast<double>(res[i]), wantRes[i], 1e-14) << i;
  }
  // Columns without the undefined cell use every row.
  ASSERT_EQ(fit::RunRegression(cells.data(), 6, 3, 0, {1}, 0.95L, r), msg::Ok);
  EXPECT_EQ(r.n, 6);
}

TEST(Correlations, ConstantColumnIsZeroAndTextIsAligned) {
  // Columns: a, b = -2a, c constant.
  const std::vector<Real> cells = {1, -2, 5, 2, -4, 5, 4, -8, 5};
  const std::vector<Real> m = fit::CorrelationMatrix(cells.data(), 3, 3);
  const std::vector<Real> want = {1, -1, 0, -1, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(static_cast<double>(m[i]), want[i], 1e-18) << i;
  EXPECT_EQ(fit::CorrelationText(m, {"a", "bb", "heading"}, 3),
            "                 a       bb  heading\r\n"
            "a            1.000   -1.000    0.000\r\n"
            "bb          -1.000    1.000    0.000\r\n"
            "heading      0.000    0.000    0.000\r\n");
}

// 10^15 plus small whole numbers, a spread just above the one below which
// a column counts as constant: the mean falls between the values the
// extended format holds there, and sums of products of deviations from the
// held mean would carry n times the product of the misses, a part in 10^10
// of r; the sums must be about the true mean (references from
// offset_correlation.py, exact rationals).
TEST(Correlations, LargeOffsetKeepsItsDigits) {
  const int rows = 1000;
  std::vector<Real> cells;
  for (int i = 0; i < rows; ++i) {
    const Real step = 1;
    cells.insert(cells.end(),
                 {1e15L + (i % 7) * step, 1e15L - 3 * (i % 7) * step + ((i * 13) % 5) * step,
                  -1e15L + ((i * i) % 11) * step});
  }
  const std::vector<Real> m = fit::CorrelationMatrix(cells.data(), rows, 3);
  const struct {
    int i, j;
    Real want;
  } pairs[] = {{0, 1, -0.973241240216195575804175L},
               {0, 2, 0.001593679844959433079224868L},
               {1, 2, -0.0001164525015070879828924042L}};
  for (const auto& p : pairs) {
    const Real got = m[static_cast<size_t>(p.i * 3 + p.j)];
    EXPECT_NEAR(static_cast<double>((got - p.want) / p.want), 0, 1e-17)
        << p.i << "," << p.j << ": " << static_cast<double>(got);
  }
}

TEST(Correlations, MatrixIsEachPairsCorrelationToTheLastBit) {
  // Columns: a ramp with noise, a huge offset with a tiny spread, values
  // whose squares overflow, a constant, a column with an undefined cell,
  // and the first column negated.
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const int rows = 7, cols = 6;
  std::vector<Real> cells;
  for (int i = 0; i < rows; ++i) {
    const Real a = i + 0.1L * ((i * 7) % 3);
    cells.insert(cells.end(), {a, 1e15L + 1e-3L * ((i * 5) % 4), 1e4000L * (i % 3 + 1), 3.25L,
                               i == 4 ? nan : Real(i * i), -a});
  }
  const std::vector<Real> m = fit::CorrelationMatrix(cells.data(), rows, cols);
  ASSERT_EQ(m.size(), size_t{cols * cols});
  std::vector<int> counts;
  EXPECT_EQ(fit::CorrelationMatrix(cells.data(), rows, cols, &counts), m);
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < cols; ++j) {
      // The pair over the rows where both of its cells are defined.
      std::vector<Real> x, y;
      for (int k = 0; k < rows; ++k) {
        const Real* row = cells.data() + k * cols;
        if (std::isnan(row[i]) || std::isnan(row[j])) continue;
        x.push_back(row[i]);
        y.push_back(row[j]);
      }
      EXPECT_EQ(counts[i * cols + j], static_cast<int>(x.size()));
      const Real want = fit::Correlation(x.data(), y.data(), static_cast<int>(x.size()), 1);
      EXPECT_EQ(std::memcmp(&m[i * cols + j], &want, 10), 0)
          << i << "," << j << ": " << static_cast<double>(m[i * cols + j]) << " vs "
          << static_cast<double>(want);
    }
  EXPECT_EQ(fit::CorrelationMatrix(cells.data(), 1, cols), std::vector<Real>(cols * cols, 0));
}

}  // namespace
