// The logarithms' fixed-point path against the processor's instructions,
// bit for bit: random arguments over every binade, the arguments where the
// instructions came closest to rounding the other way in a study of 10^8
// (tests/fixtures/num/x87_rounding_study.txt), the edges of the path's
// table and of the instructions' switch 0.29 from 1, and the arguments the
// path leaves to the instructions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "interp/langvalues.h"

namespace {

bool SameBits(Real a, Real b) {
  return std::memcmp(&a, &b, 10) == 0;
}

std::vector<Real> EdgeArguments() {
  const Real inf = std::numeric_limits<Real>::infinity();
  std::vector<Real> xs = {
      // Closest to a midpoint in the study, for either base.
      0xb.90dd907e3d7894cp-3L, 0xb.2c31aa987c0e019p-4L, 0xb.46943e95f4c3f2cp-4L,
      0xb.a9262415db81c55p-3L, 0xd.e9236500c3949b8p-4L, 0xd.db011c84b71984bp-4L,
      0xe.00eb7c3a002f4a4p-4L, 0xa.4d90fe3b29555fcp-3L, 0x8.024b9cec1190f0cp-3L,
      0xf.fbbf359fd77632cp-4L, 0xc.4ff17d52d8769a3p-3L, 0xb.94fe343cfb6c579p-3L,
      // The instructions' switch, 0.29 from 1.
      0.71L, 1.29L, 0.7099999999999999999L, 0.7100000000000000001L, 1.2899999999999999999L,
      1.2900000000000000001L,
      // The ends of the range and what the path leaves alone.
      LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, LDBL_MIN / 3, 0, -0.0L, -1, -LDBL_MIN, inf, -inf,
      std::numeric_limits<Real>::quiet_NaN(), 1e-16L, 1e-4000L, 1e4000L};
  // 1 and its neighbours, and the table's steps next to 1 (within 2^-8 and
  // 2^-9 of it the path gives way) and at the top of the binade.
  for (const Real x : {1.0L, 1 + 0x1p-8L, 1 + 0x1.8p-8L, 1 - 0x1p-9L, 1 - 0x1.8p-9L, 2 - 0x1p-8L,
                       1.5L})
    for (Real y = x, z = x, i = 0; i < 3; ++i) {
      xs.push_back(y);
      xs.push_back(z);
      y = std::nextafter(y, inf);
      z = std::nextafter(z, -inf);
    }
  for (int e = -16445; e <= 16383; e += 97) xs.push_back(std::ldexp(1.0L, e));
  for (int e = -4900; e <= 4900; e += 7) xs.push_back(std::pow(10.0L, static_cast<Real>(e)));
  return xs;
}

// Random mantissas of full width: half in the binades of 0.5 to 8, where
// formulas' arguments mostly lie, half across the whole range.
std::vector<Real> RandomArguments(int count) {
  std::vector<Real> xs;
  std::uint64_t state = 0x2545f4914f6cdd1du;
  auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state;
  };
  for (int i = 0; i < count; ++i) {
    const std::uint64_t m = next() | (std::uint64_t{1} << 63);
    const int e = i % 2 ? static_cast<int>(next() >> 40) % 4 - 1
                        : static_cast<int>(next() >> 40) % 32760 - 16380;
    xs.push_back(std::ldexp(static_cast<Real>(m), e - 63));
  }
  return xs;
}

TEST(LangLogarithms, FixedPointPathGivesTheInstructionsBits) {
  for (const bool base10 : {false, true}) {
    for (const Real x : EdgeArguments()) {
      const Real want = langeval::X87Log(x, base10);
      const Real got = base10 ? langeval::Log<true>(x) : langeval::Log<false>(x);
      EXPECT_TRUE(SameBits(got, want)) << std::hexfloat << static_cast<double>(x) << " base10 "
                                       << base10;
    }
    int fast = 0;
    const std::vector<Real> xs = RandomArguments(100000);
    for (const Real x : xs) {
      const Real want = langeval::X87Log(x, base10);
      Real got = 0;
      if (fastlog::FastLog(x, base10, &got)) {
        ++fast;
        EXPECT_TRUE(SameBits(got, want))
            << std::hexfloat << static_cast<double>(x) << " base10 " << base10;
      }
    }
    // About 2·0.21 of the arguments lie too near a midpoint to vouch for,
    // and a few too near 1; the rest must take the path.
    EXPECT_GT(fast, static_cast<int>(xs.size()) / 2) << "base10 " << base10;
  }
}

TEST(LangLogarithms, FixedPointPathLeavesSpecialArgumentsAlone) {
  const Real inf = std::numeric_limits<Real>::infinity();
  for (const Real x : {Real(0), -0.0L, Real(-2), LDBL_TRUE_MIN, LDBL_MIN / 2, inf, -inf,
                       std::numeric_limits<Real>::quiet_NaN(), Real(1), std::nextafter(1.0L, 2.0L),
                       std::nextafter(1.0L, 0.0L)}) {
    Real out = 7;
    EXPECT_FALSE(fastlog::FastLog(x, false, &out)) << static_cast<double>(x);
    EXPECT_EQ(out, 7);
  }
}

}  // namespace
