#include "univariate/grouping.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "interp/distrib.h"

namespace {
int32_t ClampGroups(int64_t groups) {
  return static_cast<int32_t>(std::clamp<int64_t>(groups, kMinGroupCount, kMaxGroupCount));
}
}  // namespace

void Grouping::UpdateClassWidth() {
  ClassWidth = (ClassEnd - ClassStart) / GroupCount;
}

void Grouping::SetGrouping(int groups, int width, Real start, Real end) {
  GroupCount = ClampGroups(groups);
  ClassStart = start;
  ClassEnd = end;
  ClassWidth = static_cast<Real>(width);
}

void ApplyDefaultGrouping(Grouping& grouping, const OneVarStats& data, MsgCode code, int rowCount) {
  if (code > 0 && code != msg::NotEnoughVariation) return;
  int64_t groups = grouping.GroupCount;
  if (data.Grouped())
    groups = std::min<int64_t>(groups, rowCount);
  else if (data.Stats.Count < kDefaultGroupCount)
    groups = data.Stats.Count;
  grouping.GroupCount = ClampGroups(groups);
  const Real lo = data.Stats.Box.Min;
  const Real hi = data.Stats.Box.Max;
  if (hi > lo) {
    const Real h = (hi - lo) / (grouping.GroupCount - 1) / 2;
    grouping.ClassStart = lo - h;
    grouping.ClassEnd = hi + h;
  } else {
    const Real span = lo != 0 ? std::fabs(lo) : 1;
    grouping.ClassStart = lo - span / 2;
    grouping.ClassEnd = lo + span / 2;
  }
  grouping.UpdateClassWidth();
}

MsgCode CountGroupFrequencies(Grouping& grouping, const OneVarStats& data, GroupFrequencies& out) {
  grouping.GroupCount = ClampGroups(grouping.GroupCount);
  grouping.UpdateClassWidth();
  const int32_t groups = grouping.GroupCount;
  out.Counts.assign(groups, 0);
  out.ExpectedCounts.assign(groups, 0);
  out.MaxGroupCount = 0;
  MsgCode code = msg::Ok;
  // A value a rounding error below a boundary belongs above it; the shift
  // stays well inside the class even when the classes are very narrow.
  const Real shift = std::min(SmallTolerance, std::fabs(grouping.ClassWidth) * 1e-6L);
  const std::vector<Real>& values = data.Values();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int32_t f = data.Grouped() ? data.Frequencies()[i] : 1;
    if (f <= 0) continue;
    const Real t = std::floor((values[i] + shift - grouping.ClassStart) / grouping.ClassWidth);
    if (!(t >= 0 && t < groups)) {
      code = msg::LeavesOutPoints;
      continue;
    }
    out.Counts[static_cast<int>(t)] += f;
  }
  for (int32_t c : out.Counts) out.MaxGroupCount = std::max(out.MaxGroupCount, c);
  const Real sd = data.Stats.SdN1;
  if (sd > 0) {
    const Real n = data.Stats.Count;
    const Real z = (grouping.ClassStart - data.Stats.Mean) / sd;
    const Real step = grouping.ClassWidth / sd;
    for (int32_t i = 0; i < groups; ++i) {
      Real a = z + i * step;
      Real b = z + (i + 1) * step;
      if (i == 0) a -= 5;
      if (i == groups - 1) b += 5;
      out.ExpectedCounts[i] = n * NormalBetween(a, b, 1000);
    }
  }
  return code;
}
