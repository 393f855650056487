#!/usr/bin/python3
# The table and constants of the extended logarithms (fastlog.h). For the
# step j = 128..256 of the mantissa m in [1, 2): C_j, the 64-bit integer
# nearest 2^63 * 128/j, so that m * C_j / 2^63 = 1 + r with |r| <= 2^-8,
# exact as an integer product; and K * T_j in units of 2^-96, rounded, with
# T_j = -log2(C_j / 2^63) exactly and K the constant the processor's
# instructions multiply by: ln 2 or log10 2 to 64 bits. Then, per base,
# L = K * log2(e) as the multiplier of ln(1 + r): to 126 bits (two words), to
# 63 bits, L/3 to 64 bits, and L * (-1)^k / (k + 3), k = 1..6, as doubles for
# the series of (ln(1 + r) - r + r^2/2) / r^3 - 1/3.
# Values by mpmath at 400 bits. Run: /usr/bin/python3 make_fastlog_table.py > fastlog_table.h
import mpmath as mp

mp.mp.prec = 400

K = {'Ln': mp.mpf(0xb17217f7d1cf79ac) / 2**64, 'Lg': mp.mpf(0x9a209a84fbcff799) / 2**65}
# The constants are ln 2 and log10 2 rounded to nearest.
assert abs(K['Ln'] - mp.log(2)) < mp.mpf(2)**-65
assert abs(K['Lg'] - mp.log10(2)) < mp.mpf(2)**-66


def nint(v):
    return int(mp.nint(v))


def dbl(v):
    # v rounded to a double, as a C hex float.
    v = mp.mpf(v)
    m, e = mp.frexp(abs(v))
    k = nint(m * 2**53)
    if k == 2**53:
        k, e = 2**52, e + 1
    return ('-' if v < 0 else '') + '0x%xp%+d' % (k, e - 53)


print('''#pragma once
// Made by make_fastlog_table.py (beside this file); do not edit.
#include <cstdint>

namespace fastlog {

// For the mantissa step j = 128..256 (index j - 128): c, the factor that
// brings the mantissa within 2^-8 of 1 (times 2^63); and the logarithm
// it removes, times ln 2 or log10 2 as the processor has them, in units of
// 2^-96 as two words.
struct LogEntry {
  std::uint64_t c, lnLow, lgLow;
  std::uint32_t lnHigh, lgHigh;
};

// clang-format off
inline constexpr LogEntry kLogTable[129] = {''')
for j in range(128, 257):
    c = nint(mp.mpf(2)**63 * 128 / j)
    t = -mp.log(mp.mpf(c) / 2**63, 2)
    a = {b: nint(K[b] * t * 2**96) for b in K}
    for b in a:
        assert 0 <= a[b] < 2**96
    print('    {0x%xu, 0x%xu, 0x%xu, 0x%xu, 0x%xu},' % (
        c, a['Ln'] % 2**64, a['Lg'] % 2**64, a['Ln'] >> 64, a['Lg'] >> 64))
print('''};
// clang-format on
''')
for b in K:
    L = K[b] / mp.log(2)
    q = nint(L * 2**126)
    k = int(K[b] * 2**65) if b == 'Lg' else int(K[b] * 2**64)
    print('''// %s
inline constexpr std::uint64_t k%sK = 0x%xu;
inline constexpr std::int64_t k%sLHigh = 0x%x;
inline constexpr std::uint64_t k%sLLow = 0x%xu;
inline constexpr std::uint64_t k%sL63 = 0x%xu;
inline constexpr std::uint64_t k%sThird = 0x%xu;
inline constexpr double k%sH[6] = {%s};
''' % ('Natural logarithm' if b == 'Ln' else 'Common logarithm', b, k, b, q >> 64, b, q % 2**64, b,
       nint(L * 2**63), b, nint(L / 3 * 2**64), b,
       ', '.join(dbl(L * (-1)**i / (i + 3)) for i in range(1, 7))))
print('}  // namespace fastlog')
