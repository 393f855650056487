// Spinners: the first assignment, the weighted spins against exact
// probabilities, the statistics that need spinners, and the settings.
#include "simcore/spinner.h"

#include <gtest/gtest.h>

#include <map>

#include "simcore/exact_fit.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace spinner_test {

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

namespace {

// Spinners from lists of (value, weight) for L, M and R.
struct Wheel {
  std::vector<std::pair<int, int>> l, m, r;
};
void Set(SpinGame& g, const Wheel& w) {
  std::array<int, kSpinValues> owners{}, weights{};
  owners.fill(kSpinNone);
  weights.fill(1);
  int s = 0;
  for (const auto* list : {&w.l, &w.m, &w.r}) {
    for (const auto& [v, wt] : *list) {
      owners[static_cast<std::size_t>(v - 1)] = s;
      weights[static_cast<std::size_t>(v - 1)] = wt;
    }
    ++s;
  }
  g.SetSpinners(owners, weights);
}

double Chance(const std::vector<std::pair<int, int>>& list, int value) {
  double total = 0, w = 0;
  for (const auto& [v, wt] : list) {
    total += wt;
    if (v == value) w = wt;
  }
  return w / total;
}

}  // namespace

TEST(Spinners, FirstAssignmentGivesEachSpinnerThreeToFiveValues) {
  for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
    SeedRandom(seed);
    SpinGame g;
    std::array<int, 4> per{};
    for (int o : g.owners) ++per[static_cast<std::size_t>(o)];
    for (int s = 0; s < 3; ++s) {
      EXPECT_GE(per[static_cast<std::size_t>(s)], 3);
      EXPECT_LE(per[static_cast<std::size_t>(s)], 5);
      EXPECT_EQ(g.valueCount[static_cast<std::size_t>(s)], per[static_cast<std::size_t>(s)]);
    }
    EXPECT_EQ(g.statIndex, 6);
  }
}

// Power: 20000 spins; a sector chosen by its index rather than its weight
// puts half the spins on the light value, hundreds of standard errors off.
TEST(Spinners, SpinsFollowTheWeightsAndAllSpinFitsTheExactOdds) {
  SpinGame g;
  const Wheel w{{{2, 1}, {9, 99}}, {}, {}};
  Set(g, w);
  EXPECT_EQ(g.statIndex, 0);  // the only statistic left
  EXPECT_NEAR(static_cast<double>(g.angles[0][1] / g.angles[0][2]), 0.01, 1e-15);
  RunAt(g, 3, 20000);
  ExpectFits(g, {{9, 0.99}, {2, 0.01}}, "weighted sectors");
  // A non-transitive set, all three spinning.
  const Wheel nt{{{3, 2}, {4, 1}, {17, 1}}, {{1, 1}, {5, 3}, {15, 1}}, {{2, 1}, {6, 1}, {12, 2}}};
  Set(g, nt);
  g.statIndex = 6;
  g.SetStatRange();
  std::map<long long, double> win;
  for (const auto& [a, pa] : nt.l)
    for (const auto& [b, pb] : nt.m)
      for (const auto& [c, pc] : nt.r) {
        const double q = Chance(nt.l, a) * Chance(nt.m, b) * Chance(nt.r, c);
        (void)pa, (void)pb, (void)pc;
        win[a > b && a > c ? 0 : b > c ? 1 : 2] += q;
      }
  RunAt(g, 4, 20000);
  ExpectFits(g, win, "all spin");
  // The run's counters: each spin's winner once, and the pairs.
  EXPECT_EQ(g.runCounters[6] + g.runCounters[7] + g.runCounters[8], 20000);
  ASSERT_EQ(g.summaryRows.size(), 1u);
  EXPECT_EQ(g.summaryRows.front().cells[9], 20000);
  EXPECT_NEAR(static_cast<double>(g.summaryRows.front().cells[6]), win[0], 0.02);
}

TEST(Spinners, PairsNeedBothSpinnersAndTheLargerValueWins) {
  SpinGame g;
  Set(g, {{{1, 1}, {2, 1}, {3, 1}}, {{4, 1}, {5, 1}, {6, 1}}, {{7, 1}}});
  g.statIndex = 3;
  g.SetStatRange();
  EXPECT_TRUE(g.IsSpinning(0));
  EXPECT_FALSE(g.IsSpinning(2));
  RunAt(g, 9, 200);
  EXPECT_EQ(g.histogram.low, 1);  // M always beats L
  EXPECT_EQ(g.histogram.high, 1);
  EXPECT_EQ(g.runCounters[3], 0);
  EXPECT_EQ(g.runCounters[2], 0);  // R did not spin
  // A single trial draws its pointers after the spins.
  RunAt(g, 9, 1);
  ASSERT_EQ(g.items.size(), 2u);
  EXPECT_EQ(g.items[0].a, 0);
  EXPECT_GE(g.pointer[1], g.angles[1][static_cast<std::size_t>(g.sector[1])]);
  // R loses its values: statistics 2, 4, 5, 6 go, and a selected one
  // gives way to L value.
  g.statIndex = 5;
  Set(g, {{{1, 1}}, {{4, 1}}, {}});
  EXPECT_EQ(g.statIndex, 0);
  for (int i : {2, 4, 5, 6}) EXPECT_FALSE(g.StatAvailable(i)) << i;
  EXPECT_TRUE(g.StatAvailable(3));
}

TEST(Spinners, SettingsKeepTheStatisticInAFreeEntry) {
  SpinGame g;
  Set(g, {{{1, 5}, {2, 1}}, {{4, 100}}, {{18, 7}}});
  g.statIndex = 4;
  std::array<std::int32_t, 21> b{}, c{};
  g.Store(b, c);
  EXPECT_EQ(b[kSpinStatEntry], 4);
  SpinGame back;
  back.Restore(b, c);
  EXPECT_EQ(back.owners, g.owners);
  EXPECT_EQ(back.weights, g.weights);
  EXPECT_EQ(back.statIndex, 4);
  // A damaged file: owners out of range are none, weights 1, a statistic
  // that cannot run gives way.
  b[0] = 9;
  b[3] = 3;  // value 4 (all of M) to none
  c[1] = 500;
  b[kSpinStatEntry] = 3;
  back.Restore(b, c);
  EXPECT_EQ(back.owners[0], kSpinNone);
  EXPECT_EQ(back.weights[1], 1);
  EXPECT_EQ(back.statIndex, 0);
  b[kSpinStatEntry] = 40;
  back.Restore(b, c);
  EXPECT_EQ(back.statIndex, 0);
}

}  // namespace spinner_test
