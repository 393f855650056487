// Trials per second of Roll dice and Flip coins in Many mode, through the
// engine's run as the windows call it (with the windows' throttled key
// poll), each beside a bare loop that draws the same generator numbers and
// keeps the same outcome: the ratio is the cost of the engine.
// Run with --benchmark_enable_random_interleaving=true and repetitions.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/random.h"
#include "simcore/coins.h"
#include "simcore/dice.h"

namespace {

constexpr long long kTrials = 100000;

void BM_BareDiceLoop(benchmark::State& s) {
  SeedRandom(1);
  std::vector<long long> counts(13);
  for (auto _ : s) {
    for (long long t = 0; t < kTrials; ++t) {
      const int a = RandomInt() % 6 + 1, b = RandomInt() % 6 + 1;
      ++counts[static_cast<std::size_t>(a + b)];
    }
    benchmark::DoNotOptimize(counts.data());
  }
  s.counters["trials"] = benchmark::Counter(static_cast<double>(s.iterations() * kTrials),
                                            benchmark::Counter::kIsRate);
}

void BM_RollDiceMany(benchmark::State& s) {
  simcore::ChooseGame dice(false);
  simcore::ThrottledHost host;
  SeedRandom(1);
  for (auto _ : s) {
    dice.trialCount = kTrials;
    bool completed = false;
    dice.RunTrials(host, completed);
    benchmark::DoNotOptimize(dice.histogram.counts.data());
  }
  s.counters["trials"] = benchmark::Counter(static_cast<double>(s.iterations() * kTrials),
                                            benchmark::Counter::kIsRate);
}

constexpr long long kCoinTrials = 2000;
constexpr int kCoins = 200;

void BM_BareCoinLoop(benchmark::State& s) {
  SeedRandom(1);
  std::vector<long long> counts(kCoins + 1);
  for (auto _ : s) {
    for (long long t = 0; t < kCoinTrials; ++t) {
      int heads = 0;
      for (int i = 0; i < kCoins; ++i) heads += RandomReal(0, 1) < 0.5L;
      ++counts[static_cast<std::size_t>(heads)];
    }
    benchmark::DoNotOptimize(counts.data());
  }
  s.counters["trials"] = benchmark::Counter(static_cast<double>(s.iterations() * kCoinTrials),
                                            benchmark::Counter::kIsRate);
}

void BM_FlipCoinsMany(benchmark::State& s) {
  simcore::FlipGame coins;
  simcore::ThrottledHost host;
  SeedRandom(1);
  for (auto _ : s) {
    coins.trialCount = kCoinTrials;
    bool completed = false;
    coins.RunTrials(host, completed);
    benchmark::DoNotOptimize(coins.histogram.counts.data());
  }
  s.counters["trials"] = benchmark::Counter(static_cast<double>(s.iterations() * kCoinTrials),
                                            benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_BareDiceLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollDiceMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCoinLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipCoinsMany)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
