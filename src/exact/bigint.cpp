#include "exact/bigint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/mathconst.h"

namespace {

constexpr std::int64_t kBase = kBigIntBase;
constexpr std::int64_t kSmallMax = 100000000000000;  // 10^14: a·m stays far inside 64 bits
// Powers of a base below 10^8 up to this many digits are built by passes
// of small factors, beyond it by squarings.
constexpr double kPowerPassDigits = 40;
int gFailAfter = -1;
bool gPlainKernels = false;  // tests: the loops every processor runs

template <typename T>
T* Allocate(std::int64_t count) {
  if (count <= 0 || count > 4 * static_cast<std::int64_t>(kMaxBigIntLimbs) + 16) return nullptr;
  if (gFailAfter == 0) return nullptr;
  if (gFailAfter > 0) --gFailAfter;
  return new (std::nothrow) T[count];
}

// An owned buffer of limbs or words: the working storage of one operation.
template <typename T>
struct Buffer {
  T* p = nullptr;
  std::int64_t n = 0;
  explicit Buffer(std::int64_t count) : p(Allocate<T>(count)), n(p ? count : 0) {}
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { delete[] p; }
  T* Release() {
    T* q = p;
    p = nullptr;
    return q;
  }
};

using Limbs = Buffer<std::int16_t>;

// A magnitude seen from the outside: limbs a[0..n-1], n >= 1.
struct Mag {
  const std::int16_t* a;
  std::int64_t n;
};

Mag MagOf(const TBigInt& x) {
  return {x.limbs, static_cast<std::int64_t>(x.top) + 1};
}

// The failure value: a single limb, allocated outside the test hook (it is
// what the caller destroys after a failure, so it must not fail in turn).
void SetSmall(TBigInt& r, int v) {
  delete[] r.limbs;
  r.limbs = new (std::nothrow) std::int16_t[1];
  r.top = 0;
  r.negative = 0;
  if (r.limbs) r.limbs[0] = static_cast<std::int16_t>(v);
}

// Moves the first n limbs of buf into r, trimming leading zero limbs.
MsgCode Take(TBigInt& r, Limbs& buf, std::int64_t n, bool negative) {
  while (n > 1 && buf.p[n - 1] == 0) --n;
  if (n > kMaxBigIntLimbs) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  delete[] r.limbs;
  r.limbs = buf.Release();
  r.top = static_cast<std::int32_t>(n - 1);
  r.negative = negative && !(n == 1 && r.limbs[0] == 0);
  return msg::Ok;
}

bool Valid(const TBigInt& x) {
  return x.limbs != nullptr;
}

int CompareMag(Mag x, Mag y) {
  if (x.n != y.n) return x.n < y.n ? -1 : 1;
  for (std::int64_t i = x.n - 1; i >= 0; --i)
    if (x.a[i] != y.a[i]) return x.a[i] < y.a[i] ? -1 : 1;
  return 0;
}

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

// The products and long divisions run on words of two limbs (base 10^8):
// a quarter of the limb products, and column sums that take 1024 word
// products (each below 10^16) in 64 bits before their carries must move.
constexpr std::uint64_t kWordBase = 100000000;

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

// Decimal digits of a limb value 1..9999.
int LimbDigits(int v) {
  return v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
}

// The leading digits of a magnitude as a real (its top limbs), scaled by
// 10^-4(n - used).
Real Leading(Mag x, int limbs) {
  Real v = 0;
  for (std::int64_t i = x.n - 1; i >= std::max<std::int64_t>(0, x.n - limbs); --i)
    v = v * kBase + x.a[i];
  return v;
}

// An upper estimate of the number of limbs of n!/(n-k)!.
Real FallingLimbs(std::int64_t n, std::int64_t k) {
  // k factors below 2^bits, then of at most n: bounds that settle the
  // usual sizes without a logarithm or the log-gamma function.
  const int bits = 64 - __builtin_clzll(static_cast<unsigned long long>(n) | 1);
  const Real quickest = static_cast<Real>(k) * bits * 0.0752575L + 2;  // log10(2)/4
  if (quickest <= kMaxBigIntLimbs) return quickest;
  const Real quick = static_cast<Real>(k) * std::log10(static_cast<double>(n)) / 4 + 2;
  if (quick <= kMaxBigIntLimbs) return quick;
  return (std::lgamma(static_cast<Real>(n) + 1) - std::lgamma(static_cast<Real>(n - k) + 1)) /
             (4 * std::log(10.0L)) +
         2;
}

MsgCode TreeProduct(TBigInt& r, const std::uint64_t* leaves, std::int64_t m,
                    std::int64_t zeroLimbs = 0);

// Gathers factors into leaves below 10^16 (each factor below 10^16).
struct LeafGatherer {
  static constexpr std::uint64_t kLeafMax = 10000000000000000;  // 10^16: two words
  std::uint64_t* leaves;
  std::int64_t m = 0;
  std::uint64_t group = 1;
  void Add(std::uint64_t f) {
    if (static_cast<unsigned __int128>(group) * f >= kLeafMax) {
      leaves[m++] = group;
      group = 1;
    }
    group *= f;
  }
  std::int64_t Finish() {
    leaves[m++] = group;
    return m;
  }
};

// The product of the factors lo..hi (1 <= lo, hi <= 10^14; 1 when the range
// is empty) as a product tree of leaves below 10^16.
//
// Its factors of 10 are taken out first, four at a time, and come back as
// whole zero limbs (200! ends in 49 zeros, an eighth of its digits, which
// no product then carries). The multiples of 5 in lo..hi are 5·(the range
// lo/5..hi/5), so each range gives its other factors and passes its fifth
// on, each 5 counted; as many 2s go from the even factors of the first
// range, which has more of them than the ranges have 5s once it is long.
MsgCode RangeProduct(TBigInt& r, std::int64_t lo, std::int64_t hi) {
  const std::int64_t count = hi >= lo ? hi - lo + 1 : 0;
  // Short ranges (up to 401! and beyond) keep their leaves on the stack.
  // Every factor, 5 and 2 given back makes at most one leaf.
  constexpr std::int64_t kLocalLeaves = 1024;
  std::uint64_t local[kLocalLeaves];
  const std::int64_t need = 2 * std::max<std::int64_t>(count, 1) + 8;
  Buffer<std::uint64_t> heap(need <= kLocalLeaves ? 0 : need);
  if (need > kLocalLeaves && !heap.p) return msg::LowMemory;
  std::uint64_t* const leafStore = need <= kLocalLeaves ? local : heap.p;
  // Four running groups side by side (a product waits for the one
  // before), each closed once it may not take the largest factor.
  const std::uint64_t limit =
      LeafGatherer::kLeafMax / static_cast<std::uint64_t>(std::max<std::int64_t>(hi, 5));
  std::uint64_t g0 = 1, g1 = 1, g2 = 1, g3 = 1;
  std::int64_t m = 0;
  auto add = [&](std::uint64_t& g, std::uint64_t f) {
    if (g >= limit) {
      leafStore[m++] = g;
      g = 1;
    }
    g *= f;
  };
  // The 5s of every range after the first, and the first range's even
  // factors that are not multiples of 5 (floor division: lo >= 1).
  std::int64_t fives = 0;
  for (std::int64_t a = (lo + 4) / 5, b = hi / 5; a <= b; a = (a + 4) / 5, b /= 5)
    fives += b - a + 1;
  const std::int64_t evens = (hi / 2 - (lo - 1) / 2) - (hi / 10 - (lo - 1) / 10);
  const std::int64_t tens = std::min(fives, evens) / 4 * 4;
  // Every even factor of the first range not a multiple of 5 is halved
  // (no count runs along, which would chain the four groups), and the 2s
  // beyond the tens come back below.
  // The factors of a..b that are not multiples of 5, each through `take`:
  // up to a multiple of 5, then blocks 5k+1 .. 5k+4 (one to each group),
  // then the rest.
  auto addRange = [&](std::int64_t a, std::int64_t b, auto take) {
    std::int64_t f = a;
    for (; f <= b && f % 5 != 0; ++f) add(g0, take(static_cast<std::uint64_t>(f)));
    for (; f + 4 <= b; f += 5) {
      const std::uint64_t uf = static_cast<std::uint64_t>(f);
      add(g0, take(uf + 1));
      add(g1, take(uf + 2));
      add(g2, take(uf + 3));
      add(g3, take(uf + 4));
    }
    for (++f; f <= b; ++f) add(g1, take(static_cast<std::uint64_t>(f)));
  };
  addRange(lo, hi, [](std::uint64_t f) { return f >> (~f & 1); });
  // The later ranges: a fifth as long, and shorter each time.
  for (std::int64_t a = (lo + 4) / 5, b = hi / 5; a <= b; a = (a + 4) / 5, b /= 5)
    addRange(a, b, [](std::uint64_t f) { return f; });
  // What was taken out and does not come back as zeros, in powers no larger
  // than the largest factor the groups allow for.
  const std::uint64_t largest = static_cast<std::uint64_t>(std::max<std::int64_t>(hi, 5));
  auto giveBack = [&](std::uint64_t p, std::int64_t times) {
    std::uint64_t chunk = 1;
    for (; times > 0; --times) {
      if (chunk * p > largest) {
        add(g3, chunk);
        chunk = 1;
      }
      chunk *= p;
    }
    if (chunk > 1) add(g3, chunk);
  };
  giveBack(2, evens - tens);
  giveBack(5, fives - tens);
  for (const std::uint64_t g : {g0, g1, g2, g3})
    if (g > 1 || m == 0) leafStore[m++] = g;
  return TreeProduct(r, leafStore, m, tens / 4);
}

// C(n, k) for 0 <= k <= n/2, n <= kPrimeBinomialMax, from its prime
// factors: p appears (n div p^i) - (k div p^i) - ((n-k) div p^i) times
// summed over i (Legendre), so no division of long numbers is needed and
// the product is of the result's size only.
constexpr std::int64_t kPrimeBinomialMax = 1 << 20;
MsgCode PrimeBinomial(TBigInt& r, std::int64_t n, std::int64_t k) {
  // Odd numbers 3, 5, ... n marked composite by a sieve.
  const std::int64_t odd = (n - 1) / 2;  // entries for 3 .. n
  Buffer<std::uint8_t> composite(std::max<std::int64_t>(odd, 1));
  Buffer<std::uint64_t> leaves(std::max<std::int64_t>(odd + 1, 1));
  if (!composite.p || !leaves.p) return msg::LowMemory;
  std::memset(composite.p, 0, static_cast<std::size_t>(std::max<std::int64_t>(odd, 1)));
  for (std::int64_t p = 3; p * p <= n; p += 2)
    if (!composite.p[(p - 3) / 2])
      for (std::int64_t q = p * p; q <= n; q += 2 * p) composite.p[(q - 3) / 2] = 1;
  const std::uint64_t un = static_cast<std::uint64_t>(n), uk = static_cast<std::uint64_t>(k),
                      ul = static_cast<std::uint64_t>(n - k);
  LeafGatherer g{leaves.p};
  auto exponent = [&](std::uint64_t p) {
    int e = 0;
    for (std::uint64_t q = p;; q *= p) {
      e += static_cast<int>(un / q - uk / q - ul / q);
      if (q > un / p) break;
    }
    return e;
  };
  if (n >= 2)
    for (int e = exponent(2); e > 0; --e) g.Add(2);
  for (std::int64_t p = 3; p <= n; p += 2) {
    if (composite.p[(p - 3) / 2]) continue;
    const std::uint64_t up = static_cast<std::uint64_t>(p);
    // Above n - k a prime divides the numerator once and the denominator
    // never; between n/2 and n - k it divides both once.
    if (p > n - k) {
      g.Add(up);
    } else if (2 * p > n) {
      continue;
    } else {
      for (int e = exponent(up); e > 0; --e) g.Add(up);
    }
  }
  return TreeProduct(r, leaves.p, g.Finish());
}

// The product of m >= 1 leaves below 10^16 (two words each at most) into r:
// neighbours multiplied level by level, so the long products are few and
// even. Every level lives in one of two word buffers. zeroLimbs zero limbs
// go below the product (factors of 10 taken out before).
MsgCode TreeProduct(TBigInt& r, const std::uint64_t* leaves, std::int64_t m,
                    std::int64_t zeroLimbs) {
  // A product has no more words than its factors.
  // One buffer for the levels' words (the pairs of the first level may
  // write two words past 2m), their offsets and the products' scratch.
  const std::int64_t scratchSize = MulAccSize(m, m) + MulWideSize(2 * m);
  // A short product (200! takes about 230 entries) keeps it on the stack.
  const std::int64_t size = scratchSize + 2 * m + 2 + (4 * m + 4 + 1) / 2;
  constexpr std::int64_t kLocalSize = 1024;
  std::uint64_t local[kLocalSize];
  Buffer<std::uint64_t> heap(size <= kLocalSize ? 0 : size);
  if (size > kLocalSize && !heap.p) return msg::LowMemory;
  std::uint64_t* const scratch = size <= kLocalSize ? local : heap.p;
  std::int64_t* off = reinterpret_cast<std::int64_t*>(scratch + scratchSize);
  std::int64_t* nextOff = off + m + 1;
  std::uint32_t* w = reinterpret_cast<std::uint32_t*>(nextOff + m + 1);
  std::uint32_t* next = w + 2 * m + 2;
  // The first level straight from the leaves: a pair a1·B + a0 and
  // b1·B + b0 gives three column sums below 2·10^16, carried at once.
  off[0] = 0;
  std::int64_t filled = 0, pairs = 0;
  for (std::int64_t i = 0; i < m; i += 2, ++pairs) {
    const std::uint64_t a0 = leaves[i] % kWordBase, a1 = leaves[i] / kWordBase;
    const std::uint64_t b = i + 1 < m ? leaves[i + 1] : 1;
    const std::uint64_t b0 = b % kWordBase, b1 = b / kWordBase;
    std::uint64_t c = a0 * b0;
    // Written in place (the words past the trimmed length are free room;
    // a copy from a small array would wait on its stores).
    std::uint32_t* const out = w + filled;
    out[0] = static_cast<std::uint32_t>(c % kWordBase);
    c = c / kWordBase + a0 * b1 + a1 * b0;
    out[1] = static_cast<std::uint32_t>(c % kWordBase);
    c = c / kWordBase + a1 * b1;
    out[2] = static_cast<std::uint32_t>(c % kWordBase);
    out[3] = static_cast<std::uint32_t>(c / kWordBase);
    filled += TrimWords(out, 4);
    off[pairs + 1] = filled;
  }
  m = pairs;
  while (m > 1) {
    std::int64_t at = 0, k = 0;
    nextOff[0] = 0;
    for (std::int64_t i = 0; i < m; i += 2, ++k) {
      const std::uint32_t* x = w + off[i];
      const std::int64_t nx = off[i + 1] - off[i];
      if (i + 1 < m) {
        const std::uint32_t* y = w + off[i + 1];
        const std::int64_t ny = off[i + 2] - off[i + 1];
        // The shorter gives the rows.
        if (nx <= ny)
          MulWords(x, nx, y, ny, next + at, scratch, scratch + MulAccSize(nx, ny));
        else
          MulWords(y, ny, x, nx, next + at, scratch, scratch + MulAccSize(ny, nx));
        at += TrimWords(next + at, nx + ny);
      } else {
        std::memcpy(next + at, x, sizeof(std::uint32_t) * nx);
        at += nx;
      }
      nextOff[k + 1] = at;
    }
    std::swap(w, next);
    std::swap(off, nextOff);
    m = k;
  }
  const std::int64_t n = off[1];
  Limbs buf(zeroLimbs + 2 * n);
  if (!buf.p) return msg::LowMemory;
  std::fill_n(buf.p, zeroLimbs, 0);
  FromWords(w, n, buf.p + zeroLimbs);
  return Take(r, buf, zeroLimbs + 2 * n, false);
}

}  // namespace

