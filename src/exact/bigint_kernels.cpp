#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "exact/bigint.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/mathconst.h"
#include "exact/bigint_internal.h"

namespace bigint_detail {

// |x| + |y| into buf (max(nx, ny) + 1 limbs); returns the limb count.
std::int64_t AddLimbs(Mag x, Mag y, std::int16_t* out) {
  if (x.n < y.n) std::swap(x, y);
  int carry = 0;
  for (std::int64_t i = 0; i < x.n; ++i) {
    int s = x.a[i] + (i < y.n ? y.a[i] : 0) + carry;
    carry = s >= kBase;
    out[i] = static_cast<std::int16_t>(carry ? s - kBase : s);
  }
  out[x.n] = static_cast<std::int16_t>(carry);
  return x.n + 1;
}

// |x| - |y| for |x| >= |y| into out (nx limbs).
std::int64_t SubtractLimbs(Mag x, Mag y, std::int16_t* out) {
  int borrow = 0;
  for (std::int64_t i = 0; i < x.n; ++i) {
    int s = x.a[i] - (i < y.n ? y.a[i] : 0) - borrow;
    borrow = s < 0;
    out[i] = static_cast<std::int16_t>(borrow ? s + kBase : s);
  }
  return x.n;
}

// Signed sum a + (flip ? -b : b).
MsgCode AddSigned(TBigInt& r, const TBigInt& a, const TBigInt& b, bool flip) {
  if (!Valid(a) || !Valid(b)) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  const bool na = a.negative, nb = b.negative != flip;
  const Mag x = MagOf(a), y = MagOf(b);
  Limbs buf(std::max(x.n, y.n) + 1);
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  if (na == nb) return Take(r, buf, AddLimbs(x, y, buf.p), na);
  if (CompareMag(x, y) >= 0) return Take(r, buf, SubtractLimbs(x, y, buf.p), na);
  return Take(r, buf, SubtractLimbs(y, x, buf.p), nb);
}

// The limbs needed for x·m with m <= 10^14 (the product's words, whole).
std::int64_t SmallProductLimbs(Mag x) {
  return 2 * ((x.n + 1) / 2 + 2);
}

// x·m into out for 0 <= m <= 10^14 (SmallProductLimbs(x) limbs); returns
// the count. Word by word (two limbs, base 10^8): each column is
// w[k]·low + w[k-1]·high with m = high·10^8 + low, below 2·10^16, and is
// split twice without waiting for the column before, so only a carry of 0
// or 1 runs along (a carry of the full product would put a division's
// latency on every limb).
std::int64_t MultiplyLimbsBySmall(Mag x, std::int64_t m, std::int16_t* out) {
  constexpr std::uint64_t kB = 100000000;
  const std::uint64_t low = static_cast<std::uint64_t>(m) % kB,
                      high = static_cast<std::uint64_t>(m) / kB;
  const std::int64_t nw = (x.n + 1) / 2;
  std::uint64_t prev = 0, carry1 = 0, carry2 = 0, carry = 0;
  for (std::int64_t k = 0; k < nw + 2; ++k) {
    std::uint64_t w = 0;
    if (k < nw) {
      w = static_cast<std::uint64_t>(x.a[2 * k]);
      if (2 * k + 1 < x.n) w += static_cast<std::uint64_t>(x.a[2 * k + 1]) * kBase;
    }
    const std::uint64_t a = w * low + prev * high;
    prev = w;
    const std::uint64_t h = a / kB;
    const std::uint64_t t = (a - h * kB) + carry1;
    carry1 = h;
    const std::uint64_t h2 = t / kB;
    std::uint64_t u = (t - h2 * kB) + carry2 + carry;
    carry2 = h2;
    carry = u >= kB;
    if (carry) u -= kB;
    out[2 * k] = static_cast<std::int16_t>(u % kBase);
    out[2 * k + 1] = static_cast<std::int16_t>(u / kBase);
  }
  return 2 * (nw + 2);
}

// x / m for 1 <= m <= 10^14 into out (nx limbs); the remainder is returned.
std::uint64_t DivideLimbsBySmall(Mag x, std::uint64_t m, std::int16_t* out) {
  std::uint64_t rem = 0;
  for (std::int64_t i = x.n - 1; i >= 0; --i) {
    const std::uint64_t v = rem * kBase + static_cast<std::uint64_t>(x.a[i]);
    out[i] = static_cast<std::int16_t>(v / m);
    rem = v % m;
  }
  return rem;
}

std::int64_t WordCount(std::int64_t limbs) {
  return (limbs + 1) / 2;
}

void ToWords(Mag x, std::uint32_t* w) {
  for (std::int64_t i = 0; i + 1 < x.n; i += 2)
    w[i / 2] = static_cast<std::uint32_t>(x.a[i]) + static_cast<std::uint32_t>(x.a[i + 1]) * kBase;
  if (x.n & 1) w[x.n / 2] = static_cast<std::uint32_t>(x.a[x.n - 1]);
}

// 2·nw limbs. Both limbs of a word (each below 2^15) are formed in one
// 32-bit value and stored at once, the low limb first.
void FromWords(const std::uint32_t* w, std::int64_t nw, std::int16_t* out) {
  if constexpr (std::endian::native == std::endian::little) {
    for (std::int64_t k = 0; k < nw; ++k) {
      const std::uint32_t high = w[k] / kBase, low = w[k] - high * kBase;
      const std::uint32_t pair = low | high << 16;
      std::memcpy(out + 2 * k, &pair, sizeof pair);
    }
  } else {
    for (std::int64_t k = 0; k < nw; ++k) {
      out[2 * k] = static_cast<std::int16_t>(w[k] % kBase);
      out[2 * k + 1] = static_cast<std::int16_t>(w[k] / kBase);
    }
  }
}

// Moves the carries of column sums on, leaving every column below 10^8, into
// out (which may be the columns). The caller gives enough columns for the
// last carry to be zero. A carry waits for a division by 10^8, so four
// quarters of the columns are carried side by side, and each quarter's
// last carry then runs into the next one (a word or two as a rule).
template <typename Out>
void NormaliseColumns(const std::uint64_t* acc, std::int64_t n, Out* out) {
  const std::int64_t q = n >= 16 ? n / 4 : 0;
  std::uint64_t c[4] = {0, 0, 0, 0};
  if (q == 0 && n >= 6) {
    // Halves, for the short products of a factor tree.
    const std::int64_t h = n / 2;
    for (std::int64_t k = 0; k < h; ++k) {
      const std::uint64_t v0 = acc[k] + c[0], v1 = acc[k + h] + c[1];
      c[0] = v0 / kWordBase;
      c[1] = v1 / kWordBase;
      out[k] = static_cast<Out>(v0 - c[0] * kWordBase);
      out[k + h] = static_cast<Out>(v1 - c[1] * kWordBase);
    }
    for (std::int64_t k = 2 * h; k < n; ++k) {
      const std::uint64_t v = acc[k] + c[1];
      c[1] = v / kWordBase;
      out[k] = static_cast<Out>(v - c[1] * kWordBase);
    }
    for (std::int64_t k = h; c[0] != 0 && k < n; ++k) {
      const std::uint64_t v = out[k] + c[0];
      c[0] = v / kWordBase;
      out[k] = static_cast<Out>(v - c[0] * kWordBase);
    }
    return;
  }
  for (std::int64_t k = 0; k < q; ++k) {
    const std::uint64_t v0 = acc[k] + c[0], v1 = acc[k + q] + c[1], v2 = acc[k + 2 * q] + c[2],
                        v3 = acc[k + 3 * q] + c[3];
    c[0] = v0 / kWordBase;
    c[1] = v1 / kWordBase;
    c[2] = v2 / kWordBase;
    c[3] = v3 / kWordBase;
    out[k] = static_cast<Out>(v0 - c[0] * kWordBase);
    out[k + q] = static_cast<Out>(v1 - c[1] * kWordBase);
    out[k + 2 * q] = static_cast<Out>(v2 - c[2] * kWordBase);
    out[k + 3 * q] = static_cast<Out>(v3 - c[3] * kWordBase);
  }
  for (std::int64_t k = 4 * q; k < n; ++k) {
    const std::uint64_t v = acc[k] + c[3];
    c[3] = v / kWordBase;
    out[k] = static_cast<Out>(v - c[3] * kWordBase);
  }
  for (int s = 0; s < 3; ++s)
    for (std::int64_t k = (s + 1) * q; c[s] != 0 && k < n; ++k) {
      const std::uint64_t v = out[k] + c[s];
      c[s] = v / kWordBase;
      out[k] = static_cast<Out>(v - c[s] * kWordBase);
    }
}

// The scratch MulWords needs for nx·ny: acc (64-bit columns) and yz (y
// widened to 64 bits between zeros).
std::int64_t MulAccSize(std::int64_t nx, std::int64_t ny) {
  return nx + ny + 8;
}
std::int64_t MulWideSize(std::int64_t ny) {
  return ny + 12;
}

// row[j] += x0·ys[j] + x1·ys[j-1] + x2·ys[j-2] + x3·ys[j-3] for j = 0 ..
// count - 1 (and up to three more, past which ys and row are padded): four
// rows of a product at a time, so each column sum is loaded and stored once
// for four word products. ys holds words below 2^32 in 64-bit lanes.
using RowKernel = void (*)(std::uint64_t* row, const std::uint64_t* ys, std::int64_t count,
                           const std::uint64_t* x);

void RowsPlain(std::uint64_t* row, const std::uint64_t* ys, std::int64_t count,
               const std::uint64_t* x) {
#if defined(__SSE2__)
  const __m128i v0 = _mm_set1_epi64x(static_cast<long long>(x[0]));
  const __m128i v1 = _mm_set1_epi64x(static_cast<long long>(x[1]));
  const __m128i v2 = _mm_set1_epi64x(static_cast<long long>(x[2]));
  const __m128i v3 = _mm_set1_epi64x(static_cast<long long>(x[3]));
  auto load = [](const std::uint64_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  for (std::int64_t j = 0; j < count; j += 2) {
    __m128i t = load(row + j);
    t = _mm_add_epi64(t, _mm_mul_epu32(v0, load(ys + j)));
    t = _mm_add_epi64(t, _mm_mul_epu32(v1, load(ys + j - 1)));
    t = _mm_add_epi64(t, _mm_mul_epu32(v2, load(ys + j - 2)));
    t = _mm_add_epi64(t, _mm_mul_epu32(v3, load(ys + j - 3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), t);
  }
#else
  for (std::int64_t j = 0; j < count; ++j)
    row[j] += x[0] * ys[j] + x[1] * ys[j - 1] + x[2] * ys[j - 2] + x[3] * ys[j - 3];
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same with four columns to a register, on processors that have them.
[[gnu::target("avx2")]] void RowsWide(std::uint64_t* row, const std::uint64_t* ys,
                                      std::int64_t count, const std::uint64_t* x) {
  const __m256i v0 = _mm256_set1_epi64x(static_cast<long long>(x[0]));
  const __m256i v1 = _mm256_set1_epi64x(static_cast<long long>(x[1]));
  const __m256i v2 = _mm256_set1_epi64x(static_cast<long long>(x[2]));
  const __m256i v3 = _mm256_set1_epi64x(static_cast<long long>(x[3]));
  for (std::int64_t j = 0; j < count; j += 4) {
    const __m256i* const y = reinterpret_cast<const __m256i*>(ys + j);
    __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + j));
    t = _mm256_add_epi64(t, _mm256_mul_epu32(v0, _mm256_loadu_si256(y)));
    t = _mm256_add_epi64(
        t, _mm256_mul_epu32(v1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + j - 1))));
    t = _mm256_add_epi64(
        t, _mm256_mul_epu32(v2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + j - 2))));
    t = _mm256_add_epi64(
        t, _mm256_mul_epu32(v3, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + j - 3))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + j), t);
  }
}

