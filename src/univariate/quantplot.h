#pragma once
// The points of the quantile plots: quantiles of one sample against those
// of another (quantile-quantile), or standardized order values against
// the medians of the normal order statistics (normal probability), with
// the least-squares line through them and their correlation.
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "univariate/onevar_stats.h"

// A sample as its data window holds it.
struct QuantileSample {
  CellArray Cells;
  ActiveChoice Choice;
  OrderMethods Methods;
};

// The normal probability plot takes at most this many values.
inline constexpr int kMaxNormalPlotValues = 999;

struct QuantilePlotPoints {
  int Q = 0;               // the points are the quantiles 1 .. Q - 1
  std::vector<Real> X, Y;  // Q - 1 points, 0-based
  Real Intercept = 0;
  Real Slope = 1;
  Real R = 0;  // Pearson's r of the points
};

// out[j - 1] for j = 1 .. n: the median of the j-th smallest of n standard
// normal values, Φ⁻¹ of the median of the j-th uniform order statistic;
// symmetric, with an exact 0 in the middle for odd n. n = 1 gives {0}.
std::vector<Real> NormalOrderMedians(int n);

// Fills points (and q in the normal probability mode, where q = n + 1).
// x is null in the normal probability mode. On any failure the points are
// cleared and the code says why: msg::NotEnoughData below 2 values, the
// summary's code, msg::NotEnoughVariation when a sample's standard
// deviation is below 1e-13, msg::TooLarge beyond kMaxNormalPlotValues
// values, msg::OutOfBounds when q exceeds n + 1 of either sample or is
// below 2.
MsgCode ComputeQuantilePoints(const QuantileSample& y, const QuantileSample* x, int q,
                              QuantilePlotPoints& points);

// Intercept, slope and r of the points; a line of slope 0 through the mean
// and r = 0 when the x values do not vary.
void FitQuantileLine(QuantilePlotPoints& points);
