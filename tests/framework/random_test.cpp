/*
 * Checks the seeded generator against stored streams, the bounds of its real draws, and replay
 * from a saved state.
 */
#include "framework/random.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(Random, StreamMatchesIndependentImplementation) {
  std::ifstream in(MORVANTA_FIXTURES "/random/stream.txt");
  ASSERT_TRUE(in) << "missing fixture";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::uint64_t seed = 0;
    fields >> seed;
    SeedRandom(static_cast<std::uint32_t>(seed));
    long expected = 0;
    while (fields >> expected) EXPECT_EQ(RandomInt(), expected) << "seed " << seed;
    ++rows;
  }
  // Catches a shortened fixture, which would otherwise pass with fewer comparisons.
  EXPECT_EQ(rows, 4);
}

TEST(Random, RandomRealStaysInsideTheInterval) {
  SeedRandom(7);
  for (int i = 0; i < 20000; ++i) {
    const Real r = RandomReal(0, 1);
    // The ends 0 and 1 are never reached; 1e-18 allows for rounding.
    ASSERT_GE(r, 0.0000005L - 1e-18L);
    ASSERT_LE(r, 0.9999995L + 1e-18L);
  }
}

TEST(Random, StateRoundTripReplaysTheStream) {
  SeedRandom(99);
  // Moves past the seed, so a state from mid-stream is saved.
  RandomInt();
  const auto saved = RandomState();
  const int a = RandomInt(), b = RandomInt();
  SetRandomState(saved);
  EXPECT_EQ(RandomInt(), a);
  EXPECT_EQ(RandomInt(), b);
}