RowKernel PickRows() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? RowsWide : RowsPlain;
}
#else
RowKernel PickRows() {
  return RowsPlain;
}
#endif

// Chosen on first use (not at start-up, where another file's start-up code
// could come first).
RowKernel Rows() {
  static const RowKernel kernel = PickRows();
  return gPlainKernels ? RowsPlain : kernel;
}

// x·y (nx, ny >= 1) into out, nx + ny words.
void MulWords(const std::uint32_t* x, std::int64_t nx, const std::uint32_t* y, std::int64_t ny,
              std::uint32_t* out, std::uint64_t* acc, std::uint64_t* yz) {
  const std::int64_t columns = nx + ny;
  if (nx == 1) {
    // A pass by one word (a power's odd step): no sums to clear.
    const std::uint64_t x0 = x[0];
    for (std::int64_t j = 0; j < ny; ++j) acc[j] = x0 * y[j];
    acc[ny] = 0;
    NormaliseColumns(acc, columns, out);
    return;
  }
  if (nx <= 4) {
    // A few rows: the column sums stay below 2^56, no vectors needed. Each
    // column is summed in a register from the last four words of y, so no
    // sum waits on the store of the row before.
    const std::uint64_t x0 = x[0], x1 = x[1], x2 = nx > 2 ? x[2] : 0, x3 = nx > 3 ? x[3] : 0;
    std::uint64_t y1 = 0, y2 = 0, y3 = 0;
    for (std::int64_t j = 0; j < columns; ++j) {
      const std::uint64_t y0 = j < ny ? y[j] : 0;
      acc[j] = x0 * y0 + x1 * y1 + x2 * y2 + x3 * y3;
      y3 = y2;
      y2 = y1;
      y1 = y0;
    }
    NormaliseColumns(acc, columns, out);
    return;
  }
  std::memset(acc, 0, sizeof(std::uint64_t) * MulAccSize(nx, ny));
  // Zeros before y and after it; y between.
  std::memset(yz, 0, sizeof(std::uint64_t) * 4);
  std::memset(yz + 4 + ny, 0, sizeof(std::uint64_t) * (MulWideSize(ny) - 4 - ny));
  for (std::int64_t j = 0; j < ny; ++j) yz[4 + j] = y[j];
  const RowKernel rowsOf = Rows();
  for (std::int64_t i = 0; i < nx; i += 4) {
    const std::uint64_t xs[4] = {x[i], i + 1 < nx ? x[i + 1] : 0, i + 2 < nx ? x[i + 2] : 0,
                                 i + 3 < nx ? x[i + 3] : 0};
    rowsOf(acc + i, yz + 4, ny + 3, xs);
    if ((i & 1023) == 1020) NormaliseColumns(acc, columns, acc);
  }
  NormaliseColumns(acc, columns, out);
}

