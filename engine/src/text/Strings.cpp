/*
 * Byte-level helpers for UTF-8 text: ASCII lower-casing, prefix comparison and cutting to a number
 * of characters without splitting one.
 */
#include "engine/text/Strings.h"

namespace engine::text {

namespace {
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at `at`, or 1 for a stray or
// broken byte.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    // 0xC0, 0xC1 and bytes above 0xF4 never begin a well-formed sequence, so they keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // A sequence cut off by the end of the text counts byte by byte.
    if (at + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) {
            return 1;
        }
    }
    return length;
}
} // namespace

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool StartsWithOrdinal(std::string_view text, std::string_view prefix) {
    // substr stops at the end, so a shorter text simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

std::string CutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < maxChars && end < text.size(); ++chars) {
        // Moves by at least one byte, so broken input still ends the loop. For a, é, b and a limit
        // of 2, `end` goes 1, 3.
        end += SequenceLength(text, end);
    }
    return std::string(text.substr(0, end));
}

} // namespace engine::text
