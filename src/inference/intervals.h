#pragma once
// The confidence intervals of the continuous distribution windows, as pure
// computations: a dialog reads its edits into an input (fields.h) with the
// number of intervals its list already holds, calls one function and, when
// the code is 0, writes `shown` into its result fields, logs `summary`,
// adds {low, centre, high} at `level` to its list (AddInterval) and shows
// `warning` when it is not 0. A non-zero code means: the result fields show
// "?", the code is shown, nothing is logged or added.
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "inference/fields.h"
#include "inference/summary.h"

struct IntervalResult {
  MsgCode code = msg::Ok;
  MsgCode warning = msg::Ok;  // msg::RuleOfFive for small proportion samples
  Real level = 0;
  // The interval the list receives and its centre mark.
  Real low = 0, centre = 0, high = 0;
  Real critical = 0;  // z*, t* or, for a variance, χ² of the upper end
  // The result fields in the dialog's order (statics 231, 232, ...).
  std::vector<Real> shown;
  SummaryEntry summary;
};

// Wald interval for one proportion p̂ ± z* √(p̂(1 - p̂)/n). x = 0 and x = n
// give the zero-width interval with the rule-of-5 warning. The fields show
// the ends clipped to [0, 1]; the summary and the list keep them unclipped.
struct ProportionIntervalInput {
  Field x, n, level;
  int listed = 0;
};
IntervalResult ZIntervalProportion(const ProportionIntervalInput& in);

// Interval for p1 - p2 with separate standard errors, clipped to [-1, 1]
// (fields, summary and list).
struct TwoProportionsIntervalInput {
  Field x1, n1, x2, n2, level;
  int listed = 0;
};
IntervalResult ZIntervalTwoProportions(const TwoProportionsIntervalInput& in);

// Z interval for one mean, x̄ ± z* σ/√n.
struct ZMeanIntervalInput {
  Field mean, sd, n, level;
  int listed = 0;
};
IntervalResult ZIntervalMean(const ZMeanIntervalInput& in);

// t interval for one mean, x̄ ± t* s/√n with df degrees of freedom (df <= n - 1).
struct TMeanIntervalInput {
  Field mean, sd, n, df, level;
  int listed = 0;
};
IntervalResult TIntervalMean(const TMeanIntervalInput& in);

// Z interval for μ1 - μ2 with known standard deviations.
struct ZTwoMeansIntervalInput {
  Field level, mean1, sd1, n1, mean2, sd2, n2;
  int listed = 0;
};
IntervalResult ZIntervalTwoMeans(const ZTwoMeansIntervalInput& in);

// t interval for μ1 - μ2: pooled (ν = df1 + df2) or separate variances
// (Welch's ν, real). shown = low, difference, high, ν.
struct TTwoMeansIntervalInput {
  Field level, mean1, sd1, n1, df1, mean2, sd2, n2, df2;
  bool pooled = false;
  int listed = 0;
};
IntervalResult TIntervalTwoMeans(const TTwoMeansIntervalInput& in);

// Paired t interval d̄ ± t* s/√n.
struct PairedIntervalInput {
  Field meanDifference, sd, n, df, level;
  int listed = 0;
};
IntervalResult TIntervalPaired(const PairedIntervalInput& in);

// Interval for a variance: [df s²/χ²((1-c)/2), df s²/χ²((1+c)/2)], centre
// df s² / median of χ²(df).
struct ChiVarianceIntervalInput {
  Field sampleVariance, df, level;
  int listed = 0;
};
IntervalResult ChiIntervalVariance(const ChiVarianceIntervalInput& in);

namespace inference {

// The checks of a confidence level: msg::Inconsistent below kLevelFloor or
// within kLevelFloor of 1.
MsgCode ReadLevel(const Field& level, Real* value);

}  // namespace inference
