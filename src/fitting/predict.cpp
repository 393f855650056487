/*
 * Gives intervals around a fitted line, searches a curve for the x that yields a wanted y, takes
 * residuals, and keeps the best line offered under each of several criteria. PrepareLinePrediction
 * has to succeed before EstimateAt, which reads the slope, error and spread it stored. SolveForX
 * scans ever wider ranges and leaves each small step to Bisect. Reset fills the records with a
 * huge sum, so that the first reasonable offer wins.
 */
#include "fitting/predict.h"

#include <cmath>
#include <limits>
#include <new>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "fitting/leastsq.h"
#include "interp/distrib.h"

namespace fit {

namespace {

constexpr Real kNoRecord = 2.6881171418161356e43L;     // e^100
constexpr Real kRecordLimit = 1.8112390828890233e41L;  // e^95: at or above, no record

// Bisection of g on [a, b]: true with a root. The ends must have values of
// opposite signs (or one be a zero); an undefined midpoint ends it.
bool Bisect(const std::function<bool(Real, Real*)>& g, Real a, Real b, Real tol, Real* root) {
  Real ga = 0, gb = 0;
  if (!g(a, &ga) || !g(b, &gb)) return false;
  if (ga == 0) return *root = a, true;
  if (gb == 0) return *root = b, true;
  if ((ga < 0) == (gb < 0)) return false;
  for (int k = 0; k < 101 && b - a > tol; ++k) {
    const Real m = a + (b - a) / 2;
    // The midpoint has rounded onto an end: no real lies between them, so further halving cannot
    // narrow the bracket.
    if (m <= a || m >= b) break;
    Real gm = 0;
    if (!g(m, &gm)) return false;
    if (gm == 0) return *root = m, true;
    // The end whose sign matches the midpoint moves, so the sign change stays inside [a, b].
    if ((gm < 0) == (ga < 0)) {
      a = m;
      ga = gm;
    } else {
      b = m;
    }
  }
  *root = a + (b - a) / 2;
  return true;
}

}  // namespace

static MsgCode PrepareLinePredictionUnguarded(const Real* x, const Real* y, int n, Real level,
                                              LinePrediction& out) {
  out = LinePrediction();
  out.level = level;
  out.n = n;
  if (!(level > 0 && level < 1)) return msg::OutOfBounds;
  // Two rows fix the line exactly and leave no degree of freedom for the error.
  if (n - 2 < 1) return msg::Inconsistent;
  LeastSquaresFit f;
  const MsgCode code = FitLeastSquares(y, x, 1, n, 1, f);
  if (code != msg::Ok) return code;
  // A perfect fit leaves no error to estimate.
  if (f.sse / (n - 2) < TinyTolerance) return msg::NotEnoughVariation;
  out.b = f.coefficients[0];
  out.m = f.coefficients[1];
  MeanAndDeviations(x, n, 1, &out.xMean, &out.sxx);
  out.s = std::sqrt(f.sse / (n - 2));
  // The level is split over two tails: 0.95 leaves 0.025 in each.
  out.t = StudentInverse((1 - level) / 2, n - 2, StudentConstant(n - 2));
  return msg::Ok;
}

MsgCode PrepareLinePrediction(const Real* x, const Real* y, int n, Real level,
                              LinePrediction& out) {
  try {
    return PrepareLinePredictionUnguarded(x, y, n, level, out);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

Estimate EstimateAt(const LinePrediction& line, Real x0) {
  Estimate e;
  e.y = line.m * x0 + line.b;
  const Real dx = x0 - line.xMean;
  // Smallest at the mean of x and growing with distance: n = 10, dx = 3, sxx = 90 give 0.1 + 0.1 =
  // 0.2. The extra 1 below adds the scatter of a single new observation.
  const Real lever = 1 / static_cast<Real>(line.n) + dx * dx / line.sxx;
  const Real h = line.t * line.s * std::sqrt(lever);
  const Real p = line.t * line.s * std::sqrt(1 + lever);
  e.meanLow = e.y - h;
  e.meanHigh = e.y + h;
  e.predLow = e.y - p;
  e.predHigh = e.y + p;
  return e;
}

bool SolveForX(const CurveEval& f, Real y0, Real left, Real right, Real* root,
               const std::function<bool()>& stop) {
  const Real limit = 1.739274941520501e18L;  // e^42
  if (!std::isfinite(y0)) return false;
  if (right < left) std::swap(left, right);
  const auto g = [&](Real x, Real* v) {
    Real fx = 0;
    if (!f(x, &fx)) return false;
    *v = fx - y0;
    // An overflowed difference counts as undefined, so Bisect gives up that step and the scan goes
    // on to the next.
    return std::isfinite(*v);
  };
  while (std::isfinite(left) && std::isfinite(right) && left > -limit && right < limit) {
    const Real w = right - left;
    if (!(w > 0)) {
      // A point range: widen it by the size of its place (or 1).
      const Real grow = std::max<Real>(1, std::fabs(left));
      left -= grow;
      right += grow;
      continue;
    }
    const Real tol = 1e-16L * w;
    // The finer pass can separate two roots that share one coarse step and so show no sign change
    // at its ends.
    for (int count : {10, 100}) {
      const Real step = w / count;
      for (int i = 0; i < count; ++i) {
        const Real a = left + i * step;
        const Real b = i + 1 == count ? right : left + (i + 1) * step;
        if (Bisect(g, a, b, tol, root)) return true;
      }
      if (stop && stop()) return false;
    }
    // Each round triples the width: [0, 1] becomes [-1, 2], then [-4, 5].
    left -= w;
    right += w;
  }
  return false;
}

int FunctionResiduals(const CurveEval& f, const Real* x, const Real* y, int n,
                      std::vector<Real>& out) {
  out.assign(n, std::numeric_limits<Real>::quiet_NaN());
  int failed = 0;
  for (int i = 0; i < n; ++i) {
    Real v = 0;
    if (f(x[i], &v) && std::isfinite(y[i] - v))
      out[i] = y[i] - v;
    else
      ++failed;
  }
  return failed;
}

void BestFitRecords::Reset() {
  for (int m = 0; m <= kBestModes; ++m) {
    sums[m] = kNoRecord;
    slopes[m] = intercepts[m] = 0;
  }
}

bool BestFitRecords::HasRecord(int mode) const {
  return mode >= 1 && mode <= kBestModes && sums[mode] < kRecordLimit;
}

Real BestFitSum(int mode, const Real* x, const Real* y, int n, Real m, Real b) {
  Real s = 0;
  for (int i = 0; i < n; ++i) {
    const Real r = y[i] - m * x[i] - b;
    // Residuals 2 and -2 sum to 0 in mode 1, 4 in mode 2 and 8 as squares.
    s += mode == 1 ? r : mode == 2 ? std::fabs(r) : r * r;
  }
  return s;
}

bool OfferBestFit(BestFitRecords& records, int mode, Real sum, Real m, Real b) {
  if (mode < 1 || mode > kBestModes || !std::isfinite(sum)) return false;
  // Magnitudes are compared because a mode 1 sum can be negative: -3 beats a record of 5 and is
  // stored as 3. A tie keeps the earlier line.
  if (!(std::fabs(sum) < records.sums[mode])) return false;
  records.sums[mode] = std::fabs(sum);
  records.slopes[mode] = m;
  records.intercepts[mode] = b;
  return true;
}

std::string BestFitSummary(const BestFitRecords& records, const std::string names[kBestModes]) {
  std::string t;
  for (int mode = 1; mode <= kBestModes; ++mode) {
    const bool has = records.HasRecord(mode);
    auto num = [&](Real v) { return has ? FormatFixed(v, 17, 15) : std::string("?"); };
    t += "m = " + num(records.slopes[mode]) + "\r\n";
    t += "b = " + num(records.intercepts[mode]) + "\r\n";
    t += names[mode - 1] + " = " + num(records.sums[mode]) + "\r\n\r\n";
  }
  return t;
}

void WidenRange(Real value, Real* lower, Real* upper) {
  if (value < *lower) *lower = value;
  if (value > *upper) *upper = value;
}

int SliderPosition(Real value, Real lower, Real upper, int steps) {
  // An empty or reversed range would divide by zero or flip the scale. Otherwise 2.5 in 0..10 with
  // 100 steps gives 25.
  if (!(upper > lower)) return 0;
  return RoundToInt(steps * (value - lower) / (upper - lower));
}

}  // namespace fit
