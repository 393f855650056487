// Curve fits of the 2-D plot by their definitions: median-median summary
// points and lines, polynomial degrees and LaGrange, equation texts, R²,
// typed functions through the language, solving for x, residual columns,
// the best-fit game's records, the formula and sum columns and surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fitting/columns.h"
#include "fitting/curvefit.h"
#include "fitting/predict.h"
#include "fitting/surface.h"
#include "interp/funclang.h"

namespace {

using fit::CurveFit;

TEST(MedianMedian, GroupsWholeRunsOfEqualX) {
  struct Case {
    const char* what;
    std::vector<Real> x, y;
    Real sx[3], sy[3];
  };
  const Case cases[] = {
      // Runs {1,1} {2} {3,3} {4}: 4 runs = 1, 2, 1 runs; the middle group
      // holds 3 rows (x 2, 3, 3), its summary x the middle row's.
      {"4 runs", {3, 1, 2, 4, 3, 1}, {6, 2, 3, 9, 4, 1}, {1, 3, 4}, {1.5L, 4, 9}},
      // 5 runs = 2, 1, 2 runs; even groups take the means of the middle two.
      {"5 runs", {1, 2, 3, 4, 5}, {1, 5, 2, 8, 4}, {1.5L, 3, 4.5L}, {3, 2, 6}},
      // 6 runs = 2, 2, 2.
      {"6 runs", {6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6}, {1.5L, 3.5L, 5.5L}, {5.5L, 3.5L, 1.5L}},
  };
  for (const Case& c : cases) {
    CurveFit f;
    ASSERT_EQ(fit::FitMedianMedian(fit::kPolynomial, 1, c.x.data(), c.y.data(),
                                   static_cast<int>(c.x.size()), f),
              msg::Ok)
        << c.what;
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(f.medianX[g], c.sx[g]) << c.what << " group " << g;
      EXPECT_EQ(f.medianY[g], c.sy[g]) << c.what << " group " << g;
    }
    // B = (y3 - y1)/(x3 - x1), A = mean y - B mean x of the three points.
    const Real B = (c.sy[2] - c.sy[0]) / (c.sx[2] - c.sx[0]);
    const Real A = (c.sy[0] + c.sy[1] + c.sy[2]) / 3 - B * (c.sx[0] + c.sx[1] + c.sx[2]) / 3;
    EXPECT_NEAR(static_cast<double>(f.raw[1]), static_cast<double>(B), 1e-17) << c.what;
    EXPECT_NEAR(static_cast<double>(f.raw[0]), static_cast<double>(A), 1e-17) << c.what;
  }
}

TEST(MedianMedian, QuadraticPassesThroughTheSummaryPointsFarFromZero) {
  // Summary points (1e6 + 1, 1), (1e6 + 3, 5), (1e6 + 5, 2).
  const std::vector<Real> x = {1e6L + 1, 1e6L + 3, 1e6L + 5}, y = {1, 5, 2};
  CurveFit f;
  ASSERT_EQ(fit::FitMedianMedian(fit::kPolynomial, 2, x.data(), y.data(), 3, f), msg::Ok);
  // The parabola about x = 1e6 + 3: 5 + 0.25 u - 0.875 u².
  EXPECT_NEAR(static_cast<double>(f.raw[2]), -0.875, 1e-15);
  for (int i = 0; i < 3; ++i) {
    Real v = 0;
    ASSERT_TRUE(fit::EvaluateCurve(fit::kPolynomial, 2, f.raw, x[i], &v));
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(y[i]), 1e-6) << i;
  }
}