TBigInt::TBigInt(TBigInt&& other) noexcept
    : limbs(other.limbs), top(other.top), negative(other.negative) {
  other.limbs = nullptr;
  other.top = 0;
  other.negative = 0;
}

TBigInt& TBigInt::operator=(TBigInt&& other) noexcept {
  if (this != &other) {
    delete[] limbs;
    limbs = other.limbs;
    top = other.top;
    negative = other.negative;
    other.limbs = nullptr;
    other.top = 0;
    other.negative = 0;
  }
  return *this;
}

TBigInt::~TBigInt() {
  delete[] limbs;
}

MsgCode Construct(TBigInt& x, int v) {
  std::int64_t m = v;
  const bool negative = m < 0;
  if (negative) m = -m;
  const std::int64_t n = m < kBase ? 1 : m < kBase * kBase ? 2 : 3;
  Limbs buf(n);
  if (!buf.p) {
    SetSmall(x, 1);
    return msg::LowMemory;
  }
  for (std::int64_t i = 0; i < n; ++i, m /= kBase) buf.p[i] = static_cast<std::int16_t>(m % kBase);
  return Take(x, buf, n, negative);
}

void Destroy(TBigInt& x) {
  delete[] x.limbs;
  x.limbs = nullptr;
  x.top = 0;
  x.negative = 0;
}

