// Regression, prediction, curves and correlations against R
// (tests/fixtures/fitting/make_fitting_ref.R made the table).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitting/curvefit.h"
#include "fitting/predict.h"
#include "fitting/regression.h"

namespace {

using Values = std::vector<Real>;

// The table is read from disk once, on the first call, and every later call shares the same map. A
// file that can't be opened leaves the map empty, so the failure appears as a missing key in Ref.
const std::map<std::string, Values>& Table() {
  static const std::map<std::string, Values> table = [] {
    std::map<std::string, Values> t;
    std::ifstream in(std::string(MORVANTA_FIXTURES) + "/fitting/fitting_ref.tsv");
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      // A line without a tab has no key, so blank lines are skipped instead of becoming an entry
      // with an empty name.
      if (tab == std::string::npos) continue;
      Values v;
      std::stringstream ss(line.substr(tab + 1));
      std::string item;
      while (std::getline(ss, item, ',')) v.push_back(std::strtold(item.c_str(), nullptr));
      // The text before the tab is the key; if a key occurs twice, the later line replaces the
      // earlier one.
      t[line.substr(0, tab)] = v;
    }
    return t;
  }();
  return table;
}

// The returned reference points into the static table, or to the static empty vector, so callers
// may keep it or its address for the whole run. An unknown key is recorded as a failure but does
// not stop the test; the empty result then usually trips the size check in ExpectNear.
const Values& Ref(const std::string& key) {
  static const Values none;
  const auto it = Table().find(key);
  EXPECT_NE(it, Table().end()) << key;
  return it == Table().end() ? none : it->second;
}

// Relative agreement, with an absolute floor for values near zero.
void ExpectNear(const Values& got, const Values& want, double rel, const std::string& what) {
  // The size check guards the indexing below. ASSERT leaves only this helper, so the calling test
  // goes on to its next comparison.
  ASSERT_EQ(got.size(), want.size()) << what;
  // With rel 1e-12, a reference of 200 allows a difference of 2e-10, while one of 0.01 still
  // allows 1e-12, because the scale never drops below 1.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(want[i]),
                rel * std::max(1.0, std::fabs(static_cast<double>(want[i]))))
        << what << " [" << i << "]";
}

// A row-major table of the named columns.
std::vector<Real> Cells(const std::string& name, const std::vector<std::string>& cols, int* rows) {
  // Holds pointers to the table's own vectors, so no column is copied. The first one sets the row
  // count: cols must not be empty, and the other columns need at least as many values.
  std::vector<const Values*> c;
  for (const auto& col : cols) c.push_back(&Ref(name + ".data." + col));
  *rows = static_cast<int>(c[0]->size());
  std::vector<Real> cells;
  // Columns {dist, speed} give dist0, speed0, dist1, speed1 and so on, so column k of row i sits
  // at i * cols.size() + k.
  for (int i = 0; i < *rows; ++i)
    for (const Values* v : c) cells.push_back((*v)[i]);
  return cells;
}

// The response must come first because the test passes 0 as its column and numbers the explanatory
// ones from 1.
struct RegressionCase {
  const char* name;
  std::vector<std::string> columns;  // response first
  double rel;                        // agreement expected with R
};

