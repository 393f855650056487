// Blackjack rounds and baccarat coups per second, each beside a bare loop
// that shuffles the same shoe and deals its cards round-robin to the same
// number of hands: the ratio is the cost of the rules and the tallies.
// The windows' own paths (their trial engines running a run of shoes, as
// Do > Many shoes does) are measured beside them too: the ratios of note
// are BM_BlackjackWindowShoes to BM_BareShuffleDealPlay/4 and
// BM_BaccaratWindowShoes to BM_BareBaccaratShoe, in rounds or coups.
// Run with --benchmark_enable_random_interleaving=true and repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "cards/baccarat.h"
#include "cards/blackjack.h"
#include "core/random.h"
#include "simcore/baccarat_game.h"
#include "simcore/blackjack_game.h"

namespace {

using namespace cards;

void BM_ShuffleAndDeal(benchmark::State& s) {
  const int hands = static_cast<int>(s.range(0));
  SeedRandom(1);
  long long dealt = 0;
  for (auto _ : s) {
    const Shoe shoe = ShuffleDecks(8);
    std::vector<int> totals(static_cast<std::size_t>(hands));
    for (std::size_t i = 1; i < shoe.size(); ++i) totals[i % totals.size()] += shoe[i];
    benchmark::DoNotOptimize(totals.data());
    dealt += static_cast<long long>(shoe.size());
  }
  s.counters["cards"] = benchmark::Counter(static_cast<double>(dealt), benchmark::Counter::kIsRate);
}

// The bare loop a competent engineer would write for Many shoes: an
// in-place Fisher-Yates shuffle of the same shoe with the same generator,
// the cards dealt round-robin to the hands and every hand drawing to 17;
// then, as the window must to show its statistics, each seat (the hands
// but the last, the dealer's) settled against the dealer and its wins,
// losses, ties and gain counted.
void BM_BareShuffleDealPlay(benchmark::State& s) {
  const int hands = static_cast<int>(s.range(0));
  SeedRandom(1);
  long long rounds = 0;
  std::vector<int> shoe(416);
  std::vector<int> totals(static_cast<std::size_t>(hands));
  std::vector<std::array<long long, 4>> seats(totals.size() - 1);  // losses, ties, wins, gain
  for (auto _ : s) {
    for (std::size_t i = 0; i < shoe.size(); ++i) shoe[i] = static_cast<int>(i % 13) + 1;
    for (std::size_t i = shoe.size() - 1; i > 0; --i)
      std::swap(shoe[i], shoe[static_cast<std::size_t>(RandomInt()) % (i + 1)]);
    std::size_t pos = 1;
    const std::size_t cut = shoe.size() * 3 / 4;
    while (pos < cut) {
      for (int& t : totals) t = 0;
      for (int card = 0; card < 2; ++card)
        for (int& t : totals) t += std::min(shoe[pos++], 10);
      for (int& t : totals)
        while (t < 17 && pos < shoe.size()) t += std::min(shoe[pos++], 10);
      const int dealer = totals.back();
      for (std::size_t seat = 0; seat < seats.size(); ++seat) {
        const int t = totals[seat];
        const int result = t > 21 ? -1 : (dealer > 21 || t > dealer ? 1 : (t < dealer ? -1 : 0));
        ++seats[seat][static_cast<std::size_t>(result + 1)];
        seats[seat][3] += 10 * result;
      }
      ++rounds;
      if (pos + 2 * totals.size() >= shoe.size()) break;
    }
    benchmark::DoNotOptimize(totals.data());
    benchmark::DoNotOptimize(seats.data());
  }
  s.counters["rounds"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}

// The shoe alone: the pool drawn from as the games draw it, beside the
// bare loops' in-place Fisher-Yates shuffle of the same shoe.
void BM_ShuffleDecks(benchmark::State& s) {
  SeedRandom(1);
  for (auto _ : s) benchmark::DoNotOptimize(ShuffleDecks(8).data());
}

void BM_BareShuffle(benchmark::State& s) {
  SeedRandom(1);
  std::vector<int> shoe(416);
  for (auto _ : s) {
    for (std::size_t i = 0; i < shoe.size(); ++i) shoe[i] = static_cast<int>(i % 13) + 1;
    for (std::size_t i = shoe.size() - 1; i > 0; --i)
      std::swap(shoe[i], shoe[static_cast<std::size_t>(RandomInt()) % (i + 1)]);
    benchmark::DoNotOptimize(shoe.data());
  }
}

void BM_BlackjackShoe(benchmark::State& s) {
  BlackjackRules rules;
  rules.players = static_cast<int>(s.range(0)) - 1;
  BlackjackTable table(rules);
  table.KeepRoundRecords(s.range(1) != 0);
  SeedRandom(1);
  long long rounds = 0;
  for (auto _ : s) {
    table.PlayShoe(ShuffleDecks(8));
    table.AddShoeToRun();
    rounds += table.LastShoe().rounds;
  }
  s.counters["rounds"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}

// Do > Many shoes of the blackjack window: the trial engine plays a run of
// the window's default count of shoes (1000) at its default table (3 seats,
// 8 decks) and sums the run.
void BM_BlackjackWindowShoes(benchmark::State& s) {
  simcore::BlackjackGame game;
  game.summaryLayout = 1;
  game.trialCount = game.manyCount;
  simcore::RunHost host;
  SeedRandom(1);
  long long rounds = 0;
  for (auto _ : s) {
    bool completed = false;
    game.RunTrials(host, completed);
    rounds += game.table.Run().events[bjevent::R];
  }
  s.counters["rounds"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}

void BM_BaccaratShoe(benchmark::State& s) {
  const BaccaratRules rules;
  const auto sequences = DefaultTrackedSequences();
  SeedRandom(1);
  long long coups = 0;
  for (auto _ : s) {
    const BaccaratShoe shoe = PlayBaccaratShoe(ShuffleDecks(8), rules, sequences);
    coups += static_cast<long long>(shoe.coups.size());
  }
  s.counters["coups"] = benchmark::Counter(static_cast<double>(coups), benchmark::Counter::kIsRate);
}

// The bare loop for a baccarat shoe: the same shuffle as the blackjack
// anchor, the burn, coups dealt by the third-card rule up to the marker
// (8 decks, 13 cards) and one coup past it, the wins, ties and naturals
// counted.
void BM_BareBaccaratShoe(benchmark::State& s) {
  SeedRandom(1);
  long long coups = 0;
  std::vector<int> shoe(416);
  std::array<long long, 4> tally{};  // player, banker, tie, natural
  for (auto _ : s) {
    for (std::size_t i = 0; i < shoe.size(); ++i) shoe[i] = static_cast<int>(i % 13) + 1;
    for (std::size_t i = shoe.size() - 1; i > 0; --i)
      std::swap(shoe[i], shoe[static_cast<std::size_t>(RandomInt()) % (i + 1)]);
    auto point = [&](std::size_t at) { return shoe[at] > 9 ? 0 : shoe[at]; };
    std::size_t pos = static_cast<std::size_t>(shoe[0] >= 10 ? 11 : shoe[0] + 1);
    const std::size_t cut = shoe.size() - 13;
    bool last = false;
    while (pos + 6 <= shoe.size()) {
      int player = (point(pos) + point(pos + 2)) % 10;
      int banker = (point(pos + 1) + point(pos + 3)) % 10;
      pos += 4;
      const bool natural = player > 7 || banker > 7;
      if (!natural) {
        int third = -1;
        if (player < 6) {
          third = point(pos++);
          player = (player + third) % 10;
        }
        const bool draws = third < 0 ? banker < 6
                           : banker <= 2 ? true
                           : banker == 3 ? third != 8
                           : banker == 4 ? third >= 2 && third <= 7
                           : banker == 5 ? third >= 4 && third <= 7
                           : banker == 6 ? third >= 6 && third <= 7
                                         : false;
        if (draws) banker = (banker + point(pos++)) % 10;
      }
      ++tally[player > banker ? 0 : (banker > player ? 1 : 2)];
      tally[3] += natural;
      ++coups;
      if (last) break;
      last = pos >= cut;
    }
    benchmark::DoNotOptimize(tally.data());
  }
  s.counters["coups"] = benchmark::Counter(static_cast<double>(coups), benchmark::Counter::kIsRate);
}

// Do > Many shoes of the baccarat window: a run of its default count of
// shoes (1000) of its default rules, summed, the shoes' letters kept for
// the drawing.
void BM_BaccaratWindowShoes(benchmark::State& s) {
  simcore::BaccaratGame game;
  game.summaryLayout = 1;
  game.trialCount = game.manyCount;
  simcore::RunHost host;
  SeedRandom(1);
  long long coups = 0;
  for (auto _ : s) {
    bool completed = false;
    game.RunTrials(host, completed);
    coups += game.runSums.events[bacevent::G];
  }
  s.counters["coups"] = benchmark::Counter(static_cast<double>(coups), benchmark::Counter::kIsRate);
}

}  // namespace

// Hands at the table: seats plus the dealer (baccarat: player and banker).
BENCHMARK(BM_ShuffleAndDeal)->Arg(2)->Arg(4)->Arg(8);
// Second argument: round records kept (as for reports) or not.
BENCHMARK(BM_BlackjackShoe)->Args({2, 0})->Args({4, 0})->Args({8, 0})->Args({4, 1});
BENCHMARK(BM_BareShuffleDealPlay)->Arg(4);
BENCHMARK(BM_ShuffleDecks);
BENCHMARK(BM_BareShuffle);
BENCHMARK(BM_BlackjackWindowShoes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaccaratShoe);
BENCHMARK(BM_BareBaccaratShoe);
BENCHMARK(BM_BaccaratWindowShoes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
