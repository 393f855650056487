// The games against exact probabilities, by chi-square goodness of fit at
// fixed seeds (critical values at level 0.001 from
// tests/fixtures/simcore/chisq_critical.py), and their edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/random.h"
#include "simcore/candy.h"
#include "simcore/coins.h"
#include "simcore/craps.h"
#include "simcore/dice.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace games_test {

using namespace simcore;

namespace {

// chisq_critical.txt: upper 0.001 points for 1..12 degrees of freedom.
constexpr double kCritical[13] = {0,           10.82756617, 13.81551056, 16.2662362,  18.46682695,
                                  20.51500565, 22.45774448, 24.32188635, 26.12448156, 27.87716487,
                                  29.58829845, 31.26413362, 32.90949041};

// Pearson's statistic of the histogram's counts at the given values
// against their exact probabilities (the values not listed pooled into one
// more class when their probability is above 0).
double ChiSquare(const TrialEngine& e, const std::map<long long, double>& p, int& df) {
  double n = 0, listed = 0, restP = 1, stat = 0;
  for (int i = 0; i <= kMaxStatValue; ++i) n += e.histogram.counts[static_cast<std::size_t>(i)];
  for (const auto& [v, q] : p) {
    const double o = e.histogram.counts[static_cast<std::size_t>(v + e.histogram.offset)];
    stat += (o - n * q) * (o - n * q) / (n * q);
    listed += o;
    restP -= q;
  }
  df = static_cast<int>(p.size()) - 1;
  if (restP > 1e-9) {
    stat += (n - listed - n * restP) * (n - listed - n * restP) / (n * restP);
    ++df;
  }
  return stat;
}

void ExpectFits(const TrialEngine& e, const std::map<long long, double>& p, const char* what) {
  int df = 0;
  const double x = ChiSquare(e, p, df);
  ASSERT_GE(df, 1);
  EXPECT_LT(x, kCritical[df]) << what << ": chi-square " << x << " on " << df << " df";
}

int RunAt(TrialEngine& e, std::uint32_t seed, long long trials) {
  SeedRandom(seed);
  e.trialCount = trials;
  RunHost host;
  bool completed = false;
  const int code = e.RunTrials(host, completed);
  EXPECT_TRUE(completed);
  return code;
}

// Conway's leading number of words a, b: bit i set when the last n - i
// letters of a equal the first n - i letters of b.
double Leading(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  double v = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (a.substr(i) == b.substr(0, n - i)) v += std::pow(2.0, static_cast<double>(n - 1 - i));
  return v;
}

}  // namespace

// Power: with 36000 rolls a sum whose probability is off by a fifth (a
// die that never shows one face, an off-by-one in the faces) gives a
// chi-square above 100.
TEST(Dice, TwoDiceSumsFitTheExactTriangleAndReplayFromTheSeed) {
  ChooseGame dice(false);
  EXPECT_EQ(RunAt(dice, 2024, 36000), 0);
  std::map<long long, double> p;
  for (int s = 2; s <= 12; ++s) p[s] = (6 - std::abs(s - 7)) / 36.0;
  ExpectFits(dice, p, "sum of two dice");
  EXPECT_EQ(dice.histogram.low, 2);
  EXPECT_EQ(dice.histogram.high, 12);
  const std::vector<std::int32_t> first = dice.histogram.counts;
  RunAt(dice, 2024, 36000);
  EXPECT_EQ(dice.histogram.counts, first);
  RunAt(dice, 2025, 36000);
  EXPECT_NE(dice.histogram.counts, first);
  // The one-loop run of plain rolls draws as the trial-by-trial run does.
  for (int stat = 0; stat <= 3; ++stat) {
    ChooseGame fast(false), general(false);
    ASSERT_EQ(fast.SetParameters(9, 3), 0);
    ASSERT_EQ(general.SetParameters(9, 3), 0);
    fast.statIndex = general.statIndex = stat;
    general.blitEachTrial = true;  // takes the trial-by-trial path
    RunAt(fast, 77, 5000);
    RunAt(general, 77, 5000);
    EXPECT_EQ(fast.histogram.counts, general.histogram.counts) << stat;
    EXPECT_EQ(fast.summaryRows.front().cells, general.summaryRows.front().cells) << stat;
  }
}

