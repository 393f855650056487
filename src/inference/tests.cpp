/*
 * Runs nine hypothesis tests from dialog fields to a result with statistic, probability, critical
 * values, curve, shading and summary entry. Each Compute function reads and checks its fields in a
 * fixed order, and the first failure returns a result carrying just that code. The z and t tests
 * then share FinishZ and FinishT, while the chi-square and F tests fill the result themselves
 * because their curves are not symmetric. The public functions at the end pass each result through
 * Finite, which replaces one with unusable numbers by an error. Tails must be set in the result
 * before the shared steps, since probability and shading read them from there.
 */
#include "inference/tests.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "inference/checks.h"
#include "interp/distrib.h"

namespace inference {

// Gives two levels: the one typed, for the summary, and the area of a single tail, for the inverse
// functions. A two-tailed 0.05 yields 0.05 and 0.025. Neither output is written on failure.
MsgCode ReadSignificance(const Field& alpha, TailMode tails, Real* value, Real* used) {
  Real a;
  if (MsgCode c = ReadValue(alpha, &a); c != msg::Ok) return c;
  if (a < kLevelFloor) return msg::PositiveValue;
  // A level of 1 or more has no critical value (the inverses have no point
  // with an upper tail of 1).
  if (a >= 1) return msg::OutOfBounds;
  *value = a;
  *used = tails == TailMode::Two ? a / 2 : a;
  return msg::Ok;
}

// Both tails are passed in, so a tiny one need not be formed as 1 minus a number near 1, which
// would lose its digits. Two-tailed, 0.98 and 0.02 give 0.04.
Real TailProbability(Real lower, Real upper, TailMode tails) {
  switch (tails) {
    case TailMode::Left:
      return lower;
    case TailMode::Right:
      return upper;
    case TailMode::Two:
      break;
  }
  return 2 * std::min(lower, upper);
}

}  // namespace inference

using namespace inference;

