// Gambler's ruin against the closed form, the series' stopping rules, the
// refusal of series that can never meet their statistic, and the checks.
#include "simcore/ruin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simcore/exact_fit.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace ruin_test {

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

// Power: with 20000 series the ruin probability has a standard error of
// 0.0035; reading a win as u <= p changes nothing visible, but p and 1 - p
// swapped moves it by 0.2.
TEST(Ruin, WinningTheOpponentsStakeFitsTheClosedForm) {
  RuinGame ruin;
  ASSERT_EQ(ruin.SetParameters(0.45L, 8, 3, 1, -1, false), 0);
  ruin.statIndex = 3;
  ruin.SetStatRange();
  EXPECT_EQ(RunAt(ruin, 21, 20000), 0);
  const double r = 0.55 / 0.45;
  const double win = (1 - std::pow(r, 8)) / (1 - std::pow(r, 11));
  ExpectFits(ruin, {{11, win}, {0, 1 - win}}, "ruin (1 - r^s)/(1 - r^N)");
  EXPECT_EQ(ruin.histogram.low, 0);
  EXPECT_EQ(ruin.histogram.high, 11);
  // Fair games last s (N - s) = 24 on average.
  ruin.statIndex = 0;
  ASSERT_EQ(ruin.SetParameters(0.5L, 8, 3, 1, -1, false), 0);
  RunAt(ruin, 22, 20000);
  EXPECT_NEAR(static_cast<double>(ruin.histogram.sum) / 20000, 24.0, 0.6);
}

TEST(Ruin, SeriesStopWhereASideCannotPay) {
  struct Case {
    double p;
    int stake, opp, win, loss;
    bool banker;
    long long fortune;  // every series ends here
  };
  const Case cases[] = {
      {0, 8, 3, 1, -1, false, 0},   // never a win
      {1, 8, 3, 1, -1, false, 11},  // never a loss
      {1, 8, 3, 2, -1, false, 10},  // the opponent cannot pay a third win
      {1, 8, 3, 2, -1, true, 12},   // a banker pays it
      {0, 5, 3, 1, -2, false, 1},   // a loss of 2 cannot be paid from 1
  };
  for (const Case& c : cases) {
    RuinGame ruin;
    ASSERT_EQ(ruin.SetParameters(static_cast<Real>(c.p), c.stake, c.opp, c.win, c.loss, c.banker),
              0);
    ruin.statIndex = 3;
    RunAt(ruin, 1, 20);
    EXPECT_EQ(ruin.histogram.low, c.fortune) << c.p << " " << c.win << " " << c.banker;
    EXPECT_EQ(ruin.histogram.high, c.fortune);
  }
}

TEST(Ruin, SeriesThatCanNeverMeetTheStatisticAreRefused) {
  struct Case {
    double p;
    int stake, win, loss, stat, code;
  };
  const Case cases[] = {
      {1, 8, 1, -1, 2, 6},   {0, 8, 1, -1, 1, 6},   {0, 5, 1, -2, 1, 0},
      {0, 5, 1, -2, 2, 6},   {0.5, 3, 2, -2, 2, 6},  // the fortune stays odd
      {0.5, 4, 2, -2, 2, 0}, {1, 8, 1, -1, 1, 0},   {0.5, 8, 1, -1, 3, 0},
  };
  for (const Case& c : cases) {
    RuinGame ruin;
    ASSERT_EQ(ruin.SetParameters(static_cast<Real>(c.p), c.stake, 3, c.win, c.loss, false), 0);
    ruin.statIndex = c.stat;
    ruin.SetStatRange();
    EXPECT_EQ(ruin.CheckBeforeRun(), c.code) << c.p << " " << c.stake << " " << c.stat;
  }
  // Accepted series are counted per accepted series: games in a win.
  RuinGame ruin;
  ruin.statIndex = 1;
  ruin.SetStatRange();
  RunAt(ruin, 4, 500);
  ASSERT_EQ(ruin.summaryRows.size(), 1u);
  EXPECT_EQ(ruin.summaryRows.front().cells[3], 500);
  EXPECT_EQ(ruin.summaryRows.front().cells[9], 2147483647);
  EXPECT_EQ(ruin.SummaryColumns(), 9);
}

TEST(Ruin, MaxGamesReportsTheFortuneReached) {
  RuinGame ruin;
  ruin.SetMaxGames(true, 3);
  EXPECT_EQ(ruin.statIndex, 3);
  EXPECT_FALSE(ruin.StatAvailable(0));
  RunAt(ruin, 8, 2000);
  // After at most 3 games of +-1 from 8 (11 ends it): 5, 7, 9 or 11 ... any
  // odd fortune, or 10 after 2 wins is impossible (3 games are played).
  EXPECT_EQ(ruin.histogram.low, 5);
  EXPECT_EQ(ruin.histogram.high, 11);
  EXPECT_EQ(ruin.histogram.counts[8], 0);
  EXPECT_GT(ruin.histogram.counts[7], 0);
  EXPECT_EQ(ruin.summaryRows.front().cells[9], 3);
  EXPECT_EQ(ruin.SummaryColumns(), 10);
  ruin.SetMaxGames(true, 0);
  EXPECT_FALSE(ruin.maxGamesOn);
}

TEST(Ruin, ParametersAreCheckedInOrder) {
  struct Case {
    double p;
    long long stake, opp, win, loss;
    bool banker;
    int code;
  };
  const Case cases[] = {
      {1.01, 8, 3, 1, -1, false, 17},
      {0.5, 0, 3, 1, -1, false, 17},
      {0.5, 90001, 3, 1, -1, false, 17},
      {0.5, 8, 0, 1, -1, false, 6},
      {0.5, 8, 3, 0, -1, false, 6},
      {0.5, 8, 3, 1, 0, false, 6},
      {0.5, 1, 3, 1, -2, false, 9},
      {0.5, 2, 3, 1, -2, false, 0},
      {0.5, 8, 3, 4, -1, false, 9},
      {0.5, 8, 3, 4, -1, true, 0},
      {0.5, 90000, 90000, 2147483647, -1, true, 0},
  };
  for (const Case& c : cases) {
    RuinGame ruin;
    EXPECT_EQ(ruin.SetParameters(static_cast<Real>(c.p), c.stake, c.opp, c.win, c.loss, c.banker),
              c.code)
        << c.p << " " << c.stake << " " << c.opp << " " << c.win << " " << c.loss;
    if (c.code) {
      EXPECT_EQ(ruin.stake, 8);
    }
  }
  // A banker paying a huge win: the fortune does not overflow.
  RuinGame rich;
  ASSERT_EQ(rich.SetParameters(1, 90000, 90000, 2147483647, -1, true), 0);
  rich.statIndex = 3;
  EXPECT_EQ(RunAt(rich, 1, 2), 110);  // beyond the histogram, reported
  EXPECT_EQ(rich.fortune, 90000LL + 2147483647LL);
}

}  // namespace ruin_test
