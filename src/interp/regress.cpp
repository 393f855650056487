#include "interp/regress.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "interp/distrib.h"

namespace {
Real MeanOf(const Real* v, int count) {
  Real sum = 0;
  for (int i = 0; i < count; ++i) sum += v[i];
  return sum / count;
}

// Sum of squared deviations from the mean, two-pass with the mean's
// rounding corrected.
Real Deviations(const Real* v, int count, Real mean) {
  Real ss = 0, s = 0;
  for (int i = 0; i < count; ++i) {
    const Real d = v[i] - mean;
    s += d;
    ss += d * d;
  }
  return ss - s * s / count;
}

Real ResidualSumSquares(const Real* y, const Real* X, int count, int p, const Real* b) {
  Real sse = 0;
  for (int i = 0; i < count; ++i) {
    const Real r = y[i] - FittedValue(i, X, p, b);
    sse += r * r;
  }
  return sse;
}
}  // namespace

void FactorPair(int n, int* a, int* b) {
  if (n < 1) return;
  int d = static_cast<int>(std::sqrt(static_cast<double>(n)));
  while (d > 1 && (static_cast<long long>(d) * d > n)) --d;
  while (static_cast<long long>(d + 1) * (d + 1) <= n) ++d;
  while (n % d != 0) --d;
  *b = d;
  *a = n / d;
}

bool EliminateColumn(Real* M, Real* I, int n, int k, Real* det) {
  int c = k;
  for (int r = k + 1; r < n; ++r)
    if (std::fabs(M[r * n + k]) > std::fabs(M[c * n + k])) c = r;
  if (!(std::fabs(M[c * n + k]) > TinyTolerance)) return false;
  if (c != k) {
    *det = -*det;
    for (int j = 0; j < n; ++j) {
      std::swap(M[c * n + j], M[k * n + j]);
      std::swap(I[c * n + j], I[k * n + j]);
    }
  }
  const Real q = M[k * n + k];
  *det *= q;
  for (int j = 0; j < n; ++j) I[k * n + j] /= q;
  for (int j = k + 1; j < n; ++j) M[k * n + j] /= q;
  M[k * n + k] = 1;
  for (int i = 0; i < n; ++i) {
    if (i == k) continue;
    const Real f = M[i * n + k];
    if (f == 0) continue;
    for (int j = 0; j < n; ++j) I[i * n + j] -= f * I[k * n + j];
    for (int j = k + 1; j < n; ++j) M[i * n + j] -= f * M[k * n + j];
    M[i * n + k] = 0;
  }
  return true;
}

int InvertMatrix(const Real* A, Real* Inv, int n, Real* det) {
  *det = 1;
  std::vector<Real> m(A, A + static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) Inv[i * n + j] = i == j ? 1 : 0;
  for (int k = 0; k < n; ++k) {
    if (!EliminateColumn(m.data(), Inv, n, k, det)) {
      *det = 0;
      return msg::PositiveValue;
    }
  }
  return 0;
}

namespace {
// Householder QR of the count × q column-major matrix a, applied alike to
// the extra columns w (count values each). On return a holds R above the
// diagonal, rdiag its diagonal. The rank follows the factorisation: column j
// is dependent on the earlier ones when what is left of it after their
// reflections is within the rounding of the factorisation itself, a few
// units of the last place times the number of rows. Returns the first
// dependent column, or -1.
int HouseholderQR(Real* a, int count, int q, Real* rdiag, std::vector<Real*> w = {}) {
  const Real tol = 8 * std::max(count, q) * LDBL_EPSILON;
  for (int j = 0; j < q; ++j) {
    Real* col = a + static_cast<size_t>(j) * count;
    Real full = 0, norm = 0;
    for (int i = 0; i < count; ++i) full += col[i] * col[i];
    for (int i = j; i < count; ++i) norm += col[i] * col[i];
    norm = std::sqrt(norm);
    if (!(norm > tol * std::sqrt(full))) return j;
    const Real alpha = col[j] > 0 ? -norm : norm;
    col[j] -= alpha;  // v = x - alpha·e_j, with vᵀv = -2·alpha·v_j
    const Real vtv = -2 * alpha * col[j];
    auto reflect = [&](Real* u) {
      Real dot = 0;
      for (int i = j; i < count; ++i) dot += col[i] * u[i];
      const Real f = 2 * dot / vtv;
      for (int i = j; i < count; ++i) u[i] -= f * col[i];
    };
    for (int k = j + 1; k < q; ++k) reflect(a + static_cast<size_t>(k) * count);
    for (Real* u : w) reflect(u);
    rdiag[j] = alpha;
  }
  return -1;
}
}  // namespace

