// Pearson's r of one pair of columns and of every pair of a table.
//
// A column's mean comes from one pass over its values shifted by its first
// value, in extended reals. The sums of products of the deviations from
// the means, which cost a pass over the rows for every pair, run in
// doubles without losing anything: each deviation, scaled by a power of
// two to at most 1, is split into a double and the double of its
// remainder (together the deviation exactly), each product of the leading
// doubles is formed with its rounding error (Dekker's split, exact without
// a fused operation) and each sum is carried with its rounding error
// (Knuth's two-sum), so a sum is within a few units of 2^-100 of the exact
// sum of the deviations' products: more exact than an extended sum, at the
// speed of the vector unit. The deviations' own sums, taken the same way,
// correct the products for the distance from the mean the extended format
// holds to the true one (which a large common offset makes a good part of
// the spread). Rows go to four lanes by their index modulo 4
// and each lane adds its rows in order, so a pair's sums do not depend on
// how the rows were blocked: every r of the matrix is to the last bit the
// one Correlation gives for the pair.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "fitting/regression.h"

namespace fit {

namespace {

constexpr std::size_t kLanes = 4;
constexpr std::size_t kBlock = 256;  // rows a block holds, a multiple of kLanes
static_assert(kBlock % kLanes == 0);

// Four doubles at any double's address (no function takes or returns one:
// its registers differ between the two kernels below).
typedef double Lanes __attribute__((vector_size(sizeof(double) * kLanes), aligned(8), may_alias));
#define MORVANTA_LOAD(p) (*reinterpret_cast<const Lanes*>(p))

// One column's deviations over a block of rows, padded with zeros to a
// whole number of lanes: hi + lo is the scaled deviation, a + b = hi with
// a of at most 26 significant bits and b of at most 27.
struct Split {
  double hi[kBlock], lo[kBlock], a[kBlock], b[kBlock];

  // Rows [0, len) of v (stride between rows) less mean, times scale; the
  // halves only when the kernel needs them (halves).
  std::size_t Fill(const Real* v, std::size_t stride, std::size_t len, Real mean, Real scale,
                   bool halves) {
    for (std::size_t i = 0; i < len; ++i) {
      const Real d = (v[i * stride] - mean) * scale;
      const double h = static_cast<double>(d);
      hi[i] = h;
      lo[i] = static_cast<double>(d - h);
    }
    if (halves)
      for (std::size_t i = 0; i < len; ++i) {
        const double t = hi[i] * 134217729.0;  // 2^27 + 1
        a[i] = t - (t - hi[i]);
        b[i] = hi[i] - a[i];
      }
    const std::size_t padded = (len + kLanes - 1) / kLanes * kLanes;
    for (std::size_t i = len; i < padded; ++i) hi[i] = lo[i] = a[i] = b[i] = 0;
    return padded;
  }
};

// A cross sum in lanes: each lane's sum and the rounding errors it left.
struct CrossSum {
  double s[kLanes] = {}, c[kLanes] = {};

