/*
 * Pins down the number helpers at their edges: ties, integer limits, NaN, infinities and malformed
 * text. Each test walks a table of inputs with expected results and mostly prints the input on a
 * mismatch. Converting to int saturates instead of overflowing, while parsing reports failure
 * through an empty optional.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/text/Numbers.h"

using namespace engine;

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The value 0.49999999999999994
// catches an implementation that adds 0.5 and takes the floor, since that sum rounds up to 1.0.
// Out-of-range values clamp to the int limits and NaN gives 0.
TEST(Numbers, RoundHalfToEven) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000001, 3},
        {-2.4999, -2},
        {1e9 + 0.5, 1'000'000'000},
        {7.0, 7},
        {-7.0, -7},
        {2147483647.4, INT_MAX},
        {2147483647.5, INT_MAX},
        {1e20, INT_MAX},
        {-2147483648.5, INT_MIN},
        {-1e20, INT_MIN},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::RoundToEvenInt(c.value), c.expected) << c.value;
    }
    // At 8388609 neighbouring floats are 1 apart, so adding 0.5 in float arithmetic would land on
    // 8388610. The value has to come back unchanged.
    const float floats[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 8388609.0f};
    const int floatExpected[] = {0, 2, 2, 0, -2, 8388609};
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(text::RoundToEvenInt(floats[i]), floatExpected[i]) << floats[i];
    }
}

// The fraction is dropped before the range matters: 2147483647.9 truncates to INT_MAX itself,
// while 2147483648.0 is one too large and clamps to it. The negative side mirrors this one unit
// further out.
TEST(Numbers, TruncateTowardZeroSaturating) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.9, 0},
        {0.0, 0},
        {2147483647.9, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e300, INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::TruncateToInt(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(text::TruncateToInt(99.99f), 99);
    EXPECT_EQ(text::TruncateToInt(-99.99f), -99);
    EXPECT_EQ(text::TruncateToInt(3e9f), INT_MAX);
    EXPECT_EQ(text::TruncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

// The text must be the fewest digits that read back as the same double. That is why 0.1 stays
// short while 0.1 + 0.2 needs 17 digits, and why 0.1f widened to double shows its float error.
TEST(Numbers, ShortestRoundTripDoubles) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1e21, "1e+21"},
        {5e-324, "5e-324"},
        {-0.0, "-0"},
        {0.0, "0"},
        {100.0, "100"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        const std::string text = text::FormatShortest(c.value);
        EXPECT_EQ(text, c.text);
        // NaN does not equal itself, so the round-trip check is limited to finite values.
        if (std::isfinite(c.value)) {
            // Starts at 1 because from_chars leaves it untouched on failure, and a start of 0
            // would let a failed parse pass for the zero rows.
            double back = 1;
            std::from_chars(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(back, c.value) << text;
            // -0.0 compares equal to 0.0, so a lost sign shows only here.
            EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
        }
    }
}

// The whole text must be one optional sign followed by decimal digits within range. Leading zeros
// are accepted, but spaces, a second sign, separators, exponents and values one past either limit
// give nullopt.
TEST(Numbers, ParseInt64WholeTextOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::ParseInt64(c.text), c.expected) << '"' << c.text << '"';
    }
    // Embedded NUL is junk too.
    EXPECT_EQ(text::ParseInt64(std::string_view("12\0"
                                                "3",
                                                4)),
              std::nullopt);
}

// The minus sign does not count towards the two digits, so -5 becomes "-05". The smallest int64
// has no positive counterpart, so negating it before formatting would overflow.
TEST(Numbers, TwoDigitFormatting) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "00"},      {5, "05"},
        {59, "59"},     {123, "123"},
        {-5, "-05"},    {-59, "-59"},
        {-123, "-123"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::FormatTwoDigits(c.value), c.text) << c.value;
    }
}

// Rounding looks at the stored binary value: 1.005 is held slightly below the tie and gives
// "1.00", while -0.125 is exact, so its tie goes to the even digit and gives "-0.12". A decimals
// value of -3 acts as 0.
TEST(Numbers, FormatFixedIsLocaleFreeAndRoundsTheExactValue) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"two decimals", 0.277, 2, "0.28"},
        {"padded", 1.0, 2, "1.00"},
        {"no decimals", 10.4, 0, "10"},
        {"tie to even", 2.5, 0, "2"},
        {"tie to even up", 3.5, 0, "4"},
        {"stored below the tie", 1.005, 2, "1.00"},
        {"negative", -0.125, 2, "-0.12"},
        {"large", 123456789.0, 2, "123456789.00"},
        {"decimals clamped below", 7.6, -3, "8"},
        {"nan", std::nan(""), 2, "nan"},
        {"infinity", -std::numeric_limits<double>::infinity(), 2, "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::FormatFixed(c.value, c.decimals), c.expected) << c.name;
    }
}