// x² (n >= 1 words) into out, 2n words: each product of two different
// words once, counted twice by doubling its row's word, and the squares
// added. Up to 1024 words the column sums (at most n products below 10^16,
// doubled) fit in 64 bits; beyond, the plain product.
void SqrWords(const std::uint32_t* x, std::int64_t n, std::uint32_t* out, std::uint64_t* acc,
              std::uint64_t* yz) {
  if (n <= 4 || n > 1024) {
    MulWords(x, n, x, n, out, acc, yz);
    return;
  }
  const std::int64_t columns = 2 * n;
  std::memset(acc, 0, sizeof(std::uint64_t) * MulAccSize(n, n));
  std::memset(yz, 0, sizeof(std::uint64_t) * MulWideSize(n));
  for (std::int64_t j = 0; j < n; ++j) yz[4 + j] = x[j];
  const RowKernel rowsOf = Rows();
  for (std::int64_t i = 0; i < n; i += 4) {
    const std::int64_t rows = std::min<std::int64_t>(4, n - i);
    // The rows' words doubled (below 2·10^8, still one lane's 32 bits):
    // each pair's product counts twice, with no pass over the columns.
    std::uint64_t xs[4] = {0, 0, 0, 0};
    for (std::int64_t r = 0; r < rows; ++r) {
      xs[r] = 2 * static_cast<std::uint64_t>(x[i + r]);
      yz[4 + i + r] = 0;  // the rows' own words: their pairs are taken below
    }
    // Rows i..i+3 against the words from i + 4 on (the words before are
    // zero by now), into the columns from 2i + 4.
    rowsOf(acc + 2 * i + 4, yz + 4 + i + 4, n - i - 4 + 3, xs);
    for (std::int64_t r = 0; r < rows; ++r) {
      const std::uint64_t xr = x[i + r];
      acc[2 * (i + r)] += xr * xr;
      for (std::int64_t t = r + 1; t < rows; ++t) acc[2 * i + r + t] += xs[r] * x[i + t];
    }
  }
  NormaliseColumns(acc, columns, out);
}