namespace {

// Returns a TestResult carrying the code when a check fails.
#define CHECKED(expr) INFERENCE_RETURN_ON_FAILURE(TestResult, expr)

// Works on a copy, so the shared table keeps its own tail code, which is 0 for the paired t test,
// for example.
SummaryRecord TestRecord(SummaryKind kind, TailMode tails) {
  SummaryRecord r = SummaryRecordOf(kind);
  r.tailCode = kTailCodeBase + static_cast<int>(tails);
  return r;
}

// Shading of a statistic whose curve is symmetric about centre: the tested
// tail from the observed value outward, or both tails beyond centre ± its
// distance from the observed value.
void ShadeSymmetric(TestResult& r, Real centre, Real observed) {
  switch (r.tails) {
    case TailMode::Left:
      // An infinite end is a valid value here, which is why Finite rejects only NaN in the shading
      // limits.
      r.shadeLow = -kInf;
      r.shadeHigh = observed;
      break;
    case TailMode::Right:
      r.shadeLow = observed;
      r.shadeHigh = kInf;
      break;
    case TailMode::Two: {
      // The distance makes the side irrelevant: centre 10 with observed 7 or 13 gives the limits 7
      // and 13 either way.
      const Real d = std::fabs(observed - centre);
      r.shadeLow = centre - d;
      r.shadeHigh = centre + d;
      break;
    }
  }
}

// Shading of a statistic on [0, inf) whose two-tailed partner point is
// `mirror` (the point with the observed upper tail as its lower tail).
void ShadePositive(TestResult& r, Real observed, Real mirror) {
  switch (r.tails) {
    case TailMode::Left:
      // The statistic cannot be negative, so the left tail starts at 0 rather than at minus
      // infinity.
      r.shadeLow = 0;
      r.shadeHigh = observed;
      break;
    case TailMode::Right:
      r.shadeLow = observed;
      r.shadeHigh = kInf;
      break;
    case TailMode::Two:
      // The observed value may lie on either side of its mirror point, so the two are put in order
      // here.
      r.shadeLow = std::min(observed, mirror);
      r.shadeHigh = std::max(observed, mirror);
      break;
  }
}

// The z statistic's common part: probability, critical lines on the scale
// of a normal curve of the given centre and standard error.
MsgCode FinishZ(TestResult& r, Real z, Real used, Real centre, Real se, Real observed) {
  // zc is the point with area `used` above it. An inverse that finds no such point must stop the
  // test before the value reaches the critical lines.
  const Real zc = NormalInverse(used);
  if (!std::isfinite(zc)) return msg::CouldNotFind;
  r.statistic = z;
  r.critical = zc;
  r.probability = TailProbability(NormalTail(-z), NormalTail(z), r.tails);
  r.curve.kind = CurveKind::Normal;
  r.curve.mean = centre;
  r.curve.sd = se;
  // Converts the critical value to the scale of the data. With centre 100, standard error 3 and a
  // two-tailed level of 0.05, zc is about 1.96 and the lines fall at 94.12 and 105.88.
  r.criticalLow = centre - se * zc;
  r.criticalHigh = centre + se * zc;
  ShadeSymmetric(r, centre, observed);
  return msg::Ok;
}

// The t statistic's common part on the window's t curve (centre 0).
MsgCode FinishT(TestResult& r, Real t, Real nu, Real used) {
  // The constant depends only on nu, so one value serves the inverse, both tails and the later
  // drawing of the density.
  const Real C = StudentConstant(nu);
  const Real tc = StudentInverse(used, nu, C);
  if (!std::isfinite(tc) || !std::isfinite(C)) return msg::CouldNotFind;
  r.statistic = t;
  r.critical = tc;
  // Both tails directly, however far out t lies.
  r.probability = TailProbability(StudentTail(-t, nu, C), StudentTail(t, nu, C), r.tails);
  r.curve.kind = CurveKind::Student;
  r.curve.nu = nu;
  r.curve.densityConstant = C;
  // The curve stays in units of t, so the critical lines and shading need no scaling, unlike in
  // FinishZ.
  r.curve.mean = 0;
  r.criticalLow = -tc;
  r.criticalHigh = tc;
  ShadeSymmetric(r, 0, t);
  return msg::Ok;
}

}  // namespace

static TestResult ComputeZTestMean(const ZMeanTestInput& in, TailMode tails) {
  Real mu0, sigma, n, mean, alpha, used;
  CHECKED(ReadValue(in.mu0, &mu0));
  CHECKED(ReadValue(in.sigma, &sigma));
  // Written as a negated comparison so that NaN fails too; a zero sigma would make the standard
  // error a divisor of 0.
  if (!(sigma >= TinyTolerance)) CHECKED(msg::PositiveValue);
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  CHECKED(ReadValue(in.mean, &mean));
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));

  TestResult r;
  r.tails = tails;
  // With mu0 = 100, sigma = 15, n = 25 and a mean of 106, the standard error is 3 and z is 2.
  const Real se = sigma / std::sqrt(n);
  const Real z = (mean - mu0) / se;
  CHECKED(FinishZ(r, z, used, mu0, se, mean));
  r.shown = {z, r.probability};
  // The values follow the record's label order, not the reading order: n comes fourth, where the
  // label -380 prints it as an integer.
  r.summary = {TestRecord(SummaryKind::ZTestMean, tails),
               {mu0, sigma, mean, n, alpha, r.critical, z, r.probability}};
  return r;
}