TEST(MedianMedian, Refusals) {
  const std::vector<Real> two = {1, 1, 2, 2}, y4 = {1, 2, 3, 4};
  CurveFit f;
  EXPECT_EQ(fit::FitMedianMedian(1, 1, two.data(), y4.data(), 4, f), msg::CouldNotFind);
  EXPECT_EQ(fit::FitMedianMedian(1, 2, two.data(), y4.data(), 2, f), msg::CouldNotFind);
  const std::vector<Real> x = {1, 2, 3, 4}, neg = {1, -2, 3, 4};
  EXPECT_EQ(fit::FitMedianMedian(fit::kPower, 1, x.data(), neg.data(), 4, f),
            msg::PositiveDataNeeded);
  EXPECT_EQ(fit::FitMedianMedian(fit::kLogarithmic, 1, neg.data(), x.data(), 4, f),
            msg::PositiveDataNeeded);
  // y exactly 2·3^x: the log median-median line is exact.
  const std::vector<Real> ex = {0, 1, 2, 3, 4, 5}, ey = {2, 6, 18, 54, 162, 486};
  ASSERT_EQ(fit::FitMedianMedian(fit::kExponential, 1, ex.data(), ey.data(), 6, f), msg::Ok);
  const fit::Coefficients c = fit::StoredCoefficients(fit::kExponential, f.raw);
  EXPECT_NEAR(static_cast<double>(c[0]), 2, 1e-15);
  EXPECT_NEAR(static_cast<double>(c[1]), 3, 1e-15);
}

TEST(Polynomial, DegreesAndLaGrange) {
  const std::vector<Real> x = {1, 2, 2, 3}, y = {1, 4, 4, 9};
  CurveFit f;
  EXPECT_EQ(fit::FitPolynomial(x.data(), y.data(), 4, 0, f), msg::OutOfBounds);
  EXPECT_EQ(fit::FitPolynomial(x.data(), y.data(), 4, 17, f), msg::OutOfBounds);
  EXPECT_EQ(fit::FitPolynomial(x.data(), y.data(), 3, 3, f), msg::NotEnoughData);
  // Four rows, three distinct x: no cubic.
  EXPECT_EQ(fit::FitPolynomial(x.data(), y.data(), 4, 3, f), msg::DependentColumn);
  EXPECT_EQ(fit::FitPolynomial(x.data(), y.data(), 4, 2, f), msg::Ok);
  EXPECT_NEAR(static_cast<double>(f.raw[2]), 1, 1e-15);

  // Finite data whose coefficients of x itself pass the top of the reals.
  const std::vector<Real> huge = {1e2000L, 2e2000L, 3e2000L, 4e2000L, 5e2000L};
  EXPECT_EQ(fit::FitPolynomial(huge.data(), x.data(), 4, 3, f), msg::TooLarge);

  // LaGrange through 17 rows: degree 16 through every point of a
  // polynomial of degree 16 recovers it.
  EXPECT_EQ(fit::LaGrangeDegree(17), 16);
  EXPECT_EQ(fit::LaGrangeDegree(40), 16);
  EXPECT_EQ(fit::LaGrangeDegree(1), 0);
  std::vector<Real> lx, ly;
  auto p16 = [](Real t) { return std::pow(t / 8, 16) - 3 * t + 2; };
  for (int i = 0; i < 17; ++i) {
    lx.push_back(i - 8 + 0.25L * (i % 3));
    ly.push_back(p16(lx.back()));
  }
  ASSERT_EQ(fit::FitPolynomial(lx.data(), ly.data(), 17, fit::LaGrangeDegree(17), f), msg::Ok);
  for (Real t : {-9.0L, -3.3L, 0.1L, 7.7L}) {
    Real v = 0;
    ASSERT_TRUE(fit::EvaluateCurve(fit::kPolynomial, 16, f.raw, t, &v));
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(p16(t)), 1e-9)
        << static_cast<double>(t);
  }
}

