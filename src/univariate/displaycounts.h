#pragma once
// What the histogram and pie-chart windows draw from the data window's
// class counts: the bars (with the cumulative view kept apart from the
// counts), the normal overlay's parameters and heights, and the pie's
// sectors with their label positions.
#include <cstdint>
#include <vector>

#include "core/real.h"
#include "univariate/grouping.h"
#include "univariate/onevar_stats.h"

// The bars of a histogram. The counts are copied in; the cumulative view
// shows running sums of that copy, so the owner's counts (read by the pie
// chart and the regrouping) never change, and leaving the view shows the
// counts again.
class HistogramBars {
 public:
  // New counts (a regroup or a data change); the view stays as it is.
  void SetCounts(const std::vector<int32_t>& counts);
  void SetCumulative(bool on);
  bool Cumulative() const { return cumulative_; }
  // The bar heights shown: the counts or their running sums.
  const std::vector<int32_t>& Shown() const { return cumulative_ ? running_ : counts_; }
  const std::vector<int32_t>& Counts() const { return counts_; }
  // The tallest bar shown.
  int32_t MaxCount() const;

 private:
  std::vector<int32_t> counts_;
  std::vector<int32_t> running_;
  bool cumulative_ = false;
};

// The overlay A*EXP(-0.5*SQ((X-M)/S)) in class units: the expected count
// per class of the normal law with the data's mean and standard deviation
// with divisor n - 1 (the one the normality test's expected counts use, so
// the curve drawn is the model tested). Valid false when the data do not
// vary or the classes have no width.
struct NormalOverlay {
  Real A = 0;
  Real M = 0;
  Real S = 1;
  bool Valid = false;
};
NormalOverlay NormalOverlayFor(const UniStats& stats, const Grouping& grouping);
// The curve's height at x class units from the first boundary.
Real NormalOverlayHeight(const NormalOverlay& overlay, Real x);

struct PieSector {
  Real Start = 0;  // radians from the positive x axis
  Real Sweep = 0;
  Real Fraction = 0;
  Real LabelRadius = 0.9L;
  Real LabelAngle = 0;  // the sector's bisector
  bool Labelled = false;
  int PaletteEntry = 25;
};
// One sector per class in order (colours 25 .. 48 cycling); labelMode 0
// labels nothing. A total of 0 or less gives no sectors.
std::vector<PieSector> PieSectors(const std::vector<int32_t>& counts, int64_t total, int labelMode);