static TestResult ComputeZTestTwoMeans(const ZTwoMeansTestInput& in, TailMode tails) {
  Real s[2], m[2], n[2], alpha, used, d0;
  const Field* fs[2][3] = {{&in.sigma1, &in.n1, &in.mean1}, {&in.sigma2, &in.n2, &in.mean2}};
  for (int i = 0; i < 2; ++i) {
    CHECKED(ReadValue(*fs[i][0], &s[i]));
    if (!(s[i] >= TinyTolerance)) CHECKED(msg::PositiveValue);
    CHECKED(ReadCount(*fs[i][1], 1, msg::PositiveValue, &n[i]));
    CHECKED(ReadValue(*fs[i][2], &m[i]));
  }
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));
  CHECKED(ReadValue(in.d0, &d0));

  TestResult r;
  r.tails = tails;
  // The variances of two independent means add: sigmas 3 and 4 with sizes 9 and 16 give 1 + 1, so
  // the standard error is about 1.414.
  const Real se = std::sqrt(s[0] * s[0] / n[0] + s[1] * s[1] / n[1]);
  const Real diff = m[0] - m[1];
  const Real z = (diff - d0) / se;
  // The curve is centred on the hypothesised difference d0, so the observed difference is passed
  // without subtracting it.
  CHECKED(FinishZ(r, z, used, d0, se, diff));
  r.shown = {z, r.probability};
  r.summary = {TestRecord(SummaryKind::ZTestTwoMeans, tails),
               {s[0], m[0], n[0], s[1], m[1], n[1], alpha, r.critical, z, r.probability}};
  return r;
}

static TestResult ComputeZTestProportion(const ProportionTestInput& in, TailMode tails) {
  Real p0, x, n, alpha, used;
  CHECKED(ReadValue(in.p0, &p0));
  if (p0 < TinyTolerance) CHECKED(msg::PositiveValue);
  // Together with the check above, this keeps p0 strictly between 0 and 1, so the standard error
  // below cannot be zero.
  if (p0 + SmallTolerance > 1) CHECKED(msg::OutOfBounds);
  CHECKED(ReadCount(in.x, 0, msg::PositiveValue, &x));
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  if (n < x) CHECKED(msg::Inconsistent);
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));

  TestResult r;
  r.tails = tails;
  const Real phat = x / n;
  // Uses p0, not the observed share, because the statistic is judged under the hypothesis. For p0
  // = 0.5, x = 60 and n = 100 it is 0.05, and z is 2.
  const Real se = std::sqrt(p0 * (1 - p0) / n);
  const Real z = (phat - p0) / se;
  CHECKED(FinishZ(r, z, used, p0, se, phat));
  r.shown = {phat, z, r.probability};
  r.summary = {TestRecord(SummaryKind::ZTestProportion, tails),
               {p0, x, n, phat, alpha, r.critical, z, r.probability}};
  return r;
}

static TestResult ComputeZTestTwoProportions(const TwoProportionsTestInput& in, TailMode tails) {
  Real x1, x2, n1, n2, alpha, used;
  CHECKED(ReadCount(in.x1, 0, msg::Inconsistent, &x1));
  CHECKED(ReadCount(in.x2, 0, msg::Inconsistent, &x2));
  // A sample size must exceed its successes.
  CHECKED(ReadCount(in.n1, 1, msg::Inconsistent, &n1));
  if (n1 <= x1) CHECKED(msg::Inconsistent);
  CHECKED(ReadCount(in.n2, 1, msg::Inconsistent, &n2));
  if (n2 <= x2) CHECKED(msg::Inconsistent);
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));

  const Real p1 = x1 / n1, p2 = x2 / n2;
  // The hypothesis says both proportions are equal, so one estimate from all the data sets the
  // error. 30 of 100 and 20 of 100 give 0.25, an error of about 0.0612 and z of about 1.63.
  const Real pooled = (x1 + x2) / (n1 + n2);
  const Real se = std::sqrt((1 / n1 + 1 / n2) * pooled * (1 - pooled));
  // All successes or none in both samples: the statistic has no spread.
  if (!(se > 0)) CHECKED(msg::NotEnoughVariation);

  TestResult r;
  r.tails = tails;
  const Real d = p1 - p2;
  const Real z = d / se;
  CHECKED(FinishZ(r, z, used, 0, se, d));
  // The four products are the successes and failures of each sample. One below 5 sets a warning
  // but keeps the result.
  if (n1 * p1 < 5 || n1 * (1 - p1) < 5 || n2 * p2 < 5 || n2 * (1 - p2) < 5)
    r.warning = msg::RuleOfFive;
  r.shown = {p1, p2, pooled, z, r.probability};
  r.summary = {TestRecord(SummaryKind::ZTestTwoProportions, tails),
               {x1, n1, p1, x2, n2, p2, pooled, alpha, r.critical, z, r.probability}};
  return r;
}

