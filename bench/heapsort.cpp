// The heap sort of a million extended reals beside std::sort on the same
// keys, both including the copy of the keys. Run with
// --benchmark_enable_random_interleaving=true and repetitions; compare medians.
#include "interp/heapsort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<Real> Keys(bool ties) {
  std::mt19937_64 gen(99);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  std::vector<Real> keys(1000000);
  for (auto& k : keys) k = ties ? static_cast<Real>(gen() % 1000) : static_cast<Real>(u(gen)) / 3;
  return keys;
}

void BM_HeapSort(benchmark::State& s) {
  const auto keys = Keys(s.range(0) != 0);
  std::vector<Real> out(keys.size());
  for (auto _ : s) {
    RealSorter sorter;
    sorter.Init(keys.data(), static_cast<int>(keys.size()), true);
    sorter.SortValues(out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_StdSort(benchmark::State& s) {
  const auto keys = Keys(s.range(0) != 0);
  for (auto _ : s) {
    auto v = keys;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

// range 0: distinct keys; 1: a thousand distinct values, many ties.
BENCHMARK(BM_HeapSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
