#pragma once
// The example data sets that the chi-square and F windows open in a data
// window, and the one-way analysis of variance of groups of values.
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

struct ExampleTable {
  int rows = 0, cols = 0;
  std::vector<Real> values;   // row by row
  std::vector<int> headings;  // string ids of the column headings; empty: the default ones
};

// Contingency tables: form A 6 × 2, form B 3 × 4.
ExampleTable ChiSquareExample(bool formB);
// One-way ANOVA data: form A 6 × 3, one group per column (headings "reds",
// "greens", "blues"); form B 18 × 2, the same 18 values each with the
// number of its group.
ExampleTable AnovaExample(bool formB);

struct OneWayAnovaResult {
  MsgCode code =
      msg::Ok;  // msg::NotEnoughData: fewer than 2 groups, or no degree of freedom within
  int groups = 0;
  long long values = 0;
  Real dfBetween = 0, dfWithin = 0;
  Real ssBetween = 0, ssWithin = 0;
  Real msBetween = 0, msWithin = 0;
  Real F = 0, p = 1;  // msg::NotEnoughVariation when nothing varies within the groups
};
OneWayAnovaResult OneWayAnova(const std::vector<std::vector<Real>>& groups);
// The groups of an example table: its columns (form A) or the values by
// their group numbers (form B).
std::vector<std::vector<Real>> ExampleGroups(const ExampleTable& table, bool formB);
