#include "exact/bigint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "core/mathconst.h"

namespace {

constexpr std::int64_t kBase = kBigIntBase;
constexpr std::int64_t kSmallMax = 100000000000000;  // 10^14: a·m stays far inside 64 bits
constexpr std::uint64_t kBase8 = 100000000;          // two limbs packed for the products
int gFailAfter = -1;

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

// x·m + carry into out for 0 <= m <= 10^14 (nx + 5 limbs); returns the count.
std::int64_t MultiplyLimbsBySmall(Mag x, std::int64_t m, std::int16_t* out) {
  std::uint64_t carry = 0;
  const std::uint64_t um = static_cast<std::uint64_t>(m);
  for (std::int64_t i = 0; i < x.n; ++i) {
    const std::uint64_t v = static_cast<std::uint64_t>(x.a[i]) * um + carry;
    out[i] = static_cast<std::int16_t>(v % kBase);
    carry = v / kBase;
  }
  std::int64_t n = x.n;
  while (carry) {
    out[n++] = static_cast<std::int16_t>(carry % kBase);
    carry /= kBase;
  }
  return n;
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

// Schoolbook product. Two limbs are packed into one word below 10^8 so that
// a quarter of the limb products is left; the 64-bit column sums take 1024
// word products (each below 10^16) before their carries must be moved on.
std::int64_t MultiplyLimbs(Mag x, Mag y, std::int16_t* out, bool* ok) {
  if (x.n > y.n) std::swap(x, y);
  const std::int64_t wx = (x.n + 1) / 2, wy = (y.n + 1) / 2, wn = wx + wy + 1;
  Buffer<std::uint32_t> px(wx), py(wy);
  Buffer<std::uint64_t> acc(wn);
  if (!px.p || !py.p || !acc.p) {
    *ok = false;
    return 0;
  }
  auto pack = [](Mag m, std::uint32_t* w) {
    for (std::int64_t i = 0; i < m.n; i += 2)
      w[i / 2] = static_cast<std::uint32_t>(m.a[i]) +
                 (i + 1 < m.n ? static_cast<std::uint32_t>(m.a[i + 1]) * kBase : 0);
  };
  pack(x, px.p);
  pack(y, py.p);
  std::memset(acc.p, 0, sizeof(std::uint64_t) * wn);
  auto normalise = [&] {
    std::uint64_t carry = 0;
    for (std::int64_t k = 0; k < wn; ++k) {
      const std::uint64_t v = acc.p[k] + carry;
      acc.p[k] = v % kBase8;
      carry = v / kBase8;
    }
  };
  // Two rows at a time: each column word is loaded and stored once for two
  // products.
  const std::uint32_t* const ys = py.p;
  for (std::int64_t i = 0; i < wx; i += 2) {
    const std::uint64_t x0 = px.p[i], x1 = i + 1 < wx ? px.p[i + 1] : 0;
    std::uint64_t* const row = acc.p + i;
    row[0] += x0 * ys[0];
    for (std::int64_t j = 1; j < wy; ++j) row[j] += x0 * ys[j] + x1 * ys[j - 1];
    row[wy] += x1 * ys[wy - 1];
    if ((i & 1023) == 1022) normalise();
  }
  normalise();
  for (std::int64_t k = 0; k < wn - 1; ++k) {
    out[2 * k] = static_cast<std::int16_t>(acc.p[k] % kBase);
    out[2 * k + 1] = static_cast<std::int16_t>(acc.p[k] / kBase);
  }
  *ok = true;
  return 2 * (wn - 1);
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
  return (std::lgamma(static_cast<Real>(n) + 1) - std::lgamma(static_cast<Real>(n - k) + 1)) /
             (4 * std::log(10.0L)) +
         2;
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
  Limbs buf(x.n + y.n + 2);
  if (!buf.p) {
    SetSmall(r, 1);
    return msg::LowMemory;
  }
  std::int64_t n;
  if (x.n == 1 || y.n == 1) {
    n = x.n == 1 ? MultiplyLimbsBySmall(y, x.a[0], buf.p) : MultiplyLimbsBySmall(x, y.a[0], buf.p);
  } else {
    bool ok = false;
    n = MultiplyLimbs(x, y, buf.p, &ok);
    if (!ok) {
      SetSmall(r, 1);
      return -1;
    }
  }
  return Take(r, buf, n, negative);
}

MsgCode MultiplySmall(TBigInt& r, const TBigInt& a, std::int64_t m) {
  if (!Valid(a) || m < 0 || m > kSmallMax) {
    SetSmall(r, 1);
    return msg::PositiveValue;
  }
  const Mag x = MagOf(a);
  Limbs buf(x.n + 5);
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
  // The result has at least (digits - 1)·n + 1 digits: refuse what cannot fit
  // before spending any time on it.
  const Real digits = (static_cast<Real>(DecimalLength(a)) - 1) * n;
  if (digits / 4 > kMaxBigIntLimbs) {
    SetSmall(r, 1);
    return msg::TooLarge;
  }
  const bool negative = a.negative && (n & 1);
  TBigInt result;
  if (const MsgCode c = Construct(result, 1)) {
    SetSmall(r, 1);
    return c;
  }
  if (a.top <= 1 && digits < 256) {
    // A base below 10^8: multiply in the largest power of it that stays a
    // small factor, a linear pass per factor instead of big squarings.
    const std::int64_t base = a.limbs[0] + (a.top == 1 ? a.limbs[1] * kBase : 0);
    std::int64_t group = 1, factor = base;
    while (factor <= kSmallMax / base) factor *= base, ++group;
    for (std::int64_t left = n; left > 0;) {
      std::int64_t f = factor;
      if (left < group) {
        f = 1;
        for (std::int64_t i = 0; i < left; ++i) f *= base;
      }
      if (const MsgCode c = MultiplySmall(result, result, f)) {
        SetSmall(r, 1);
        return c == msg::TooLarge ? c : -1;
      }
      left -= std::min(left, group);
    }
  } else {
    TBigInt square;
    if (const MsgCode c = Copy(square, a)) {
      SetSmall(r, 1);
      return c;
    }
    square.negative = 0;
    for (std::int64_t e = n;;) {
      if (e & 1)
        if (const MsgCode c = Multiply(result, result, square)) {
          SetSmall(r, 1);
          return c == msg::TooLarge ? c : -1;
        }
      e >>= 1;
      if (e == 0) break;
      if (const MsgCode c = Multiply(square, square, square)) {
        SetSmall(r, 1);
        return c == msg::TooLarge ? c : -1;
      }
    }
  }
  result.negative = negative;
  r = std::move(result);
  return msg::Ok;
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
  } else if (y.n == 1) {
    Limbs qb(x.n);
    if (!qb.p) return fail(msg::LowMemory);
    const std::uint64_t rem = DivideLimbsBySmall(x, y.a[0], qb.p);
    Take(quotient, qb, x.n, qNegative);
    if (const MsgCode c = Construct(remainder, static_cast<int>(rem))) return fail(c);
    remainder.negative = mNegative && rem != 0;
  } else {
    Limbs qb(x.n - y.n + 1), rb(y.n);
    if (!qb.p || !rb.p || !DivideLimbs(x, y, qb.p, rb.p)) return fail(msg::LowMemory);
    Take(quotient, qb, x.n - y.n + 1, qNegative);
    Take(remainder, rb, y.n, mNegative);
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
    Limbs buf(m.n + shift + 1);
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
  if (const MsgCode c = Construct(result, 1)) {
    SetSmall(r, 1);
    return c;
  }
  // Factors are gathered into one small factor below 10^14 and multiplied in
  // together: a linear pass per group instead of per factor.
  std::int64_t group = 1;
  for (std::int64_t i = n - k + 1; i <= n + 1; ++i) {
    if (i <= n && group <= kSmallMax / i) {
      group *= i;
      continue;
    }
    if (const MsgCode c = MultiplySmall(result, result, group)) {
      SetSmall(r, 1);
      return c == msg::TooLarge ? c : -1;
    }
    group = i;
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
  TBigInt result;
  if (const MsgCode c = Construct(result, 1)) {
    SetSmall(r, 1);
    return c;
  }
  // C(n - k + i, i) = C(n - k + i - 1, i - 1)·(n - k + i)/i is whole at every
  // step, and so is a run of steps: multiply by the numerators of a run and
  // divide exactly by its denominators, both below 10^14.
  std::int64_t i = 1;
  while (i <= k) {
    std::int64_t num = 1, den = 1;
    while (i <= k && num <= kSmallMax / (n - k + i) && den <= kSmallMax / i) {
      num *= n - k + i;
      den *= i;
      ++i;
    }
    const Mag x = MagOf(result);
    Limbs buf(x.n + 5);
    if (!buf.p) {
      SetSmall(r, 1);
      return -1;
    }
    const std::int64_t count = MultiplyLimbsBySmall(x, num, buf.p);
    Limbs qb(count);
    if (!qb.p) {
      SetSmall(r, 1);
      return -1;
    }
    DivideLimbsBySmall({buf.p, count}, static_cast<std::uint64_t>(den), qb.p);
    if (const MsgCode c = Take(result, qb, count, false)) {
      SetSmall(r, 1);
      return c;
    }
  }
  r = std::move(result);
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
}  // namespace bigint_testing
