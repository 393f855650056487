// Refitting the three curves of a 2-D plot on 10^5 rows (a line, a cubic
// and a power curve, each with its stored coefficients, equation text and
// R², as a data change refits them), beside the floor of any fit: one
// pass of the sums of a straight line in double. R's lm on the same rows
// is timed outside (tests/fixtures/fitting has no timing; see the report
// of the change). Run with repetitions; compare medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "fitting/curvefit.h"
#include "fitting/regression.h"

namespace {

constexpr int kRows = 100000;

struct Data {
  std::vector<Real> x, y;
  Data() {
    std::mt19937_64 gen(7);
    std::normal_distribution<double> noise(0, 0.5);
    for (int i = 0; i < kRows; ++i) {
      x.push_back(1 + 9.0L * i / kRows);
      y.push_back(2 * std::pow(x.back(), 1.3L) + noise(gen) + 5);
    }
  }
};

const Data& Rows() {
  static const Data d;
  return d;
}

void BM_RefitThreeCurves(benchmark::State& s) {
  const Data& d = Rows();
  fit::FittedFunction line, cubic, power;
  for (auto _ : s) {
    fit::FitFunction(fit::kPolynomial, 1, false, d.x.data(), d.y.data(), kRows, 5, line);
    fit::FitFunction(fit::kPolynomial, 3, false, d.x.data(), d.y.data(), kRows, 5, cubic);
    fit::FitFunction(fit::kPower, 1, false, d.x.data(), d.y.data(), kRows, 5, power);
    benchmark::DoNotOptimize(power.rSquared);
  }
}

// One curve alone (0 line, 1 cubic, 2 power), to show where the time goes.
void BM_RefitOneCurve(benchmark::State& s) {
  const Data& d = Rows();
  const int which = static_cast<int>(s.range(0));
  const int type = which == 2 ? fit::kPower : fit::kPolynomial;
  const int degree = which == 1 ? 3 : 1;
  fit::FittedFunction f;
  for (auto _ : s) {
    fit::FitFunction(type, degree, false, d.x.data(), d.y.data(), kRows, 5, f);
    benchmark::DoNotOptimize(f.rSquared);
  }
}

void BM_OnePassLineSums(benchmark::State& s) {
  const Data& d = Rows();
  for (auto _ : s) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = 0; i < kRows; ++i) {
      const double x = static_cast<double>(d.x[i]), y = static_cast<double>(d.y[i]);
      sx += x;
      sy += y;
      sxy += x * y;
      sxx += x * x;
    }
    const double m = (kRows * sxy - sx * sy) / (kRows * sxx - sx * sx);
    benchmark::DoNotOptimize(m);
  }
}

BENCHMARK(BM_RefitThreeCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefitOneCurve)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassLineSums)->Unit(benchmark::kMillisecond);

// Stats > Correlations of 10 columns × 10^5 rows (the table as the data
// window holds it, row-major in extended reals), beside a plain two-pass
// correlation in double of the same values held by column: the means, then
// each pair's cross sums. R's cor on a table of the same shape is timed by
// bench/correlations.R.
constexpr int kCorrelationColumns = 10;

struct Table {
  std::vector<Real> cells;       // row-major, as the window holds them
  std::vector<double> byColumn;  // the anchor's layout
  Table() {
    std::mt19937_64 gen(11);
    std::normal_distribution<double> z(0, 1);
    cells.resize(size_t{kRows} * kCorrelationColumns);
    byColumn.resize(cells.size());
    for (int i = 0; i < kRows; ++i) {
      const double common = z(gen);
      for (int c = 0; c < kCorrelationColumns; ++c) {
        const double v = c * 10 + 0.3 * c * common + z(gen);
        cells[static_cast<size_t>(i) * kCorrelationColumns + c] = v;
        byColumn[static_cast<size_t>(c) * kRows + i] = v;
      }
    }
  }
};

const Table& CorrelationTable() {
  static const Table t;
  return t;
}

void BM_CorrelationMatrix(benchmark::State& s) {
  const Table& t = CorrelationTable();
  for (auto _ : s) {
    std::vector<Real> m = fit::CorrelationMatrix(t.cells.data(), kRows, kCorrelationColumns);
    benchmark::DoNotOptimize(m.data());
  }
}

void BM_PlainTwoPassCorrelation(benchmark::State& s) {
  const Table& t = CorrelationTable();
  constexpr int c = kCorrelationColumns;
  for (auto _ : s) {
    std::vector<double> mean(c), m(static_cast<size_t>(c) * c);
    for (int k = 0; k < c; ++k) {
      const double* x = t.byColumn.data() + static_cast<size_t>(k) * kRows;
      double sum = 0;
      for (int i = 0; i < kRows; ++i) sum += x[i];
      mean[k] = sum / kRows;
    }
    for (int a = 0; a < c; ++a)
      for (int b = a; b < c; ++b) {
        const double* x = t.byColumn.data() + static_cast<size_t>(a) * kRows;
        const double* y = t.byColumn.data() + static_cast<size_t>(b) * kRows;
        double sxy = 0, sxx = 0, syy = 0;
        for (int i = 0; i < kRows; ++i) {
          const double dx = x[i] - mean[a], dy = y[i] - mean[b];
          sxy += dx * dy;
          sxx += dx * dx;
          syy += dy * dy;
        }
        m[static_cast<size_t>(a) * c + b] = m[static_cast<size_t>(b) * c + a] =
            sxy / std::sqrt(sxx * syy);
      }
    benchmark::DoNotOptimize(m.data());
  }
}

BENCHMARK(BM_CorrelationMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTwoPassCorrelation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
