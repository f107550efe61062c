#pragma once
// Arithmetic on stored 32-bit counters and scores that stops at the ends of
// the range instead of overflowing (a tampered store may hold any value).
#include <cstdint>
#include <limits>

namespace engine {

constexpr std::int32_t ClampToInt32(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return ClampToInt32(static_cast<std::int64_t>(a) + b);
}

constexpr std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    return ClampToInt32(static_cast<std::int64_t>(a) - b);
}

} // namespace engine