MsgCode Copy(TBigInt& r, const TBigInt& a) {
  if (&r == &a) return msg::Ok;
  if (!Valid(a)) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  Limbs buf(static_cast<std::int64_t>(a.top) + 1);
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  std::memcpy(buf.p, a.limbs, sizeof(std::int16_t) * (a.top + 1));
  return Take(r, buf, a.top + 1, a.negative);
}

bool IsZero(const TBigInt& a) {
  return Valid(a) && a.top == 0 && a.limbs[0] == 0;
}

bool IsOne(const TBigInt& a) {
  return Valid(a) && a.top == 0 && a.limbs[0] == 1;
}

int CompareMagnitudes(const TBigInt& a, const TBigInt& b) {
  return -CompareMag(MagOf(a), MagOf(b));
}

MsgCode Add(TBigInt& r, const TBigInt& a, const TBigInt& b) {
  return AddSigned(r, a, b, false);
}

MsgCode Subtract(TBigInt& r, const TBigInt& a, const TBigInt& b) {
  return AddSigned(r, a, b, true);
}

MsgCode Increment(TBigInt& a) {
  TBigInt one;
  if (const MsgCode c = Construct(one, 1)) return c;
  return Add(a, a, one);
}

MsgCode Decrement(TBigInt& a) {
  TBigInt one;
  if (const MsgCode c = Construct(one, 1)) return c;
  return Subtract(a, a, one);
}