static TestResult ComputeTTestMean(const TMeanTestInput& in, TailMode tails) {
  Real mu0, s, n, df, mean, alpha, used;
  CHECKED(ReadValue(in.mu0, &mu0));
  CHECKED(ReadValue(in.sd, &s));
  // The degrees of freedom are taken as typed, up to the size.
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  CHECKED(ReadCount(in.df, 1, msg::PositiveValue, &df));
  // Equality is allowed, so the degrees of freedom may be as large as the sample size.
  if (df > n) CHECKED(msg::Inconsistent);
  CHECKED(CheckSpread(s));
  CHECKED(ReadValue(in.mean, &mean));
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));

  TestResult r;
  r.tails = tails;
  // The size n scales the error while the typed df chooses the curve. For n = 16, s = 4 and a mean
  // 2 above mu0, t is 2.
  const Real t = std::sqrt(n) * (mean - mu0) / s;
  CHECKED(FinishT(r, t, df, used));
  r.shown = {t, r.probability};
  r.summary = {TestRecord(SummaryKind::TTestMean, tails),
               {mu0, mean, s, n, df, alpha, r.critical, t, r.probability}};
  return r;
}

namespace {

// One sample of the two-means dialogs: mean, sd, size (at least 2) and df
// (at least 1, at most the size); a size or df too small gives `below`.
MsgCode ReadTwoMeansSample(const Field& mean, const Field& sd, const Field& n, const Field& df,
                           MsgCode below, Real* m, Real* s, Real* size, Real* d) {
  // The mean and sd are read before the counts, so when several fields are wrong the code reported
  // is that of the earliest one.
  if (MsgCode c = ReadValue(mean, m); c != msg::Ok) return c;
  if (MsgCode c = ReadValue(sd, s); c != msg::Ok) return c;
  if (MsgCode c = CheckSpread(*s); c != msg::Ok) return c;
  if (MsgCode c = ReadCount(n, 2, below, size); c != msg::Ok) return c;
  if (MsgCode c = ReadCount(df, 1, below, d); c != msg::Ok) return c;
  if (*size < *d) return msg::Inconsistent;
  return msg::Ok;
}

}  // namespace

namespace inference {

void TwoMeansError(const Real s[2], const Real n[2], const Real df[2], bool pooled, Real* se,
                   Real* nu) {
  if (pooled) {
    *nu = df[0] + df[1];
    // Weights each variance by its degrees of freedom. With sds 2 and 4, both df 9 and both sizes
    // 10, S is 180, nu is 18, the pooled variance 10 and the error about 1.414.
    const Real S = df[0] * s[0] * s[0] + df[1] * s[1] * s[1];
    *se = std::sqrt(S / *nu) * std::sqrt(1 / n[0] + 1 / n[1]);
    return;
  }
  // Welch's form keeps the variances apart. The same samples give u1 = 0.4 and u2 = 1.6, again an
  // error of about 1.414, but nu of about 13.24, which the test then cuts to 13.
  const Real u1 = s[0] * s[0] / n[0], u2 = s[1] * s[1] / n[1];
  *se = std::sqrt(u1 + u2);
  *nu = (u1 + u2) * (u1 + u2) / (u1 * u1 / df[0] + u2 * u2 / df[1]);
}

MsgCode ReadTwoMeansSamples(const Field f[2][4], MsgCode below, Real m[2], Real s[2], Real n[2],
                            Real df[2]) {
  // The first sample is checked completely before the second, and reading stops at the first
  // failure.
  for (int i = 0; i < 2; ++i)
    if (MsgCode c = ReadTwoMeansSample(f[i][0], f[i][1], f[i][2], f[i][3], below, &m[i], &s[i],
                                       &n[i], &df[i]);
        c != msg::Ok)
      return c;
  return msg::Ok;
}

}  // namespace inference

