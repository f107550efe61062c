#pragma once
// The engine's seedable random source (xoshiro128** with a splitmix seed).
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value();

private:
    std::uint32_t s_[4];
};

} // namespace engine
