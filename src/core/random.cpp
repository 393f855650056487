/*
 * Keeps one 64-bit state that each draw advances, so the number and order of draws decide all
 * later values.
 */
#include "core/random.h"

#include <cmath>

namespace {
constexpr std::uint64_t kMultiplier = (std::uint64_t{346} << 32) | 20021u;
std::uint64_t state = 1;
}  // namespace

void SeedRandom(std::uint32_t seed) {
  state = seed;
}

int RandomInt() {
  state = state * kMultiplier + 1;
  return static_cast<int>((state >> 32) & 0x7FFFFFFFu);
}

std::uint64_t RandomState() {
  return state;
}
void SetRandomState(std::uint64_t s) {
  state = s;
}

Real RandomReal(Real a, Real b) {
  const int k = RandomInt() % 1000000;
  // From 0 to 1, k = 0 gives 5e-7 and k = 999999 gives 0.9999995.
  return a + (2 * k + 1) * (b - a) * 5e-7L;
}

void RandomNormalPair(Real rho, Real b, Real c, Real& x, Real& y) {
  for (int rejected = 0;; ++rejected) {
    x = RandomReal(-5, 5);
    y = RandomReal(-5, 5);
    const Real w = std::exp(b * (x * x + y * y - 2 * rho * x * y));
    const Real u = RandomReal(0, 1);
    // u is drawn before this test, so giving up uses three draws like any other try.
    if (rejected >= 12344) {
      x = y = 0;
      return;
    }
    if (u < c * w) return;
  }
}
