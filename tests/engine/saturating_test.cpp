#include <gtest/gtest.h>

#include <limits>

#include "engine/Saturating.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Saturating, StopsAtTheEndsOfTheRange) {
    EXPECT_EQ(engine::SaturatingAdd(kMax, 2999), kMax);
    EXPECT_EQ(engine::SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(engine::SaturatingSub(5000, kMin), kMax);
    EXPECT_EQ(engine::SaturatingSub(kMin, 200), kMin);
    EXPECT_EQ(engine::SaturatingAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(engine::SaturatingSub(4000, 4001), -1) << "in range: the plain result";
}

} // namespace
