#include "fitting/leastsq.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <numeric>

namespace {

// A centred column whose length left after the earlier pivots falls below
// this fraction of its own length is a combination of them: far above the
// rounding of extended reals (1e-19), far below any dependence real data
// show without being exact.
constexpr Real kRankTolerance = 1e-12L;

}  // namespace

void MeanAndDeviations(const Real* v, int count, int stride, Real* mean, Real* ss) {
  if (count < 1) {
    *mean = *ss = 0;
    return;
  }
  Real sum = 0;
  for (int i = 0; i < count; ++i) sum += v[static_cast<size_t>(i) * stride];
  Real m = sum / count;
  Real s = 0, s2 = 0;
  for (int i = 0; i < count; ++i) {
    const Real d = v[static_cast<size_t>(i) * stride] - m;
    s += d;
    s2 += d * d;
  }
  *mean = m + s / count;
  *ss = std::max<Real>(0, s2 - s * s / count);
}

Real LeastSquaresFit::Predict(const Real* x) const {
  Real v = coefficients[0];
  for (int k = 0; k < p; ++k) v += coefficients[k + 1] * x[k];
  return v;
}

static MsgCode FitLeastSquaresUnguarded(const Real* y, const Real* data, int stride, int count,
                                        int p, LeastSquaresFit& fit) {
  if (p < 0 || count < p + 1 || count < 1) {
    fit = LeastSquaresFit();
    fit.count = count;
    fit.p = p;
    fit.df = count - p - 1;
    return msg::NotEnoughData;
  }
  const size_t n = static_cast<size_t>(count);
  std::unique_ptr<Real[]> a(new Real[n * p]);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < p; ++k) a[n * k + i] = data[k + stride * i];
  return FitLeastSquaresInPlace(y, a.get(), count, p, fit);
}