static TestResult ComputeTTestTwoMeans(const TTwoMeansTestInput& in, TailMode tails) {
  Real m[2], s[2], n[2], df[2], alpha, used, d0;
  const Field f[2][4] = {{in.mean1, in.sd1, in.n1, in.df1}, {in.mean2, in.sd2, in.n2, in.df2}};
  CHECKED(ReadTwoMeansSamples(f, msg::PositiveValue, m, s, n, df));
  CHECKED(CheckPooledDegrees(df, in.pooled));
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));
  CHECKED(ReadValue(in.d0, &d0));

  Real se, nu;
  TwoMeansError(s, n, df, in.pooled, &se, &nu);
  // The test takes the integer part of Welch's ν (at least min(df1, df2) >= 1);
  // the interval keeps it real.
  if (!in.pooled) nu = std::floor(nu);
  TestResult r;
  r.tails = tails;
  const Real t = (m[0] - m[1] - d0) / se;
  CHECKED(FinishT(r, t, nu, used));
  r.shown = {t, r.probability};
  SummaryRecord rec = TestRecord(SummaryKind::TTestTwoMeans, tails);
  // Pooled degrees of freedom are the sum of two counts, so the last label is made negative to
  // print nu as an integer. Taking the absolute value first keeps it negative even if the table
  // already held a negative label.
  if (in.pooled) {
    rec.tailCode += kPooledCode;
    rec.labels.back() = -std::abs(rec.labels.back());
  }
  r.summary = {
      rec,
      {m[0], s[0], n[0], df[0], m[1], s[1], n[1], df[1], alpha, r.critical, t, r.probability, nu}};
  return r;
}

static TestResult ComputeTTestPaired(const PairedTestInput& in, TailMode tails) {
  Real d, s, n, df, alpha, used;
  CHECKED(ReadValue(in.meanDifference, &d));
  CHECKED(ReadValue(in.sd, &s));
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  CHECKED(ReadCount(in.df, 1, msg::PositiveValue, &df));
  if (df > n) CHECKED(msg::Inconsistent);
  CHECKED(CheckSpread(s));
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));

  TestResult r;
  r.tails = tails;
  // The hypothesised mean difference is 0, so none is subtracted: d = 1.5, s = 3 and n = 16 give t
  // = 2.
  const Real t = std::sqrt(n) * d / s;
  CHECKED(FinishT(r, t, df, used));
  r.shown = {t, r.probability};
  r.summary = {TestRecord(SummaryKind::TTestPaired, tails),
               {d, s, n, df, alpha, r.critical, t, r.probability}};
  return r;
}

