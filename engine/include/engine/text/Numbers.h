#pragma once
// Number helpers with fixed, locale-independent behaviour.
//
// Conversions to int saturate: NaN gives 0, values at or beyond the int range
// give INT_MAX or INT_MIN (the original left such casts undefined; a clamped
// value is the safe default here).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::text {

// Nearest int, halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -0.5 -> 0, -1.5 -> -2.
int RoundToEvenInt(double value);
int RoundToEvenInt(float value);

// Drops the fraction (toward zero): 2.9 -> 2, -2.9 -> -2.
int TruncateToInt(double value);
int TruncateToInt(float value);

// The shortest text that reads back as the same double (std::to_chars):
// "0.1", "1e+21", "5e-324", "-0"; "inf", "-inf", "nan" for non-finite values.
std::string FormatShortest(double value);

// Fixed-point with `decimals` digits after the point (clamped to 0..9),
// independent of the locale. The exact binary value is rounded to nearest,
// a tie to the even digit: (2.5, 0) -> "2", (0.125, 2) -> "0.12",
// (1.005, 2) -> "1.00" (1.005 is stored just below). "nan", "inf", "-inf"
// for non-finite values.
std::string FormatFixed(double value, int decimals);

// The whole text as a 64-bit integer: an optional '+' or '-', then one or more
// decimal digits; no spaces, no other characters. Nullopt on anything else or
// on overflow.
std::optional<std::int64_t> ParseInt64(std::string_view text);

// At least two digits, a minus sign in front for negatives (the "00" display
// of time components): 5 -> "05", -5 -> "-05", 123 -> "123", 0 -> "00".
std::string FormatTwoDigits(std::int64_t value);

} // namespace engine::text