  Real Total() const {
    Real t = 0;
    for (std::size_t j = 0; j < kLanes; ++j) t += static_cast<Real>(s[j]) + c[j];
    return t;
  }
};

// Adds the products of x's and y's rows [0, len) (len a multiple of
// kLanes) to acc.
[[gnu::always_inline]] inline void AddProductsBody(const Split& x, const Split& y, std::size_t len,
                                                   CrossSum& acc) {
  Lanes s = MORVANTA_LOAD(acc.s), c = MORVANTA_LOAD(acc.c);
  for (std::size_t i = 0; i < len; i += kLanes) {
    const Lanes xh = MORVANTA_LOAD(x.hi + i), yh = MORVANTA_LOAD(y.hi + i);
    const Lanes xa = MORVANTA_LOAD(x.a + i), xb = MORVANTA_LOAD(x.b + i);
    const Lanes ya = MORVANTA_LOAD(y.a + i), yb = MORVANTA_LOAD(y.b + i);
    const Lanes p = xh * yh;
    const Lanes e = ((xa * ya - p) + xa * yb + xb * ya) + xb * yb;  // xh·yh - p exactly
    const Lanes t = s + p;
    const Lanes back = t - s;
    const Lanes lost = (s - (t - back)) + (p - back);  // s + p - t exactly
    s = t;
    c += (lost + e) + (xh * MORVANTA_LOAD(y.lo + i) + MORVANTA_LOAD(x.lo + i) * yh);
  }
  std::memcpy(acc.s, &s, sizeof s);
  std::memcpy(acc.c, &c, sizeof c);
}

// Adds x's rows [0, len) themselves, to the sum that tells how far the
// held mean is from the true one.
[[gnu::always_inline]] inline void AddValuesBody(const Split& x, std::size_t len, CrossSum& acc) {
  Lanes s = MORVANTA_LOAD(acc.s), c = MORVANTA_LOAD(acc.c);
  for (std::size_t i = 0; i < len; i += kLanes) {
    const Lanes h = MORVANTA_LOAD(x.hi + i);
    const Lanes t = s + h;
    const Lanes back = t - s;
    c += ((s - (t - back)) + (h - back)) + MORVANTA_LOAD(x.lo + i);
    s = t;
  }
  std::memcpy(acc.s, &s, sizeof s);
  std::memcpy(acc.c, &c, sizeof c);
}

void AddProductsPlain(const Split& x, const Split& y, std::size_t len, CrossSum& acc) {
  AddProductsBody(x, y, len, acc);
}
void AddValuesPlain(const Split& x, std::size_t len, CrossSum& acc) {
  AddValuesBody(x, len, acc);
}

#if defined(__x86_64__)
// The same operations on wider registers (the build forbids fusing a
// product into a sum, so the values are the same).
[[gnu::target("avx2")]] void AddProductsWide(const Split& x, const Split& y, std::size_t len,
                                             CrossSum& acc) {
  AddProductsBody(x, y, len, acc);
}
// With a fused multiply-add the product's rounding error is one operation,
// the same value as the split's.
[[gnu::target("avx2,fma")]] void AddProductsFused(const Split& x, const Split& y, std::size_t len,
                                                  CrossSum& acc) {
  Lanes s = MORVANTA_LOAD(acc.s), c = MORVANTA_LOAD(acc.c);
  for (std::size_t i = 0; i < len; i += kLanes) {
    const Lanes xh = MORVANTA_LOAD(x.hi + i), yh = MORVANTA_LOAD(y.hi + i);
    const Lanes p = xh * yh;
    const Lanes e = _mm256_fmsub_pd(xh, yh, p);  // xh·yh - p exactly
    const Lanes t = s + p;
    const Lanes back = t - s;
    const Lanes lost = (s - (t - back)) + (p - back);
    s = t;
    c += (lost + e) + (xh * MORVANTA_LOAD(y.lo + i) + MORVANTA_LOAD(x.lo + i) * yh);
  }
  std::memcpy(acc.s, &s, sizeof s);
  std::memcpy(acc.c, &c, sizeof c);
}
[[gnu::target("avx2")]] void AddValuesWide(const Split& x, std::size_t len, CrossSum& acc) {
  AddValuesBody(x, len, acc);
}
#endif
#undef MORVANTA_LOAD

struct Kernels {
  void (*products)(const Split&, const Split&, std::size_t, CrossSum&);
  void (*values)(const Split&, std::size_t, CrossSum&);
  bool halves;  // whether products reads the halves of the leading doubles
};

Kernels PickKernels() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    return {AddProductsFused, AddValuesWide, false};
  if (__builtin_cpu_supports("avx2")) return {AddProductsWide, AddValuesWide, true};
#endif
  return {AddProductsPlain, AddValuesPlain, true};
}

// Chosen on first use (not at start-up, where another file's start-up code
// could come first).
const Kernels& Pick() {
  static const Kernels k = PickKernels();
  return k;
}

// The sum of products of deviations from the true means, from the sum
// about the held means and the deviations' sums sx, sy over n rows.
Real AboutTrueMeans(const CrossSum& xy, const CrossSum& sx, const CrossSum& sy, int n) {
  return xy.Total() - sx.Total() * sy.Total() / n;
}

// The power of two that brings deviations of at most `bound` to at most 1
// (1 when bound is 0 or not finite).
Real ScaleFor(Real bound) {
  if (!(bound > 0) || !std::isfinite(bound)) return 1;
  int e = 0;
  std::frexp(bound, &e);
  return std::ldexp(Real(1), -e);
}

// r from the cross sum and the two sums of squares (all in the same
// scaled units); 0 unless both columns vary.
Real FromSums(Real sxy, Real sxx, Real syy, bool varies) {
  if (!varies) return 0;
  const Real r = sxy / std::sqrt(sxx * syy);
  return std::isfinite(r) ? std::clamp<Real>(r, -1, 1) : 0;
}

// Whether a column varies: its sum of squares about the mean (ss, in the
// units scaled by scale²) is not lost against the mean's own size.
bool Varies(Real mean, Real ss, Real scale, int n) {
  const Real m = mean * scale;
  return ss > m * m * (1e-30L * n) && ss > 0;
}

// A column's mean and the scale for its deviations, from one pass over
// its values shifted by the first (so a large common offset costs no
// digits): the sum of the shifted values and the largest of them.
struct Column {
  Real mean = 0, scale = 1;