TEST(FittingReference, RegressionAgreesWithLm) {
  const RegressionCase cases[] = {
      {"cars", {"dist", "speed"}, 1e-12},
      {"stack", {"stack.loss", "Air.Flow", "Water.Temp", "Acid.Conc."}, 1e-12},
      // R solves Longley in double; its coefficients hold about 10 digits.
      {"longley",
       {"Employed", "GNP.deflator", "GNP", "Unemployed", "Armed.Forces", "Population", "Year"},
       1e-8},
  };
  for (const auto& c : cases) {
    int rows = 0;
    const std::vector<Real> cells = Cells(c.name, c.columns, &rows);
    std::vector<int> expl;
    // Four column names, as for stack, give {1, 2, 3}.
    for (size_t k = 1; k < c.columns.size(); ++k) expl.push_back(static_cast<int>(k));
    const int cols = static_cast<int>(c.columns.size());
    const std::string n = c.name;
    // Only the intervals have a reference for each level; the other results are held to the same
    // values at both.
    for (Real level : {0.95L, 0.90L}) {
      fit::Regression r;
      ASSERT_EQ(fit::RunRegression(cells.data(), rows, cols, 0, expl, level, r), msg::Ok) << n;
      ExpectNear(r.Coefficients(), Ref(n + ".coef"), c.rel, n + " coef");
      ExpectNear(r.se, Ref(n + ".se"), c.rel, n + " se");
      ExpectNear(r.t, Ref(n + ".t"), c.rel, n + " t");
      // Probabilities are at most 1, so the floor in ExpectNear makes this an absolute bound of
      // 1e-9, whatever the case's rel.
      ExpectNear(r.pValue, Ref(n + ".p"), 1e-9, n + " p");
      ExpectNear({r.s}, Ref(n + ".sigma"), c.rel, n + " sigma");
      ExpectNear({r.rSquared, r.adjustedRSquared}, Ref(n + ".r2"), c.rel, n + " r2");
      ExpectNear({r.fStatistic, r.fPValue}, Ref(n + ".f"), 1e-9, n + " F");
      // The bounds are interleaved to match the reference: lower then upper for coefficient 0,
      // then for coefficient 1, and so on.
      Values ci;
      for (size_t j = 0; j < r.lower.size(); ++j) {
        ci.push_back(r.lower[j]);
        ci.push_back(r.upper[j]);
      }
      // A threshold between the two levels picks the key without testing floating-point values for
      // equality.
      ExpectNear(ci, Ref(n + (level > 0.92L ? ".ci95" : ".ci90")), c.rel, n + " confint");
    }
    std::vector<Real> resid;
    Real sse = 0;
    ASSERT_EQ(fit::RegressionResiduals(cells.data(), rows, cols, 0, expl, resid, &sse), msg::Ok);
    ExpectNear(resid, Ref(n + ".resid"), c.rel * 10, n + " residuals");
  }
}

TEST(FittingReference, OffsetXKeepsEveryDigitOfTheSlope) {
  int rows = 0;
  std::vector<Real> cells = Cells("cars", {"dist", "speed"}, &rows);
  fit::Regression near, far;
  ASSERT_EQ(fit::RunRegression(cells.data(), rows, 2, 0, {1}, 0.95L, near), msg::Ok);
  // Index i * 2 + 1 is the speed cell of row i. The shift is made in place, so the near fit has to
  // be done before it.
  for (int i = 0; i < rows; ++i) cells[i * 2 + 1] += 1e6L;
  ASSERT_EQ(fit::RunRegression(cells.data(), rows, 2, 0, {1}, 0.95L, far), msg::Ok);
  // Moving x changes only the intercept, which moves by slope·1e6 exactly.
  EXPECT_NEAR(static_cast<double>(far.Coefficients()[1] / near.Coefficients()[1] - 1), 0, 1e-16);
  // Only the slope's standard error is compared: the intercept's changes, since x = 0 now lies far
  // from the data.
  EXPECT_NEAR(static_cast<double>(far.se[1] / near.se[1] - 1), 0, 1e-15);
  EXPECT_NEAR(static_cast<double>(far.s / near.s - 1), 0, 1e-15);
  // b0 + b1 x equals (b0 - 1e6 b1) + b1 (x + 1e6), so an intercept of -17 with slope 4 would
  // become -4000017.
  const Real b0 = near.Coefficients()[0] - near.Coefficients()[1] * 1e6L;
  EXPECT_NEAR(static_cast<double>(far.Coefficients()[0] / b0 - 1), 0, 1e-15);
  // R in double agrees to its own accuracy there.
  ExpectNear(far.Coefficients(), Ref("cars6.coef"), 1e-9, "cars6 coef");
  ExpectNear(far.se, Ref("cars6.se"), 1e-9, "cars6 se");
}

TEST(FittingReference, PredictionIntervalsAgreeWithPredict) {
  for (const std::string n : {"cars", "cars6"}) {
    const Values& x = Ref(n + ".data.speed");
    const Values& y = Ref(n + ".data.dist");
    // The shifted data set gets a looser bound.
    const double rel = n == "cars" ? 1e-12 : 1e-8;
    for (Real level : {0.95L, 0.80L}) {
      fit::LinePrediction line;
      ASSERT_EQ(
          fit::PrepareLinePrediction(x.data(), y.data(), static_cast<int>(x.size()), level, line),
          msg::Ok);
      const std::string tag = level > 0.9L ? "95" : "80";
      Values conf, pred;
      for (Real x0 : Ref(n + ".x0")) {
        const fit::Estimate e = fit::EstimateAt(line, x0);
        // Each x0 adds three values: the fitted value, then the low and high ends. Both lists
        // repeat the same fitted value, and only the interval around it differs.
        conf.insert(conf.end(), {e.y, e.meanLow, e.meanHigh});
        pred.insert(pred.end(), {e.y, e.predLow, e.predHigh});
      }
      ExpectNear(conf, Ref(n + ".conf" + tag), rel, n + " confidence " + tag);
      ExpectNear(pred, Ref(n + ".pred" + tag), rel, n + " prediction " + tag);
    }
  }
}

