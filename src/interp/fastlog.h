#pragma once
// The natural and common logarithms of the extended format, to the bits the
// processor's instructions give (FYL2X, FYL2XP1 times FLDLN2 or FLDLG2's
// constant K), most of the time without them: those instructions cost more
// than the rest of a formula.
//
// The instructions return K·log2(b) rounded to nearest, except where that
// value lies within a small distance of a midpoint between two extended
// numbers: there they may round the other way. FastLog computes K·log2(b)
// in 128-bit fixed point to within kLogError, rounds it, and keeps the
// result only where it lies farther than kX87Slack + kLogError from a
// midpoint, so that the instructions would have rounded the same way; it
// reports false otherwise, and for arguments it does not treat (not a
// normal positive number, or within about 2^-8 of 1, where the result is
// small and the fixed point would lose its relative accuracy).
//
// The reduction: b = 2^E·m, m in [1, 2); j the step of m nearest 128·m,
// m·c_j = 1 + r exactly as an integer product, |r| <= 2^-8, and
//   K·log2(b) = K·E + K·T_j + L·ln(1 + r),  T_j = -log2(c_j), L = K·log2(e),
//   ln(1 + r) = r - r²/2 + r³·(1/3 + h(r)),  |h| < 2^-9.
// K·E is exact; K·T_j comes from the table; L·r and L·r²/2 are formed from
// words of r wide enough for 2^-78; h in doubles.
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/real.h"
#include "interp/fastlog_table.h"

