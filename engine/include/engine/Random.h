#pragma once
// The engine's seedable random source (xoshiro128** with a splitmix seed).
//
// Tests can force what the next draws return: ForceInts queues values for the
// integer ranges, ForceFloats for the float ranges and value(), each queue
// taken in order, one value per draw of its kind. A forced draw does not
// advance the generator, so the draws after the queue runs dry are the ones
// the seed would have given. A forced value outside the draw's range is
// clamped into it, with a warning (an empty integer range still gives its
// minimum). Seed keeps the queues.
#include <cstdint>
#include <deque>
#include <initializer_list>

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

    // Queue values for the next draws (see above).
    void ForceInts(std::initializer_list<int> values);
    void ForceFloats(std::initializer_list<float> values);
    // Forced values not yet drawn.
    std::size_t forcedIntsLeft() const { return forcedInts_.size(); }
    std::size_t forcedFloatsLeft() const { return forcedFloats_.size(); }
    void ClearForced();

private:
    float Draw01();

    std::uint32_t s_[4];
    std::deque<int> forcedInts_;
    std::deque<float> forcedFloats_;
};

} // namespace engine
