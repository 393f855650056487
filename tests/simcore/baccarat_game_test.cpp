// The baccarat trial engine: a run of shoes sums what its windows show.
#include "simcore/baccarat_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/random.h"
#include "simcore/fingerprint.h"

using namespace simcore;

// Runs of shoes give, for a seed, the sums, counts and last shoe they
// always gave (numbers taken from shoes built afresh with their texts); the
// last shoe's counts are those of the same shoe played for a report.
TEST(BaccaratGame, RunsOfShoesGiveTheSameNumbersForASeed) {
  struct Case {
    int decks, marker, stat;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {8, 13, 8, 6176445460567776088ull},
      {1, 26, 5, 17676357154339743934ull},
      {6, 52, 7, 13976902483330539218ull}};
  for (const Case& c : cases) {
    BaccaratGame g;
    g.rules.decks = c.decks;
    g.rules.shuffleMarker = c.marker;
    g.statIndex = c.stat;
    g.summaryLayout = 1;
    g.trialCount = 40;
    RunHost host;
    bool completed = false;
    SeedRandom(4242);
    EXPECT_EQ(g.RunTrials(host, completed), 0);
    Fingerprint f;
    const cards::BaccaratRun& run = g.runSums;
    f.Add(run.shoes);
    f.AddAll(run.events);
    f.AddAll(run.playerDragon);
    f.AddAll(run.bankerDragon);
    for (const auto& v : run.runs.counts) f.AddAll(v);
    f.AddAll(run.runs.longest);
    for (const auto& v : run.intervals.counts) f.AddAll(v);
    f.AddAll(run.intervals.longest);
    f.AddAll(run.sequenceCounts);
    f.Add(run.streaks);
    f.Add(g.histogram.sum);
    f.AddAll(g.shoe.withTies);
    f.AddAll(g.shoe.codes);
    EXPECT_EQ(f.h, c.expected) << "decks " << c.decks;

    const cards::BaccaratShoe full =
        cards::PlayBaccaratShoe(g.shoeCards, g.rules, g.trackedSequences);
    EXPECT_EQ(g.shoe.events, full.events);
    EXPECT_EQ(g.shoe.runs.counts, full.runs.counts);
    EXPECT_EQ(g.shoe.intervals.counts, full.intervals.counts);
    EXPECT_EQ(g.shoe.intervals.longest, full.intervals.longest);
    EXPECT_EQ(g.shoe.streakCount, static_cast<long long>(full.streaks.size()));
    EXPECT_EQ(g.shoe.sequenceCounts, full.sequenceCounts);
  }
}