namespace fastlog {

using Int128 = __int128;
using UInt128 = unsigned __int128;

// Where the processor's instructions can be trusted to round K·log2(b) to
// nearest, in units of the last place of the result: they gave that value
// for every argument whose exact value lay farther from a midpoint than
// 0.1416 units (0.1273 for the common logarithm), over 10^8 random
// arguments per base on an AMD EPYC (x87_rounding.cpp and its results in
// tests/fixtures/num). kX87Slack is 1.5 times the larger, in 1024ths of a
// unit: 0.2129.
inline constexpr std::uint64_t kX87Slack = 218;
// The bound of FastLog's error before its rounding, in units of 2^-96: the
// pieces of the sum add to under 2^-77, and this is twice that.
inline constexpr std::uint64_t kLogError = std::uint64_t{1} << 20;

struct Base {
  std::uint64_t k;  // K's 64-bit mantissa
  int kShift;       // K·E in units of 2^-96 is E·k·2^kShift
  std::int64_t lHigh;
  std::uint64_t lLow, l63, third;
  const double* h;
};
inline constexpr Base kLn{kLnK, 32, kLnLHigh, kLnLLow, kLnL63, kLnThird, kLnH};
inline constexpr Base kLg{kLgK, 31, kLgLHigh, kLgLLow, kLgL63, kLgThird, kLgH};

// The extended format's ten bytes as the mantissa (its leading bit
// explicit) and the sign with the biased exponent.
struct Bits {
  std::uint64_t mantissa;
  std::uint16_t signExponent;
};
[[gnu::always_inline]] inline Bits ToBits(Real x) {
  Bits b;
  std::memcpy(&b.mantissa, &x, 8);
  std::memcpy(&b.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return b;
}

// K·log2(b) in units of 2^-96, within kLogError, into *y; false for the
// arguments left to the instructions. |y| >= 2^-11 when true.
[[gnu::always_inline]] inline bool LogFixed(Real b, bool base10, Int128* y) {
  const Base& base = base10 ? kLg : kLn;
  const Bits bits = ToBits(b);
  const std::uint64_t m = bits.mantissa;
  const int field = bits.signExponent;
  // Positive and normal (the leading bit set), not infinite or NaN.
  if (field - 1 >= 0x7ffe || !(m >> 63)) return false;
  const int j = static_cast<int>(((m >> 55) + 1) >> 1);  // 128..256
  const int e = field - 16383;
  // Within a step of 1 (E + T_j = 0) the value is L·ln(1 + r) alone.
  if ((j & 127) == 0 && e + (j >> 8) == 0) return false;
  const LogEntry& t = kLogTable[j - 128];
  // r in units of 2^-126: m·c_j is 2^126·(1 + r).
  const Int128 r = static_cast<Int128>(static_cast<UInt128>(m) * t.c - (UInt128{1} << 126));
  const std::int64_t rHigh = static_cast<std::int64_t>(r >> 64);
  const std::uint64_t rLow = static_cast<std::uint64_t>(r);
  // L·r in units of 2^-96, from r and L as two words each.
  const Int128 lr = (static_cast<Int128>(rHigh) * base.lHigh >> 28) +
                    ((static_cast<Int128>(rHigh) * static_cast<Int128>(base.lLow) +
                      static_cast<Int128>(static_cast<UInt128>(rLow) *
                                          static_cast<std::uint64_t>(base.lHigh))) >>
                     92);
  // r to 2^-70, rounded; r² in units of 2^-78; L·r²/2 in units of 2^-96.
  const std::int64_t r70 = static_cast<std::int64_t>((r + (Int128{1} << 55)) >> 56);
  const std::uint64_t r70Abs = r70 < 0 ? -static_cast<std::uint64_t>(r70) : r70;
  const std::uint64_t square = static_cast<std::uint64_t>(static_cast<UInt128>(r70Abs) * r70Abs >> 62);
  const Int128 halfLrSquare = static_cast<Int128>(static_cast<UInt128>(square) * base.l63 >> 46);
  // r³ in units of 2^-84; L·(1/3 + h(r)) in units of 2^-64.
  const std::int64_t cube = static_cast<std::int64_t>(static_cast<Int128>(r70) * static_cast<std::int64_t>(square) >> 64);
  const double rd = static_cast<double>(r70) * 0x1p-70;
  const double r2 = rd * rd;
  const double* h = base.h;
  const double hr = rd * ((h[0] + rd * h[1]) + r2 * (h[2] + rd * h[3]) + (r2 * r2) * (h[4] + rd * h[5]));
  const std::uint64_t g = base.third + static_cast<std::uint64_t>(static_cast<std::int64_t>(hr * 0x1p64));
  const Int128 cubeTerm = static_cast<Int128>(cube) * static_cast<std::int64_t>(g) >> 52;
  const Int128 ke = static_cast<Int128>(e) * (static_cast<Int128>(base.k) << base.kShift);
  const Int128 a = static_cast<Int128>(
      (static_cast<UInt128>(base10 ? t.lgHigh : t.lnHigh) << 64) | (base10 ? t.lgLow : t.lnLow));
  *y = ke + a + lr - halfLrSquare + cubeTerm;
  return true;
}

// K·log2(b) rounded to the extended format, into *out, when the rounding
// is certain to be the instructions' (see above); false leaves *out alone.
[[gnu::always_inline]] inline bool FastLog(Real b, bool base10, Real* out) {
  Int128 y;
  if (!LogFixed(b, base10, &y)) return false;
  // Round |y| to 64 bits and see how far it lies from the midpoint.
  const bool negative = y < 0;
  const UInt128 v = static_cast<UInt128>(negative ? -y : y);
  const std::uint64_t top = static_cast<std::uint64_t>(v >> 64);
  const int msb = 127 - __builtin_clzll(top);  // top > 0: |y| >= 2^-11
  const int shift = msb - 63;                  // so at least 22
  const UInt128 ulp = UInt128{1} << shift;
  const UInt128 rest = v & (ulp - 1);
  const UInt128 half = ulp >> 1;
  const UInt128 distance = rest > half ? rest - half : half - rest;
  if (distance <= (ulp >> 10) * kX87Slack + kLogError) return false;
  // The leading 64 bits, plus one when rounding up (2^64 is exact too),
  // times ±2^(shift - 96) as a double: assembling the ten bytes in memory
  // would make the load wait for both stores.
  const std::uint64_t lead = static_cast<std::uint64_t>(v >> shift);
  const Real mantissa = static_cast<Real>(static_cast<std::int64_t>(lead ^ (std::uint64_t{1} << 63))) +
                        (rest > half ? 0x1.0000000000000002p63L : 0x1p63L);
  const double scale = std::bit_cast<double>((static_cast<std::uint64_t>(1023 + shift - 96) << 52) |
                                             (negative ? std::uint64_t{1} << 63 : 0));
  *out = mantissa * scale;
  return true;
}

}  // namespace fastlog