TEST(Dice, LoadedFaceComesByItsWeight) {
  ChooseGame dice(false);
  dice.drawCount = 1;
  dice.statIndex = 2;  // the high value of one die is its face
  dice.SetStatRange();
  ASSERT_EQ(dice.SetLoaded(true), 0);
  dice.SetWeight(5, 10);
  dice.BuildPool();
  RunAt(dice, 99, 30000);
  std::map<long long, double> p;
  for (int f = 1; f <= 6; ++f) p[f] = f == 6 ? 10.0 / 15 : 1.0 / 15;
  ExpectFits(dice, p, "loaded die");
}

TEST(Dice, ParametersAndPoolsAreBoundedByWhatTheyHold) {
  ChooseGame dice(false);
  struct Case {
    int n, k, code;
  };
  for (const Case& c : {Case{1, 2, 17}, Case{6, 0, 17}, Case{250001, 1, 17}, Case{6, 250001, 17},
                        Case{250000, 1, 0}}) {
    ChooseGame d(false);
    EXPECT_EQ(d.SetParameters(c.n, c.k), c.code) << c.n << " " << c.k;
  }
  // A loaded die of more than 25000 faces has no weight table.
  ASSERT_EQ(dice.SetParameters(30000, 2), 0);
  EXPECT_EQ(dice.SetLoaded(true), 17);
  EXPECT_FALSE(dice.loaded);
  ASSERT_EQ(dice.SetParameters(6, 2), 0);
  ASSERT_EQ(dice.SetLoaded(true), 0);
  EXPECT_EQ(dice.SetParameters(25001, 2), 17);
  EXPECT_EQ(dice.poolSize, 6);
  ChooseGame cards(true);
  EXPECT_EQ(cards.SetParameters(5, 6), 6);
}

TEST(Dice, OccurrencesAtMostOnceCountTheFacesNotDrawn) {
  ChooseGame dice(false);
  ASSERT_EQ(dice.SetParameters(6, 1), 0);
  dice.statIndex = 7;
  dice.statParam[7] = 1;
  dice.statBound[7] = -1;
  dice.SetStatRange();
  RunAt(dice, 5, 50);
  EXPECT_EQ(dice.histogram.low, 6);  // every face has count 0 or 1
  EXPECT_EQ(dice.histogram.high, 6);
  int value = 0, sign = 0;
  EXPECT_EQ(ParseBound("<=0", value, sign, 1, dice.drawCount, 3), 17);
}

TEST(Dice, WaitUntilAllRollsOnlyTheDiceLeftAndLogsEachRoll) {
  ChooseGame dice(false);
  ASSERT_EQ(dice.SetParameters(6, 5), 0);
  dice.trialMode = kWaitUntilAll;
  dice.allDiceValue = 6;
  RunAt(dice, 31, 1);
  const long long rolls = dice.stepCount;
  ASSERT_GE(rolls, 1);
  EXPECT_EQ(dice.stepLog[static_cast<std::size_t>(rolls)], 0);
  int sixes = 0, shown = 0;
  for (long long i = 1; i <= rolls; ++i) {
    const int left = i == 1 ? 5 : dice.stepLog[static_cast<std::size_t>(i - 1)];
    EXPECT_LE(dice.stepLog[static_cast<std::size_t>(i)], left);
    sixes = 5 - dice.stepLog[static_cast<std::size_t>(i)];
    (void)sixes;
  }
  // Each roll draws as many dice as were left, then a row end.
  for (const Item& it : dice.items) shown += it.a > 0;
  int expected = 5;
  for (long long i = 1; i < rolls; ++i) expected += dice.stepLog[static_cast<std::size_t>(i)];
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(dice.drawCount, 5);  // put back after the trial
}

TEST(Cards, MedianOfThreeIsTwiceTheMiddleCardAndAOneCardHandHasRangeOne) {
  ChooseGame cards(true);
  ASSERT_EQ(cards.SetParameters(52, 3), 0);
  cards.statIndex = 4;
  cards.SetStatRange();
  EXPECT_EQ(cards.statLow, 4);
  EXPECT_EQ(cards.statHigh, 102);
  RunAt(cards, 8, 5000);
  for (int i = 0; i <= 110; ++i)
    if (i % 2) {
      EXPECT_EQ(cards.histogram.counts[static_cast<std::size_t>(i)], 0) << i;
    }
  EXPECT_GE(cards.histogram.low, 4);
  EXPECT_LE(cards.histogram.high, 102);
  // A hand never holds a card twice: the range of 52 cards in 52 is 52.
  ASSERT_EQ(cards.SetParameters(52, 52), 0);
  cards.statIndex = 3;
  cards.SetStatRange();
  RunAt(cards, 1, 3);
  EXPECT_EQ(cards.histogram.low, 52);
  ASSERT_EQ(cards.SetParameters(52, 1), 0);
  cards.SetStatRange();
  EXPECT_EQ(cards.statLow, 1);
  EXPECT_EQ(cards.statHigh, 1);
}