TEST(Curves, EquationTexts) {
  struct Case {
    int type, degree;
    fit::Coefficients c;
    const char* want;
  };
  const Case cases[] = {
      {fit::kPower, 1, {2, 1.5L}, "2.00000x^1.50000"},
      {fit::kExponential, 1, {2, 1.5L}, "(2.00000)1.50000^x"},
      {fit::kLogarithmic, 1, {-1, 0.5L}, "-1.00000 + (0.50000)ln(x)"},
      {fit::kPolynomial, 3, {1, -2, 0, -4}, "-4.00000x^3 - 2.00000x + 1.00000"},
      {fit::kPolynomial, 1, {-1.5L, 12.25L}, "12.25000x - 1.50000"},
      // A zero leading coefficient leaves the next term's sign in front.
      {fit::kPolynomial, 2, {0, 3, 0}, " + 3.00000x"},
      {fit::kPolynomial, 2, {1e-17L, 0, 0}, "0.00000"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit::FormatEquation(c.type, c.degree, c.c, 5), c.want);
  fit::Coefficients big{};
  big.fill(1e200L);
  EXPECT_EQ(fit::FormatEquation(fit::kPolynomial, 16, big, 5).size(), 255u);
}

TEST(Curves, StoredPowerCurveAndRSquared) {
  // y = 3 x^2 exactly: the power fit stores A = e^c0 = 3, B = 2.
  const std::vector<Real> x = {1, 2, 3, 4}, y = {3, 12, 27, 48};
  CurveFit f;
  ASSERT_EQ(fit::FitLogLeastSquares(fit::kPower, x.data(), y.data(), 4, f), msg::Ok);
  const fit::Coefficients c = fit::StoredCoefficients(fit::kPower, f.raw);
  EXPECT_NEAR(static_cast<double>(c[0]), 3, 1e-17);
  EXPECT_NEAR(static_cast<double>(c[1]), 2, 1e-17);
  EXPECT_EQ(fit::FormatEquation(fit::kPower, 1, c, 3), "3.000x^2.000");
  const auto curve = [&](Real v, Real* out) {
    return fit::EvaluateCurve(fit::kPower, 1, c, v, out);
  };
  EXPECT_NEAR(static_cast<double>(fit::RSquared(x.data(), y.data(), 4, curve)), 1, 1e-17);
  Real v = 0;
  EXPECT_FALSE(fit::EvaluateCurve(fit::kPower, 1, c, -1, &v));
  EXPECT_FALSE(fit::EvaluateCurve(fit::kLogarithmic, 1, c, 0, &v));
  EXPECT_FALSE(fit::EvaluateCurve(fit::kExponential, 1, {1, -2}, 1, &v));
  const std::vector<Real> flat = {1e9L, 1e9L, 1e9L, 1e9L};
  EXPECT_EQ(fit::RSquared(x.data(), flat.data(), 4, curve), fit::kUndefinedRSquared);
  // y near the top of the reals: the spread overflows, R² is undefined, not NaN.
  const std::vector<Real> huge = {1, 2, 3, -2.18e2466L};
  EXPECT_EQ(fit::RSquared(x.data(), huge.data(), 4, curve), fit::kUndefinedRSquared);
  const std::vector<Real> zero = {1, 2, 0, 4};
  EXPECT_EQ(fit::FitLogLeastSquares(fit::kExponential, x.data(), zero.data(), 4, f),
            msg::PositiveDataNeeded);
}

TEST(Interpolation, TypedFunctionSolvedForX) {
  FuncLang lang;
  ASSERT_EQ(lang.Compile("A*X*X-1"), 0);
  ExprNode* tree = lang.TakeTree();
  LangProgram program = lang.MakeProgram(tree);
  lang.Values['A' - 64] = 2;
  const fit::CurveEval f = [&](Real x, Real* out) {
    return fit::EvaluateTyped(lang, program, x, out);
  };
  Real y = 0;
  ASSERT_TRUE(f(3, &y));
  EXPECT_EQ(y, 17);
  Real root = 0;
  // 2x² - 1 = 7 at x = ±2; the first sub-interval from the left holds -2.
  ASSERT_TRUE(fit::SolveForX(f, 7, -10, 10, &root));
  EXPECT_NEAR(static_cast<double>(root), -2, 1e-15);
  // Outside the first range: found after widening.
  ASSERT_TRUE(fit::SolveForX(f, 2 * 1e8L - 1, 0, 1, &root));
  EXPECT_NEAR(static_cast<double>(std::fabs(root)), 1e4, 1e-9);
  // No real solution: the search ends once the range passes e^42.
  EXPECT_FALSE(fit::SolveForX(f, -5, -1, 1, &root));
  int polls = 0;
  EXPECT_FALSE(fit::SolveForX(f, -5, -1, 1, &root, [&] { return ++polls == 3; }));
  EXPECT_EQ(polls, 3);

  // The residuals of the typed function; undefined rows are NaN.
  ASSERT_EQ(lang.Compile("LN(X)"), 0);
  ExprNode* ln = lang.TakeTree();
  LangProgram lnProgram = lang.MakeProgram(ln);
  const std::vector<Real> x = {1, -1, std::exp(1.0L)}, yv = {5, 5, 5};
  std::vector<Real> resid;
  EXPECT_EQ(fit::FunctionResiduals(
                [&](Real v, Real* out) { return fit::EvaluateTyped(lang, lnProgram, v, out); },
                x.data(), yv.data(), 3, resid),
            1);
  EXPECT_EQ(resid[0], 5);
  EXPECT_TRUE(std::isnan(resid[1]));
  EXPECT_NEAR(static_cast<double>(resid[2]), 4, 1e-18);
  FreeExprTree(tree);
  FreeExprTree(ln);
}

TEST(Prediction, IntervalsNarrowestAtTheMeanAndPerfectFitHasNone) {
  const std::vector<Real> x = {1, 2, 3, 4, 5}, y = {2, 4, 5, 4, 5};
  fit::LinePrediction line;
  ASSERT_EQ(fit::PrepareLinePrediction(x.data(), y.data(), 5, 0.95L, line), msg::Ok);
  EXPECT_NEAR(static_cast<double>(line.t), 3.1824463052837078, 1e-14);  // qt(0.975, 3)
  const fit::Estimate mid = fit::EstimateAt(line, line.xMean), far = fit::EstimateAt(line, 9);
  EXPECT_LT(mid.meanHigh - mid.meanLow, far.meanHigh - far.meanLow);
  EXPECT_LT(mid.meanHigh - mid.meanLow, mid.predHigh - mid.predLow);
  EXPECT_EQ(fit::PrepareLinePrediction(x.data(), y.data(), 2, 0.95L, line), msg::Inconsistent);
  const std::vector<Real> same = {3, 3, 3, 3};
  EXPECT_EQ(fit::PrepareLinePrediction(same.data(), y.data(), 4, 0.95L, line),
            msg::DependentColumn);
  // A perfect fit leaves nothing to predict with: "not enough variation".
  const std::vector<Real> exact = {3, 5, 7, 9, 11};
  EXPECT_EQ(fit::PrepareLinePrediction(x.data(), exact.data(), 5, 0.95L, line),
            msg::NotEnoughVariation);
}

TEST(BestFitGame, RecordsAndSummary) {
  const std::vector<Real> x = {0, 1, 2}, y = {1, 0, 1};
  fit::BestFitRecords rec;
  // A poor flat line at the mean of y: its residuals cancel.
  const Real s1 = fit::BestFitSum(1, x.data(), y.data(), 3, 0, 2.0L / 3);
  EXPECT_NEAR(static_cast<double>(s1), 0, 1e-18);
  EXPECT_EQ(fit::BestFitSum(2, x.data(), y.data(), 3, 0, 0), 2);
  EXPECT_EQ(fit::BestFitSum(3, x.data(), y.data(), 3, 1, 0), 1 + 1 + 1);
  EXPECT_TRUE(fit::OfferBestFit(rec, 2, -3, 0.5L, 1));
  EXPECT_FALSE(fit::OfferBestFit(rec, 2, 3, 9, 9));  // equal is no record
  EXPECT_TRUE(fit::OfferBestFit(rec, 2, 2.5L, 0.25L, -1));
  const std::string names[3] = {"sum of residuals", "sum of |residuals|",
                                "sum of squared residuals"};
  EXPECT_EQ(fit::BestFitSummary(rec, names),
            "m = ?\r\nb = ?\r\nsum of residuals = ?\r\n\r\n"
            "m = 0.250000000000000\r\nb = -1.000000000000000\r\n"
            "sum of |residuals| = 2.500000000000000\r\n\r\n"
            "m = ?\r\nb = ?\r\nsum of squared residuals = ?\r\n\r\n");
  rec.Reset();
  EXPECT_FALSE(rec.HasRecord(2));

  Real lo = -1, hi = 1;
  fit::WidenRange(3, &lo, &hi);
  EXPECT_EQ(hi, 3);
  EXPECT_EQ(fit::SliderPosition(3, lo, hi, 100), 100);
  EXPECT_EQ(fit::SliderPosition(0, lo, hi, 100), 25);
}

TEST(Columns, FormulaColumnFailsWholeAndNamesTheRow) {
  FuncLang lang;
  // Columns: a, b. The formula LN(A) + B(next row) + I.
  const std::vector<Real> cells = {1, 10, 2, 20, 0, 30, 4, 40};
  ASSERT_EQ(lang.Compile("LN(A)+B+I"), 0);
  ExprNode* tree = lang.TakeTree();
  LangProgram program = lang.MakeProgram(tree);
  fit::FormulaBindings bind;
  bind.sourceColumns['A' - 64] = 0;
  bind.sourceColumns['B' - 64] = 1;
  bind.rowOffsets['B' - 64] = 1;
  lang.Values['A' - 64] = 77;
  std::vector<Real> out = {-1};
  int failed = -1;
  EXPECT_EQ(fit::FormulaColumn(lang, program, bind, cells.data(), 4, 2, out, &failed),
            msg::CannotUnderstand);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(out, std::vector<Real>{-1});  // untouched
  EXPECT_EQ(lang.Values['A' - 64], 77);   // letters restored
  bind.firstRow = 3;
  ASSERT_EQ(fit::FormulaColumn(lang, program, bind, cells.data(), 4, 2, out, &failed), msg::Ok);
  // Row 4 (from 1): ln 4 + B of a row past the table (0) + 4.
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], 0);
  EXPECT_NEAR(static_cast<double>(out[3]), std::log(4.0) + 4, 1e-15);
  bind.firstRow = 0;
  const std::vector<Real> ok = {1, 10, 2, 20, 3, 30, 4, 40};
  ASSERT_EQ(fit::FormulaColumn(lang, program, bind, ok.data(), 4, 2, out, &failed), msg::Ok);
  EXPECT_NEAR(static_cast<double>(out[0]), 0 + 20 + 1, 1e-18);
  FreeExprTree(tree);

  std::vector<Real> sums;
  std::vector<Real> ten;
  for (int i = 1; i <= 10; ++i) ten.insert(ten.end(), {Real(i), 0});
  ASSERT_EQ(fit::RunningSums(ten.data(), 10, 2, 0, sums), msg::Ok);
  EXPECT_EQ(sums.back(), 55);
  EXPECT_EQ(sums[3], 10);
  EXPECT_EQ(fit::RunningSums(ten.data(), 10, 2, 2, sums), msg::OutOfBounds);
}

}  // namespace

