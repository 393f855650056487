#pragma once
#include <cstdint>

#include "core/real.h"

// The program's one random generator: a 64-bit linear congruential state,
// multiplied modulo 2^64 by 0x0000015A00004E35 (high word 346, low word
// 20021) plus 1. Simulations replay a run by saving and restoring the state.

// Sets the low 32 bits of the state to seed and clears the high ones.
void SeedRandom(std::uint32_t seed);
// Advances the state and returns its bits 32 to 62 (0 .. 2^31 - 1).
int RandomInt();
std::uint64_t RandomState();
void SetRandomState(std::uint64_t state);

// The centre of cell k = RandomInt() % 1000000 of [a, b] cut into 1000000
// equal cells: never a or b.
Real RandomReal(Real a, Real b);

// A pair drawn by rejection on [-5, 5]^2 with density
// c exp(b (x^2 + y^2 - 2 rho x y)): each try draws x, y, then u; (0, 0)
// after 12345 tries, so a density that accepts nothing still ends.
void RandomNormalPair(Real rho, Real b, Real c, Real& x, Real& y);