static TestResult ComputeChiTestVariance(const ChiVarianceTestInput& in, TailMode tails) {
  Real pop, dfr, var, alpha, used;
  CHECKED(ReadValue(in.popVariance, &pop));
  CHECKED(CheckSpread(pop));
  CHECKED(ReadCount(in.df, 1, msg::PositiveValue, &dfr));
  CHECKED(ReadValue(in.sampleVariance, &var));
  CHECKED(CheckSpread(var));
  const int df = static_cast<int>(dfr);
  // For 10 degrees of freedom, a sample variance of 6 and a population variance of 4, the
  // statistic is 15. The check on the population variance above guards this division.
  const Real chi = dfr * var / pop;
  const Real K = ChiSqLogConstant(df);
  if (!std::isfinite(K)) CHECKED(msg::CouldNotFind);
  const Real cut = ChiSqLowerBound(df, K);
  CHECKED(ReadSignificance(in.alpha, tails, &alpha, &used));
  const Real right = ChiSqInverse(used, K, cut, df);
  // The inverse takes the area above the point, so the left critical value is the one with 1 -
  // used above it.
  const Real left = ChiSqInverse(1 - used, K, cut, df);
  if (!std::isfinite(right) || !std::isfinite(left)) CHECKED(msg::CouldNotFind);

  TestResult r;
  r.tails = tails;
  Real lower, upper;
  // A chi-square variable with df degrees of freedom is a gamma variable of shape df / 2 taken at
  // half its value, which yields both tails in one call.
  GammaRatios(dfr / 2, chi / 2, &lower, &upper);
  r.statistic = chi;
  r.probability = TailProbability(lower, upper, tails);
  r.critical = right;
  r.criticalLow = left;
  r.criticalHigh = right;
  r.curve.kind = CurveKind::ChiSquare;
  r.curve.df1 = df;
  // The mean and standard deviation of a chi-square distribution are df and the square root of 2
  // df.
  r.curve.mean = dfr;
  r.curve.sd = std::sqrt(2 * dfr);
  // The mirror point has as much area above it as the observed value has below. One-tailed shading
  // ignores this argument, so chi merely fills the place and the inverse is skipped.
  ShadePositive(r, chi, tails == TailMode::Two ? ChiSqInverse(lower, K, cut, df) : chi);
  r.shown = {chi, r.probability};
  SummaryRecord rec = TestRecord(SummaryKind::ChiTestVariance, tails);
  if (tails == TailMode::Two) {
    r.summary = {rec, {pop, var, dfr, alpha, left, right, chi, r.probability}};
  } else {
    // A one-tailed test has a single critical value, so label 245 appears once instead of twice.
    // Labels and values must shrink together, or every later line would show the wrong number.
    rec.labels = {805, 806, -190, 815, 245, 381, 801};
    r.summary = {
        rec, {pop, var, dfr, alpha, tails == TailMode::Left ? left : right, chi, r.probability}};
  }
  return r;
}

static TestResult ComputeFTestVariances(const FTestInput& in, TailMode tails) {
  Real v[2], df[2], alpha, used;
  const Field* f[2][2] = {{&in.variance1, &in.df1}, {&in.variance2, &in.df2}};
  for (int i = 0; i < 2; ++i) {
    CHECKED(ReadValue(*f[i][0], &v[i]));
    CHECKED(CheckSpread(v[i]));
    CHECKED(ReadCount(*f[i][1], 1, msg::PositiveValue, &df[i]));
  }
  // Every level above one half, two-tailed ones up to 2 among them, is
  // "inconsistent": the left critical value would lie right of the right one.
  CHECKED(ReadValue(in.alpha, &alpha));
  // The level is checked here rather than by ReadSignificance because its upper limit differs: it
  // applies to the area of one tail. A two-tailed level of 1 gives 0.5 and passes, while 1.2 gives
  // 0.6 and is refused.
  if (alpha < kLevelFloor) CHECKED(msg::PositiveValue);
  used = tails == TailMode::Two ? alpha / 2 : alpha;
  if (used > 0.5L) CHECKED(msg::Inconsistent);
  const int m = static_cast<int>(df[0]), n = static_cast<int>(df[1]);
  Real Kf, L;
  if (!FLogConstant(m, n, &Kf, &L)) CHECKED(msg::TooLarge);
  const Real right = FInverse(used, Kf, L, m, n);
  const Real left = FInverse(1 - used, Kf, L, m, n);
  if (!std::isfinite(right) || !std::isfinite(left)) CHECKED(msg::CouldNotFind);

  TestResult r;
  r.tails = tails;
  const Real F = v[0] / v[1];
  const Real mx = m * F;
  Real lower, upper;
  // Maps F to the beta variable mF / (mF + n). The complement is passed as its own quotient, which
  // keeps its digits when the first is close to 1. For m = 4, n = 8 and F = 2 both are 0.5.
  BetaRatios(m / 2.0L, n / 2.0L, mx / (mx + n), n / (mx + n), &lower, &upper);
  // Swaps the tails of the observed F, as in the chi-square test. It is always computed but used
  // only by the two-tailed shading and summary.
  const Real mirror = FInverse(lower, Kf, L, m, n);
  r.statistic = F;
  r.probability = TailProbability(lower, upper, tails);
  r.critical = right;
  r.criticalLow = left;
  r.criticalHigh = right;
  r.curve.kind = CurveKind::F;
  r.curve.df1 = m;
  r.curve.df2 = n;
  ShadePositive(r, F, mirror);
  r.shown = {F, r.probability};
  SummaryRecord rec = TestRecord(SummaryKind::FTest, tails);
  if (tails == TailMode::Two) {
    r.summary = {rec, {v[0], df[0], v[1], df[1], alpha, left, mirror, F, right, r.probability}};
  } else {
    // One-tailed, the mirror point and one critical value drop out, leaving eight labels for eight
    // values instead of ten.
    rec.labels = {806, -190, 806, -190, 815, 245, 834, 801};
    r.summary = {rec,
                 {v[0], df[0], v[1], df[1], alpha, tails == TailMode::Left ? left : right, F,
                  r.probability}};
  }
  return r;
}

