/*
 * Turns one or two samples into the points of a quantile plot and lays a least-squares line
 * through them. Each sample is summarized first and its quantiles come from that summary; without
 * a second sample, the standardized values of the first are set against normal medians. The result
 * is built in a local object, so a failure leaves the caller's points cleared.
 */
#include "univariate/quantplot.h"

#include <cmath>

#include "core/mathconst.h"
#include "datamatrix/matrix_records.h"
#include "interp/distrib.h"
#include "interp/regress.h"

std::vector<Real> NormalOrderMedians(int n) {
  if (n < 2) return std::vector<Real>(n < 1 ? 0 : 1, 0);
  std::vector<Real> m(n, 0);
  const int h = (n + 1) / 2;
  // For n = 5, h is 3, so j takes 5 and 4 and fills m[4] and m[3]; m[2] keeps its initial 0.
  for (int j = n; j > h; --j) {
    const Real c = BetaQuantile(j, n - j + 1, 0.5L);
    m[j - 1] = -NormalInverse(c);
  }
  // The lower half mirrors the upper, so the medians are exactly symmetric
  // (and the middle of an odd count exactly 0).
  for (int i = 1; i <= n / 2; ++i) m[i - 1] = -m[n - i];
  return m;
}

namespace {

// The sample's summary and its q-quantiles (1-based, entry 0 unused).
MsgCode SampleQuantiles(const QuantileSample& s, OneVarStats& stats, int& q, bool normalMode,
                        std::vector<Real>& quantiles) {
  MsgCode code = stats.ComputeSummaryStats(s.Cells, s.Choice, s.Methods);
  // Too few values outrank missing variation as the reported reason.
  if ((code == msg::Ok || code == msg::NotEnoughVariation) && stats.Stats.Count < 2)
    code = msg::NotEnoughData;
  if (code != msg::Ok) return code;
  // The negated comparison also catches a NaN deviation, before anything is divided by it.
  if (!(stats.Stats.SdN1 >= SmallTolerance)) return msg::NotEnoughVariation;
  const int n = stats.Stats.Count;
  if (normalMode) {
    if (n > kMaxNormalPlotValues) return msg::TooLarge;
    // Gives one quantile per value: 10 values make q = 11 and quantiles 1 to 10.
    q = n + 1;
  }
  if (q < 2 || q > n + 1) return msg::OutOfBounds;
  quantiles = stats.ComputeQuantiles(q, s.Methods);
  return msg::Ok;
}

}  // namespace

MsgCode ComputeQuantilePoints(const QuantileSample& y, const QuantileSample* x, int q,
                              QuantilePlotPoints& points) {
  points = QuantilePlotPoints{};
  const bool normalMode = x == nullptr;
  OneVarStats ys, xs;
  std::vector<Real> yq, xq;
  MsgCode code = SampleQuantiles(y, ys, q, normalMode, yq);
  // Both samples use the same q, so X and Y get equally many points.
  if (code == msg::Ok && !normalMode) code = SampleQuantiles(*x, xs, q, false, xq);
  if (code != msg::Ok) return code;
  QuantilePlotPoints p;
  p.Q = q;
  if (normalMode) {
    p.X = NormalOrderMedians(q - 1);
    for (int i = 1; i < q; ++i) p.Y.push_back((yq[i] - ys.Stats.Mean) / ys.Stats.SdN1);
  } else {
    p.X.assign(xq.begin() + 1, xq.end());
    p.Y.assign(yq.begin() + 1, yq.end());
  }
  FitQuantileLine(p);
  points = std::move(p);
  return msg::Ok;
}

void FitQuantileLine(QuantilePlotPoints& points) {
  const int count = static_cast<int>(std::min(points.X.size(), points.Y.size()));
  points.Intercept = 0;
  points.Slope = 0;
  points.R = 0;
  if (count < 1) return;
  std::vector<Real> design;
  design.reserve(2 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    design.push_back(1);
    design.push_back(points.X[i]);
  }
  Real b[2] = {0, 0};
  if (count >= 2 && SolveNormalEquations(points.Y.data(), design.data(), count, 1, b) == 0) {
    points.Intercept = b[0];
    points.Slope = b[1];
    points.R = PearsonCorrelation(points.X.data(), points.Y.data(), count);
    return;
  }
  // Reached with a single point or an unsolvable system; R stays 0.
  Real mean = 0;
  for (int i = 0; i < count; ++i) mean += points.Y[i];
  points.Intercept = mean / count;
}
