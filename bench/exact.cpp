// The exact integers beside GMP on the counts the different-values table
// needs (200!, C(401, 200), 401^401 and a product of two 1,045-digit
// numbers), and the whole f = t = 401 table as a window computes it.
// Compare each pair's medians:
//   bench_exact --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <gmp.h>

#include "exact/bigint.h"
#include "exact/tables.h"

namespace {

// A falling product of 200 factors starting at 200 is 200!. The result is made afresh inside the
// loop, so its construction and destruction are timed with the arithmetic.
void Ours_Factorial200(benchmark::State& state) {
  for (auto _ : state) {
    TBigInt r;
    benchmark::DoNotOptimize(FallingProduct(r, 200, 200));
  }
}

// r is initialised once and reused, so it keeps its storage from one pass to the next.
void Gmp_Factorial200(benchmark::State& state) {
  mpz_t r;
  mpz_init(r);
  for (auto _ : state) {
    mpz_fac_ui(r, 200);
    // mpz_t is an array of one struct and _mp_d is its pointer to the limbs; handing that over
    // keeps the result in use.
    benchmark::DoNotOptimize(r[0]._mp_d);
  }
  mpz_clear(r);
}

void Ours_Binomial401_200(benchmark::State& state) {
  for (auto _ : state) {
    TBigInt r;
    benchmark::DoNotOptimize(BinomialCoefficient(r, 401, 200));
  }
}

void Gmp_Binomial401_200(benchmark::State& state) {
  mpz_t r;
  mpz_init(r);
  for (auto _ : state) {
    mpz_bin_uiui(r, 401, 200);
    benchmark::DoNotOptimize(r[0]._mp_d);
  }
  mpz_clear(r);
}

void Ours_Power401_401(benchmark::State& state) {
  TBigInt base;
  Construct(base, 401);
  for (auto _ : state) {
    TBigInt r;
    benchmark::DoNotOptimize(Power(r, base, 401));
  }
}

void Gmp_Power401_401(benchmark::State& state) {
  mpz_t r;
  mpz_init(r);
  for (auto _ : state) {
    mpz_ui_pow_ui(r, 401, 401);
    benchmark::DoNotOptimize(r[0]._mp_d);
  }
  mpz_clear(r);
}

// 401^401 times 400^401: the size of the table's largest products.
void Ours_Multiply1045Digits(benchmark::State& state) {
  TBigInt a, b, x, y;
  Construct(x, 401);
  Construct(y, 400);
  Power(a, x, 401);
  Power(b, y, 401);
  for (auto _ : state) {
    TBigInt r;
    benchmark::DoNotOptimize(Multiply(r, a, b));
  }
}

void Gmp_Multiply1045Digits(benchmark::State& state) {
  mpz_t a, b, r;
  // mpz_inits and mpz_clears take a variable number of arguments and stop at the null pointer, so
  // the list must end with one.
  mpz_inits(a, b, r, nullptr);
  mpz_ui_pow_ui(a, 401, 401);
  mpz_ui_pow_ui(b, 400, 401);
  for (auto _ : state) {
    mpz_mul(r, a, b);
    benchmark::DoNotOptimize(r[0]._mp_d);
  }
  mpz_clears(a, b, r, nullptr);
}

// The dividend is 401^401 times 399^402 and the divisor p is 399^402, so the exact answer is
// quotient 401^401, remainder 0. Here b holds the other factor; in the GMP twin b is the divisor.
void Ours_Divide2090By1045Digits(benchmark::State& state) {
  TBigInt a, b, x, y, p;
  Construct(x, 401);
  Construct(y, 399);
  Power(b, x, 401);
  Power(p, y, 402);
  Multiply(a, b, p);
  for (auto _ : state) {
    TBigInt q, m;
    benchmark::DoNotOptimize(Divide(a, p, q, m));
  }
}

void Gmp_Divide2090By1045Digits(benchmark::State& state) {
  mpz_t a, b, q, m;
  mpz_inits(a, b, q, m, nullptr);
  mpz_ui_pow_ui(a, 401, 401);
  mpz_ui_pow_ui(b, 399, 402);
  // GMP lets the result overlap an operand, so a becomes the full dividend in place.
  mpz_mul(a, a, b);
  for (auto _ : state) {
    // q and m must be different variables; a and b are left unchanged for the next pass.
    mpz_tdiv_qr(q, m, a, b);
    benchmark::DoNotOptimize(q[0]._mp_d);
  }
  mpz_clears(a, b, q, m, nullptr);
}

// The window's path: every exact probability of 401 throws of a 401-faced
// die (goal: 0.2 s).
void DifferentValuesTable401(benchmark::State& state) {
  for (auto _ : state) {
    exact::DiscreteTable t;
    benchmark::DoNotOptimize(exact::DifferentValuesTable(401, 401, t));
  }
}

}  // namespace

BENCHMARK(Ours_Factorial200);
BENCHMARK(Gmp_Factorial200);
BENCHMARK(Ours_Binomial401_200);
BENCHMARK(Gmp_Binomial401_200);
BENCHMARK(Ours_Power401_401);
BENCHMARK(Gmp_Power401_401);
BENCHMARK(Ours_Multiply1045Digits);
BENCHMARK(Gmp_Multiply1045Digits);
BENCHMARK(Ours_Divide2090By1045Digits);
BENCHMARK(Gmp_Divide2090By1045Digits);
// Reported in milliseconds, so the 0.2 s goal reads as 200.
BENCHMARK(DifferentValuesTable401)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