// Words without their leading zero words (at least one is kept).
std::int64_t TrimWords(const std::uint32_t* w, std::int64_t n) {
  while (n > 1 && w[n - 1] == 0) --n;
  return n;
}

// Floor division by 10^8 of a signed value below 4·10^18 in magnitude: an
// unsigned division of the value lifted by a multiple of 10^8 (a signed one
// would need a correction after it).
std::int64_t FloorWords(std::int64_t t) {
  constexpr std::uint64_t kLift = 40000000000;  // ·10^8 = 4·10^18
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t) + kLift * kWordBase) /
                                   kWordBase) -
         static_cast<std::int64_t>(kLift);
}

// w[0..n-1] -= q·v[0..n-1] for |q| < 2^32 and v below 2^32, with v padded
// by three zeros and w by three words (the vector loops may run past the
// end, adding 0).
using SubtractKernel = void (*)(std::int64_t* w, const std::uint64_t* v, std::int64_t n,
                                std::int64_t q);

void SubtractPlain(std::int64_t* w, const std::uint64_t* v, std::int64_t n, std::int64_t q) {
  const bool negative = q < 0;
  const std::uint64_t m = static_cast<std::uint64_t>(negative ? -q : q);
#if defined(__SSE2__)
  const __m128i mv = _mm_set1_epi64x(static_cast<long long>(m));
  auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
  // From the top down: the next quotient word waits on the top words
  // only, and its reckoning then overlaps the rest of this pass.
  if (negative) {
    for (std::int64_t i = (n - 1) / 2 * 2; i >= 0; i -= 2)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i),
                       _mm_add_epi64(load(w + i), _mm_mul_epu32(mv, load(v + i))));
  } else {
    for (std::int64_t i = (n - 1) / 2 * 2; i >= 0; i -= 2)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i),
                       _mm_sub_epi64(load(w + i), _mm_mul_epu32(mv, load(v + i))));
  }
