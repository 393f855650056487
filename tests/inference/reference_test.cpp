// Every test and interval against R (tests/fixtures/inference, made by
// make_inference_ref.R beside the table): t.test, var.test,
// prop.test(correct = FALSE), anova(lm()), and the z, Wald and variance
// formulas with pnorm/qnorm and pchisq/qchisq.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inference/examples.h"
#include "inference/intervals.h"
#include "inference/tests.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace reference_test {

namespace {

// Replays a tab-separated table of reference cases through the hypothesis tests, intervals and
// one-way analysis of variance, and compares the numbers. LoadTable splits a line into kind, mode,
// inputs and outputs, and a single loop picks the branch for the kind. Each branch but the
// analysis of variance unpacks the inputs by position, and each lists its results in the order of
// the output column, so the table's columns and the branches must change together. The text of the
// line stays with its row so that a failure can print the case.
struct RefRow {
  std::string kind;
  int mode = 0;
  std::vector<Real> in, out;
  std::string line;
};

// Splits at commas and parses with strtold, so a decimal is not first rounded to double. Empty
// text gives an empty list, and a cell without a number becomes 0, because the end pointer is not
// asked for.
std::vector<Real> Numbers(const std::string& text) {
  std::vector<Real> v;
  std::stringstream ss(text);
  std::string cell;
  while (std::getline(ss, cell, ',')) v.push_back(std::strtold(cell.c_str(), nullptr));
  return v;
}

// A file that cannot be opened gives an empty list rather than an error here; the row count
// checked at the start of the test turns that into a failure.
std::vector<RefRow> LoadTable() {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/inference/inference_ref.tsv");
  std::vector<RefRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string kind, mode, inputs, outputs;
    // A line with fewer than four cells, a blank one included, is passed over. An empty fourth
    // cell at the end of the line counts as absent, since getline then has nothing to read.
    if (!std::getline(ss, kind, '\t') || !std::getline(ss, mode, '\t') ||
        !std::getline(ss, inputs, '\t') || !std::getline(ss, outputs, '\t'))
      continue;
    rows.push_back({kind, std::atoi(mode.c_str()), Numbers(inputs), Numbers(outputs), line});
  }
  return rows;
}

Field F(Real v) {
  return Field::Of(v);
}

// R works in doubles from the same inputs.
void ExpectNear(Real got, Real want, const std::string& what, const std::string& line) {
  // The relative part governs ordinary values: for a wanted 2 the allowance is about 2e-11. The
  // absolute part takes over near zero, where a relative allowance would shrink to nothing. A NaN
  // fails too, as its comparison is false.
  const Real tol = 1e-11L * std::fabs(want) + 1e-15L;
  EXPECT_LE(std::fabs(got - want), tol) << what << ": got " << static_cast<double>(got) << " want "
                                        << static_cast<double>(want) << "\n  " << line;
}

void ExpectAll(const std::vector<Real>& got, const std::vector<Real>& want, const RefRow& row) {
  // The sizes must agree before the loop indexes both lists. The assertion leaves this helper
  // alone, so the caller goes on to the next row.
  ASSERT_EQ(got.size(), want.size()) << row.line;
  for (std::size_t i = 0; i < got.size(); ++i)
    ExpectNear(got[i], want[i], row.kind + " value " + std::to_string(i), row.line);
}

void CheckTest(const TestResult& r, const RefRow& row, std::vector<Real> got) {
  // A refused input is reported by its code, without a series of number mismatches after it.
  ASSERT_EQ(r.code, msg::Ok) << row.line;
  ExpectAll(got, row.out, row);
}

void CheckInterval(const IntervalResult& r, const RefRow& row, std::vector<Real> got) {
  ASSERT_EQ(r.code, msg::Ok) << row.line;
  ExpectAll(got, row.out, row);
}

