#include "platform/engine/Random.h"

namespace dv::Random {
namespace {

// xoshiro256** seeded through splitmix64: fast, well distributed, identical on every platform.
struct Generator {
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

Generator& Gen() {
    static Generator g;
    return g;
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void InitState(uint64_t seed) {
    Generator& g = Gen();
    for (uint64_t& w : g.s) w = SplitMix64(seed);
}

uint64_t NextBits() {
    uint64_t* s = Gen().s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive == minInclusive) return minInclusive;
    // A reversed range draws from (max, min]: the excluded end stays the second argument.
    const bool reversed = maxExclusive < minInclusive;
    const int64_t lo = reversed ? static_cast<int64_t>(maxExclusive) + 1 : minInclusive;
    const uint64_t span = static_cast<uint64_t>(reversed ? static_cast<int64_t>(minInclusive) - maxExclusive
                                                         : static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's unbiased bounded draw.
    uint64_t x = NextBits() >> 32;
    uint64_t m = x * span;
    uint64_t l = m & 0xffffffffull;
    if (l < span) {
        const uint64_t threshold = (0x100000000ull - span) % span;
        while (l < threshold) {
            x = NextBits() >> 32;
            m = x * span;
            l = m & 0xffffffffull;
        }
    }
    return static_cast<int>(lo + static_cast<int64_t>(m >> 32));
}

float value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float Range(float a, float b) {
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    const float r = lo + (hi - lo) * value();
    return r > hi ? hi : r;
}

}  // namespace dv::Random