#else
  for (std::int64_t i = n - 1; i >= 0; --i) {
    const std::int64_t p = static_cast<std::int64_t>(m * v[i]);
    w[i] = negative ? w[i] + p : w[i] - p;
  }
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] void SubtractWide(std::int64_t* w, const std::uint64_t* v, std::int64_t n,
                                          std::int64_t q) {
  const bool negative = q < 0;
  const __m256i mv = _mm256_set1_epi64x(negative ? -q : q);
  for (std::int64_t i = (n - 1) / 4 * 4; i >= 0; i -= 4) {
    __m256i* const at = reinterpret_cast<__m256i*>(w + i);
    const __m256i p =
        _mm256_mul_epu32(mv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)));
    const __m256i x = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, negative ? _mm256_add_epi64(x, p) : _mm256_sub_epi64(x, p));
  }
}

SubtractKernel PickSubtract() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? SubtractWide : SubtractPlain;
}
#else
SubtractKernel PickSubtract() {
  return SubtractPlain;
}
#endif

SubtractKernel SubtractMultiple() {
  static const SubtractKernel kernel = PickSubtract();
  return gPlainKernels ? SubtractPlain : kernel;
}

// Long division of u (nu words) by v (nv >= 3 words, top word not zero,
// nu >= nv) into q (nu - nv + 1 words) and rem (nv words). The running
// remainder is kept in signed 64-bit words whose carries are moved only
// where the next quotient word is read (its top four words) and now and
// then below: each quotient word comes from those words in double
// precision, within 10^-6 of the true ratio whatever the divisor's top
// word, so rounded it leaves a remainder within about half the divisor
// either side, which the next word takes in. Quotient words may thus be
// negative or above the base until the end. false when out of memory.
bool DivWords(const std::uint32_t* u, std::int64_t nu, const std::uint32_t* v, std::int64_t nv,
              std::uint32_t* q, std::uint32_t* rem) {
  constexpr std::int64_t kB = static_cast<std::int64_t>(kWordBase);
  const std::int64_t steps = nu - nv + 1;
  Buffer<std::int64_t> rb(nu + 4), qb(steps);
  Buffer<std::uint64_t> vb(nv + 3);  // v widened, with zeros after it
  if (!rb.p || !qb.p || !vb.p) return false;
  for (std::int64_t i = 0; i < nv; ++i) vb.p[i] = v[i];
  vb.p[nv] = vb.p[nv + 1] = vb.p[nv + 2] = 0;
  std::int64_t* const r = rb.p;
  for (std::int64_t i = 0; i < nu; ++i) r[i] = u[i];
  r[nu] = r[nu + 1] = r[nu + 2] = r[nu + 3] = 0;
  // Moves the carries of r[from..to-1] into r[to].
  auto carry = [r](std::int64_t from, std::int64_t to) {
    std::int64_t c = 0;
    for (std::int64_t i = from; i < to; ++i) {
      const std::int64_t t = r[i] + c;
      c = FloorWords(t);
      r[i] = t - c * kB;
    }
    r[to] += c;
  };
  // The divisor in units of its third word from the top, as its inverse.
  // Doubles suffice: every rounding below is relative, a few units of
  // 2^-53 of a quotient word below 2^28.
  const double base = static_cast<double>(kWordBase);
  const double inverse =
      1.0 / (static_cast<double>(static_cast<std::int64_t>(v[nv - 1]) * kB + v[nv - 2]) * base +
             v[nv - 3] + (nv >= 4 ? static_cast<double>(v[nv - 4]) / base : 0));
  // Between two full carries a word takes at most 128 products below
  // 2^53: far inside 63 bits.
  constexpr std::int64_t kStepsBetweenCarries = 128;
  const SubtractKernel subtract = SubtractMultiple();
  for (std::int64_t j = steps - 1, since = 0; j >= 0; --j) {
    const std::int64_t t = j + nv;  // the window r[j..t]
    // The last step's top word (within the base either side) is folded
    // into this step's, exactly.
    r[t] += r[t + 1] * kB;
    r[t + 1] = 0;
    if (++since == kStepsBetweenCarries) {
      since = 0;
      carry(j, t);
    } else {
      carry(std::max(j, t - 3), t);
    }
    // The window in units of r[t - 3]; its top (r[t], r[t - 1]) exact.
    // r[t - 4] still holds carries (below 10^10 in these units, a part in
    // 10^6 of the divisor at most), which the next step takes in.
    const double n =
        (static_cast<double>(r[t] * kB + r[t - 1]) * base + static_cast<double>(r[t - 2])) * base +
        static_cast<double>(r[t - 3]) + (t - 4 >= j ? static_cast<double>(r[t - 4]) / base : 0);
    // Rounded to the nearest whole (|e| < 2^28) by adding and taking away
    // 1.5·2^52, which leaves the conversion nothing to round.
    const double e = n * inverse;
    const std::int64_t qj = static_cast<std::int64_t>((e + 0x1.8p52) - 0x1.8p52);
    qb.p[j] = qj;
    subtract(r + j, vb.p, nv, qj);
  }
  // The remainder's words in 0..10^8 - 1 and its sign in r[nv]; below zero
  // it takes the divisor back and the quotient one less. |remainder| is
  // below the divisor, so one correction is all it can need; the bounds on
  // the loops only guard against a fault, and the second loop against a
  // remainder left at the divisor or above.
  carry(0, nv);
  for (int guard = 0; guard < 4 && r[nv] < 0; ++guard) {
    for (std::int64_t i = 0; i < nv; ++i) r[i] += v[i];
    --qb.p[0];
    carry(0, nv);
  }
  for (int guard = 0; guard < 4; ++guard) {
    std::int64_t i = nv - 1;
    while (i > 0 && r[i] == v[i]) --i;
    if (r[nv] == 0 && r[i] < v[i]) break;
    for (std::int64_t k = 0; k < nv; ++k) r[k] -= v[k];
    ++qb.p[0];
    carry(0, nv);
  }
  if (r[nv] != 0) return false;
  for (std::int64_t i = 0; i < nv; ++i) rem[i] = static_cast<std::uint32_t>(r[i]);
  std::int64_t c = 0;
  for (std::int64_t i = 0; i < steps; ++i) {
    const std::int64_t t = qb.p[i] + c;
    c = FloorWords(t);
    q[i] = static_cast<std::uint32_t>(t - c * kB);
  }
  return c == 0;
}