MsgCode Multiply(TBigInt& r, const TBigInt& a, const TBigInt& b) {
  if (!Valid(a) || !Valid(b)) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  if (IsZero(a) || IsZero(b)) {
    SetSmall(r, 0);
    return r.limbs ? msg::Ok : msg::LowMemory;
  }
  const Mag x = MagOf(a), y = MagOf(b);
  if (x.n + y.n - 1 > kMaxBigIntLimbs) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  const bool negative = a.negative != b.negative;
  if (x.n == 1 || y.n == 1) {
    Limbs buf(SmallProductLimbs(x.n == 1 ? y : x));
    if (!buf.p) {
      SetSmall(r, 1);
      return msg::LowMemory;
    }
    const std::int64_t n =
        x.n == 1 ? MultiplyLimbsBySmall(y, x.a[0], buf.p) : MultiplyLimbsBySmall(x, y.a[0], buf.p);
    return Take(r, buf, n, negative);
  }
  // The shorter operand gives the rows.
  const Mag s = x.n <= y.n ? x : y, l = x.n <= y.n ? y : x;
  const std::int64_t ns = WordCount(s.n), nl = WordCount(l.n);
  Buffer<std::uint32_t> words(2 * (ns + nl));
  Buffer<std::uint64_t> scratch(MulAccSize(ns, nl) + MulWideSize(nl));
  Limbs buf(2 * (ns + nl));
  if (!words.p || !scratch.p || !buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  std::uint32_t* const ws = words.p;
  std::uint32_t* const wl = ws + ns;
  std::uint32_t* const wp = wl + nl;
  ToWords(s, ws);
  ToWords(l, wl);
  MulWords(ws, ns, wl, nl, wp, scratch.p, scratch.p + MulAccSize(ns, nl));
  FromWords(wp, ns + nl, buf.p);
  return Take(r, buf, 2 * (ns + nl), negative);
}

MsgCode MultiplySmall(TBigInt& r, const TBigInt& a, std::int64_t m) {
  if (!Valid(a) || m < 0 || m > kSmallMax) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  const Mag x = MagOf(a);
  Limbs buf(SmallProductLimbs(x));
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  return Take(r, buf, MultiplyLimbsBySmall(x, m, buf.p), a.negative);
}

MsgCode MultiplyAddSmall(TBigInt& r, const TBigInt& a, std::int64_t m, const TBigInt& b,
                         std::int64_t n) {
  constexpr std::int64_t kLimit = kSmallMax / 10;
  if (!Valid(a) || !Valid(b) || m < 0 || n < 0 || m > kLimit || n > kLimit ||
      (a.negative && !IsZero(b) && !b.negative) || (b.negative && !IsZero(a) && !a.negative)) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  const Mag x = MagOf(a), y = MagOf(b);
  const std::int64_t len = std::max(x.n, y.n);
  Limbs buf(len + 6);
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  std::uint64_t carry = 0;
  for (std::int64_t i = 0; i < len; ++i) {
    const std::uint64_t v = (i < x.n ? static_cast<std::uint64_t>(x.a[i]) * m : 0) +
                            (i < y.n ? static_cast<std::uint64_t>(y.a[i]) * n : 0) + carry;
    buf.p[i] = static_cast<std::int16_t>(v % kBase);
    carry = v / kBase;
  }
  std::int64_t count = len;
  while (carry) {
    buf.p[count++] = static_cast<std::int16_t>(carry % kBase);
    carry /= kBase;
  }
  return Take(r, buf, count, a.negative || b.negative);
}

MsgCode Power(TBigInt& r, const TBigInt& a, std::int64_t n) {
  if (!Valid(a) || n < 0) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  if (n == 0 || IsOne(a)) {
    SetSmall(r, 1);
    if (r.limbs) r.negative = a.negative && (n & 1);
    return r.limbs ? msg::Ok : msg::LowMemory;
  }
  if (IsZero(a)) {
    SetSmall(r, 0);
    return r.limbs ? msg::Ok : msg::LowMemory;
  }
  const bool negative = a.negative && (n & 1);
  // The result has floor(n·log10 |a|) + 1 digits: refuse what cannot fit
  // before spending any time on it, and make the buffers of the whole
  // powering once, a little above that size.
  const Mag am = MagOf(a);
  const std::int64_t used = std::min<std::int64_t>(am.n, 4);
  // In doubles (the long double logarithm costs more than a short
  // power): a relative error near 2^-52 moves the bound by far less than
  // the margins below.
  const double leadLog = std::log10(static_cast<double>(Leading(am, static_cast<int>(used))));
  const Real digits = (leadLog + 4.0 * (am.n - used)) * static_cast<Real>(n);
  if (digits > 4.0L * kMaxBigIntLimbs + 1e-3L) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  const std::int64_t cap = static_cast<std::int64_t>(digits / 8) + 4;
  const std::int64_t na = WordCount(am.n);
  // Powers of a few thousand digits (401^401 has 1,045) work on the stack.
  const std::int64_t wordCount = 3 * cap + na,
                     scratchCount = MulAccSize(cap, cap) + MulWideSize(cap);
  constexpr std::int64_t kLocalWords = 2048, kLocalScratch = 1024;
  const bool local = wordCount <= kLocalWords && scratchCount <= kLocalScratch;
  std::uint32_t localWords[kLocalWords];
  std::uint64_t localScratch[kLocalScratch];
  Buffer<std::uint32_t> heapWords(local ? 0 : wordCount);
  Buffer<std::uint64_t> heapScratch(local ? 0 : scratchCount);
  if (!local && (!heapWords.p || !heapScratch.p)) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  std::uint32_t* const words = local ? localWords : heapWords.p;
  std::uint64_t* const scratch = local ? localScratch : heapScratch.p;
  std::uint32_t* cur = words;
  std::uint32_t* next = cur + cap;
  std::uint32_t* const part = next + cap;  // r·a
  std::uint32_t* const aw = part + cap;
  ToWords(am, aw);
  // x·y into out, the shorter giving the rows; returns the trimmed length.
  auto product = [&](const std::uint32_t* x, std::int64_t nx, const std::uint32_t* y,
                     std::int64_t ny, std::uint32_t* out) {
    if (nx > ny) {
      std::swap(x, y);
      std::swap(nx, ny);
    }
    MulWords(x, nx, y, ny, out, scratch, scratch + MulAccSize(nx, ny));
    return TrimWords(out, nx + ny);
  };
  // Left to right over the bits of n: r = r² for a clear bit; for a set
  // one r²·a when a is one word, else r·(r·a) (the product by a at half
  // the final length). A base
  // below 10^8 starts with the leading part of n whose power is short,
  // made by products with powers of the base below 10^8 (a pass each is
  // cheaper there than squarings).
  int shift = 63 - __builtin_clzll(static_cast<unsigned long long>(n));
  std::int64_t len = 1;
  if (na == 1) {
    const std::uint64_t base = aw[0];
    const double perPower = leadLog;  // a one-word base is its own leading part
    while (shift > 0 && static_cast<double>(n >> (shift - 1)) * perPower < kPowerPassDigits)
      --shift;
    cur[0] = 1;
    std::uint64_t factor = 1;
    for (std::int64_t left = n >> shift; left > 0; --left) {
      if (factor * base >= kWordBase) {
        const std::uint32_t f = static_cast<std::uint32_t>(factor);
        len = product(&f, 1, cur, len, next);
        std::swap(cur, next);
        factor = 1;
      }
      factor *= base;
    }
    const std::uint32_t f = static_cast<std::uint32_t>(factor);
    len = product(&f, 1, cur, len, next);
    std::swap(cur, next);
  } else {
    std::memcpy(cur, aw, sizeof(std::uint32_t) * na);
    len = na;
  }
  for (--shift; shift >= 0; --shift) {
    if (((n >> shift) & 1) && na > 1) {
      const std::int64_t np = product(aw, na, cur, len, part);
      len = product(cur, len, part, np, next);
    } else if ((n >> shift) & 1) {
      // A one-word base: a square and a pass, cheaper than a full product.
      SqrWords(cur, len, part, scratch, scratch + MulAccSize(len, len));
      len = product(aw, 1, part, TrimWords(part, 2 * len), next);
    } else {
      SqrWords(cur, len, next, scratch, scratch + MulAccSize(len, len));
      len = TrimWords(next, 2 * len);
    }
    std::swap(cur, next);
  }
  Limbs buf(2 * len);
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  FromWords(cur, len, buf.p);
  const MsgCode c = Take(r, buf, 2 * len, negative);
  return c;
}

MsgCode Divide(const TBigInt& a, const TBigInt& b, TBigInt& q, TBigInt& m) {
  auto fail = [&](MsgCode c) {
    SetSmall(q, 1);
    SetSmall(m, 0);
    return c;
  };
  if (!Valid(a) || !Valid(b) || IsZero(b)) return fail(msg::PositiveValue);
  const bool qNegative = a.negative != b.negative, mNegative = a.negative;
  const Mag x = MagOf(a), y = MagOf(b);
  TBigInt quotient, remainder;
  const int cmp = CompareMag(x, y);
  if (cmp < 0) {
    if (const MsgCode c = Construct(quotient, 0)) return fail(c);
    if (const MsgCode c = Copy(remainder, a)) return fail(c);
  } else if (y.n <= 3) {
    // A divisor below 10^12: one pass, the remainder in 64 bits.
    std::uint64_t d = 0;
    for (std::int64_t i = y.n - 1; i >= 0; --i) d = d * kBase + static_cast<std::uint64_t>(y.a[i]);
    Limbs qb(x.n), rb(3);
    if (!qb.p || !rb.p) return fail(msg::LowMemory);
    std::uint64_t rem = DivideLimbsBySmall(x, d, qb.p);
    for (int i = 0; i < 3; ++i, rem /= kBase) rb.p[i] = static_cast<std::int16_t>(rem % kBase);
    Take(quotient, qb, x.n, qNegative);
    Take(remainder, rb, 3, mNegative);
  } else if (y.n == 4) {
    Limbs qb(x.n - y.n + 1), rb(y.n);
    if (!qb.p || !rb.p || !DivideLimbs(x, y, qb.p, rb.p)) return fail(msg::LowMemory);
    Take(quotient, qb, x.n - y.n + 1, qNegative);
    Take(remainder, rb, y.n, mNegative);
  } else {
    const std::int64_t nu = WordCount(x.n), nv = WordCount(y.n), steps = nu - nv + 1;
    Buffer<std::uint32_t> words(nu + nv + steps + nv);
    Limbs qb(2 * steps), rb(2 * nv);
    if (!words.p || !qb.p || !rb.p) return fail(msg::LowMemory);
    std::uint32_t* const wu = words.p;
    std::uint32_t* const wv = wu + nu;
    std::uint32_t* const wq = wv + nv;
    std::uint32_t* const wr = wq + steps;
    ToWords(x, wu);
    ToWords(y, wv);
    if (!DivWords(wu, nu, wv, nv, wq, wr)) return fail(msg::LowMemory);
    FromWords(wq, steps, qb.p);
    FromWords(wr, nv, rb.p);
    Take(quotient, qb, 2 * steps, qNegative);
    Take(remainder, rb, 2 * nv, mNegative);
  }
  q = std::move(quotient);
  m = std::move(remainder);
  return msg::Ok;
}

Real Ratio(const TBigInt& a, const TBigInt& b) {
  if (!Valid(a) || !Valid(b) || IsZero(b)) return std::numeric_limits<Real>::quiet_NaN();
  if (IsZero(a)) return 0;
  const bool negative = a.negative != b.negative;
  const std::int64_t diff = DecimalLength(a) - DecimalLength(b);
  if (diff < -2000) return negative ? -0.0L : 0.0L;
  if (diff > 2000) return negative ? -Exp42 : Exp42;
  // q = floor(|a|·10^s / |b|) with 18 or 19 digits, held exactly in 64 bits;
  // the remainder adds the fraction, so only the last scaling rounds.
  const std::int64_t s = 18 - diff;
  TBigInt num, den;
  auto scaled = [](TBigInt& r, const TBigInt& x, std::int64_t e) -> MsgCode {
    const Mag m = MagOf(x);
    const std::int64_t shift = e / 4;
    Limbs buf(shift + SmallProductLimbs(m));
    if (!buf.p) return msg::LowMemory;
    std::memset(buf.p, 0, sizeof(std::int16_t) * shift);
    static constexpr int kPow[] = {1, 10, 100, 1000};
    const std::int64_t n = MultiplyLimbsBySmall(m, kPow[e % 4], buf.p + shift);
    return Take(r, buf, n + shift, false);
  };
  MsgCode c = s >= 0 ? scaled(num, a, s) : scaled(den, b, -s);
  if (c == msg::Ok) c = s >= 0 ? Copy(den, b) : Copy(num, a);
  num.negative = den.negative = 0;
  TBigInt q, rem;
  if (c == msg::Ok) c = Divide(num, den, q, rem);
  if (c != msg::Ok) return std::numeric_limits<Real>::quiet_NaN();
  std::uint64_t whole = 0;
  for (std::int32_t i = q.top; i >= 0; --i) whole = whole * kBase + q.limbs[i];
  // The fraction rem/den from their leading limbs, aligned on den's length.
  const Mag mr = MagOf(rem), md = MagOf(den);
  const int used = 6;
  const std::int64_t low = std::max<std::int64_t>(0, md.n - used);
  Real rv = 0;
  for (std::int64_t i = md.n - 1; i >= low; --i) rv = rv * kBase + (i < mr.n ? mr.a[i] : 0);
  const Real frac = rv / Leading(md, used);
  Real v = static_cast<Real>(whole) + frac;
  const std::int64_t e = s >= 0 ? s : -s;
  Real p = 1;
  if (e <= 27) {
    for (std::int64_t i = 0; i < e; ++i) p *= 10;  // exact: 5^27 < 2^64
  } else {
    p = std::pow(10.0L, static_cast<Real>(e));
  }
  v = s >= 0 ? v / p : v * p;
  return negative ? -v : v;
}

MsgCode FallingProduct(TBigInt& r, std::int64_t n, std::int64_t k) {
  if (k < 1 || n < k || n > kSmallMax) {
    SetSmall(r, 1);
    return msg::OutOfBounds;
  }
  if (FallingLimbs(n, k) > kMaxBigIntLimbs + 2) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  TBigInt result;
  if (const MsgCode c = RangeProduct(result, n - k + 1, n)) {
    SetSmall(r, 1);
    return c;
  }
  r = std::move(result);
  return msg::Ok;
}

MsgCode BinomialCoefficient(TBigInt& r, std::int64_t n, std::int64_t k) {
  if (k < 0 || k > n || n > kSmallMax) {
    SetSmall(r, 1);
    return msg::OutOfBounds;
  }
  if (2 * k > n) k = n - k;
  if (FallingLimbs(n, k) > kMaxBigIntLimbs + 2) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  if (n <= kPrimeBinomialMax) {
    TBigInt result;
    if (const MsgCode c = PrimeBinomial(result, n, k)) {
      SetSmall(r, 1);
      return c;
    }
    r = std::move(result);
    return msg::Ok;
  }
  // n (n - 1) ... (n - k + 1) divided exactly by k!.
  TBigInt num, den, q, m;
  MsgCode c = RangeProduct(num, n - k + 1, n);
  if (c == msg::Ok) c = RangeProduct(den, 1, k);
  if (c == msg::Ok) c = Divide(num, den, q, m);
  if (c != msg::Ok) {
    SetSmall(r, 1);
    return c;
  }
  r = std::move(q);
  return msg::Ok;
}

MsgCode FromDecimal(TBigInt& r, std::string_view text) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    SetSmall(r, 1);
    return msg::CannotUnderstand;
  }
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  text.remove_prefix(first);
  const std::int64_t n = (static_cast<std::int64_t>(text.size()) + 3) / 4;
  if (n > kMaxBigIntLimbs) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  Limbs buf(n);
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t end = static_cast<std::int64_t>(text.size()) - 4 * i;
    const std::int64_t begin = std::max<std::int64_t>(0, end - 4);
    int v = 0;
    for (std::int64_t j = begin; j < end; ++j) v = v * 10 + (text[j] - '0');
    buf.p[i] = static_cast<std::int16_t>(v);
  }
  return Take(r, buf, n, negative);
}

std::string ToDecimal(const TBigInt& a) {
  if (!Valid(a)) return "";
  std::string s = a.negative ? "-" : "";
  s += std::to_string(a.limbs[a.top]);
  char chunk[8];
  for (std::int32_t i = a.top - 1; i >= 0; --i) {
    std::snprintf(chunk, sizeof chunk, "%04d", a.limbs[i]);
    s += chunk;
  }
  return s;
}

std::int64_t DecimalLength(const TBigInt& a) {
  if (!Valid(a)) return 0;
  return 4 * static_cast<std::int64_t>(a.top) + LimbDigits(std::max<int>(1, a.limbs[a.top]));
}

namespace bigint_testing {
void FailAllocationsAfter(int count) {
  gFailAfter = count;
}
void UsePlainKernels(bool plain) {
  gPlainKernels = plain;
}
}  // namespace bigint_testing
