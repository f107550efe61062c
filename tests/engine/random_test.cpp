// The random source with forced values: tests queue the next draws to drive
// the game's branches (a gift tier, a lane, a coin).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "support/TestEngine.h"

using namespace engine;

TEST(RandomTest, ForcedValuesComeFirstInOrderAndLeaveTheSeededSequenceAsItWas) {
    Random plain(42);
    Random forced(42);
    forced.ForceInts({99, 0});
    forced.ForceFloats({312.5f, 1.0f});
    EXPECT_EQ(forced.forcedIntsLeft(), 2u);
    // Each kind takes from its own queue, in order.
    EXPECT_FLOAT_EQ(forced.Range(200.0f, 400.0f), 312.5f);
    EXPECT_EQ(forced.Range(1, 101), 99);
    EXPECT_FLOAT_EQ(forced.value(), 1.0f);
    EXPECT_EQ(forced.Range(0, 4), 0);
    EXPECT_EQ(forced.forcedIntsLeft(), 0u);
    EXPECT_EQ(forced.forcedFloatsLeft(), 0u);
    // Then the draws the seed gives, as if nothing had been forced.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(forced.Range(0, 1000), plain.Range(0, 1000)) << i;
        EXPECT_EQ(forced.Range(-1.0f, 1.0f), plain.Range(-1.0f, 1.0f)) << i;
    }
}

TEST(RandomTest, AForcedValueOutsideTheRangeIsClampedWithAWarning) {
    struct Case {
        const char* what;
        bool isInt;
        float forcedValue;
        float lo, hi; // the draw's range
        float expected;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"an int at the top of [0, 4) is 3", true, 3, 0, 4, 3, false},
        {"an int at the excluded end", true, 4, 0, 4, 3, true},
        {"an int below", true, -7, 0, 4, 0, true},
        {"an empty int range gives its minimum", true, 5, 2, 2, 2, true},
        {"a float at the included end", false, 29, 22, 29, 29, false},
        {"a float above", false, 30, 22, 29, 29, true},
        {"a float below", false, 0, 22, 29, 22, true},
        {"a float not a number", false, std::nanf(""), 22, 29, 22, true},
        {"a reversed float range", false, 5, 10, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Random r(7);
        float got;
        if (c.isInt) {
            r.ForceInts({static_cast<int>(c.forcedValue)});
            got = static_cast<float>(r.Range(static_cast<int>(c.lo), static_cast<int>(c.hi)));
        } else {
            r.ForceFloats({c.forcedValue});
            got = r.Range(c.lo, c.hi);
        }
        EXPECT_FLOAT_EQ(got, c.expected);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), c.warns ? 1u : 0u) << log.Dump();
        EXPECT_EQ(r.forcedIntsLeft() + r.forcedFloatsLeft(), 0u) << "the value is used up";
    }
}

TEST(RandomTest, TheEnginesSourceTakesForcedValuesAndReseedingKeepsThem) {
    auto e = testing_support::MakeEngine();
    Rng().ForceInts({2});
    Rng().Seed(11); // a component re-seeding the source does not drop the queue
    EXPECT_EQ(Rng().Range(0, 3), 2);
    Rng().ForceInts({1, 1});
    Rng().ClearForced();
    Random fresh(11);
    EXPECT_EQ(Rng().Range(0, 1000), fresh.Range(0, 1000));
}