// Long division of normalised base-10^4 numbers (the divisor's top limb
// scaled to at least half the base, so each trial quotient limb is at most
// two too large). u: nu limbs, v: nv >= 2 limbs, nu >= nv. Quotient into q
// (nu - nv + 1 limbs), remainder into rem (nv limbs).
bool DivideLimbs(Mag u, Mag v, std::int16_t* q, std::int16_t* rem) {
  const std::int64_t n = v.n, m = u.n - v.n;
  const std::int64_t d = kBase / (v.a[n - 1] + 1);
  Buffer<std::int32_t> un(u.n + 1), vn(n);
  if (!un.p || !vn.p) return false;
  std::int64_t carry = 0;
  for (std::int64_t i = 0; i < u.n; ++i) {
    const std::int64_t t = u.a[i] * d + carry;
    un.p[i] = static_cast<std::int32_t>(t % kBase);
    carry = t / kBase;
  }
  un.p[u.n] = static_cast<std::int32_t>(carry);
  carry = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t t = v.a[i] * d + carry;
    vn.p[i] = static_cast<std::int32_t>(t % kBase);
    carry = t / kBase;
  }
  const std::int64_t vTop = vn.p[n - 1], vNext = vn.p[n - 2];
  for (std::int64_t j = m; j >= 0; --j) {
    const std::int64_t num = un.p[j + n] * kBase + un.p[j + n - 1];
    std::int64_t qhat = num / vTop, rhat = num % vTop;
    while (qhat >= kBase || qhat * vNext > kBase * rhat + un.p[j + n - 2]) {
      --qhat;
      rhat += vTop;
      if (rhat >= kBase) break;
    }
    std::uint32_t carry = 0, borrow = 0;
    std::int32_t* const part = un.p + j;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::uint32_t p =
          static_cast<std::uint32_t>(qhat) * static_cast<std::uint32_t>(vn.p[i]) + carry;
      carry = p / kBase;
      const std::int32_t sub = static_cast<std::int32_t>(p % kBase + borrow);
      const std::int32_t t = part[i] - sub;
      borrow = t < 0;
      part[i] = borrow ? t + static_cast<std::int32_t>(kBase) : t;
    }
    borrow += carry;
    std::int64_t t = static_cast<std::int64_t>(un.p[j + n]) - borrow;
    if (t < 0) {
      // The trial limb was one too large: add the divisor back once.
      --qhat;
      std::int64_t c = 0;
      for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t s = un.p[i + j] + vn.p[i] + c;
        c = s >= kBase;
        un.p[i + j] = static_cast<std::int32_t>(c ? s - kBase : s);
      }
      t += c;
    }
    un.p[j + n] = static_cast<std::int32_t>(t);
    q[j] = static_cast<std::int16_t>(qhat);
  }
  std::int64_t r = 0;
  for (std::int64_t i = n - 1; i >= 0; --i) {
    const std::int64_t v2 = r * kBase + un.p[i];
    rem[i] = static_cast<std::int16_t>(v2 / d);
    r = v2 % d;
  }
  return true;
}

}  // namespace bigint_detail
