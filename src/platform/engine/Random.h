#pragma once
// Random numbers with one rule everywhere: an integer range excludes its upper end (and
// gives a when a = b); a float range includes both ends, in either order. The generator is
// seedable so a whole run can be replayed.
//
//   int lane = dv::Random::Range(0, 2);          // 0 or 1
//   float wait = dv::Random::Range(1.5f, 3.0f);  // 1.5 ... 3.0

#include <cstdint>

namespace dv::Random {

void InitState(uint64_t seed);
int Range(int minInclusive, int maxExclusive);
float Range(float a, float b);
// Uniform in 0 ... 1, both ends included.
float value();
uint64_t NextBits();
// One step of SplitMix64 on a caller's own 64-bit state: spreads a seed over the game's
// generator, and serves as the private stream of particle effects, which must never shift
// the game's seeded sequence.
uint64_t SplitMix64(uint64_t& state);

}  // namespace dv::Random
