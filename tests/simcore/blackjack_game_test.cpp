// The blackjack trial engine: a trial is the table's shoe from the running
// generator; runs of shoes sum what the frequency windows show.
#include "simcore/blackjack_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/random.h"
#include "simcore/fingerprint.h"

using namespace simcore;

namespace {
// The round a table shows (the drawing's and the round statistics'), the
// same at both tables.
void ExpectSameShownRound(const cards::BlackjackTable& got, const cards::BlackjackTable& want) {
  EXPECT_EQ(got.Dealer().cards, want.Dealer().cards);
  EXPECT_EQ(got.Dealer().cardNumber, want.Dealer().cardNumber);
  EXPECT_EQ(got.UpCard(), want.UpCard());
  EXPECT_EQ(got.RoundCards(), want.RoundCards());
  for (int s = 0; s < want.Rules().players; ++s) {
    EXPECT_EQ(got.Seat(s).letters, want.Seat(s).letters) << "seat " << s;
    EXPECT_EQ(got.Seat(s).marks, want.Seat(s).marks) << "seat " << s;
    EXPECT_EQ(got.Seat(s).gain, want.Seat(s).gain) << "seat " << s;
  }
  for (int stat = 0; stat < cards::kBlackjackStatistics; ++stat)
    EXPECT_EQ(got.RoundStatistic(stat), want.RoundStatistic(stat)) << "statistic " << stat;
}

// Presses a key once the run has asked this many times.
struct KeyAfter : RunHost {
  int calls;
  explicit KeyAfter(int n) : calls(n) {}
  bool KeyPressed() override { return --calls == 0; }
};
}  // namespace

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
  std::array<std::vector<long long>, 11> gapSums;  // kIntervalEvents' order
  long long wins = 0, rounds = 0;
  for (int k = 0; k < 5; ++k) {
    t.PlayShoe(cards::ShuffleDecks(8));
    t.AddShoeToRun();
    wins += t.ShoeStatistic(1);
    rounds += t.LastShoe().rounds;
    runs.Add(cards::ComputeSeatStreaks(t.LastShoe().letters[0]));
    for (std::size_t e = 0; e < gapSums.size(); ++e) {
      const auto gaps =
          cards::ShoeIntervalCounts(t.LastShoe(), 0, BlackjackGame::kIntervalEvents[e]);
      std::vector<long long>& sum = gapSums[e];
      if (sum.size() < gaps.size()) sum.resize(gaps.size());
      for (std::size_t i = 0; i < gaps.size(); ++i) sum[i] += gaps[i];
    }
  }
  EXPECT_EQ(g.histogram.sum, wins);
  EXPECT_EQ(g.table.Run().shoes, 5);
  EXPECT_EQ(g.table.Run().events[cards::bjevent::R], rounds);
  EXPECT_EQ(g.RunLengths().counts, runs.counts);
  EXPECT_EQ(g.RunLengths().longest, runs.longest);
  for (std::size_t e = 0; e < gapSums.size(); ++e)
    EXPECT_EQ(g.IntervalCounts(BlackjackGame::kIntervalEvents[e]), gapSums[e]) << e;
  EXPECT_TRUE(g.IntervalCounts('X').empty());
  EXPECT_EQ(g.HandSizes(true), t.Run().dealerHandSizes);
  EXPECT_EQ(g.HandSizes(false), t.Run().seats[0].handSizes);
  // The round shown after the run is the last shoe's last round.
  ExpectSameShownRound(g.table, t);
  ASSERT_TRUE(g.AddSummaryRow());
  EXPECT_EQ(g.summaryRows.front().cells[4], 8);
  EXPECT_EQ(g.summaryRows.front().cells[5], 80);

  // A new run starts its sums afresh: one shoe shows that shoe alone.
  g.trialCount = 1;
  SeedRandom(32);
  g.RunTrials(host, completed);
  EXPECT_EQ(g.table.Run().shoes, 1);
  EXPECT_EQ(g.RunLengths().counts, cards::ComputeSeatStreaks(g.table.LastShoe().letters[0]).counts);

  // A run a key stops shows the last round of its last whole shoe.
  g.trialCount = 50;
  KeyAfter key(2);
  SeedRandom(34);
  g.RunTrials(key, completed);
  EXPECT_FALSE(completed);
  EXPECT_EQ(g.table.Run().shoes, 2);
  SeedRandom(34);
  cards::BlackjackTable two(g.Rules());
  for (int k = 0; k < 2; ++k) two.PlayShoe(cards::ShuffleDecks(8));
  ExpectSameShownRound(g.table, two);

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