TEST(FittingReference, CorrelationMatrixAgreesWithCor) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"stack", {"Air.Flow", "Water.Temp", "Acid.Conc.", "stack.loss"}},
      {"longley",
       {"GNP.deflator", "GNP", "Unemployed", "Armed.Forces", "Population", "Year", "Employed"}},
  };
  for (const auto& [name, cols] : cases) {
    int rows = 0;
    const std::vector<Real> cells = Cells(name, cols, &rows);
    const std::vector<Real> m =
        fit::CorrelationMatrix(cells.data(), rows, static_cast<int>(cols.size()));
    // Correlations lie within -1 and 1, so 1e-14 acts as an absolute bound. The matrix is
    // symmetric, so reading it by rows or by columns gives the same list.
    ExpectNear(m, Ref(std::string("cor.") + name), 1e-14, name);
  }
}

TEST(FittingReference, CurvesAgreeWithLmOnTheLogarithms) {
  const Values& x = Ref("trees.x");
  const Values& y = Ref("trees.y");
  const int n = static_cast<int>(x.size());
  struct Case {
    const char* key;
    int type, degree;
  };
  const Case cases[] = {{"trees.poly1", 1, 1},      {"trees.poly2", 1, 2},
                        {"trees.poly3", 1, 3},      {"trees.poly4", 1, 4},
                        {"trees.power", 2, 1},      {"trees.exponential", 3, 1},
                        {"trees.logarithmic", 6, 1}};
  for (const Case& c : cases) {
    fit::CurveFit f;
    const MsgCode code = c.type == fit::kPolynomial
                             ? fit::FitPolynomial(x.data(), y.data(), n, c.degree, f)
                             : fit::FitLogLeastSquares(c.type, x.data(), y.data(), n, f);
    ASSERT_EQ(code, msg::Ok) << c.key;
    const fit::Coefficients stored = fit::StoredCoefficients(c.type, f.raw);
    // R squared is computed through a callback that evaluates the stored coefficients, so this
    // also checks StoredCoefficients and EvaluateCurve, not just the fit.
    const Real r2 = fit::RSquared(x.data(), y.data(), n, [&](Real v, Real* out) {
      return fit::EvaluateCurve(c.type, c.degree, stored, v, out);
    });
    // Only the first degree + 1 entries of raw are compared: degree 2 gives three coefficients,
    // and R squared follows as the fourth value.
    Values got(f.raw.begin(), f.raw.begin() + c.degree + 1);
    got.push_back(r2);
    ExpectNear(got, Ref(c.key), 1e-11, c.key);
  }
}

TEST(FittingReference, CubicFarFromTheOriginFitsAsWellAsNearIt) {
  const Values& x = Ref("offset.x");
  const Values& y = Ref("offset.y");
  fit::CurveFit f;
  ASSERT_EQ(fit::FitPolynomial(x.data(), y.data(), static_cast<int>(x.size()), 3, f), msg::Ok);
  // The same fit is evaluated in two ways at each x, so any gap between the two lists comes from
  // the evaluation alone.
  Values centred, raw;
  for (Real v : x) {
    centred.push_back(fit::EvaluateCentred(f, 3, v));
    Real out = 0;
    ASSERT_TRUE(fit::EvaluateCurve(fit::kPolynomial, 3, f.raw, v, &out));
    raw.push_back(out);
  }
  ExpectNear(centred, Ref("offset.fitted3"), 1e-12, "fitted values");
  // A slot's value comes from the centred form.
  fit::FittedFunction slot;
  ASSERT_EQ(fit::FitFunction(fit::kPolynomial, 3, false, x.data(), y.data(),
                             static_cast<int>(x.size()), 5, slot),
            msg::Ok);
  Values fromSlot;
  for (Real v : x) {
    Real out = 0;
    ASSERT_TRUE(slot.Evaluate(v, &out));
    fromSlot.push_back(out);
  }
  // The slot is held to the tight bound of the centred values, which a slot evaluating the raw
  // coefficients could not be expected to meet.
  ExpectNear(fromSlot, Ref("offset.fitted3"), 1e-12, "slot");
  // The raw coefficients of x near 1e6 cancel in Horner's sum (terms near
  // 1e15): what is left is the rounding of those terms, not of the fit.
  ExpectNear(raw, Ref("offset.fitted3"), 1e-3, "raw form");
}

}  // namespace
