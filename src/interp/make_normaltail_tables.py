#!/usr/bin/python3
# The coefficient tables of the extended-precision normal tail and its
# inverse (normaltail.cpp), by mpmath. Every polynomial is a Chebyshev fit
# of 13 coefficients in s = (x - centre) / half-width on [-1, 1], written
# highest degree first, each rounded to the nearest extended value, with the
# worst relative fitting error of its table.
#
# The upper tail Q(z) = P(Z > z), at 45 digits:
#  - 0 <= z < 8: Q(z) itself in 96 pieces, of width 1/8 below 4 and 1/16
#    above (kNear);
#  - z >= 8: Q(z) = phi(z) * M(z) with Mills' ratio M = Q / phi, which is
#    free of exponential decay, as z * M(z) = F(t), t = 1/z^2, in two pieces
#    (8..16 and 16..inf) over their t ranges (kMillsFar);
#  - P(0 < Z < z) = z * H(z^2) for z <= 1 (kHalfArea).
# The inverse, z with Q(z) = p for p <= 1/2, at 50 digits:
#  - 2^-17 <= p < 1/2: z / (1/2 - p), which is smooth through p = 1/2, in
#    pieces of p, eight to each binary octave, so that no logarithm is needed
#    down to p = 2^-17 (kInverseCentral);
#  - p < 2^-17: z as a function of L = -ln p, in pieces of L, eight to each
#    binary octave from L = 11 (the piece that holds 17 ln 2 = 11.78) to
#    L = 16384, past the smallest extended p (kInverseTail).
# Run (a few minutes): /usr/bin/python3 make_normaltail_tables.py > normaltail_tables.h
import mpmath as mp

N = 13


def hex64(v):
    # The 64-bit-mantissa value nearest v, as a C hex float.
    v = mp.mpf(v)
    m, e = mp.frexp(abs(v))
    k = int(mp.nint(m * 2**64))
    if k == 2**64:
        k, e = 2**63, e + 1
    return ('-' if v < 0 else '') + '0x%xp%+d' % (k, e - 64)


def hexl(v):
    return '0.0L' if mp.mpf(v) == 0 else hex64(v) + 'L'


def chebyshev(f, a, b):
    mid, hw = (mp.mpf(a) + b) / 2, (mp.mpf(b) - a) / 2
    return mp.chebyfit(lambda s: f(mid + hw * s), [-1, 1], N, error=True)


def emit(name, pieces):
    worst = 0
    print('inline constexpr Real %s[%d][%d] = {' % (name, len(pieces), N))
    for c, e in pieces:
        worst = max(worst, e)
        print('    {' + ', '.join(hexl(x) for x in c) + '},')
    print('};  // worst relative fitting error %s' % mp.nstr(worst, 3))
    print()


# --- The upper tail.

def Q(z):
    return mp.erfc(mp.mpf(z) / mp.sqrt(2)) / 2


def phi(z):
    z = mp.mpf(z)
    return mp.exp(-z * z / 2) / mp.sqrt(2 * mp.pi)


def mills(z):
    return Q(z) / phi(z)


def F(t):
    if t == 0:
        return mp.mpf(1)
    z = 1 / mp.sqrt(t)
    return z * mills(z)


def H(w):
    if w == 0:
        return 1 / mp.sqrt(2 * mp.pi)
    z = mp.sqrt(w)
    return (mp.mpf(1) / 2 - Q(z)) / z


def fit_scaled(f, a, b, scale):
    c, e = chebyshev(f, a, b)
    return c, e / scale


def tail_tables():
    mp.mp.dps = 45
    near = [(k / mp.mpf(8), (k + 1) / mp.mpf(8)) for k in range(32)]
    near += [(4 + k / mp.mpf(16), 4 + (k + 1) / mp.mpf(16)) for k in range(64)]
    emit('kNear', [fit_scaled(Q, a, b, Q(b)) for a, b in near])
    emit('kMillsFar', [fit_scaled(F, mp.mpf(1) / 256, mp.mpf(1) / 64, 1),
                       fit_scaled(F, 0, mp.mpf(1) / 256, 1)])
    emit('kHalfArea', [fit_scaled(H, 0, 1, H(1))])


# --- The inverse.

OCTAVES = 16


def z_of_log_p(lp):
    # z with ln P(Z > z) = lp < ln(1/2), by Newton steps on ln Q.
    z = mp.sqrt(-2 * lp) if lp < -1 else mp.mpf('0.5')
    for _ in range(200):
        q = mp.erfc(z / mp.sqrt(2)) / 2
        dens = mp.exp(-z * z / 2) / mp.sqrt(2 * mp.pi)
        step = (mp.log(q) - lp) / (dens / q)
        z += step
        if abs(step) < mp.mpf(10) ** (-45) * max(1, abs(z)):
            break
    return z


def central(p):
    d = mp.mpf(1) / 2 - p
    if abs(d) < mp.mpf(10) ** -30:
        return mp.sqrt(2 * mp.pi)
    return z_of_log_p(mp.log(p)) / d


def inverse_tail(L):
    return z_of_log_p(-L)


def fit_relative(f, a, b):
    c, e = chebyshev(f, a, b)
    return c, e / min(abs(f(a)), abs(f(b)))


def inverse_tables():
    mp.mp.dps = 50
    pc = []
    for octave in range(OCTAVES):  # [2^-(OCTAVES+1), 2^-OCTAVES) .. [1/4, 1/2)
        lo = mp.mpf(2) ** (octave - OCTAVES - 1)
        for k in range(8):
            pc.append(fit_relative(central, lo * (1 + mp.mpf(k) / 8),
                                   lo * (1 + mp.mpf(k + 1) / 8)))
    emit('kInverseCentral', pc)
    pt = []
    for octave in range(3, 14):  # L in [8, 16) .. [8192, 16384)
        lo = mp.mpf(2) ** octave
        for k in range(8):
            if octave == 3 and k < 3:
                continue  # below 17 ln 2 = 11.78
            pt.append(fit_relative(inverse_tail, lo * (1 + mp.mpf(k) / 8),
                                   lo * (1 + mp.mpf(k + 1) / 8)))
    emit('kInverseTail', pt)


def main():
    print('#pragma once')
    print('// Made by make_normaltail_tables.py (beside this file); do not edit.')
    print('#include "core/real.h"')
    print()
    print('namespace normaltail {')
    print()
    print('// clang-format off')
    tail_tables()
    inverse_tables()
    print('// clang-format on')
    print()
    print('}  // namespace normaltail')


if __name__ == '__main__':
    main()