namespace {

// Values so far out that a number of the result is no longer finite (a
// variance that overflows, a statistic beyond the range) cannot be shown
// or drawn: "too large", and the window keeps its picture.
TestResult Finite(TestResult r) {
  // An earlier failure keeps its own code instead of becoming "too large".
  if (r.code != msg::Ok) return r;
  bool ok = std::isfinite(r.statistic) && std::isfinite(r.probability) &&
            std::isfinite(r.critical) && std::isfinite(r.criticalLow) &&
            std::isfinite(r.criticalHigh) && std::isfinite(r.curve.mean) &&
            std::isfinite(r.curve.sd) && r.curve.sd > 0 && std::isfinite(r.curve.nu) &&
            std::isfinite(r.curve.densityConstant) && !std::isnan(r.shadeLow) &&
            !std::isnan(r.shadeHigh);
  // The summary also holds inputs and intermediate numbers that the result's other fields do not
  // cover.
  for (Real v : r.summary.values) ok = ok && std::isfinite(v);
  if (ok) return r;
  // Starts from a fresh result, so no partly valid number travels with the error code.
  TestResult failed;
  failed.code = msg::TooLarge;
  return failed;
}

}  // namespace

// Callers get a result only through this last check; any warning set during the calculation passes
// through unchanged.
TestResult ZTestMean(const ZMeanTestInput& in, TailMode tails) {
  return Finite(ComputeZTestMean(in, tails));
}

TestResult ZTestTwoMeans(const ZTwoMeansTestInput& in, TailMode tails) {
  return Finite(ComputeZTestTwoMeans(in, tails));
}

TestResult ZTestProportion(const ProportionTestInput& in, TailMode tails) {
  return Finite(ComputeZTestProportion(in, tails));
}

TestResult ZTestTwoProportions(const TwoProportionsTestInput& in, TailMode tails) {
  return Finite(ComputeZTestTwoProportions(in, tails));
}

TestResult TTestMean(const TMeanTestInput& in, TailMode tails) {
  return Finite(ComputeTTestMean(in, tails));
}

TestResult TTestTwoMeans(const TTwoMeansTestInput& in, TailMode tails) {
  return Finite(ComputeTTestTwoMeans(in, tails));
}

TestResult TTestPaired(const PairedTestInput& in, TailMode tails) {
  return Finite(ComputeTTestPaired(in, tails));
}

TestResult ChiTestVariance(const ChiVarianceTestInput& in, TailMode tails) {
  return Finite(ComputeChiTestVariance(in, tails));
}

TestResult FTestVariances(const FTestInput& in, TailMode tails) {
  return Finite(ComputeFTestVariances(in, tails));
}
