// Distribution tails and inverses side by side with R's standalone maths
// library (double precision) and Boost.Math with long double (the same
// precision as ours), on the same points in one run. Compare medians:
//   bench_distrib --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "interp/distrib.h"

#include <Rmath.h>
#include <benchmark/benchmark.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace {

namespace bm = boost::math;

// Points across the body and the tails of each distribution.
const double kZ[] = {-2.5, -0.3, 0.4, 1.2, 1.96, 3.5, 6, 12};
// MixedLoop pairs these values by position with kMixedDf, so reordering them changes the mixed-df
// points too.
const double kT[] = {0.2, 0.9, 1.7, 2.5, 4, 9, 30, 200};  // df 10
const double kChi[] = {0.5, 3, 7, 10, 14, 22, 40, 90};    // df 10
const double kF[] = {0.1, 0.6, 1, 1.8, 3, 6, 20, 100};    // (5, 20)
// Upper-tail probabilities for the inverses. 0.9 lands left of the centre, and 1e-20 is so small
// that 1 - p rounds to 1 in double, so the tail itself has to be passed.
const double kP[] = {0.9, 0.5, 0.2, 0.05, 0.01, 1e-4, 1e-8, 1e-20};
// Must equal the length of the point arrays and be a power of two, since the loops wrap their
// index with the mask kN - 1: after 7, 8 & 7 gives 0.
constexpr int kN = 8;

// Times one call of f per iteration, walking the eight points in turn, so the reported time is a
// mean over body and tails. F is a template parameter, which lets the lambda be inlined;
// DoNotOptimize keeps the otherwise unused result from being discarded.
template <class F>
void Loop(benchmark::State& state, const double* in, F f) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(in[i]));
    i = (i + 1) & (kN - 1);
  }
}

// Built once before main, so the Boost loops that use these objects do not time their
// construction.
const bm::normal_distribution<long double> kNormal;
const bm::students_t_distribution<long double> kStudent(10);
const bm::chi_squared_distribution<long double> kChiSq(10);
const bm::fisher_f_distribution<long double> kFisher(5, 20);

void NormalTail_Ours(benchmark::State& s) {
  Loop(s, kZ, [](double x) { return NormalTail(x); });
}
// The last two arguments of R's functions are lower_tail and log_p: 0, 0 asks for the upper tail
// as a plain probability, matching the other two libraries' calls.
void NormalTail_R(benchmark::State& s) {
  Loop(s, kZ, [](double x) { return pnorm(x, 0, 1, 0, 0); });
}
// complement asks Boost for the upper tail directly. Taking 1 - cdf would lose it: at x = 12 the
// cdf rounds to 1 and the difference to 0.
void NormalTail_Boost(benchmark::State& s) {
  Loop(s, kZ, [](double x) { return cdf(complement(kNormal, (long double)x)); });
}
void NormalInv_Ours(benchmark::State& s) {
  Loop(s, kP, [](double p) { return NormalInverse(p); });
}
void NormalInv_R(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qnorm(p, 0, 1, 0, 0); });
}
void NormalInv_Boost(benchmark::State& s) {
  Loop(s, kP, [](double p) { return quantile(complement(kNormal, (long double)p)); });
}

// The constant for 10 degrees of freedom is computed before the loop and captured by value, so its
// cost stays out of the timing.
void StudentTail_Ours(benchmark::State& s) {
  const Real c = StudentConstant(10);
  Loop(s, kT, [c](double x) { return StudentTail(x, 10, c); });
}
void StudentTail_R(benchmark::State& s) {
  Loop(s, kT, [](double x) { return pt(x, 10, 0, 0); });
}
void StudentTail_Boost(benchmark::State& s) {
  Loop(s, kT, [](double x) { return cdf(complement(kStudent, (long double)x)); });
}
// The degrees of freedom change at every call: nothing made for one number
// of them serves the next.
const double kMixedDf[] = {3, 10, 11, 30, 4, 10.5, 57, 2};
// Like Loop, but takes x and the degrees of freedom from the same index: the first call gets (0.2,
// 3), the sixth (9, 10.5).
template <class F>
void MixedLoop(benchmark::State& state, F f) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(kT[i], kMixedDf[i]));
    i = (i + 1) & (kN - 1);
  }
}
// Passes 0 where StudentTail_Ours passes a constant prepared by StudentConstant, so no set-up is
// left outside the timing.
void StudentTailMixedDf_Ours(benchmark::State& s) {
  MixedLoop(s, [](double x, double df) { return StudentTail(x, df, 0); });
}
void StudentTailMixedDf_R(benchmark::State& s) {
  MixedLoop(s, [](double x, double df) { return pt(x, df, 0, 0); });
}
// The distribution is built inside the timed call, unlike kStudent, because its degrees of freedom
// differ from call to call.
void StudentTailMixedDf_Boost(benchmark::State& s) {
  MixedLoop(s, [](double x, double df) {
    return cdf(complement(bm::students_t_distribution<long double>(df), (long double)x));
  });
}
void StudentInv_Ours(benchmark::State& s) {
  const Real c = StudentConstant(10);
  Loop(s, kP, [c](double p) { return StudentInverse(p, 10, c); });
}
void StudentInv_R(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qt(p, 10, 0, 0); });
}
void StudentInv_Boost(benchmark::State& s) {
  Loop(s, kP, [](double p) { return quantile(complement(kStudent, (long double)p)); });
}