// Power: 100000 games estimate the win probability with a standard error
// of 0.0016; the fair 1/2 (a wrong rule) lies 4.5 of them away.
TEST(Craps, WinsFit244Over495AndPointsTheComeOutOdds) {
  CrapsGame craps;
  RunAt(craps, 4242, 100000);
  ExpectFits(craps, {{1, 244.0 / 495}, {0, 251.0 / 495}}, "craps wins");
  craps.statIndex = 5;
  craps.SetStatRange();
  RunAt(craps, 77, 24000);
  ExpectFits(
      craps,
      {{4, 3 / 24.0}, {5, 4 / 24.0}, {6, 5 / 24.0}, {8, 5 / 24.0}, {9, 4 / 24.0}, {10, 3 / 24.0}},
      "craps points");
  EXPECT_EQ(craps.histogram.counts[7], 0);
  // The hard way among even points: P(made hard) = sum over 4, 6, 8, 10 of
  // P(point | even) (1/36) / (ways + 6) * 36.
  craps.statIndex = 9;
  craps.SetStatRange();
  RunAt(craps, 3, 20000);
  const double hard = (3.0 / 16) * (1.0 / 9) * 2 + (5.0 / 16) * (1.0 / 11) * 2;
  ExpectFits(craps, {{1, hard}, {0, 1 - hard}}, "hard way");
}

TEST(Candy, AScoopOfTheWholeJarIsTheJarAndOneColourIsAlwaysTheScoop) {
  CandyGame candy;
  EXPECT_EQ(candy.SetParameters(10, {2, 3, 0, 0, 0, 5}), 0);
  EXPECT_EQ(candy.SetParameters(11, {2, 3, 0, 0, 0, 5}), 6);
  EXPECT_EQ(candy.SetParameters(0, {2, 3, 0, 0, 0, 5}), 14);
  EXPECT_EQ(candy.SetParameters(1, {-1, 3, 0, 0, 0, 5}), 17);
  EXPECT_EQ(candy.SetParameters(1, {2147483647LL, 3, 0, 0, 0, 5}), 20);
  candy.statIndex = 1;
  RunAt(candy, 1, 20);
  EXPECT_EQ(candy.histogram.low, 3);
  EXPECT_EQ(candy.histogram.high, 3);
  EXPECT_EQ(candy.runCounters[5], 5 * 20);
  ASSERT_EQ(candy.SetParameters(7, {0, 0, 0, 9, 0, 0}), 0);
  candy.statIndex = 3;
  RunAt(candy, 2, 20);
  EXPECT_EQ(candy.histogram.low, 7);
  EXPECT_EQ(candy.histogram.high, 7);
  // The default jar: reds in a scoop of 70 from 3000 with 600 red are
  // hypergeometric; checked by the mean, 70 * 600 / 3000 = 14.
  CandyGame jar;
  RunAt(jar, 6, 20000);
  EXPECT_NEAR(static_cast<double>(jar.histogram.sum) / 20000.0, 14.0, 0.1);
}

TEST(Coins, HeadsAreBinomialAndHeadRunsOfFourFitTheirExactChance) {
  FlipGame coins;
  ASSERT_EQ(coins.SetParameters(0.5L, 10), 0);
  RunAt(coins, 17, 20000);
  std::map<long long, double> p;
  for (int h = 1; h <= 9; ++h)
    p[h] = std::tgamma(11) / std::tgamma(h + 1) / std::tgamma(11 - h) / 1024;
  ExpectFits(coins, p, "heads in 10 flips");
  // A run of at least 4 heads in 20 flips, p = 0.4: exact by the chance
  // of no such run, over the length of the current head run.
  ASSERT_EQ(coins.SetParameters(0.4L, 20), 0);
  coins.statIndex = 8;
  coins.statParam[8] = 4;
  coins.statBound[8] = 1;
  coins.SetStatRange();
  RunAt(coins, 23, 20000);
  std::vector<double> state(4, 0.0);
  state[0] = 1;
  for (int i = 0; i < 20; ++i) {
    std::vector<double> next(4, 0.0);
    for (int r = 0; r < 4; ++r) {
      next[0] += state[static_cast<std::size_t>(r)] * 0.6;
      if (r + 1 < 4)
        next[static_cast<std::size_t>(r + 1)] += state[static_cast<std::size_t>(r)] * 0.4;
    }
    state = next;
  }
  const double none = state[0] + state[1] + state[2] + state[3];
  ExpectFits(coins, {{1, 1 - none}, {0, none}}, "a run of 4 heads");
}

