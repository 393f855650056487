// Random walks against exact distributions, the position array in every
// run mode, the fitted view and the settings written and read back.
#include "simcore/walk.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "simcore/exact_fit.h"

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

namespace {

// P(statistic = v) for a walk of n steps, by summing over all 2^n paths.
std::map<long long, double> Exact(int n, double p, int stat) {
  std::map<long long, double> out;
  for (unsigned path = 0; path < (1u << n); ++path) {
    int at = 0, low = 0, high = 0, ahead = 0, returns = 0, ups = 0;
    for (int i = 0; i < n; ++i) {
      const bool up = (path >> i) & 1u;
      ups += up;
      at += up ? 1 : -1;
      low = std::min(low, at);
      high = std::max(high, at);
      ahead += at > 0;
      returns += at == 0;
    }
    const int v[5] = {at, low, high, ahead, returns};
    double w = 1;
    for (int i = 0; i < ups; ++i) w *= p;
    for (int i = ups; i < n; ++i) w *= 1 - p;
    out[v[stat]] += w;
  }
  return out;
}

// Keeps the classes expecting at least 5 of `trials`; the rest pool.
std::map<long long, double> Poolable(const std::map<long long, double>& m, long long trials) {
  std::map<long long, double> out;
  for (const auto& [v, q] : m)
    if (q * static_cast<double>(trials) >= 5) out[v] = q;
  return out;
}

}  // namespace

// Power: 20000 walks; a return counted one step late or a minimum that
// ignores the start moves some class by more than 10 standard errors.
TEST(Walk, StatisticsFitTheirExactDistributions) {
  struct Case {
    int stat;
    double p;
  };
  std::uint32_t seed = 40;
  for (const Case& c : {Case{0, 0.3}, Case{1, 0.5}, Case{2, 0.5}, Case{3, 0.6}, Case{4, 0.5}}) {
    WalkGame walk;
    ASSERT_EQ(walk.SetParameters(static_cast<Real>(c.p), 10), 0);
    walk.statIndex = c.stat;
    walk.SetStatRange();
    EXPECT_EQ(RunAt(walk, seed++, 20000), 0);
    const auto exact = Poolable(Exact(10, c.p, c.stat), 20000);
    ExpectFits(walk, exact, ("walk statistic " + std::to_string(c.stat)).c_str());
  }
}

TEST(Walk, NegativeStatisticsAreCountedAtTheOffsetAndPositionsGrowInEveryMode) {
  WalkGame walk;
  walk.statIndex = 1;
  walk.SetStatRange();
  EXPECT_EQ(walk.histogram.offset, kStatOffset);
  EXPECT_EQ(walk.statLow, -100);
  RunAt(walk, 3, 100);
  EXPECT_LE(walk.summaryRows.front().cells[2], 0);  // the minimum is never above 0
  // A longer walk in a many-trial run reallocates the positions.
  ASSERT_EQ(walk.SetParameters(0.5L, 5000), 0);
  walk.statIndex = 2;
  walk.SetStatRange();
  EXPECT_EQ(walk.histogram.offset, 0);
  RunAt(walk, 4, 3);
  EXPECT_GE(walk.positions.size(), 5001u);
  EXPECT_EQ(walk.positions[5000] % 2, 0);
  ASSERT_EQ(walk.SetParameters(0.5L, 1), 0);
  RunAt(walk, 5, 1);
  EXPECT_TRUE(walk.returns + walk.timesAhead <= 1);
  for (const auto& [p, n] : {std::pair<double, long long>{0.5, 0}, {0.5, 90001}, {0, 10}, {1, 10}})
    EXPECT_EQ(walk.SetParameters(static_cast<Real>(p), n), 17) << p << " " << n;
  EXPECT_EQ(walk.walkSteps, 1);
}

TEST(Walk, FittedViewTicksAndVisibleIndices) {
  struct Case {
    int n, low, high, xTick, yTick;
  };
  for (const Case& c : {Case{10, 0, 3, 1, 1}, Case{100, -5, 8, 10, 1}, Case{1000, -40, 0, 100, 5},
                        Case{99, -50, 51, 5, 10}}) {
    const WalkView v = FitWalkView(c.n, c.low, c.high);
    EXPECT_EQ(v.xTick, c.xTick) << c.n;
    EXPECT_EQ(v.yTick, c.yTick) << c.n;
  }
  const WalkView v = FitWalkView(100, -4, 6);
  EXPECT_DOUBLE_EQ(static_cast<double>(v.left), -5);
  EXPECT_DOUBLE_EQ(static_cast<double>(v.top), 6.4);
  WalkGame walk;
  int first = 0, last = 0;
  walk.VisibleRange(-0.5L, 100.5L, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 100);
  walk.VisibleRange(150, 200, first, last);
  EXPECT_GT(first, last);  // shifted beyond the walk: nothing drawn
  walk.VisibleRange(40.7L, 60.2L, first, last);
  EXPECT_EQ(first, 40);
  EXPECT_EQ(last, 61);
}

TEST(Walk, StoredSettingsAreReadBackAndLongWalksKept) {
  WalkSettings s;
  s.walkSteps = 5000;
  s.copyIt = true;
  s.fitWalk = false;
  s.delay = 50;
  s.stepProb = 0.25L;
  std::array<std::int32_t, 21> ints{};
  std::array<Real, 21> reals{};
  s.Store(ints, reals);
  WalkSettings back;
  back.Restore(ints, reals);
  EXPECT_EQ(back.walkSteps, 5000);
  EXPECT_TRUE(back.copyIt);
  EXPECT_FALSE(back.fitWalk);
  EXPECT_EQ(back.delay, 50);
  EXPECT_EQ(back.stepProb, 0.25L);
  ints[0] = 90001;
  ints[3] = 5;
  reals[0] = 2;
  back.Restore(ints, reals);
  EXPECT_EQ(back.walkSteps, 100);
  EXPECT_EQ(back.delay, 400);
  EXPECT_EQ(back.stepProb, 0.5L);
}

TEST(Walk, TranscriptListsThePositions) {
  WalkGame walk;
  ASSERT_EQ(walk.SetParameters(1 - 2e-13L, 3), 0);
  RunAt(walk, 1, 1);
  EXPECT_EQ(walk.Transcript(), "\r\n1\r\n2\r\n3");
  ASSERT_EQ(walk.SetParameters(0.5L, 90000), 0);
  RunAt(walk, 1, 1);
  EXPECT_LE(walk.Transcript().size(), 64000u - 20);
}
