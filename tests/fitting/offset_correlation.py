# Exact correlations of the columns that the test
# Correlations.LargeOffsetKeepsItsDigits (leastsq_test.cpp) builds: 10^15 plus
# small whole numbers, all exact in the extended format, so the sums
# are taken here in exact rationals and r rounded once at 40 digits.
from fractions import Fraction
import mpmath

mpmath.mp.dps = 40
rows = 1000
offset = Fraction(10**15)
step = 1
x = [offset + (i % 7) * step for i in range(rows)]
y = [offset - 3 * (i % 7) * step + ((i * 13) % 5) * step for i in range(rows)]
z = [-offset + ((i * i) % 11) * step for i in range(rows)]


def r(a, b):
    ma, mb = sum(a) / rows, sum(b) / rows
    sab = sum((p - ma) * (q - mb) for p, q in zip(a, b))
    saa = sum((p - ma) ** 2 for p in a)
    sbb = sum((q - mb) ** 2 for q in b)
    return mpmath.mpf(sab.numerator) / sab.denominator / mpmath.sqrt(
        mpmath.mpf(saa.numerator) / saa.denominator * mpmath.mpf(sbb.numerator) / sbb.denominator)


for name, a, b in (("xy", x, y), ("xz", x, z), ("yz", y, z)):
    print(name, mpmath.nstr(r(a, b), 25))