TEST(Coins, RunsAndSequencesInHHHH) {
  // p just below 1: every flip is heads.
  struct Case {
    int stat;
    int bound;
    bool overlapping;
    long long value;
  };
  const Case cases[] = {
      {4, 1, false, 1}, {4, 0, false, 0}, {4, 0, true, 3},  {4, 1, true, 6},
      {7, 0, false, 2}, {7, 0, true, 3},  {3, 0, false, 4}, {5, 0, false, 1},
  };
  for (const Case& c : cases) {
    FlipGame coins;
    ASSERT_EQ(coins.SetParameters(1 - 2e-13L, 4), 0);
    coins.statIndex = c.stat;
    coins.statParam[4] = 2;
    coins.statBound[4] = c.bound;
    coins.sequence1 = "HH";
    coins.overlapping = c.overlapping;
    RunAt(coins, 1, 1);
    EXPECT_EQ(coins.trialValue, c.value) << c.stat << " " << c.bound << " " << c.overlapping;
  }
  EXPECT_EQ(FlipGame().SetParameters(0.5L, 90001), 17);
  EXPECT_EQ(FlipGame().SetParameters(0, 10), 17);
}

TEST(Coins, RunLengthsBeyond500AreKeptAndAFinalTailRunIsListed) {
  FlipGame coins;
  ASSERT_EQ(coins.SetParameters(1 - 2e-13L, 2000), 0);
  RunAt(coins, 1, 1);
  EXPECT_EQ(coins.LongestRun(kFirstLetter), 2000);
  EXPECT_EQ(coins.RunLengths(kFirstLetter)[2000], 1);
  ASSERT_EQ(coins.SetParameters(1e-13L, 7), 0);  // all tails
  RunAt(coins, 1, 1);
  EXPECT_EQ(coins.RunLengths(kSecondLetter)[7], 1);
  EXPECT_EQ(coins.RunLengths(kEitherLetter)[7], 1);
}

// The run tallies against a plain count over the flips the trial records,
// at lengths around the 64 flips the trial packs into one word.
TEST(Coins, RunTalliesMatchTheRecordedFlipsAtEveryLength) {
  for (const int k : {2, 3, 63, 64, 65, 127, 128, 129, 200, 1000}) {
    for (const Real p : {0.5L, 0.9L, 0.1L}) {
      SCOPED_TRACE(std::to_string(k) + " coins, p " + std::to_string(static_cast<double>(p)));
      FlipGame coins;
      ASSERT_EQ(coins.SetParameters(p, k), 0);
      coins.showSteps = true;
      RunAt(coins, static_cast<std::uint32_t>(k), 1);
      std::vector<bool> heads;
      for (const auto& item : coins.items)
        if (item.kind == kItemCoin) heads.push_back(item.a == 1);
      ASSERT_EQ(heads.size(), static_cast<std::size_t>(k));
      std::vector<int> want[2] = {std::vector<int>(k + 1), std::vector<int>(k + 1)};
      int headCount = 0, headRuns = 0, tailRuns = 0;
      for (int i = 0, start = 0; i < k; ++i) {
        headCount += heads[i];
        if (i + 1 == k || heads[i + 1] != heads[i]) {
          ++want[heads[i] ? 0 : 1][i + 1 - start];
          ++(heads[i] ? headRuns : tailRuns);
          start = i + 1;
        }
      }
      EXPECT_EQ(coins.heads, headCount);
      EXPECT_EQ(coins.headRuns, headRuns);
      EXPECT_EQ(coins.tailRuns, tailRuns);
      for (int letter : {kFirstLetter, kSecondLetter})
        for (int len = 1; len <= k; ++len) {
          const auto& got = coins.RunLengths(letter);
          const int have =
              len < static_cast<int>(got.size()) ? got[static_cast<std::size_t>(len)] : 0;
          ASSERT_EQ(have, want[letter][static_cast<std::size_t>(len)])
              << "letter " << letter << " length " << len;
        }
    }
  }
}