TEST(InferenceReference, EveryTestAndIntervalMatchesR) {
  const std::vector<RefRow> rows = LoadTable();
  // Without this a missing or shortened table would leave little or nothing to loop over, and the
  // test would pass.
  ASSERT_GT(rows.size(), 140u);
  int seen = 0;
  for (const RefRow& row : rows) {
    const std::vector<Real>& x = row.in;
    // The mode is converted for every row, but the interval and anova branches do not use it.
    const TailMode tails = TailOf(row.mode);
    ++seen;
    if (row.kind == "ztest1") {
      TestResult r = ZTestMean({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])}, tails);
      CheckTest(r, row, {r.statistic, r.probability, r.critical});
    } else if (row.kind == "ztest2") {
      // Filled by name, so the order of the struct's fields does not matter here; the order of the
      // table's columns does.
      ZTwoMeansTestInput in;
      in.sigma1 = F(x[0]), in.mean1 = F(x[1]), in.n1 = F(x[2]);
      in.sigma2 = F(x[3]), in.mean2 = F(x[4]), in.n2 = F(x[5]);
      in.alpha = F(x[6]), in.d0 = F(x[7]);
      TestResult r = ZTestTwoMeans(in, tails);
      CheckTest(r, row, {r.statistic, r.probability, r.critical});
    } else if (row.kind == "prop1") {
      TestResult r = ZTestProportion({F(x[0]), F(x[1]), F(x[2]), F(x[3])}, tails);
      // The proportion tests compare the whole shown list, so its length and order are checked
      // along with its values.
      CheckTest(r, row, r.shown);
    } else if (row.kind == "prop2") {
      TestResult r = ZTestTwoProportions({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])}, tails);
      CheckTest(r, row, r.shown);
    } else if (row.kind == "ttest1") {
      // The table has no column for the degrees of freedom: they are passed as x[3] - 1, so a
      // sample of 12 gives 11.
      TestResult r = TTestMean({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[3] - 1), F(x[4])}, tails);
      CheckTest(r, row, {r.statistic, r.probability, r.critical});
    } else if (row.kind == "ttest2p" || row.kind == "ttest2w") {
      TTwoMeansTestInput in{F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4]),
                            F(x[5]), F(x[6]), F(x[7]), F(x[8]), F(x[9])};
      // The two kinds share one input layout and differ in this flag. Without pooling the degrees
      // of freedom follow Welch's formula and are usually fractional, which is why curve.nu is
      // compared as well.
      in.pooled = row.kind == "ttest2p";
      TestResult r = TTestTwoMeans(in, tails);
      CheckTest(r, row, {r.statistic, r.probability, r.curve.nu, r.critical});
    } else if (row.kind == "paired") {
      TestResult r = TTestPaired({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])}, tails);
      CheckTest(r, row, {r.statistic, r.probability, r.critical});
    } else if (row.kind == "chitest") {
      ChiVarianceTestInput in;
      in.popVariance = F(x[0]), in.df = F(x[1]), in.sampleVariance = F(x[2]), in.alpha = F(x[3]);
      TestResult r = ChiTestVariance(in, tails);
      // The chi-square curve is not symmetric, so the lower and upper critical values are compared
      // separately.
      CheckTest(r, row, {r.statistic, r.probability, r.criticalLow, r.criticalHigh});
    } else if (row.kind == "ftest") {
      TestResult r = FTestVariances({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])}, tails);
      CheckTest(r, row, {r.statistic, r.probability, r.criticalLow, r.criticalHigh});
    } else if (row.kind == "zint1") {
      IntervalResult r = ZIntervalMean({F(x[0]), F(x[1]), F(x[2]), F(x[3])});
      CheckInterval(r, row, {r.low, r.high});
    } else if (row.kind == "tint1") {
      IntervalResult r = TIntervalMean({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])});
      CheckInterval(r, row, {r.low, r.high});
    } else if (row.kind == "zint2") {
      IntervalResult r =
          ZIntervalTwoMeans({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4]), F(x[5]), F(x[6])});
      CheckInterval(r, row, {r.low, r.high});
    } else if (row.kind == "tint2p" || row.kind == "tint2w") {
      TTwoMeansIntervalInput in{F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4]),
                                F(x[5]), F(x[6]), F(x[7]), F(x[8])};
      in.pooled = row.kind == "tint2p";
      IntervalResult r = TIntervalTwoMeans(in);
      // The third reference number is matched with shown[3], so a value inserted earlier in that
      // list would break this row.
      CheckInterval(r, row, {r.low, r.high, r.shown[3]});
    } else if (row.kind == "pairint") {
      IntervalResult r = TIntervalPaired({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])});
      CheckInterval(r, row, {r.low, r.high});
    } else if (row.kind == "chiint") {
      IntervalResult r = ChiIntervalVariance({F(x[0]), F(x[1]), F(x[2])});
      CheckInterval(r, row, {r.low, r.high, r.centre});
    } else if (row.kind == "succ1") {
      IntervalResult r = ZIntervalProportion({F(x[0]), F(x[1]), F(x[2])});
      CheckInterval(r, row, {r.low, r.high});
    } else if (row.kind == "succ2") {
      IntervalResult r = ZIntervalTwoProportions({F(x[0]), F(x[1]), F(x[2]), F(x[3]), F(x[4])});
      CheckInterval(r, row, {r.low, r.high});
    } else if (row.kind == "anova") {
      // The observations come from the built-in example, not from the row's inputs, so changing
      // the example requires new reference outputs.
      OneWayAnovaResult a = OneWayAnova(ExampleGroups(AnovaExample(false), false));
      ASSERT_EQ(a.code, msg::Ok);
      ExpectAll({a.F, a.p, a.dfBetween, a.dfWithin}, row.out, row);
      // Form B holds the same observations by group number.
      OneWayAnovaResult b = OneWayAnova(ExampleGroups(AnovaExample(true), true));
      ExpectAll({b.F, b.p, b.dfBetween, b.dfWithin}, row.out, row);
    } else {
      // Takes back the count made above, and the loop continues, so one run reports each row of an
      // unknown kind.
      --seen;
      ADD_FAILURE() << "unknown kind " << row.kind;
    }
  }
  EXPECT_EQ(seen, static_cast<int>(rows.size()));
}

}  // namespace

}  // namespace reference_test
