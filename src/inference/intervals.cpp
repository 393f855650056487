/*
 * Computes confidence intervals from dialog fields. Each public function passes the result of its
 * static Compute function through Finite, which turns an overflow into an error code. A Compute
 * function reads and checks its fields, then the room in the list, and looks up the critical value
 * last, because that needs a valid level and, for t and chi-square, the degrees of freedom.
 * CHECKED leaves at the first failure, so the order of those lines decides which error the user
 * sees.
 */
#include "inference/intervals.h"

#include <algorithm>
#include <cmath>

#include "inference/checks.h"
#include "interp/distrib.h"

namespace inference {

MsgCode ReadLevel(const Field& level, Real* value) {
  Real c;
  if (MsgCode code = ReadValue(level, &c); code != msg::Ok) return code;
  // At a level of 1 the tail (1 - c) / 2 would be 0, where the critical value is infinite; at 0
  // the interval would shrink to its centre.
  if (c < kLevelFloor || c + kLevelFloor > 1) return msg::Inconsistent;
  *value = c;
  return msg::Ok;
}

}  // namespace inference

using namespace inference;

namespace {

// Returns a IntervalResult carrying the code when a check fails.
#define CHECKED(expr) INFERENCE_RETURN_ON_FAILURE(IntervalResult, expr)

// Callers run this after reading their fields, so a bad entry is reported before a full list.
MsgCode CheckRoom(int listed) {
  return listed >= kMaxIntervals ? msg::NoMoreRoom : msg::Ok;
}

// z* of a two-sided level.
MsgCode NormalCritical(Real level, Real* q) {
  *q = NormalInverse((1 - level) / 2);
  // A level of 0.95 leaves 0.025 in the upper tail and gives q of about 1.96. An infinite or NaN
  // result becomes a code here, before it can reach the ends of an interval.
  return std::isfinite(*q) ? msg::Ok : msg::CouldNotFind;
}

// Takes nu as a real because separate variances give fractional degrees of freedom. The density
// constant belongs to one nu and is formed afresh for each call.
MsgCode StudentCritical(Real level, Real nu, Real* q) {
  const Real C = StudentConstant(nu);
  *q = StudentInverse((1 - level) / 2, nu, C);
  return std::isfinite(*q) ? msg::Ok : msg::CouldNotFind;
}

// With p = x / n the two products are the successes and the failures, so 4 successes in 50 trials
// trigger the warning.
bool BreaksRuleOfFive(Real n, Real p) {
  return n * p < 5 || n * (1 - p) < 5;
}

}  // namespace

static IntervalResult ComputeZIntervalProportion(const ProportionIntervalInput& in) {
  Real x, n, level, q;
  CHECKED(ReadCount(in.x, 0, msg::Inconsistent, &x));
  // The size must exceed the successes.
  CHECKED(ReadCount(in.n, 1, msg::Inconsistent, &n));
  if (n <= x) CHECKED(msg::Inconsistent);
  CHECKED(ReadLevel(in.level, &level));
  CHECKED(CheckRoom(in.listed));
  CHECKED(NormalCritical(level, &q));

  IntervalResult r;
  const Real phat = x / n;
  // For x = 40, n = 100 and level 0.95 this is about 0.049, which gives an interval from about
  // 0.304 to 0.496.
  const Real se = std::sqrt(phat * (1 - phat) / n);
  r.level = level;
  r.critical = q;
  r.low = phat - q * se;
  r.centre = phat;
  r.high = phat + q * se;
  if (BreaksRuleOfFive(n, phat)) r.warning = msg::RuleOfFive;
  // With x = 1 and n = 20 at level 0.95 the lower end is about -0.046 and appears as 0, while
  // r.low stays negative.
  r.shown = {std::max(r.low, Real(0)), phat, std::min(r.high, Real(1))};
  r.summary = {SummaryRecordOf(SummaryKind::ZIntervalProportion),
               {x, n, level, r.low, phat, r.high}};
  return r;
}