  Column(Real first, Real shiftedSum, Real largest, int n) {
    mean = first + shiftedSum / n;
    scale = ScaleFor(largest + std::fabs(mean - first));
  }
};

Column ColumnOf(const Real* v, int n, std::size_t stride) {
  const Real first = v[0];
  Real s = 0, big = 0;
  for (int i = 0; i < n; ++i) {
    const Real d = v[static_cast<std::size_t>(i) * stride] - first;
    s += d;
    big = std::max(big, std::fabs(d));
  }
  return Column(first, s, big, n);
}

}  // namespace

Real Correlation(const Real* x, const Real* y, int n, int stride) {
  if (n < 2) return 0;
  const std::size_t step = static_cast<std::size_t>(stride);
  const Column cx = ColumnOf(x, n, step), cy = ColumnOf(y, n, step);
  const Kernels& k = Pick();
  std::vector<Split> block(2);
  CrossSum xy, xx, yy, sx, sy;
  for (std::size_t start = 0; start < static_cast<std::size_t>(n); start += kBlock) {
    const std::size_t len = std::min(static_cast<std::size_t>(n) - start, kBlock);
    const std::size_t padded =
        block[0].Fill(x + start * step, step, len, cx.mean, cx.scale, k.halves);
    block[1].Fill(y + start * step, step, len, cy.mean, cy.scale, k.halves);
    k.products(block[0], block[1], padded, xy);
    k.products(block[0], block[0], padded, xx);
    k.products(block[1], block[1], padded, yy);
    k.values(block[0], padded, sx);
    k.values(block[1], padded, sy);
  }
  const Real sxx = AboutTrueMeans(xx, sx, sx, n), syy = AboutTrueMeans(yy, sy, sy, n);
  return FromSums(AboutTrueMeans(xy, sx, sy, n), sxx, syy,
                  Varies(cx.mean, sxx, cx.scale, n) && Varies(cy.mean, syy, cy.scale, n));
}

