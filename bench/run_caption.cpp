// A long run's count in its window's caption, on the path a student takes:
// Roll dice, Do > Number, Many (F12) through the dice window, giving the
// caption changes per second of run (counter `captions`) beside the run's
// speed (counter `trials`). The anchor is the same run through the trial
// engine alone, with no window and no caption: the ratio of
// BM_DiceWindowRun to BM_DiceEngineRun is what the window adds to the run.
// BM_DiceWindowRunEveryCount gives the window a clock that moves 50 ms per
// look, so that every count of 2000 trials reaches the window system, as
// before the captions were paced. Under Qt's offscreen platform a caption
// costs little; on a desktop each one is a title bar and a task bar redrawn
// by the window manager, which is why only the count matters here.
// Run with --benchmark_enable_random_interleaving=true and repetitions.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/random.h"
#include "offscreen_main.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "simcore/dice.h"
#include "simulation/games.h"

namespace {

// Do > Number 100000000, about a second of run.
constexpr long long kTrials = 100'000'000;

TChooseWin* DiceWindow() {
  return ShownOnce<TChooseWin>("dice", false);
}

void RunWindow(benchmark::State& s) {
  TChooseWin* w = DiceWindow();
  w->game.manyCount = kTrials;
  long long captions = 0;
  for (auto _ : s) {
    const long long before = w->CaptionChanges();
    w->DispatchCommand(kCmSimMany);
    captions += w->CaptionChanges() - before;
    benchmark::DoNotOptimize(w->game.histogram.counts.data());
  }
  s.counters["trials"] = benchmark::Counter(static_cast<double>(s.iterations() * kTrials),
                                            benchmark::Counter::kIsRate);
  s.counters["captions"] =
      benchmark::Counter(static_cast<double>(captions), benchmark::Counter::kIsRate);
}

void BM_DiceWindowRun(benchmark::State& s) {
  RunWindow(s);
}

void BM_DiceWindowRunEveryCount(benchmark::State& s) {
  std::int64_t now = 0;
  ui::SetMonotonicClock([&now] { return now += 50'000'000; });
  RunWindow(s);
  ui::SetMonotonicClock(nullptr);
}

void BM_DiceEngineRun(benchmark::State& s) {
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

}  // namespace

BENCHMARK(BM_DiceEngineRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiceWindowRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiceWindowRunEveryCount)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