static IntervalResult ComputeZIntervalTwoProportions(const TwoProportionsIntervalInput& in) {
  Real x1, n1, x2, n2, level, q;
  CHECKED(ReadCount(in.x1, 0, msg::Inconsistent, &x1));
  CHECKED(ReadCount(in.n1, 1, msg::Inconsistent, &n1));
  if (n1 <= x1) CHECKED(msg::Inconsistent);
  CHECKED(ReadCount(in.x2, 0, msg::Inconsistent, &x2));
  CHECKED(ReadCount(in.n2, 1, msg::Inconsistent, &n2));
  if (n2 <= x2) CHECKED(msg::Inconsistent);
  CHECKED(ReadLevel(in.level, &level));
  CHECKED(CheckRoom(in.listed));
  CHECKED(NormalCritical(level, &q));

  IntervalResult r;
  const Real p1 = x1 / n1, p2 = x2 / n2;
  // The variances of two independent proportions add, so the root is taken of the sum and not of
  // each term.
  const Real se = std::sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2);
  const Real d = p1 - p2;
  r.level = level;
  r.critical = q;
  // Both ends are clipped before shown and summary copy them, which keeps the three in agreement.
  // The difference d itself cannot leave [-1, 1], so it needs no clipping.
  r.low = std::max(d - q * se, Real(-1));
  r.centre = d;
  r.high = std::min(d + q * se, Real(1));
  if (BreaksRuleOfFive(n1, p1) || BreaksRuleOfFive(n2, p2)) r.warning = msg::RuleOfFive;
  r.shown = {r.low, d, r.high};
  r.summary = {SummaryRecordOf(SummaryKind::ZIntervalTwoProportions),
               {x1, n1, x2, n2, level, r.low, d, r.high}};
  return r;
}

static IntervalResult ComputeZIntervalMean(const ZMeanIntervalInput& in) {
  Real mean, sd, n, level, q;
  CHECKED(ReadValue(in.mean, &mean));
  CHECKED(ReadValue(in.sd, &sd));
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  CHECKED(CheckSpread(sd));
  CHECKED(ReadLevel(in.level, &level));
  CHECKED(CheckRoom(in.listed));
  CHECKED(NormalCritical(level, &q));

  IntervalResult r;
  const Real half = q * sd / std::sqrt(n);
  r.level = level;
  r.critical = q;
  r.low = mean - half;
  r.centre = mean;
  r.high = mean + half;
  r.shown = {r.low, r.high};
  r.summary = {SummaryRecordOf(SummaryKind::ZIntervalMean), {sd, mean, n, level, r.low, r.high}};
  return r;
}

static IntervalResult ComputeTIntervalMean(const TMeanIntervalInput& in) {
  Real mean, sd, n, df, level, q;
  CHECKED(ReadValue(in.mean, &mean));
  CHECKED(ReadValue(in.sd, &sd));
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  CHECKED(ReadCount(in.df, 1, msg::PositiveValue, &df));
  // A bound, not an equality: n = 10 accepts df = 9 or fewer and refuses 10.
  if (n < df + 1) CHECKED(msg::Inconsistent);
  CHECKED(CheckSpread(sd));
  CHECKED(ReadLevel(in.level, &level));
  CHECKED(CheckRoom(in.listed));
  CHECKED(StudentCritical(level, df, &q));

  IntervalResult r;
  // The size n sets the standard error while df acts only through q. With sd = 10, n = 25, df = 24
  // and level 0.95, q is about 2.064 and half about 4.13.
  const Real half = q * sd / std::sqrt(n);
  r.level = level;
  r.critical = q;
  r.low = mean - half;
  r.centre = mean;
  r.high = mean + half;
  r.shown = {r.low, r.high};
  r.summary = {SummaryRecordOf(SummaryKind::TIntervalMean),
               {sd, mean, n, level, r.low, r.high, df}};
  return r;
}

