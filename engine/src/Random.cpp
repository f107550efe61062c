/*
 * Draws repeatable random numbers from a xoshiro128** generator whose state Seed fills through
 * SplitMix64. Both Range overloads first serve values queued by ForceInts or ForceFloats, in the
 * order given, and turn to the generator when their queue is empty. A forced value does not
 * advance the generator, so the random sequence resumes where it stood.
 */
#include "engine/Random.h"

#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) {
    // k must lie in 1..31, because a shift by 32 is undefined for a 32-bit value.
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x);
    const std::uint64_t b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state maps to itself and would give zero for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) {
        s_[0] = 1;
    }
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of the updates is part of the algorithm, and a
    // swap changes the sequence a seed gives.
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

namespace {
void WarnClamped(const std::string& forced, const std::string& range, const std::string& got) {
    std::string line = "Random: the forced value ";
    line += forced;
    line += " lies outside the draw's range ";
    line += range;
    line += "; it gives ";
    line += got;
    Log::Warning(line);
}
} // namespace

void Random::ForceInts(std::initializer_list<int> values) {
    forcedInts_.insert(forcedInts_.end(), values.begin(), values.end());
}

void Random::ForceFloats(std::initializer_list<float> values) {
    forcedFloats_.insert(forcedFloats_.end(), values.begin(), values.end());
}

void Random::ClearForced() {
    forcedInts_.clear();
    forcedFloats_.clear();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (!forcedInts_.empty()) {
        const int v = forcedInts_.front();
        forcedInts_.pop_front();
        // An empty range counts as holding minInclusive alone, which matches what the random path
        // returns for it.
        const int hi = maxExclusive > minInclusive ? maxExclusive - 1 : minInclusive;
        if (v >= minInclusive && v <= hi) {
            return v;
        }
        const int got = v < minInclusive ? minInclusive : hi;
        WarnClamped(std::to_string(v),
                    "[" + std::to_string(minInclusive) + ", " + std::to_string(maxExclusive) + ")",
                    std::to_string(got));
        return got;
    }
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widening first keeps the subtraction from overflowing int. For Range(3, 7) span is 4, and a
    // raw draw of 0x80000000 gives r = 2, hence 5.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift; the bias for spans this small is negligible.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r));
}

float Random::value() {
    // The float literals select the float overload, so this too takes from forcedFloats_.
    return Range(0.0f, 1.0f);
}

float Random::Draw01() {
    // 24 random bits over 2^24 - 1 so that both ends are reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (!forcedFloats_.empty()) {
        const float v = forcedFloats_.front();
        forcedFloats_.pop_front();
        const float lo = std::fmin(minInclusive, maxInclusive);
        const float hi = std::fmax(minInclusive, maxInclusive);
        if (v >= lo && v <= hi) {
            return v;
        }
        const float got = v > hi ? hi : lo; // below, or not a number
        WarnClamped(std::to_string(v),
                    "[" + std::to_string(minInclusive) + ", " + std::to_string(maxInclusive) + "]",
                    std::to_string(got));
        return got;
    }
    const float v = minInclusive + (maxInclusive - minInclusive) * Draw01();
    if (minInclusive <= maxInclusive) {
        // Rounding can carry the sum just past an end, so it is clamped.
        return v < minInclusive ? minInclusive : (v > maxInclusive ? maxInclusive : v);
    }
    return v;
}

} // namespace engine