namespace {
// The run's events and every seat's tallies, gains and hand sizes, the
// last shoe's texts, and the frequency windows' counts, in one number.
std::uint64_t RunFingerprint(const cards::BlackjackRules& rules, std::uint32_t seed) {
  BlackjackGame g;
  EXPECT_EQ(g.SetRules(rules), 0);
  g.summaryLayout = 1;
  g.trialCount = 60;
  RunHost host;
  bool completed = false;
  SeedRandom(seed);
  g.RunTrials(host, completed);
  EXPECT_TRUE(completed);
  Fingerprint f;
  const auto& run = g.table.Run();
  f.AddAll(run.events);
  for (const auto& s : run.seats) {
    f.AddAll(s.round);
    for (const auto& r : s.result) f.AddAll(r);
    f.AddAll(s.handSizes);
    f.Add(s.largestHand);
  }
  f.AddAll(run.dealerHandSizes);
  f.AddAll(run.cumulativeGain);
  f.AddAll(run.lowestGain);
  f.AddAll(run.highestGain);
  f.Add(g.histogram.sum);
  const auto& shoe = g.table.LastShoe();
  for (int s = 0; s < rules.players; ++s) {
    const auto k = static_cast<std::size_t>(s);
    f.Add(shoe.letters[k]);
    f.Add(shoe.marks[k]);
    f.Add(shoe.roundList[k]);
    f.Add(g.table.Seat(s).letters);
    f.Add(g.table.Seat(s).record);
  }
  f.Add(shoe.dealerCodes);
  f.Add(shoe.dealerTotalCodes);
  for (const char e : BlackjackGame::kIntervalEvents) f.AddAll(g.IntervalCounts(e));
  for (const auto& c : g.RunLengths().counts) f.AddAll(c);
  return f.h;
}
}  // namespace

// Runs of shoes under many tables give, for a seed, what they always gave:
// the numbers below were taken from the plain round-by-round tallies.
TEST(BlackjackGame, RunsOfShoesGiveTheSameNumbersForASeed) {
  struct Case {
    int players, tracked, decks;
    bool h17, surrender, resplitAces, hitSplitAces, das;
    int doubleRule, splitLimit, payoff, insurance;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {3, 0, 8, false, false, false, false, true, 0, 4, 0, 0, 17959529549100981867ull},
      {7, -1, 6, true, true, true, true, false, 1, 3, 2, 3, 12011506823544119306ull},
      {5, 2, 2, false, true, true, false, true, 2, 2, 1, 2, 16365005967636423745ull},
      {1, 0, 1, true, false, false, true, true, 0, 4, 0, 1, 10103632692320439533ull},
  };
  for (const Case& c : cases) {
    cards::BlackjackRules r;
    r.players = c.players;
    r.trackedPlayer = c.tracked;
    r.decks = c.decks;
    r.dealerHitsSoft17 = c.h17;
    r.lateSurrender = c.surrender;
    r.resplitAces = c.resplitAces;
    r.hitSplitAces = c.hitSplitAces;
    r.doubleAfterSplit = c.das;
    r.doubleRule = c.doubleRule;
    r.splitLimit = c.splitLimit;
    r.blackjackPayoff = c.payoff;
    r.insuranceProfiles.fill(c.insurance);
    const std::uint64_t got = RunFingerprint(r, 977u + static_cast<std::uint32_t>(c.players));
    EXPECT_EQ(got, c.expected) << "players " << c.players;
  }
}
