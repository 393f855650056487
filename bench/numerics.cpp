// Distribution tails and inverses side by side with R's standalone math
// library (double precision), and the heap sort against std::sort.
#include <Rmath.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "interp/distrib.h"
#include "interp/heapsort.h"

namespace {

// Points across the body and the tails of each distribution.
const double kZ[] = {-2.5, -0.3, 0.4, 1.2, 1.96, 3.5, 6, 12};
const double kT[] = {0.2, 0.9, 1.7, 2.5, 4, 9, 30, 200};
const double kChi[] = {0.5, 3, 7, 10, 14, 22, 40, 90};  // df 10
const double kF[] = {0.1, 0.6, 1, 1.8, 3, 6, 20, 100};  // (5, 20)
const double kP[] = {0.9, 0.5, 0.2, 0.05, 0.01, 1e-4, 1e-8, 1e-20};
constexpr int kN = 8;

template <class F>
void Loop(benchmark::State& state, const double* in, F f) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(in[i]));
    i = (i + 1) & (kN - 1);
  }
}

void NormalTailOurs(benchmark::State& s) {
  Loop(s, kZ, [](double x) { return NormalTail(x); });
}
void NormalTailR(benchmark::State& s) {
  Loop(s, kZ, [](double x) { return pnorm(x, 0, 1, 0, 0); });
}
void NormalInvOurs(benchmark::State& s) {
  Loop(s, kP, [](double p) { return NormalInverse(p); });
}
void NormalInvR(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qnorm(p, 0, 1, 0, 0); });
}

void StudentTailOurs(benchmark::State& s) {
  const Real c = StudentConstant(10);
  Loop(s, kT, [c](double x) { return StudentTail(x, 10, c); });
}
void StudentTailR(benchmark::State& s) {
  Loop(s, kT, [](double x) { return pt(x, 10, 0, 0); });
}
void StudentInvOurs(benchmark::State& s) {
  const Real c = StudentConstant(10);
  Loop(s, kP, [c](double p) { return StudentInverse(p, 10, c); });
}
void StudentInvR(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qt(p, 10, 0, 0); });
}

void ChiSqTailOurs(benchmark::State& s) {
  const Real k = ChiSqLogConstant(10);
  Loop(s, kChi, [k](double x) { return ChiSqTail(x, k, 0, 10); });
}
void ChiSqTailR(benchmark::State& s) {
  Loop(s, kChi, [](double x) { return pchisq(x, 10, 0, 0); });
}
void ChiSqInvOurs(benchmark::State& s) {
  const Real k = ChiSqLogConstant(10);
  Loop(s, kP, [k](double p) { return ChiSqInverse(p, k, 0, 10); });
}
void ChiSqInvR(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qchisq(p, 10, 0, 0); });
}

void FTailOurs(benchmark::State& s) {
  Real kf, l;
  FLogConstant(5, 20, &kf, &l);
  Loop(s, kF, [kf, l](double x) { return FTail(x, kf, l, 5, 20); });
}
void FTailR(benchmark::State& s) {
  Loop(s, kF, [](double x) { return pf(x, 5, 20, 0, 0); });
}
void FInvOurs(benchmark::State& s) {
  Real kf, l;
  FLogConstant(5, 20, &kf, &l);
  Loop(s, kP, [kf, l](double p) { return FInverse(p, kf, l, 5, 20); });
}
void FInvR(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qf(p, 5, 20, 0, 0); });
}

std::vector<Real> RandomKeys() {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  std::vector<Real> keys(1000000);
  for (auto& k : keys) k = u(gen);
  return keys;
}

void HeapSortMillion(benchmark::State& s) {
  const auto keys = RandomKeys();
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
    auto v = keys;  // the heap sort copies its keys too
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(NormalTailOurs);
BENCHMARK(NormalTailR);
BENCHMARK(NormalInvOurs);
BENCHMARK(NormalInvR);
BENCHMARK(StudentTailOurs);
BENCHMARK(StudentTailR);
BENCHMARK(StudentInvOurs);
BENCHMARK(StudentInvR);
BENCHMARK(ChiSqTailOurs);
BENCHMARK(ChiSqTailR);
BENCHMARK(ChiSqInvOurs);
BENCHMARK(ChiSqInvR);
BENCHMARK(FTailOurs);
BENCHMARK(FTailR);
BENCHMARK(FInvOurs);
BENCHMARK(FInvR);
BENCHMARK(HeapSortMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortMillion)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
