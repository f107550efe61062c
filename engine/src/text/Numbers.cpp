/*
 * Turns floating-point values into ints and converts numbers to and from text. Rounding and
 * truncation end in one saturating cast, and the float overloads widen to double first, which is
 * exact. Doubles are formatted and integers parsed through charconv, which ignores the locale.
 */
#include "engine/text/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace engine::text {

namespace {
// Truncates toward zero, saturating.
int ToIntSaturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Casting a double outside int's range is undefined, so both ends are cut off first.
    if (value >= 2147483648.0) {
        return INT_MAX;
    }
    // One below INT_MIN, since -2147483648.5 still truncates to a valid int.
    if (value <= -2147483649.0) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
} // namespace

int RoundToEvenInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = std::round(value); // halves away from zero
    // For 2.5, half is 1.25, which rounds to 1 and gives 2; for 3.5, 1.75 rounds to 2 and gives 4.
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        rounded = 2.0 * std::round(value / 2.0); // exact: halving is exact in binary
    }
    return ToIntSaturated(rounded);
}

int RoundToEvenInt(float value) {
    return RoundToEvenInt(static_cast<double>(value));
}

int TruncateToInt(double value) {
    return ToIntSaturated(value);
}

int TruncateToInt(float value) {
    return ToIntSaturated(static_cast<double>(value));
}

std::string FormatShortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    // The largest double has 309 digits before the point; sign, point and nine decimals still fit.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first; // from_chars takes only '-'
    }
    if (first == last || !(*first == '-' || (*first >= '0' && *first <= '9'))) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    // Overflow sets `ec`; trailing text such as "12x" leaves `ptr` short of the end.
    if (result.ec != std::errc() || result.ptr != last) {
        return std::nullopt;
    }
    if (first != text.data() && *first == '-') {
        return std::nullopt; // "+-5"
    }
    return value;
}

std::string FormatTwoDigits(std::int64_t value) {
    std::string out;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        out += '-';
        // Negated as unsigned because the lowest int64 has no positive counterpart. -5 gives
        // "-05".
        magnitude = 0 - magnitude;
    }
    if (magnitude < 10) {
        out += '0';
    }
    out += std::to_string(magnitude);
    return out;
}

} // namespace engine::text
