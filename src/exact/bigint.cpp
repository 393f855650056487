/*
 * Does exact arithmetic on signed whole numbers kept as base-10000 limbs, lowest first, with top
 * the index of the highest one. The larger operations check their operands, work on bare
 * magnitudes in buffers of their own and end in Take, which trims, settles the sign and only then
 * replaces the result; this lets a result also be an operand, as in Increment. Long products,
 * powers and divisions first pack two limbs into a word of base 10^8. On failure the result
 * becomes a small number and a message code comes back.
 */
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
#include "exact/bigint_internal.h"

namespace {

// Powers of a base below 10^8 up to this many digits are built by passes
// of small factors, beyond it by squarings.
constexpr double kPowerPassDigits = 40;

}  // namespace

namespace bigint_detail {

// The failure value: a single limb, allocated outside the test hook (it is
// what the caller destroys after a failure, so it must not fail in turn).
void SetSmall(TBigInt& r, int v) {
  // r.limbs must already be null or an array that r owns. If even one limb cannot be had it stays
  // null, which Valid reports; callers that want 0 or 1 as a true result test for that.
  delete[] r.limbs;
  r.limbs = new (std::nothrow) std::int16_t[1];
  r.top = 0;
  r.negative = 0;
  if (r.limbs) r.limbs[0] = static_cast<std::int16_t>(v);
}

// Moves the first n limbs of buf into r, trimming leading zero limbs.
MsgCode Take(TBigInt& r, Limbs& buf, std::int64_t n, bool negative) {
  while (n > 1 && buf.p[n - 1] == 0) --n;
  // The limit applies after trimming, so a buffer with spare limbs does no harm. When it is
  // exceeded buf keeps its array; otherwise r takes it over whole, and it may be longer than top +
  // 1.
  if (n > kMaxBigIntLimbs) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  delete[] r.limbs;
  r.limbs = buf.Release();
  r.top = static_cast<std::int32_t>(n - 1);
  // Zero is stored without a sign, so a product of -5 and 0 is plain 0.
  r.negative = negative && !(n == 1 && r.limbs[0] == 0);
  return msg::Ok;
}

bool Valid(const TBigInt& x) {
  return x.limbs != nullptr;
}

int CompareMag(Mag x, Mag y) {
  // Comparing lengths first is right only because magnitudes have no leading zero limbs, a rule
  // that Take keeps.
  if (x.n != y.n) return x.n < y.n ? -1 : 1;
  for (std::int64_t i = x.n - 1; i >= 0; --i)
    if (x.a[i] != y.a[i]) return x.a[i] < y.a[i] ? -1 : 1;
  return 0;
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

}  // namespace bigint_detail

using namespace bigint_detail;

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
  // Widened before the negation, as the lowest int has no positive counterpart in int. Three limbs
  // reach 10^12, enough for a 32-bit value: 2147483647 becomes 3647, 4748, 21.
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

// The sign is not looked at: -1 also passes, and Power relies on that.
bool IsOne(const TBigInt& a) {
  return Valid(a) && a.top == 0 && a.limbs[0] == 1;
}

int CompareMagnitudes(const TBigInt& a, const TBigInt& b) {
  // The order is turned round: the result is 1 when |a| is the smaller, so 5 against 7 gives 1 and
  // 7 against 5 gives -1.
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
  // A product of p and q limbs has p + q - 1 or p + q of them. This refuses only what is too long
  // even in the shorter case; Take decides the rest from the true length.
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
  // One block holds both packed operands and then the product of ns + nl words; each word unpacks
  // into two limbs, hence the size of buf.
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
  // Computes a * m + b * n in one pass. Only magnitudes are added, so operands of opposite sign
  // are refused unless one is zero. For a = 12345, m = 2, b = 7, n = 3 the lowest limb is 2345 * 2
  // + 7 * 3 = 4711 and the next 1 * 2, which makes 24711. The last carry may fill several limbs,
  // for which buf has six spare.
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
  // IsOne ignores the sign, so -1 comes here too and an odd n gives -1. Zero to the power 0 is 1,
  // as this test comes before the one for zero.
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
  // Each limb below the leading ones adds exactly 4 to the logarithm. For 7^100 this gives about
  // 84.5, so the power has 85 digits.
  const Real digits = (leadLog + 4.0 * (am.n - used)) * static_cast<Real>(n);
  // Refuses only what is over the limit by more than a rounding margin; a borderline power is
  // worked out and Take judges its true length.
  if (digits > 4.0L * kMaxBigIntLimbs + 1e-3L) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  // A word holds 8 digits; the 4 extra words cover the part lost in the division and leading zero
  // words before trimming. 7^100 gets 10 + 4 = 14.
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
    // Takes as much of the top of n as keeps the starting power under 40 digits. For 7^100, n is
    // 1100100 in binary: 25 * 0.845 = 21.1 still passes and 50 * 0.845 = 42.3 does not, so shift
    // stops at 2 and the passes build 7^25. The two clear bits left then square it to 7^50 and
    // 7^100.
    while (shift > 0 && static_cast<double>(n >> (shift - 1)) * perPower < kPowerPassDigits)
      --shift;
    cur[0] = 1;
    std::uint64_t factor = 1;
    for (std::int64_t left = n >> shift; left > 0; --left) {
      // factor gathers powers of the base while they stay below 10^8, so it fits one word. For 7
      // that is up to 7^9 = 40353607; 7^25 is thus made in passes of 9, 9 and 7 factors, the last
      // one after the loop.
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
  // The top bits are already in cur, so the loop starts one bit lower. Each step writes into next
  // and then swaps, which keeps the factors whole while they are read.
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
  // q and m are written only here or at the very end, so either may be the same object as a or b.
  auto fail = [&](MsgCode c) {
    SetSmall(q, 1);
    SetSmall(m, 0);
    return c;
  };
  if (!Valid(a) || !Valid(b) || IsZero(b)) return fail(msg::PositiveValue);
  // The quotient is cut towards zero and the remainder takes the sign of a: -7 by 2 gives -3 and
  // -1.
  const bool qNegative = a.negative != b.negative, mNegative = a.negative;
  const Mag x = MagOf(a), y = MagOf(b);
  TBigInt quotient, remainder;
  const int cmp = CompareMag(x, y);
  // From the next branch on |a| >= |b|, which makes the quotient sizes there at least 1.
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
  // The quotient is within a factor of 10 of 10^diff, so these bounds give zero, or Exp42 in place
  // of an infinity, without any division.
  if (diff < -2000) return negative ? -0.0L : 0.0L;
  if (diff > 2000) return negative ? -Exp42 : Exp42;
  // q = floor(|a|·10^s / |b|) with 18 or 19 digits, held exactly in 64 bits;
  // the remainder adds the fraction, so only the last scaling rounds.
  const std::int64_t s = 18 - diff;
  TBigInt num, den;
  auto scaled = [](TBigInt& r, const TBigInt& x, std::int64_t e) -> MsgCode {
    const Mag m = MagOf(x);
    // Four powers of ten make one limb, so 10^e is a shift past zero limbs with only 10^(e % 4)
    // multiplied in: e = 18 shifts by 4 limbs and multiplies by 100.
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
  // The remainder may have fewer limbs than den; its absent upper limbs count as 0, so both
  // leading parts have the same scale.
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

MsgCode FromDecimal(TBigInt& r, std::string_view text) {
  bool negative = false;
  // Only a minus sign is taken: a plus, a blank or a lone minus is turned down, and -0 becomes
  // plain 0 in Take.
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    SetSmall(r, 1);
    return msg::CannotUnderstand;
  }
  // For a text of zeros alone the search returns npos, and the minimum then keeps one digit.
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
    // Cuts groups of four from the right: 12345 gives 2345 for limb 0 and 1 for limb 1.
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
  // Limbs below the top need their leading zeros: 10007 is held as 1 and 7 and written as 1 and
  // 0007.
  for (std::int32_t i = a.top - 1; i >= 0; --i) {
    std::snprintf(chunk, sizeof chunk, "%04d", a.limbs[i]);
    s += chunk;
  }
  return s;
}

std::int64_t DecimalLength(const TBigInt& a) {
  if (!Valid(a)) return 0;
  // Zero counts as one digit and the sign not at all: -12345 gives 4 + 1 = 5.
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
