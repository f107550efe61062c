/*
 * Checks cutting UTF-8 text by character count, lowering ASCII letters and matching prefixes byte
 * by byte. Bytes are written as hex escapes so that malformed sequences can be tested beside valid
 * ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Strings.h"

using namespace engine;

TEST(Strings, CutToCharsNeverSplitsASequence) {
    // "é" is 2 bytes, "€" 3, "🐔" 4.
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x94z";
    struct Case {
        std::string text;
        std::size_t maxChars;
        std::string expected;
    };
    const Case cases[] = {
        {"farm", 0, ""},
        {"farm", 2, "fa"},
        {"farm", 4, "farm"},
        {"farm", 10, "farm"},
        {"", 3, ""},
        {mixed, 1, "a"},
        {mixed, 2, "a\xC3\xA9"},
        {mixed, 3, "a\xC3\xA9\xE2\x82\xAC"},
        {mixed, 4, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x94"},
        {mixed, 5, mixed},
        // Broken input: a lone continuation byte, and a lead byte whose
        // sequence is cut short, each count as one character.
        {"\x80"
         "ab",
         2,
         "\x80"
         "a"},
        {"a\xE2\x82", 2, "a\xE2"},
        {"a\xE2\x82", 3, "a\xE2\x82"},
        {"\xE2"
         "abc",
         2,
         "\xE2"
         "a"},
        {"\xFF\xFE", 1, "\xFF"},
    };
    // In the row "\xE2" "abc", the lead byte expects continuation bytes but meets 'a'. It counts
    // alone, and a cut to 2 keeps it and the 'a'.
    for (const Case& c : cases) {
        EXPECT_EQ(text::CutToChars(c.text, c.maxChars), c.expected)
            << testing::PrintToString(c.text) << " to " << c.maxChars;
    }
}

TEST(Strings, LowerCaseAsciiAndOrdinalPrefix) {
    // '@' and '[' sit directly before 'A' and after 'Z' in ASCII, so they catch a range check that
    // is off by one.
    EXPECT_EQ(text::ToLowerAscii("Hello WORLD 42_Z@["), "hello world 42_z@[");
    // Only ASCII letters change: "É" and the Turkish dotted I stay.
    EXPECT_EQ(text::ToLowerAscii("\xC3\x89T\xC4\xB0"), "\xC3\x89t\xC4\xB0");

    struct Case {
        const char* text;
        const char* prefix;
        bool expected;
    };
    const Case cases[] = {
        {"Pet_1_Unlocked", "Pet_", true},
        {"Pet_1_Unlocked", "pet_", false},
        {"Pet", "Pet_", false},
        {"anything", "", true},
        {"", "", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", true},
    };
    // An empty prefix matches everything, even empty text, and a prefix longer than the text never
    // matches.
    for (const Case& c : cases) {
        EXPECT_EQ(text::StartsWithOrdinal(c.text, c.prefix), c.expected)
            << c.text << " / " << c.prefix;
    }
}
