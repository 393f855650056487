#!/usr/bin/python3
# The table of the extended sine and cosine (fasttrig.h): for every step
# a = j*pi/256, j = -64..63, sin a and cos a each as an extended head plus a
# double tail, and 1 - cos a as an extended value; then pi/256 in two parts
# for the reduction. Values by mpmath at 60 digits, each part rounded to
# nearest.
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


def hexf(v, bits, suffix):
    # v, exact in `bits` bits, as a C hex float.
    v = mp.mpf(v)
    if v == 0:
        return '0.0' + suffix
    m, e = mp.frexp(abs(v))
    k = int(m * 2**bits)
    assert mp.ldexp(k, e - bits) == abs(v)
    return ('-' if v < 0 else '') + '0x%xp%+d%s' % (k, e - bits, suffix)


def ext(v):
    return hexf(v, 64, 'L')


def dbl(v):
    return hexf(split(v, 53)[0], 53, '')


step = mp.pi / 256
p1, rest = split(step, 37)
p2, _ = split(rest, 64)

print('''#pragma once
// Made by make_fasttrig_table.py (beside this file); do not edit.
#include "core/real.h"

namespace fasttrig {

// pi/256 as a head of 37 bits, so that k times it is exact for k below 2^27,
// and the rest of it to 64 bits.
inline constexpr Real kStep1 = %s;
inline constexpr Real kStep2 = %s;

struct TableEntry {
  Real sinHead, cosHead, oneLessCos;
  double sinTail, cosTail;
};

// Indexed by j + 64 for the step j*pi/256, j = -64..63.
// clang-format off
inline constexpr TableEntry kTable[128] = {''' % (ext(p1), ext(p2)))
for j in range(-64, 64):
    a = j * step
    s, c = mp.sin(a), mp.cos(a)
    sh, sl = split(s, 64)
    ch, cl = split(c, 64)
    d, _ = split(1 - c, 64)
    print('    {%s, %s, %s, %s, %s},' % (ext(sh), ext(ch), ext(d), dbl(sl), dbl(cl)))
print('''};
// clang-format on

}  // namespace fasttrig''')