static IntervalResult ComputeZIntervalTwoMeans(const ZTwoMeansIntervalInput& in) {
  Real level, m[2], s[2], n[2], q;
  CHECKED(ReadLevel(in.level, &level));
  // One row per sample, holding mean, standard deviation and size, so the loop finishes the first
  // sample's checks before it touches the second.
  const Field* f[2][3] = {{&in.mean1, &in.sd1, &in.n1}, {&in.mean2, &in.sd2, &in.n2}};
  for (int i = 0; i < 2; ++i) {
    CHECKED(ReadValue(*f[i][0], &m[i]));
    CHECKED(ReadValue(*f[i][1], &s[i]));
    CHECKED(CheckSpread(s[i]));
    CHECKED(ReadCount(*f[i][2], 2, kSizeTooSmall, &n[i]));
  }
  CHECKED(CheckRoom(in.listed));
  CHECKED(NormalCritical(level, &q));

  IntervalResult r;
  const Real d = m[0] - m[1];
  const Real se = std::sqrt(s[0] * s[0] / n[0] + s[1] * s[1] / n[1]);
  r.level = level;
  r.critical = q;
  r.low = d - q * se;
  r.centre = d;
  r.high = d + q * se;
  r.shown = {r.low, d, r.high};
  r.summary = {SummaryRecordOf(SummaryKind::ZIntervalTwoMeans),
               {s[0], m[0], n[0], s[1], m[1], n[1], level, r.low, d, r.high}};
  return r;
}

static IntervalResult ComputeTIntervalTwoMeans(const TTwoMeansIntervalInput& in) {
  Real level, m[2], s[2], n[2], df[2], q;
  CHECKED(ReadLevel(in.level, &level));
  const Field f[2][4] = {{in.mean1, in.sd1, in.n1, in.df1}, {in.mean2, in.sd2, in.n2, in.df2}};
  CHECKED(ReadTwoMeansSamples(f, kSizeTooSmall, m, s, n, df));
  // Needs the df values that ReadTwoMeansSamples has just filled in.
  CHECKED(CheckPooledDegrees(df, in.pooled));
  CHECKED(CheckRoom(in.listed));
  Real se, nu;
  // Supplies both the standard error and nu, so it must run before StudentCritical, which takes
  // its degrees of freedom from nu.
  TwoMeansError(s, n, df, in.pooled, &se, &nu);
  CHECKED(StudentCritical(level, nu, &q));

  IntervalResult r;
  const Real d = m[0] - m[1];
  r.level = level;
  r.critical = q;
  r.low = d - q * se;
  r.centre = d;
  r.high = d + q * se;
  r.shown = {r.low, d, r.high, nu};
  SummaryRecord rec = SummaryRecordOf(SummaryKind::TIntervalTwoMeans);
  // The changes go into a local copy of the record. Negating the absolute value makes the last
  // label negative whatever sign it had; back() requires that labels is not empty.
  if (in.pooled) {
    rec.tailCode = kPooledCode;
    rec.labels.back() = -std::abs(rec.labels.back());
  }
  // Each sample is listed as mean, standard deviation, size and df, whereas ZIntervalTwoMeans puts
  // the standard deviation first, so the two value lists are not interchangeable.
  r.summary = {rec,
               {m[0], s[0], n[0], df[0], m[1], s[1], n[1], df[1], level, r.low, d, r.high, nu}};
  return r;
}

static IntervalResult ComputeTIntervalPaired(const PairedIntervalInput& in) {
  Real d, s, n, df, level, q;
  CHECKED(ReadValue(in.meanDifference, &d));
  CHECKED(ReadValue(in.sd, &s));
  CHECKED(ReadCount(in.n, 1, msg::PositiveValue, &n));
  CHECKED(ReadCount(in.df, 1, msg::PositiveValue, &df));
  if (df > n) CHECKED(msg::Inconsistent);
  CHECKED(CheckSpread(s));
  CHECKED(ReadLevel(in.level, &level));
  CHECKED(CheckRoom(in.listed));
  CHECKED(StudentCritical(level, df, &q));

  IntervalResult r;
  const Real half = q * s / std::sqrt(n);
  r.level = level;
  r.critical = q;
  r.low = d - half;
  r.centre = d;
  r.high = d + half;
  r.shown = {r.low, r.high};
  r.summary = {SummaryRecordOf(SummaryKind::TIntervalPaired), {d, s, n, df, level, r.low, r.high}};
  return r;
}

