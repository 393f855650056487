#include "univariate/displaycounts.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"

void HistogramBars::SetCounts(const std::vector<int32_t>& counts) {
  counts_ = counts;
  running_.resize(counts_.size());
  // The running sums of int32 counts of at most 2147483647 values in all
  // fit; they are summed wide so that no inconsistent input can wrap.
  int64_t sum = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    sum += counts_[i];
    running_[i] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  }
}

void HistogramBars::SetCumulative(bool on) {
  cumulative_ = on;
}

int32_t HistogramBars::MaxCount() const {
  const auto& shown = Shown();
  int32_t most = 0;
  for (int32_t c : shown) most = std::max(most, c);
  return most;
}

NormalOverlay NormalOverlayFor(const UniStats& stats, const Grouping& grouping) {
  NormalOverlay o;
  const Real w = grouping.ClassWidth;
  // The curve of the sample's own spread (divisor n); the normality test
  // estimates its own.
  const Real sd = stats.SdN;
  if (!(sd > 0) || !(w > 0) || !std::isfinite(sd / w)) return o;
  o.S = sd / w;
  o.M = (stats.Mean - grouping.ClassStart) / w;
  o.A = stats.Count * w / (sd * SqrtTwoPi);
  o.Valid = true;
  return o;
}

Real NormalOverlayHeight(const NormalOverlay& o, Real x) {
  if (!o.Valid) return 0;
  const Real z = (x - o.M) / o.S;
  return o.A * std::exp(-0.5L * z * z);
}

std::vector<PieSector> PieSectors(const std::vector<int32_t>& counts, int64_t total,
                                  int labelMode) {
  std::vector<PieSector> sectors;
  if (total <= 0) return sectors;
  Real angle = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    PieSector s;
    s.Fraction = static_cast<Real>(counts[i]) / static_cast<Real>(total);
    s.Start = angle;
    s.Sweep = 2 * Pi * s.Fraction;
    const Real p = s.Fraction;
    if (p > 0.01L && p < 0.12L)
      s.LabelRadius = 0.93L - 3 * p;
    else if (p > 0.12L)
      s.LabelRadius = 0.57L;
    else
      s.LabelRadius = 0.9L;
    s.LabelAngle = angle + s.Sweep / 2;
    s.Labelled = labelMode != 0 && p > 0.013L;
    s.PaletteEntry = 25 + static_cast<int>(i % 24);
    sectors.push_back(s);
    angle += s.Sweep;
  }
  return sectors;
}
