// The heap sort against std::sort (the distributions are in distrib.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "interp/heapsort.h"

namespace {

// Both timings draw the same million keys from a fixed seed, so they sort identical data in every
// run of the program.
std::vector<Real> RandomKeys() {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  std::vector<Real> keys(1000000);
  for (auto& k : keys) k = u(gen);
  return keys;
}

void HeapSortMillion(benchmark::State& s) {
  const auto keys = RandomKeys();
  // Allocated once before the loop, so the timing covers the sorter's work but not this buffer.
  std::vector<Real> out(keys.size());
  for (auto _ : s) {
    RealSorter sorter;
    sorter.Init(keys.data(), int(keys.size()), true);
    sorter.SortValues(out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
void StdSortMillion(benchmark::State& s) {
  const auto keys = RandomKeys();
  for (auto _ : s) {
    // A fresh copy each round: without it, every round after the first would sort keys already in
    // order.
    auto v = keys;  // the heap sort copies its keys too
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(HeapSortMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortMillion)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
