// Summary statistics and quartiles of a million values, beside the floor:
// plain loops of the same sums and std::nth_element for the three
// quartile positions. And a single cell edit: the in-place update beside
// the full computation it replaces.
#include "univariate/onevar_stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kCount = 1000000;

const std::vector<Real>& Cells() {
  static const std::vector<Real> cells = [] {
    std::mt19937_64 gen(13);
    std::normal_distribution<double> normal(50, 10);
    std::vector<Real> v(kCount);
    for (Real& x : v) x = std::round(normal(gen) * 1000) / 1000;
    return v;
  }();
  return cells;
}

// Made before the first timing.
const bool kCellsReady = !Cells().empty();

CellArray Table() {
  return CellArray::RowMajor(Cells().data(), kCount, 1);
}

void SummaryAndQuartiles(benchmark::State& state) {
  OneVarStats stats;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stats.ComputeSummaryStats(Table(), {}, {}));
    benchmark::DoNotOptimize(stats.Stats.Box.Q3);
  }
}

// The floor: copy the values, mean and sum of squared deviations in two
// plain passes, mean absolute deviation, and the order statistics of the
// data-point quartiles and median by std::nth_element.
void PlainSumsAndNthElement(benchmark::State& state) {
  std::vector<Real> v;
  for (auto _ : state) {
    v = Cells();
    const std::size_t n = v.size();
    Real sum = 0;
    for (Real x : v) sum += x;
    const Real mean = sum / n;
    Real ss = 0, abs = 0;
    for (Real x : v) {
      ss += (x - mean) * (x - mean);
      abs += std::fabs(x - mean);
    }
    benchmark::DoNotOptimize(std::sqrt(ss / n));
    benchmark::DoNotOptimize(abs / n);
    for (std::size_t k : {n / 4, n / 2, 3 * n / 4}) {
      std::nth_element(v.begin(), v.begin() + k, v.end());
      benchmark::DoNotOptimize(v[k]);
    }
    benchmark::DoNotOptimize(*std::min_element(v.begin(), v.end()));
    benchmark::DoNotOptimize(*std::max_element(v.begin(), v.end()));
  }
}

// One cell of the million changes, then everything follows.
void CellEditInPlace(benchmark::State& state) {
  OneVarStats stats;
  stats.ComputeSummaryStats(Table(), {}, {});
  Real old = Cells()[12345];
  Real next = 71.5L;
  for (auto _ : state) {
    MsgCode code;
    benchmark::DoNotOptimize(stats.ReplaceValue(old, next, {}, code));
    std::swap(old, next);
  }
}

void CellEditFullComputation(benchmark::State& state) {
  std::vector<Real> cells = Cells();
  OneVarStats stats;
  Real next = 71.5L;
  for (auto _ : state) {
    std::swap(cells[12345], next);
    benchmark::DoNotOptimize(
        stats.ComputeSummaryStats(CellArray::RowMajor(cells.data(), kCount, 1), {}, {}));
  }
}

}  // namespace

BENCHMARK(SummaryAndQuartiles)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSumsAndNthElement)->Unit(benchmark::kMillisecond);
BENCHMARK(CellEditInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(CellEditFullComputation)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
