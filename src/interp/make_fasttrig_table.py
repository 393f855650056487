#!/usr/bin/python3
# The table of the extended sine and cosine (fasttrig.h): for every step
# a = j*pi/256, j = -64..63, sin a and cos a each as a double of 26 bits
# plus the double nearest the rest, and the double nearest the whole; then
# pi/256 in three parts for the reduction: 26 bits, 26 bits and 53. Values
# by mpmath at 60 digits, each part rounded to nearest.
# Run: /usr/bin/python3 make_fasttrig_table.py > fasttrig_table.h
import mpmath as mp

mp.mp.dps = 60


def split(v, bits):
    # v rounded to `bits` significant bits, and v less that.
    v = mp.mpf(v)
    if v == 0:
        return mp.mpf(0), mp.mpf(0)
    m, e = mp.frexp(abs(v))
    head = mp.ldexp(mp.nint(m * 2**bits), e - bits)
    head = head if v > 0 else -head
    return head, v - head


def hexf(v, bits):
    # v, exact in `bits` bits, as a C hex float of a double.
    v = mp.mpf(v)
    if v == 0:
        return '0.0'
    m, e = mp.frexp(abs(v))
    k = int(m * 2**bits)
    assert mp.ldexp(k, e - bits) == abs(v)
    return ('-' if v < 0 else '') + '0x%xp%+d' % (k, e - bits)


def dbl(v):
    return hexf(split(v, 53)[0], 53)


step = mp.pi / 256
p1, rest = split(step, 26)
p2, rest = split(rest, 26)
p3, _ = split(rest, 53)

print('''#pragma once
// Made by make_fasttrig_table.py (beside this file); do not edit.

namespace fasttrig {

// pi/256 in three parts, the first two of 26 bits, so that k times either is
// exact for k below 2^27.
inline constexpr double kStep1 = %s;
inline constexpr double kStep2 = %s;
inline constexpr double kStep3 = %s;

// sin a and cos a, each as a head of 26 bits (whose products with 26 bits
// are exact) plus the rest, and as the nearest double.
struct TableEntry {
  double sinHead, sinRest, sin, cosHead, cosRest, cos;
};

// Indexed by j + 64 for the step j*pi/256, j = -64..63.
// clang-format off
inline constexpr TableEntry kTable[128] = {''' % (hexf(p1, 53), hexf(p2, 53), hexf(p3, 53)))
for j in range(-64, 64):
    a = j * step
    s, c = mp.sin(a), mp.cos(a)
    sh, sr = split(s, 26)
    ch, cr = split(c, 26)
    print('    {%s, %s, %s, %s, %s, %s},' % (hexf(sh, 53), dbl(sr), dbl(s), hexf(ch, 53), dbl(cr),
                                          dbl(c)))
print('''};
// clang-format on

}  // namespace fasttrig''')
