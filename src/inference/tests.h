#pragma once
// The significance tests of the continuous distribution windows, as pure
// computations: a dialog reads its edits into an input (fields.h), calls
// one function with the tail mode and, when the result's code is 0, writes
// `shown` into its result fields, the curve, critical lines and shading
// into its window, shows `warning` when it is not 0, and logs `summary`
// unless the run was a rerun (LogsSummary). A non-zero code means: the
// result fields show "?", the code is shown, nothing else changes.
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "inference/curves.h"
#include "inference/fields.h"
#include "inference/summary.h"

struct TestResult {
  MsgCode code = msg::Ok;
  MsgCode warning = msg::Ok;  // shown after the results; the test stands
  TailMode tails = TailMode::Right;
  Real statistic = 0;    // z, t, chi-square or F
  Real probability = 0;  // the p of the tested tail(s)
  // The critical value of the statistic: z* or t* (positive, from α or α/2),
  // the right critical value of chi-square and F. Always a value when the
  // code is 0: the inverses never stop early.
  Real critical = 0;
  // The critical lines and the shaded area on the curve's x scale. The
  // window draws the left line unless the test is right-tailed, the right
  // one when it is right- or two-tailed. For two tails the shading is the
  // two tails beyond shadeLow and shadeHigh; otherwise the area between
  // them, where -inf and +inf stand for the ends of the window's x range.
  Real criticalLow = 0, criticalHigh = 0;
  Real shadeLow = 0, shadeHigh = 0;
  CurveSpec curve;
  // The result fields in the dialog's order (statics 231, 232, ...).
  std::vector<Real> shown;
  SummaryEntry summary;
};

// Z test for one mean: z = (x̄ - μ0)/(σ/√n).
struct ZMeanTestInput {
  Field mu0, sigma, n, mean, alpha;
};
TestResult ZTestMean(const ZMeanTestInput& in, TailMode tails);

// Z test for two means: z = (x̄1 - x̄2 - d0)/√(σ1²/n1 + σ2²/n2).
struct ZTwoMeansTestInput {
  Field sigma1, mean1, n1, sigma2, mean2, n2, alpha, d0;
};
TestResult ZTestTwoMeans(const ZTwoMeansTestInput& in, TailMode tails);

// Z test for one proportion against p0 (x successes in n, x = n allowed).
struct ProportionTestInput {
  Field p0, x, n, alpha;
};
TestResult ZTestProportion(const ProportionTestInput& in, TailMode tails);

// Z test for two proportions with the pooled proportion.
struct TwoProportionsTestInput {
  Field x1, x2, n1, n2, alpha;
};
TestResult ZTestTwoProportions(const TwoProportionsTestInput& in, TailMode tails);

// t test for one mean with the degrees of freedom typed (at most n; a
// sample supplies n - 1).
struct TMeanTestInput {
  Field mu0, mean, sd, n, df, alpha;
};
TestResult TTestMean(const TMeanTestInput& in, TailMode tails);

// t test for two means: pooled (ν = df1 + df2) or separate variances
// (the integer part of Welch's ν; the interval keeps it real).
struct TTwoMeansTestInput {
  Field mean1, sd1, n1, df1, mean2, sd2, n2, df2, alpha, d0;
  bool pooled = false;
};
TestResult TTestTwoMeans(const TTwoMeansTestInput& in, TailMode tails);

// Paired t test of the mean difference: t = √n d̄/s with df degrees of freedom.
struct PairedTestInput {
  Field meanDifference, sd, n, df, alpha;
};
TestResult TTestPaired(const PairedTestInput& in, TailMode tails);

// Chi-square test of a variance: χ² = df s²/σ².
struct ChiVarianceTestInput {
  Field popVariance, df, sampleVariance, alpha;
};
TestResult ChiTestVariance(const ChiVarianceTestInput& in, TailMode tails);

// F test of two variances: F = s1²/s2² with (df1, df2) degrees of freedom.
struct FTestInput {
  Field variance1, df1, variance2, df2, alpha;
};
TestResult FTestVariances(const FTestInput& in, TailMode tails);

namespace inference {

// The checks every test makes of its significance level: msg::PositiveValue
// below kLevelFloor, msg::OutOfBounds at 1 or more. *used is α, or α/2 for
// two tails.
MsgCode ReadSignificance(const Field& alpha, TailMode tails, Real* value, Real* used);

// The reported probability from the statistic's two tails (each computed
// directly, so a tiny tail keeps its precision): the tested tail, or twice
// the smaller one for two tails.
Real TailProbability(Real lower, Real upper, TailMode tails);

}  // namespace inference