TEST(BinomialWaits, ParametersAreCheckedInOrder) {
  struct Case {
    int kind;
    double p;
    const char* second;
    int code;
  };
  const Case cases[] = {
      {0, 0.0, "3", 17},    {0, 1.0, "3", 17},   {2, 0.2, "", 2},
      {0, 0.2, "x", 6},     {0, 0.2, "101", 17}, {1, 0.2, "5", 17},
      {1, 0.2, "4", 0},     {2, 0.2, "SSX", 6},  {2, 0.2, "SSSSSSSSSSSSS", 17},
      {2, 0.2, "s f s", 0}, {0, 0.2, "0", 6},
  };
  for (const Case& c : cases) {
    BinWaitGame g(c.kind);
    EXPECT_EQ(g.SetParameters(static_cast<Real>(c.p), c.second), c.code) << c.kind << c.second;
  }
  // A code found before (p's own) keeps everything out; the checks that
  // always apply may name their own fault instead.
  BinWaitGame kept(0);
  const Real p = kept.headProbability;
  EXPECT_EQ(kept.SetParameters(0.5L, "5", 17), 17);
  EXPECT_EQ(kept.SetParameters(0.5L, "x", 1), 6);
  EXPECT_EQ(kept.headProbability, p);
  EXPECT_EQ(kept.target, 3);
  BinWaitGame seq(2);
  EXPECT_EQ(seq.SetParameters(0.5L, "FF", 17), 17);
  EXPECT_EQ(seq.sequence, "SSF");
  ASSERT_EQ(seq.SetParameters(0.5L, "s f s"), 0);
  EXPECT_EQ(seq.sequence, "SFS");
  OverlapRunsGame o;
  EXPECT_EQ(o.SetParameters(0.5L, 0), 6);
  EXPECT_EQ(o.SetParameters(0.5L, 101), 17);
}

TEST(BinomialWaits, FirstSuccessIsGeometricAndOverlappingRunsCountEachExtension) {
  BinWaitGame wait(0);
  ASSERT_EQ(wait.SetParameters(0.2L, "1"), 0);
  RunAt(wait, 12, 20000);
  std::map<long long, double> p;
  for (int x = 1; x <= 10; ++x) p[x] = std::pow(0.8, x - 1) * 0.2;
  ExpectFits(wait, p, "first success");
  // All successes: the first run of 2 after 2 trials, each further one
  // after 1.
  OverlapRunsGame runs;
  ASSERT_EQ(runs.SetParameters(1 - 2e-13L, 2), 0);
  RunAt(runs, 1, 3);
  EXPECT_EQ(runs.histogram.counts[2], 1);
  EXPECT_EQ(runs.histogram.counts[1], 2);
  ASSERT_EQ(runs.summaryRows.size(), 1u);
}

TEST(Penney, WordsFollowConwaysOddsAndBadListsAreRefused) {
  const std::pair<const char*, const char*> pairs[] = {
      {"HHH", "THH"}, {"HTH", "HHT"}, {"HHTT", "THHT"}};
  std::uint32_t seed = 50;
  for (const auto& [a, b] : pairs) {
    PenneyGame game;
    ASSERT_EQ(game.ParseWords(std::string(a) + "; " + b), 0);
    game.statIndex = 2;
    game.selectedPlayer = 1;
    RunAt(game, seed++, 20000);
    // Odds for b against a: (AA - AB) : (BB - BA).
    const double forB = Leading(a, a) - Leading(a, b);
    const double forA = Leading(b, b) - Leading(b, a);
    const double pB = forB / (forA + forB);
    ExpectFits(game, {{1, pB}, {0, 1 - pB}}, b);
  }
  PenneyGame g;
  struct Case {
    const char* words;
    int code;
  };
  for (const Case& c : {Case{"HH; HHT", 6}, Case{"HT; HT", 26}, Case{"HX; HT", 6},
                        Case{"HHHHHHHHHHHHH", 17}, Case{"", 6}}) {
    EXPECT_EQ(g.ParseWords(c.words), c.code) << c.words;
    EXPECT_EQ(g.words.size(), 2u);  // the old list stays
  }
  EXPECT_EQ(g.ParseWords("HHH;HHT;HTH;HTT;THH;THT;TTH;TTT"), 0);
  EXPECT_EQ(g.words.size(), 7u);  // the eighth is ignored
  // Statistic 1 with no win of the selected player averages 0.
  ASSERT_EQ(g.ParseWords("HH; TT"), 0);
  g.statIndex = 1;
  g.headProbability = 1 - 2e-13L;
  g.selectedPlayer = 1;
  RunAt(g, 1, 10);
  EXPECT_EQ(g.Wins(), 0);
  EXPECT_EQ(g.RunAverage(), 0);
}

}  // namespace games_test