static IntervalResult ComputeChiIntervalVariance(const ChiVarianceIntervalInput& in) {
  Real var, dfr, level;
  CHECKED(ReadValue(in.sampleVariance, &var));
  CHECKED(ReadCount(in.df, 1, msg::PositiveValue, &dfr));
  CHECKED(CheckSpread(var));
  CHECKED(ReadLevel(in.level, &level));
  CHECKED(CheckRoom(in.listed));
  const int df = static_cast<int>(dfr);
  const Real K = ChiSqLogConstant(df);
  const Real cut = ChiSqLowerBound(df, K);
  // The first argument is the area above the wanted point, so the smaller area gives the larger
  // quantile. For level 0.95 and df = 10, hi is about 20.48, lo about 3.25 and mid about 9.34.
  const Real hi = ChiSqInverse((1 - level) / 2, K, cut, df);
  const Real lo = ChiSqInverse((1 + level) / 2, K, cut, df);
  const Real mid = ChiSqInverse(0.5L, K, cut, df);
  // All three become divisors below. The negated comparisons also catch NaN in lo and mid.
  if (!std::isfinite(hi) || !(lo > 0) || !(mid > 0)) CHECKED(msg::CouldNotFind);

  IntervalResult r;
  const Real ss = dfr * var;
  r.level = level;
  r.critical = hi;
  // Dividing by the larger quantile gives the lower end. With var = 4 and df = 10, ss is 40 and
  // the interval at 0.95 runs from about 1.95 to 12.3 around a centre of about 4.28, not 4.
  r.low = ss / hi;
  r.centre = ss / mid;
  r.high = ss / lo;
  r.shown = {r.low, r.high};
  r.summary = {SummaryRecordOf(SummaryKind::ChiIntervalVariance), {var, dfr, level, r.low, r.high}};
  return r;
}

namespace {

// An interval whose ends overflow cannot be shown or drawn: "too large".
IntervalResult Finite(IntervalResult r) {
  // A result that already failed keeps its own code instead of becoming "too large".
  if (r.code != msg::Ok) return r;
  bool ok = std::isfinite(r.low) && std::isfinite(r.high) && std::isfinite(r.centre) &&
            std::isfinite(r.critical);
  for (Real v : r.shown) ok = ok && std::isfinite(v);
  for (Real v : r.summary.values) ok = ok && std::isfinite(v);
  if (ok) return r;
  // Starts from a fresh result, so no partial numbers or warning travel with the code.
  IntervalResult failed;
  failed.code = msg::TooLarge;
  return failed;
}

}  // namespace

IntervalResult ZIntervalProportion(const ProportionIntervalInput& in) {
  return Finite(ComputeZIntervalProportion(in));
}

IntervalResult ZIntervalTwoProportions(const TwoProportionsIntervalInput& in) {
  return Finite(ComputeZIntervalTwoProportions(in));
}

IntervalResult ZIntervalMean(const ZMeanIntervalInput& in) {
  return Finite(ComputeZIntervalMean(in));
}

IntervalResult TIntervalMean(const TMeanIntervalInput& in) {
  return Finite(ComputeTIntervalMean(in));
}

IntervalResult ZIntervalTwoMeans(const ZTwoMeansIntervalInput& in) {
  return Finite(ComputeZIntervalTwoMeans(in));
}

IntervalResult TIntervalTwoMeans(const TTwoMeansIntervalInput& in) {
  return Finite(ComputeTIntervalTwoMeans(in));
}

IntervalResult TIntervalPaired(const PairedIntervalInput& in) {
  return Finite(ComputeTIntervalPaired(in));
}

// Finite matters here because dfr * var can overflow although both factors are finite.
IntervalResult ChiIntervalVariance(const ChiVarianceIntervalInput& in) {
  return Finite(ComputeChiIntervalVariance(in));
}