namespace {

TEST(Curves, FailedRefitKeepsTheSlot) {
  const std::vector<Real> x = {1, 2, 3, 4}, y = {2, 4, 6, 8.5L};
  fit::FittedFunction slot;
  ASSERT_EQ(fit::FitFunction(fit::kPolynomial, 1, false, x.data(), y.data(), 4, 2, slot), msg::Ok);
  EXPECT_EQ(slot.text, "2.15x - 0.25");
  EXPECT_GT(slot.rSquared, 0.99L);
  const fit::FittedFunction before = slot;
  const std::vector<Real> bad = {1, -2, 3, 4};
  EXPECT_EQ(fit::FitFunction(fit::kPower, 1, false, x.data(), bad.data(), 4, 2, slot),
            msg::PositiveDataNeeded);
  EXPECT_EQ(slot.text, before.text);
  EXPECT_EQ(slot.coefficients, before.coefficients);
  ASSERT_EQ(fit::FitFunction(fit::kPolynomial, 1, true, x.data(), y.data(), 4, 2, slot), msg::Ok);
  EXPECT_EQ(slot.fit.medianX[1], 2.5L);
}

// Far from the origin A = e^c0 of a power or exponential fit passes the
// bottom of the reals: the fit is refused and the slot kept, never shown as
// A = 0 with R² = 1.
TEST(Curves, PowerAndExponentialFitsWhoseCoefficientUnderflowsAreRefused) {
  std::vector<Real> x, y;
  for (int i = 0; i < 6; ++i) {
    x.push_back(1e8L + i);
    y.push_back(1000 + i + (i % 2) * 0.5L);
  }
  fit::FittedFunction slot;
  ASSERT_EQ(fit::FitFunction(fit::kPolynomial, 1, false, x.data(), y.data(), 6, 2, slot), msg::Ok);
  const fit::FittedFunction before = slot;
  for (int type : {fit::kPower, fit::kExponential})
    for (bool median : {false, true}) {
      EXPECT_EQ(fit::FitFunction(type, 1, median, x.data(), y.data(), 6, 2, slot), msg::TooLarge)
          << type << median;
      EXPECT_EQ(slot.coefficients, before.coefficients);
    }
  // Near the origin the same shapes fit.
  for (Real& v : x) v -= 1e8L - 1;
  EXPECT_EQ(fit::FitFunction(fit::kPower, 1, false, x.data(), y.data(), 6, 2, slot), msg::Ok);
  EXPECT_GT(slot.coefficients[0], 0);
  EXPECT_LT(slot.rSquared, 1);
}

TEST(Surface, TermsPlaneAndRefusals) {
  // z = 1 + 2x - 3y + 0.5x³y exactly on a grid.
  std::vector<Real> x, y, z;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      x.push_back(i - 2);
      y.push_back(j * 0.5L);
      z.push_back(1 + 2 * x.back() - 3 * y.back() +
                  0.5L * x.back() * x.back() * x.back() * y.back());
    }
  std::array<Real, 17> c{};
  const unsigned plane = 7, withX3y = 7 | (1u << 11);
  ASSERT_EQ(fit::FitSurface(x.data(), y.data(), z.data(), 20, withX3y, c), msg::Ok);
  const Real want[] = {1, 2, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0.5L};
  for (int j = 0; j < 12; ++j)
    EXPECT_NEAR(static_cast<double>(c[j]), static_cast<double>(want[j]), 1e-15) << j;
  ASSERT_EQ(fit::FitSurface(x.data(), y.data(), z.data(), 20, 1, c), msg::Ok);
  Real mean = 0;
  for (Real v : z) mean += v / 20;
  EXPECT_NEAR(static_cast<double>(c[0]), static_cast<double>(mean), 1e-15);
  EXPECT_EQ(c[1], 0);
  // (0, 0), (1, 0), (0, 1) with the six terms of degree two: x² = x there.
  const std::vector<Real> tx = {0, 1, 0}, ty = {0, 0, 1}, tz = {1, 2, 3};
  c.fill(9);
  EXPECT_NE(fit::FitSurface(tx.data(), ty.data(), tz.data(), 3, 63, c), msg::Ok);
  EXPECT_EQ(c[0], 9);
  // Three points fix the plane exactly.
  ASSERT_EQ(fit::FitSurface(tx.data(), ty.data(), tz.data(), 3, plane, c), msg::Ok);
  EXPECT_NEAR(static_cast<double>(c[2]), 2, 1e-17);
}

}  // namespace
