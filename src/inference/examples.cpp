/*
 * Supplies fixed example tables, splits a table into groups and runs a one-way analysis of
 * variance on them. The form B flag that chose an AnovaExample table must also go to
 * ExampleGroups, since the table itself does not record its layout. The groups then feed
 * OneWayAnova, which skips empty ones.
 */
#include "inference/examples.h"

#include <cmath>

#include "interp/distrib.h"

ExampleTable ChiSquareExample(bool formB) {
  if (formB) return {3, 4, {15, 21, 45, 13, 26, 31, 34, 5, 33, 17, 49, 20}, {}};
  return {6, 2, {15, 21, 32, 27, 26, 30, 34, 32, 33, 26, 40, 44}, {}};
}

ExampleTable AnovaExample(bool formB) {
  if (formB)
    return {18,
            2,
            {6, 1, 8,  2, 13, 3, 8, 1, 12, 2, 9, 3, 4, 1, 9, 2, 11, 3,
             5, 1, 11, 2, 8,  3, 3, 1, 6,  2, 7, 3, 4, 1, 8, 2, 12, 3},
            {}};
  return {6, 3, {6, 8, 13, 8, 12, 9, 4, 9, 11, 5, 11, 8, 3, 6, 7, 4, 8, 12}, {740, 741, 745}};
}

std::vector<std::vector<Real>> ExampleGroups(const ExampleTable& t, bool formB) {
  std::vector<std::vector<Real>> groups;
  if (formB) {
    for (int r = 0; r < t.rows; ++r) {
      // Column 1 holds the group number, counted from 1. A gap in the numbers leaves an empty
      // group behind.
      const int g = static_cast<int>(t.values[r * t.cols + 1]);
      if (g < 1) continue;
      if (static_cast<int>(groups.size()) < g) groups.resize(g);
      groups[g - 1].push_back(t.values[r * t.cols]);
    }
    return groups;
  }
  groups.resize(t.cols);
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.cols; ++c) groups[c].push_back(t.values[r * t.cols + c]);
  return groups;
}

OneWayAnovaResult OneWayAnova(const std::vector<std::vector<Real>>& groups) {
  OneWayAnovaResult r;
  long long N = 0;
  Real total = 0;
  int k = 0;
  for (const auto& g : groups) {
    if (g.empty()) continue;
    ++k;
    N += static_cast<long long>(g.size());
    for (Real x : g) total += x;
  }
  r.groups = k;
  r.values = N;
  if (k < 2 || N - k < 1) {
    r.code = msg::NotEnoughData;
    return r;
  }
  const Real grand = total / N;
  for (const auto& g : groups) {
    if (g.empty()) continue;
    Real sum = 0;
    for (Real x : g) sum += x;
    const Real mean = sum / g.size();
    for (Real x : g) r.ssWithin += (x - mean) * (x - mean);
    // Form A of AnovaExample has group means 5, 9 and 10 around a grand mean of 8, so this sums to
    // 6 * (9 + 1 + 4) = 84; ssWithin is 68 and F = 42 / (68 / 15), about 9.26.
    r.ssBetween += g.size() * (mean - grand) * (mean - grand);
  }
  r.dfBetween = k - 1;
  r.dfWithin = static_cast<Real>(N - k);
  r.msBetween = r.ssBetween / r.dfBetween;
  r.msWithin = r.ssWithin / r.dfWithin;
  // The negated test also stops a NaN before the division; F and p keep their defaults.
  if (!(r.msWithin > 0)) {
    r.code = msg::NotEnoughVariation;
    return r;
  }
  r.F = r.msBetween / r.msWithin;
  const int m = k - 1;
  const int n = static_cast<int>(std::min<long long>(N - k, 2147483647));
  Real Kf, L;
  FLogConstant(m, n, &Kf, &L);
  r.p = FTail(r.F, Kf, L, m, n);
  return r;
}
