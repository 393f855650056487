/*
 * Checks the seeded generator against recorded draws, its state against saving and replay, and the
 * real numbers built from its integers. The functions take no generator argument but share one
 * state, so each test seeds before it draws.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

// The stream against tests/fixtures/random/stream.txt, made by make_stream.py
// with Python's unbounded integers.
TEST(Random, StreamMatchesTheIndependentGenerator) {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/random/stream.txt");
  ASSERT_TRUE(in);
  std::string line;
  int seeds = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    unsigned long long seed = 0;
    fields >> seed;
    SeedRandom(static_cast<std::uint32_t>(seed));
    long long expected = 0;
    while (fields >> expected) EXPECT_EQ(RandomInt(), expected) << "seed " << seed;
    ++seeds;
  }
  // An empty fixture would otherwise pass without a single comparison.
  EXPECT_EQ(seeds, 4);
}

TEST(Random, SeedingKeepsOnlyTheLowWordAndStateReplays) {
  // Ones in the high word show whether seeding clears it.
  SetRandomState(0xFFFFFFFF00000000ull);
  SeedRandom(12345);
  EXPECT_EQ(RandomState(), 12345u);
  const std::uint64_t saved = RandomState();
  const int first = RandomInt();
  SetRandomState(saved);
  EXPECT_EQ(RandomInt(), first);
}

TEST(Random, RandomRealIsACellCentre) {
  SeedRandom(7);
  for (int i = 0; i < 2000; ++i) {
    const Real u = RandomReal(0, 1);
    ASSERT_GE(u, 0.0000005L);
    ASSERT_LE(u, 0.9999995L);
    // (2k + 1) * 5e-7: an odd multiple of half a millionth.
    const Real k2 = u * 2000000;
    ASSERT_NEAR(static_cast<double>(k2), std::round(static_cast<double>(k2)), 1e-6);
    ASSERT_EQ(static_cast<long long>(std::llround(static_cast<double>(k2))) % 2, 1);
  }
  // The cell follows from the generator: k = RandomInt() % 1000000.
  SeedRandom(1);
  // The first draw after seed 1 is 346, so (2 * 346 + 1) * 10 * 5e-7 adds 0.003465 to 10.
  EXPECT_EQ(RandomReal(10, 20), 10 + (2 * (346 % 1000000) + 1) * 10 * 5e-7L);
}