MsgCode FitLeastSquares(const Real* y, const Real* data, int stride, int count, int p,
                        LeastSquaresFit& fit) {
  try {
    return FitLeastSquaresUnguarded(y, data, stride, count, p, fit);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

static MsgCode FitLeastSquaresInPlaceUnguarded(const Real* y, Real* a, int count, int p,
                                               LeastSquaresFit& fit) {
  fit = LeastSquaresFit();
  fit.count = count;
  fit.p = p;
  fit.df = count - p - 1;
  if (p < 0 || count < p + 1 || count < 1) return msg::NotEnoughData;
  const size_t n = static_cast<size_t>(count);
  Real yMax = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(y[i])) return msg::CannotUnderstand;
    yMax = std::max(yMax, std::fabs(y[i]));
  }
  for (size_t i = 0; i < n * p; ++i)
    if (!std::isfinite(a[i])) return msg::CannotUnderstand;
  MeanAndDeviations(y, count, 1, &fit.yMean, &fit.syy);
  // Finite data whose squares pass the top of the reals.
  if (!std::isfinite(fit.syy)) return msg::TooLarge;
  fit.means.assign(p, 0);
  // Centred and scaled in place; a column is scaled by its centred length,
  // so every column enters the factorisation with length 1.
  std::vector<Real> scale(p);
  for (int k = 0; k < p; ++k) {
    Real* col = a + n * k;
    Real ss = 0;
    MeanAndDeviations(col, count, 1, &fit.means[k], &ss);
    Real len = 0;
    for (size_t i = 0; i < n; ++i) {
      col[i] -= fit.means[k];
      len += col[i] * col[i];
    }
    len = std::sqrt(len);
    if (!std::isfinite(len)) return msg::TooLarge;
    // A constant column (or one whose spread is lost in its offset) is a
    // multiple of the intercept.
    if (!(len > 0) ||
        len <= std::fabs(fit.means[k]) * std::sqrt(static_cast<Real>(count)) * 1e-17L) {
      fit.dependent = k;
      fit.rank = 0;
      return msg::DependentColumn;
    }
    scale[k] = len;
    for (size_t i = 0; i < n; ++i) col[i] /= len;
  }
  std::unique_ptr<Real[]> qty(new Real[n]);
  for (size_t i = 0; i < n; ++i) qty[i] = y[i] - fit.yMean;

  std::vector<int> perm(p);
  std::iota(perm.begin(), perm.end(), 0);
  std::vector<Real> rdiag(p);
  for (int j = 0; j < p; ++j) {
    // Pivot: the remaining column longest below row j.
    int best = j;
    Real bestNorm = -1;
    for (int k = j; k < p; ++k) {
      const Real* col = a + n * k;
      Real s = 0;
      for (size_t i = j; i < n; ++i) s += col[i] * col[i];
      if (s > bestNorm) {
        bestNorm = s;
        best = k;
      }
    }
    bestNorm = std::sqrt(bestNorm);
    if (!(bestNorm > kRankTolerance)) {
      fit.rank = j;
      fit.dependent = *std::min_element(perm.begin() + j, perm.end());
      return msg::DependentColumn;
    }
    if (best != j) {
      std::swap_ranges(a + n * best, a + n * (best + 1), a + n * j);
      std::swap(perm[best], perm[j]);
    }
    Real* col = a + n * j;
    const Real alpha = col[j] > 0 ? -bestNorm : bestNorm;
    col[j] -= alpha;  // v = x - alpha·e_j, vᵀv = -2·alpha·v_j
    const Real vtv = -2 * alpha * col[j];
    auto reflect = [&](Real* u) {
      Real dot = 0;
      for (size_t i = j; i < n; ++i) dot += col[i] * u[i];
      const Real f = 2 * dot / vtv;
      for (size_t i = j; i < n; ++i) u[i] -= f * col[i];
    };
    for (int k = j + 1; k < p; ++k) reflect(a + n * k);
    reflect(qty.get());
    rdiag[j] = alpha;
  }
  fit.rank = p;
  auto R = [&](int i, int j) { return i == j ? rdiag[i] : a[n * j + i]; };
  // Back substitution in the scaled, permuted basis.
  std::vector<Real> c(p);
  for (int i = p - 1; i >= 0; --i) {
    Real s = qty[i];
    for (int j = i + 1; j < p; ++j) s -= R(i, j) * c[j];
    c[i] = s / R(i, i);
  }
  fit.coefficients.assign(p + 1, 0);
  for (int j = 0; j < p; ++j) fit.coefficients[perm[j] + 1] = c[j] / scale[perm[j]];
  Real b0 = fit.yMean;
  for (int k = 0; k < p; ++k) b0 -= fit.coefficients[k + 1] * fit.means[k];
  fit.coefficients[0] = b0;
  for (Real b : fit.coefficients)
    if (!std::isfinite(b)) return msg::TooLarge;
  // The residuals are Q times Qᵀy with its first p entries zeroed.
  Real sse = 0;
  for (size_t i = p; i < n; ++i) sse += qty[i] * qty[i];
  // Residuals at the rounding of y itself are a perfect fit: report it as
  // one (s = 0) instead of an error estimate made of rounding.
  const Real rounding = 16 * LDBL_EPSILON * yMax;
  fit.sse = sse <= count * rounding * rounding ? 0 : sse;
  // (ZᵀZ)⁻¹ = R⁻¹R⁻ᵀ of the centred slopes, then the intercept's row and
  // column: Var(b0)/s² = 1/n + x̄ᵀVx̄, Cov(b0, b)/s² = -Vx̄.
  std::vector<Real> rinv(static_cast<size_t>(p) * p, 0);
  for (int col = 0; col < p; ++col) {
    rinv[col * p + col] = 1 / R(col, col);
    for (int i = col - 1; i >= 0; --i) {
      Real s = 0;
      for (int j = i + 1; j <= col; ++j) s += R(i, j) * rinv[j * p + col];
      rinv[i * p + col] = -s / R(i, i);
    }
  }
  std::vector<Real> V(static_cast<size_t>(p) * p, 0);
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j) {
      Real s = 0;
      for (int k = std::max(i, j); k < p; ++k) s += rinv[i * p + k] * rinv[j * p + k];
      const int oi = perm[i], oj = perm[j];
      V[oi * p + oj] = s / (scale[oi] * scale[oj]);
    }
  const int q = p + 1;
  fit.unscaledCovariance.assign(static_cast<size_t>(q) * q, 0);
  std::vector<Real> vx(p, 0);
  for (int i = 0; i < p; ++i)
    for (int k = 0; k < p; ++k) vx[i] += V[i * p + k] * fit.means[k];
  Real c00 = 1 / static_cast<Real>(count);
  for (int i = 0; i < p; ++i) c00 += fit.means[i] * vx[i];
  fit.unscaledCovariance[0] = c00;
  for (int i = 0; i < p; ++i) {
    fit.unscaledCovariance[i + 1] = -vx[i];
    fit.unscaledCovariance[(i + 1) * q] = -vx[i];
    for (int k = 0; k < p; ++k) fit.unscaledCovariance[(i + 1) * q + k + 1] = V[i * p + k];
  }
  return msg::Ok;
}

MsgCode FitLeastSquaresInPlace(const Real* y, Real* a, int count, int p, LeastSquaresFit& fit) {
  try {
    return FitLeastSquaresInPlaceUnguarded(y, a, count, p, fit);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

static MsgCode LeastSquaresColumnsUnguarded(const Real* cells, int rows, int columns, int response,
                                            const int* explanatory, int p, LeastSquaresFit& fit) {
  if (response < 0 || response >= columns) return msg::OutOfBounds;
  for (int k = 0; k < p; ++k)
    if (explanatory[k] < 0 || explanatory[k] >= columns) return msg::OutOfBounds;
  const size_t n = static_cast<size_t>(std::max(rows, 0));
  std::vector<Real> y(n);
  std::unique_ptr<Real[]> x(new Real[n * std::max(p, 0)]);  // column-major
  for (size_t i = 0; i < n; ++i) {
    y[i] = cells[i * columns + response];
    for (int k = 0; k < p; ++k) x[n * k + i] = cells[i * columns + explanatory[k]];
  }
  return FitLeastSquaresInPlace(y.data(), x.get(), rows, p, fit);
}

MsgCode LeastSquaresColumns(const Real* cells, int rows, int columns, int response,
                            const int* explanatory, int p, LeastSquaresFit& fit) {
  try {
    return LeastSquaresColumnsUnguarded(cells, rows, columns, response, explanatory, p, fit);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}
