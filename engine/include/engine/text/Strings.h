#pragma once
// Text helpers that do not depend on the locale. Text is UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// A-Z become a-z; every other byte (including all of UTF-8 beyond ASCII)
// stays as it is.
std::string ToLowerAscii(std::string_view text);

// Byte-wise prefix test (no case folding, no normalisation).
bool StartsWithOrdinal(std::string_view text, std::string_view prefix);

// The first `maxChars` characters (code points) of `text`, never splitting a
// multi-byte sequence. A byte that does not start a complete, well-formed
// sequence counts as one character by itself.
std::string CutToChars(std::string_view text, std::size_t maxChars);

} // namespace engine::text