int SolveNormalEquations(const Real* y, const Real* X, int count, int p, Real* b,
                         Real* inverseDiagonal) {
  const int q = p + 1;
  if (q < 1 || count < q) return msg::PositiveValue;
  // Column-major copy of X and of y; Householder reflections turn X into R.
  std::vector<Real> a(static_cast<size_t>(count) * q);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < q; ++j) a[static_cast<size_t>(j) * count + i] = X[i * q + j];
  std::vector<Real> qty(y, y + count);
  std::vector<Real> rdiag(q);
  if (HouseholderQR(a.data(), count, q, rdiag.data(), {qty.data()}) >= 0) return msg::PositiveValue;
  auto R = [&](int i, int j) { return i == j ? rdiag[i] : a[static_cast<size_t>(j) * count + i]; };
  for (int i = q - 1; i >= 0; --i) {
    Real s = qty[i];
    for (int j = i + 1; j < q; ++j) s -= R(i, j) * b[j];
    b[i] = s / R(i, i);
  }
  if (inverseDiagonal) {
    // (XᵀX)⁻¹ = R⁻¹R⁻ᵀ: its diagonal holds the squared row norms of R⁻¹.
    std::vector<Real> inv(static_cast<size_t>(q) * q, 0);
    for (int c = 0; c < q; ++c) {
      inv[c * q + c] = 1 / R(c, c);
      for (int i = c - 1; i >= 0; --i) {
        Real s = 0;
        for (int j = i + 1; j <= c; ++j) s += R(i, j) * inv[j * q + c];
        inv[i * q + c] = -s / R(i, i);
      }
    }
    for (int i = 0; i < q; ++i) {
      Real s = 0;
      for (int j = i; j < q; ++j) s += inv[i * q + j] * inv[i * q + j];
      inverseDiagonal[i] = s;
    }
  }
  return 0;
}

void MeanAndSumSquares(const Real* values, int count, Real* out) {
  if (count < 1) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  const Real mean = MeanOf(values, count);
  const Real ss = Deviations(values, count, mean);
  out[0] = mean;
  out[1] = ss;
  out[2] = ss / count;
}

Real SumOfSquares(const Real* values, int count) {
  Real s = 0;
  for (int i = 0; i < count; ++i) s += values[i] * values[i];
  return s;
}

Real FittedValue(int i, const Real* X, int p, const Real* b) {
  Real s = 0;
  const Real* row = X + static_cast<size_t>(i) * (p + 1);
  for (int j = 0; j <= p; ++j) s += b[j] * row[j];
  return s;
}

void ComputeResiduals(const Real* y, const Real* X, int count, int p, const Real* b, Real* out) {
  for (int i = 0; i < count; ++i) out[i] = y[i] - FittedValue(i, X, p, b);
}

int ResidualStdError(const Real* y, const Real* X, int count, int p, const Real* b, Real* s,
                     Real* sse) {
  *s = 1;
  *sse = ResidualSumSquares(y, X, count, p, b);
  const int df = count - p - 1;
  if (df < 1) return msg::Inconsistent;
  *s = std::sqrt(*sse / df);
  return 0;
}

Real RSquared(const Real* y, const Real* X, int count, int p, const Real* b) {
  if (count < 1) return 2;
  const Real sst = Deviations(y, count, MeanOf(y, count));
  // No variation beyond the rounding of the data: R² is undefined.
  if (!(sst > TinyTolerance * SumOfSquares(y, count))) return 2;
  return 1 - ResidualSumSquares(y, X, count, p, b) / sst;
}

int CoefficientFactors(Real* out, const int* cols, int m, const Real* data, int count, int stride) {
  if (m < 1) return 0;
  if (count < 1 || stride < 1) return msg::Inconsistent;
  for (int k = 0; k < m; ++k)
    if (cols[k] < 0 || cols[k] >= stride) return msg::Inconsistent;
  // (1 - R²ₖ)·SSₖ is the residual sum of squares of variable k on the
  // intercept and the others: the square of the last diagonal entry of R
  // when the variable comes last in a QR factorisation. The others being
  // dependent makes the regression singular (14); the variable itself
  // being dependent on them, a combination of the others (6).
  std::vector<Real> a(static_cast<size_t>(count) * (m + 1)), rdiag(m + 1);
  for (int k = 0; k < m; ++k) {
    for (int i = 0; i < count; ++i) a[i] = 1;
    int c = 1;
    for (int j = 0; j < m; ++j) {
      if (j == k) continue;
      for (int i = 0; i < count; ++i)
        a[static_cast<size_t>(c) * count + i] = data[cols[j] + static_cast<size_t>(stride) * i];
      ++c;
    }
    for (int i = 0; i < count; ++i)
      a[static_cast<size_t>(m) * count + i] = data[cols[k] + static_cast<size_t>(stride) * i];
    // Fewer observations than terms: the others cannot be separated.
    if (count < m) return msg::PositiveValue;
    const int dependent = HouseholderQR(a.data(), count, std::min(count, m + 1), rdiag.data());
    if (dependent >= 0 && dependent < m) return msg::PositiveValue;
    if (dependent == m || count == m) return msg::Inconsistent;
    out[k] = 1 / std::fabs(rdiag[m]);
  }
  return 0;
}

Real BinomialProb(int n, int k, Real p) {
  if (k < 0 || k > n || !(p >= 0) || p > 1) return 0;
  if (p < SmallTolerance) return k == 0 ? 1 : 0;
  if (p + SmallTolerance > 1) return k == n ? 1 : 0;
  const Real v = BinomialDensity(k, n, p, 1 - p);
  return v < std::exp(-31.0L) ? 0 : v;
}

Real BetaCdfInt(int a, int b, Real x) {
  if (a < 1 || b < 1 || std::isnan(x)) return std::numeric_limits<Real>::quiet_NaN();
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  Real lower, upper;
  BetaRatios(a, b, x, 1 - x, &lower, &upper);
  return lower;
}

Real BetaInverse(int a, int b, Real q, Real) {
  if (a < 1 || b < 1) return std::numeric_limits<Real>::quiet_NaN();
  return BetaQuantile(a, b, q);
}