void ChiSqTail_Ours(benchmark::State& s) {
  const Real k = ChiSqLogConstant(10);
  Loop(s, kChi, [k](double x) { return ChiSqTail(x, k, 0, 10); });
}
void ChiSqTail_R(benchmark::State& s) {
  Loop(s, kChi, [](double x) { return pchisq(x, 10, 0, 0); });
}
void ChiSqTail_Boost(benchmark::State& s) {
  Loop(s, kChi, [](double x) { return cdf(complement(kChiSq, (long double)x)); });
}
void ChiSqInv_Ours(benchmark::State& s) {
  const Real k = ChiSqLogConstant(10);
  Loop(s, kP, [k](double p) { return ChiSqInverse(p, k, 0, 10); });
}
void ChiSqInv_R(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qchisq(p, 10, 0, 0); });
}
void ChiSqInv_Boost(benchmark::State& s) {
  Loop(s, kP, [](double p) { return quantile(complement(kChiSq, (long double)p)); });
}

void FTail_Ours(benchmark::State& s) {
  Real kf, l;
  // Fills kf and l through the pointers, so it has to run before the lambda copies them.
  FLogConstant(5, 20, &kf, &l);
  Loop(s, kF, [kf, l](double x) { return FTail(x, kf, l, 5, 20); });
}
void FTail_R(benchmark::State& s) {
  Loop(s, kF, [](double x) { return pf(x, 5, 20, 0, 0); });
}
void FTail_Boost(benchmark::State& s) {
  Loop(s, kF, [](double x) { return cdf(complement(kFisher, (long double)x)); });
}
void FInv_Ours(benchmark::State& s) {
  Real kf, l;
  FLogConstant(5, 20, &kf, &l);
  Loop(s, kP, [kf, l](double p) { return FInverse(p, kf, l, 5, 20); });
}
void FInv_R(benchmark::State& s) {
  Loop(s, kP, [](double p) { return qf(p, 5, 20, 0, 0); });
}
void FInv_Boost(benchmark::State& s) {
  Loop(s, kP, [](double p) { return quantile(complement(kFisher, (long double)p)); });
}

}  // namespace

BENCHMARK(NormalTail_Ours);
BENCHMARK(NormalTail_R);
BENCHMARK(NormalTail_Boost);
BENCHMARK(NormalInv_Ours);
BENCHMARK(NormalInv_R);
BENCHMARK(NormalInv_Boost);
BENCHMARK(StudentTail_Ours);
BENCHMARK(StudentTail_R);
BENCHMARK(StudentTail_Boost);
BENCHMARK(StudentTailMixedDf_Ours);
BENCHMARK(StudentTailMixedDf_R);
BENCHMARK(StudentTailMixedDf_Boost);
BENCHMARK(StudentInv_Ours);
BENCHMARK(StudentInv_R);
BENCHMARK(StudentInv_Boost);
BENCHMARK(ChiSqTail_Ours);
BENCHMARK(ChiSqTail_R);
BENCHMARK(ChiSqTail_Boost);
BENCHMARK(ChiSqInv_Ours);
BENCHMARK(ChiSqInv_R);
BENCHMARK(ChiSqInv_Boost);
BENCHMARK(FTail_Ours);
BENCHMARK(FTail_R);
BENCHMARK(FTail_Boost);
BENCHMARK(FInv_Ours);
BENCHMARK(FInv_R);
BENCHMARK(FInv_Boost);

BENCHMARK_MAIN();
