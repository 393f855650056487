// Random permutations: fixed points and cycles against their exact
// distributions, the cycle decomposition's edge cases and the run tables.
#include "simcore/permutation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "simcore/exact_fit.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace permutation_test {

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

// Power: 20000 permutations; a shuffle that favours its first entry (a =
// NextRandom mod (m - 1)) has no fixed points at all, and one off by a
// position has too many.
TEST(Permutations, FixedPointsAndCyclesFitTheirExactDistributions) {
  PermGame g;
  ASSERT_EQ(g.SetParameters(6), 0);
  EXPECT_EQ(RunAt(g, 61, 20000), 0);
  // P(k fixed points of 6) = (1/k!) sum_{j <= 6-k} (-1)^j / j!.
  std::map<long long, double> p;
  for (int k = 0; k <= 3; ++k) {
    double s = 0;
    for (int j = 0; j <= 6 - k; ++j) s += (j % 2 ? -1 : 1) / std::tgamma(j + 1);
    p[k] = s / std::tgamma(k + 1);
  }
  ExpectFits(g, p, "fixed points");
  // Cycles of 6: unsigned Stirling numbers of the first kind over 720.
  g.statIndex = 1;
  g.SetStatRange();
  EXPECT_EQ(RunAt(g, 62, 20000), 0);
  ExpectFits(g, {{1, 120 / 720.0}, {2, 274 / 720.0}, {3, 225 / 720.0}, {4, 85 / 720.0}},
             "number of cycles");
  // The longest cycle of 4: 1 (1 perm), 2 (9), 3 (8), 4 (6) of 24.
  ASSERT_EQ(g.SetParameters(4), 0);
  g.statIndex = 2;
  g.SetStatRange();
  EXPECT_EQ(RunAt(g, 63, 20000), 0);
  ExpectFits(g, {{1, 1 / 24.0}, {2, 9 / 24.0}, {3, 8 / 24.0}, {4, 6 / 24.0}}, "longest cycle");
}

TEST(Permutations, DecompositionOfIdentityFullCycleAndNonPermutations) {
  std::vector<std::int32_t> perm(5), marks(5), freq(6);
  int cycles = 0, longest = 0;
  std::iota(perm.begin(), perm.end(), 0);
  ASSERT_TRUE(DecomposeCycles(perm.data(), marks.data(), 5, &cycles, &longest));
  CountPositives(marks.data(), freq.data(), 5);
  EXPECT_EQ(freq[1], 5);
  EXPECT_EQ(freq[0], 5);
  EXPECT_EQ(longest, 1);
  perm = {1, 2, 3, 4, 0};
  ASSERT_TRUE(DecomposeCycles(perm.data(), marks.data(), 5, &cycles, &longest));
  CountPositives(marks.data(), freq.data(), 5);
  EXPECT_EQ(freq[5], 1);
  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(longest, 5);
  EXPECT_EQ(marks, (std::vector<std::int32_t>{5, -1, -1, -1, -1}));
  for (const auto& bad :
       {std::vector<std::int32_t>{1, 1, 3, 4, 0}, std::vector<std::int32_t>{1, 2, 3, 4, 5},
        std::vector<std::int32_t>{1, 2, 0, 0, 3}})
    EXPECT_FALSE(DecomposeCycles(bad.data(), marks.data(), 5, &cycles, &longest));
  // n = 2: the identity or the swap.
  PermGame g;
  ASSERT_EQ(g.SetParameters(2), 0);
  RunAt(g, 7, 200);
  EXPECT_EQ(g.histogram.counts[1], 0);
  EXPECT_GT(g.histogram.counts[0], 0);
  EXPECT_GT(g.histogram.counts[2], 0);
}

TEST(Permutations, RunTablesRangesAndChecks) {
  PermGame g;
  ASSERT_EQ(g.SetParameters(30), 0);
  EXPECT_FALSE(g.HasCycleLengths());
  RunAt(g, 8, 500);
  long long weighted = 0;
  for (int j = 1; j <= g.LongestShown(); ++j)
    weighted += static_cast<long long>(j) * g.CycleLengths()[static_cast<std::size_t>(j)];
  EXPECT_EQ(weighted, 30 * 500);
  EXPECT_TRUE(g.HasCycleLengths());
  // A single permutation shows its own cycle lengths, and its values.
  RunAt(g, 8, 1);
  ASSERT_EQ(g.items.size(), 31u);
  EXPECT_EQ(g.items.back().a, 0);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(g.items[static_cast<std::size_t>(i)].b, g.perm[static_cast<std::size_t>(i)] == i);
  ASSERT_EQ(g.SetParameters(10), 0);
  ASSERT_EQ(g.SetCycleLength(3), 0);
  EXPECT_EQ(g.statLow, 0);
  EXPECT_EQ(g.statHigh, 3);
  EXPECT_EQ(g.SetCycleLength(11), 17);
  EXPECT_EQ(g.SetParameters(1), 17);
  EXPECT_EQ(g.SetParameters(3001), 17);
  EXPECT_EQ(g.SetParameters(3000), 0);
  RunAt(g, 9, 2);  // the largest permutation
  EXPECT_EQ(PermGame::RestoredSize(3001), 365);
  EXPECT_EQ(PermGame::RestoredSize(2), 2);
  g.trialMode = kWaitUntil;
  g.valueAwaited = 9;
  EXPECT_EQ(g.CheckBeforeRun(), 6);
  g.valueAwaited = 8;
  EXPECT_EQ(g.CheckBeforeRun(), 0);
}

}  // namespace permutation_test
