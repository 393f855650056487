// The blackjack trial engine: a trial is the table's shoe from the running
// generator; runs of shoes sum what the frequency windows show.
#include "simcore/blackjack_game.h"

#include <gtest/gtest.h>

#include "core/random.h"

using namespace simcore;

// A run of shoes records each shoe's statistic and sums the tracked seat's
// runs, the gaps of the dealer's events and the hand sizes over its shoes;
// a run of rounds records the last round's value, gains with the offset.
TEST(BlackjackGame, TrialsAreTheTablesShoesAndRunsSumThem) {
  BlackjackGame g;
  g.statIndex = 1;
  g.summaryLayout = 1;
  g.trialCount = 5;
  RunHost host;
  bool completed = false;
  SeedRandom(31);
  EXPECT_EQ(g.RunTrials(host, completed), 0);
  EXPECT_TRUE(completed);

  SeedRandom(31);
  cards::BlackjackTable t(g.Rules());
  cards::SeatStreaks runs;
  std::vector<long long> sevens;
  long long wins = 0, rounds = 0;
  for (int k = 0; k < 5; ++k) {
    t.PlayShoe(cards::ShuffleDecks(8));
    t.AddShoeToRun();
    wins += t.ShoeStatistic(1);
    rounds += t.LastShoe().rounds;
    runs.Add(cards::ComputeSeatStreaks(t.LastShoe().letters[0]));
    const auto gaps = cards::ShoeIntervalCounts(t.LastShoe(), 0, '7');
    if (sevens.size() < gaps.size()) sevens.resize(gaps.size());
    for (std::size_t i = 0; i < gaps.size(); ++i) sevens[i] += gaps[i];
  }
  EXPECT_EQ(g.histogram.sum, wins);
  EXPECT_EQ(g.table.Run().shoes, 5);
  EXPECT_EQ(g.table.Run().events[cards::bjevent::R], rounds);
  EXPECT_EQ(g.RunLengths().counts, runs.counts);
  EXPECT_EQ(g.IntervalCounts('7'), sevens);
  EXPECT_TRUE(g.IntervalCounts('X').empty());
  EXPECT_EQ(g.HandSizes(true), t.Run().dealerHandSizes);
  EXPECT_EQ(g.HandSizes(false), t.Run().seats[0].handSizes);
  ASSERT_TRUE(g.AddSummaryRow());
  EXPECT_EQ(g.summaryRows.front().cells[4], 8);
  EXPECT_EQ(g.summaryRows.front().cells[5], 80);

  // A new run starts its sums afresh: one shoe shows that shoe alone.
  g.trialCount = 1;
  SeedRandom(32);
  g.RunTrials(host, completed);
  EXPECT_EQ(g.table.Run().shoes, 1);
  EXPECT_EQ(g.RunLengths().counts, cards::ComputeSeatStreaks(g.table.LastShoe().letters[0]).counts);

  // Rounds: the gain of the last round, counted with the offset.
  g.summaryLayout = 0;
  g.statIndex = 0;
  g.trialCount = 300;
  SeedRandom(33);
  g.RunTrials(host, completed);
  EXPECT_TRUE(completed);
  EXPECT_EQ(g.histogram.offset, kStatOffset);
  EXPECT_EQ(g.statLow, -g.statHigh);
  EXPECT_EQ(g.trialValue, g.table.RoundStatistic(0));
}

// Rules out of range change nothing; the range of a statistic follows the
// seats it counts and the layout (a shoe has at most 156 rounds).
TEST(BlackjackGame, RulesAndRanges) {
  BlackjackGame g;
  cards::BlackjackRules r = g.Rules();
  r.penetrationPercent = 96;
  EXPECT_EQ(g.SetRules(r), 17);
  EXPECT_EQ(g.Rules().penetrationPercent, 80);
  r.penetrationPercent = 60;
  r.players = 5;
  r.trackedPlayer = -1;
  EXPECT_EQ(g.SetRules(r), 0);
  EXPECT_EQ(g.Rules().CutPosition(), 250);
  g.statIndex = 1;
  g.summaryLayout = 0;
  g.SetStatRange();
  EXPECT_EQ(g.statHigh, 5);
  g.summaryLayout = 1;
  g.SetStatRange();
  EXPECT_EQ(g.statHigh, 5 * 156);
  g.statIndex = 9;
  g.SetStatRange();
  EXPECT_EQ(g.statHigh, kStatOffset);
  EXPECT_EQ(g.statLow, -kStatOffset);
}
