/*
 * Prepares and draws random samples and evaluates paired ones. A sample goes from CheckSampleBox
 * through MakeSampleFill or PairedSampleFills, which fix shape and scale, to DrawSample, which
 * takes one variate per value from the source. The order of calls on that source therefore decides
 * which numbers land where.
 */
#include "inference/samples.h"

#include <cmath>

#include "core/random.h"
#include "inference/checks.h"
#include "interp/funclang.h"
#include "interp/regress.h"

Real LangVariates::Normal() {
  return lang_.RandomNormal();
}
Real LangVariates::Student(Real df) {
  return lang_.RandomStudent(df);
}
Real LangVariates::Uniform(Real a, Real b) {
  return RandomReal(a, b);
}

MsgCode CheckSampleBox(Real n, int minimum, bool windowExists, int freeSlots, int slotsNeeded) {
  if (!windowExists && freeSlots < slotsNeeded) return msg::TooManyWindows;
  // Written as a negation so that NaN is refused as well.
  if (!(n <= inference::kMaxSampleSize)) return msg::TooLarge;
  if (n < minimum) return inference::kSizeTooSmall;
  return msg::Ok;
}

SampleFill MakeSampleFill(SampleFillKind kind, int n, Real centre, Real sd) {
  SampleFill f;
  f.kind = kind;
  if (n < 1) n = 1;
  FactorPair(n, &f.rows, &f.cols);
  f.centre = centre;
  f.sd = sd;
  f.df = static_cast<Real>(f.rows) * f.cols - 1;
  // For a Student fill of 12 values df is 11, so sd = 10 is scaled by √(9/11) to about 9.05.
  f.scale = sd;
  // A t variate's variance is df/(df - 2); without one (df <= 2) the
  // variates are taken as they are.
  if (kind == SampleFillKind::Student && f.df > 2) f.scale = sd * std::sqrt((f.df - 2) / f.df);
  return f;
}

std::vector<SampleFill> PairedSampleFills(bool oneColumn, int n, Real centre, Real sd) {
  if (oneColumn) return {MakeSampleFill(SampleFillKind::Student, n, centre, sd)};
  // Variances of independent columns add: for sd = 10 each column has variance 50, and their
  // difference 100.
  const Real each = sd / std::sqrt(Real(2));
  return {MakeSampleFill(SampleFillKind::Student, n, centre, each),
          MakeSampleFill(SampleFillKind::Student, n, 0, each)};
}

std::vector<Real> DrawSample(const SampleFill& fill, VariateSource& source) {
  const std::size_t count = static_cast<std::size_t>(fill.rows) * fill.cols;
  std::vector<Real> values(count);
  for (Real& v : values) {
    // A single value has no degree of freedom: it is drawn from the normal.
    const Real z = fill.kind == SampleFillKind::Student && fill.df >= 1 ? source.Student(fill.df)
                                                                        : source.Normal();
    v = fill.centre + fill.scale * z;
  }
  return values;
}

PairedStats PairedDifferences(const std::vector<Real>& a, const std::vector<Real>& b) {
  PairedStats s;
  // An empty b means that a already holds the differences.
  if (a.empty() || (!b.empty() && b.size() != a.size())) {
    s.code = msg::Inconsistent;
    return s;
  }
  const std::size_t n = a.size();
  std::vector<Real> d(n);
  for (std::size_t k = 0; k < n; ++k) d[k] = b.empty() ? a[k] : a[k] - b[k];
  // Two passes, the mean corrected by the mean residual.
  Real sum = 0;
  for (Real x : d) sum += x;
  Real mean = sum / n;
  // In exact arithmetic this sum would be 0; it collects the rounding error of the first mean.
  Real r = 0;
  for (Real x : d) r += x - mean;
  mean += r / n;
  Real ss = 0;
  for (Real x : d) ss += (x - mean) * (x - mean);
  s.n = static_cast<int>(n);
  s.df = s.n - 1;
  s.meanDifference = mean;
  s.sd = n > 1 ? std::sqrt(ss / (n - 1)) : 0;
  return s;
}

ZTwoMeansDefaults MakeZTwoMeansDefaults(Real sd, VariateSource& source) {
  ZTwoMeansDefaults d;
  const Real V = 100 * sd * sd;
  const Real u = source.Uniform(0.3L, 0.7L);
  // With sd = 1 and u = 0.36 the two deviations are 6 and 8, whose squares add up to 100.
  d.sigma1 = std::sqrt(u * V);
  d.sigma2 = std::sqrt(V - u * V);
  // A tenth of sigma is the standard error of a mean of 100 values, the default size.
  d.mean1 = source.Normal() * 0.1L * d.sigma1;
  d.mean2 = source.Normal() * 0.1L * d.sigma2;
  return d;
}
