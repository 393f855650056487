#pragma once
// The classes of the one-variable data window's histogram, pie chart and
// frequency table, and the count of values in each.
#include <cstdint>
#include <vector>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/real.h"
#include "univariate/onevar_stats.h"

// The number of classes a new window starts with. The data window's own
// default (11) is used rather than the table's generic 10: samples of fewer
// than 11 values get one class per value, so the default continues that rule
// without a step.
inline constexpr int32_t kDefaultGroupCount = 11;
inline constexpr int32_t kMinGroupCount = 2;
inline constexpr int32_t kMaxGroupCount = 300;

struct Grouping {
  int32_t GroupCount = kDefaultGroupCount;
  Real ClassStart = Exp42;  // lower boundary of the first class
  Real ClassEnd = -Exp42;   // upper boundary of the last class
  Real ClassWidth = 0;

  // ClassWidth = (ClassEnd - ClassStart) / GroupCount.
  void UpdateClassWidth();
  // The simulations' grouping: the width is theirs (a whole number), not
  // recomputed from the boundaries. The count is kept within 2..300.
  void SetGrouping(int groups, int width, Real start, Real end);
};

// The grouping a change of data makes: the number of classes follows small
// samples (grouped data: at most one class per row; ungrouped: one class per
// value below 11 values), at least 2, and the classes are laid so that the
// smallest and largest values fall on the centres of the first and last
// class. code is what the summary returned: after an extraction failure the
// grouping stays; after "not enough variation" the classes are laid around
// the new data's values (when they are all equal, classes spanning their
// magnitude, or 1, centred on them).
void ApplyDefaultGrouping(Grouping& grouping, const OneVarStats& data, MsgCode code, int rowCount);

struct GroupFrequencies {
  std::vector<int32_t> Counts;       // per class
  std::vector<Real> ExpectedCounts;  // n x normal probability of each class
  int32_t MaxGroupCount = 0;
};

// Counts the active values per class (class k holds start + k w <= v < start
// + (k + 1) w, with values a hair below a boundary counted above it) and the
// expected count of each class under the normal law of the sample's mean
// and standard deviation (n - 1), the first and last class reaching 5
// standard deviations further out. Needs a current summary. Returns 0, or
// msg::LeavesOutPoints when some value lies outside every class (the others
// are counted).
MsgCode CountGroupFrequencies(Grouping& grouping, const OneVarStats& data, GroupFrequencies& out);
