// The fits, the regression and the correlations on arbitrary tables: no
// cell value (NaN, infinities, subnormals, the extremes of the reals, huge
// offsets) and no choice of columns, type or degree may crash them or read
// outside the table; what they accept has finite numbers, an R² of at most
// 1 (or the undefined marker), correlations within [-1, 1], and a report.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitting/curvefit.h"
#include "fitting/predict.h"
#include "fitting/regression.h"
#include "fuzz_bytes.h"

namespace {

struct Reader : FuzzBytes {
  // Small numbers, ties, a large common offset and raw 10-byte reals.
  Real Value(Real offset) {
    const uint8_t kind = Byte();
    if (kind < 200) return offset + static_cast<Real>(kind % 50) / (kind < 100 ? 1 : 8) - 6;
    return RawReal();
  }
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

bool Finite(const std::vector<Real>& v) {
  for (Real x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{{data, size}};
  const int rows = in.Byte() % 30;
  const int cols = 1 + in.Byte() % 5;
  const Real offsets[] = {0, 1e6L, -1e12L, 1e-9L};
  const Real offset = offsets[in.Byte() % 4];
  std::vector<Real> cells(static_cast<size_t>(rows) * cols);
  for (Real& c : cells) c = in.Value(offset);
  const std::vector<std::string> headings(cols, "h");

  // Curves of column 1 on column 0.
  if (cols >= 2) {
    std::vector<Real> x(rows), y(rows);
    for (int i = 0; i < rows; ++i) {
      x[i] = cells[i * cols];
      y[i] = cells[i * cols + 1];
    }
    const int types[] = {fit::kPolynomial, fit::kPower, fit::kExponential, fit::kLogarithmic};
    const int type = types[in.Byte() % 4];
    const int degree = 1 + in.Byte() % fit::kMaxDegree;
    const bool median = in.Byte() % 2;
    fit::FittedFunction slot;
    if (fit::FitFunction(type, degree, median, x.data(), y.data(), rows, 5, slot) == msg::Ok) {
      for (Real c : slot.coefficients)
        if (!std::isfinite(c)) Fail("finite coefficients");
      if (slot.text.empty() || slot.text.size() > 255) Fail("equation text");
      if (!(slot.rSquared <= 1 + 1e-12L || slot.rSquared == fit::kUndefinedRSquared))
        Fail("R squared");
    }
    fit::LinePrediction line;
    if (fit::PrepareLinePrediction(x.data(), y.data(), rows, 0.95L, line) == msg::Ok) {
      const fit::Estimate e = fit::EstimateAt(line, x[0]);
      if (!(e.predLow <= e.meanLow && e.meanHigh <= e.predHigh) && std::isfinite(e.y))
        Fail("intervals nest");
    }
  }

  // Response column 0 on the others.
  std::vector<int> expl;
  for (int c = 1; c < cols; ++c)
    if (in.Byte() % 2) expl.push_back(c);
  fit::Regression r;
  const MsgCode code = fit::RunRegression(cells.data(), rows, cols, 0, expl, 0.9L, r);
  if (code == msg::Ok || code == msg::Inconsistent) {
    if (!Finite(r.Coefficients())) Fail("regression coefficients");
    if (code == msg::Ok && !Finite(r.se)) Fail("standard errors");
    if (fit::RegressionReport(r, "y", headings, {}, {5, 10}).empty()) Fail("report");
  }
  const std::vector<Real> m = fit::CorrelationMatrix(cells.data(), rows, cols);
  for (Real v : m)
    if (!(v >= -1 && v <= 1)) Fail("correlation range");
  fit::CorrelationText(m, headings, 3);
  return 0;
}
