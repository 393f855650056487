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

}  // namespace bigint_detail

using namespace bigint_detail;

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