namespace {

// Every pair over all rows; false (m untouched) when a column's sum is
// not a number, which an undefined cell makes it.
bool WholeColumnsCorrelationMatrix(const Real* cells, int rows, int columns, std::vector<Real>& m) {
  const std::size_t c = static_cast<std::size_t>(columns);
  const std::size_t n = static_cast<std::size_t>(rows);
  // Two passes over the rows in blocks that stay in the cache: each
  // column's shifted sum and largest shifted value (as ColumnOf takes
  // them, its rows in order), then every pair's cross sum over the
  // block's split deviations.
  std::vector<Real> sum(c, 0), largest(c, 0);
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t end = std::min(n, start + kBlock);
    std::size_t k = 0;
    // Two columns at a time, so that their chains of additions and
    // comparisons overlap.
    for (; k + 2 <= c; k += 2) {
      const Real first0 = cells[k], first1 = cells[k + 1];
      Real s0 = sum[k], big0 = largest[k], s1 = sum[k + 1], big1 = largest[k + 1];
      for (std::size_t i = start; i < end; ++i) {
        const Real d0 = cells[i * c + k] - first0, d1 = cells[i * c + k + 1] - first1;
        s0 += d0;
        s1 += d1;
        big0 = std::max(big0, std::fabs(d0));
        big1 = std::max(big1, std::fabs(d1));
      }
      sum[k] = s0;
      largest[k] = big0;
      sum[k + 1] = s1;
      largest[k + 1] = big1;
    }
    if (k < c) {
      const Real first = cells[k];
      Real s = sum[k], big = largest[k];
      for (std::size_t i = start; i < end; ++i) {
        const Real d = cells[i * c + k] - first;
        s += d;
        big = std::max(big, std::fabs(d));
      }
      sum[k] = s;
      largest[k] = big;
    }
  }
  std::vector<Column> column;
  for (std::size_t k = 0; k < c; ++k) {
    if (std::isnan(sum[k])) return false;
    column.emplace_back(cells[k], sum[k], largest[k], rows);
  }
  // Upper triangle with the diagonal, row by row of the matrix.
  const Kernels& kernels = Pick();
  std::vector<CrossSum> cross(c * (c + 1) / 2), sums(c);
  std::vector<Split> block(c);
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t len = std::min(n - start, kBlock);
    std::size_t padded = 0;
    for (std::size_t k = 0; k < c; ++k) {
      padded = block[k].Fill(cells + start * c + k, c, len, column[k].mean, column[k].scale,
                             kernels.halves);
      kernels.values(block[k], padded, sums[k]);
    }
    CrossSum* acc = cross.data();
    for (std::size_t a = 0; a < c; ++a)
      for (std::size_t b = a; b < c; ++b, ++acc) kernels.products(block[a], block[b], padded, *acc);
  }
  std::vector<Real> square(c);
  std::vector<char> varies(c);
  for (std::size_t a = 0, at = 0; a < c; at += c - a, ++a) {
    square[a] = AboutTrueMeans(cross[at], sums[a], sums[a], rows);
    varies[a] = Varies(column[a].mean, square[a], column[a].scale, rows);
  }
  m.assign(c * c, 0);
  const CrossSum* acc = cross.data();
  for (std::size_t a = 0; a < c; ++a)
    for (std::size_t b = a; b < c; ++b, ++acc)
      m[a * c + b] = m[b * c + a] = FromSums(AboutTrueMeans(*acc, sums[a], sums[b], rows),
                                             square[a], square[b], varies[a] && varies[b]);
  return true;
}

}  // namespace

std::vector<Real> CorrelationMatrix(const Real* cells, int rows, int columns,
                                    std::vector<int>* counts) {
  const size_t size = static_cast<size_t>(std::max(columns, 0)) * std::max(columns, 0);
  std::vector<Real> m(size, 0);
  if (counts) counts->assign(size, cells ? std::max(rows, 0) : 0);
  if (!cells) return m;
  if (rows < 1 || columns <= 0) return m;  // nothing correlates: all 0
  if (WholeColumnsCorrelationMatrix(cells, rows, columns, m)) return m;
  std::vector<bool> holes(static_cast<size_t>(std::max(columns, 0)), false);
  bool anyHole = false;
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < columns; ++c)
      if (std::isnan(cells[static_cast<size_t>(i) * columns + c])) holes[c] = anyHole = true;
  std::vector<Real> x, y;
  for (int i = 0; i < columns; ++i)
    for (int j = i; j < columns; ++j) {
      Real r = 0;
      int n = rows;
      if (!holes[i] && !holes[j]) {
        r = Correlation(cells + i, cells + j, rows, columns);
      } else {
        // Each pair over the rows where both of its cells are defined.
        x.clear();
        y.clear();
        for (int k = 0; k < rows; ++k) {
          const Real* row = cells + static_cast<size_t>(k) * columns;
          if (std::isnan(row[i]) || std::isnan(row[j])) continue;
          x.push_back(row[i]);
          y.push_back(row[j]);
        }
        n = static_cast<int>(x.size());
        r = Correlation(x.data(), y.data(), n, 1);
      }
      m[i * columns + j] = m[j * columns + i] = r;
      if (counts) (*counts)[i * columns + j] = (*counts)[j * columns + i] = n;
    }
  return m;
}

}  // namespace fit
