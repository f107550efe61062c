#pragma once
// The stored timestamp form: the settings keys that hold a start time
// ("EggsTimer", "OilTimer", "AdsTimer_24h", the daily reward and countdown
// keys) keep a signed 64-bit date-time written as decimal text. Stored data
// written by the original game must keep reading the same, so the layout is
// fixed:
//
//   bits 63..62  kind: 0 unspecified, 1 UTC (bit 62), 2 local (bit 63)
//   bits 61..0   ticks (100 ns since 0001-01-01 00:00)
//
// A local time is stored as its UTC ticks (local ticks minus the offset in
// force) with bit 63 set, so the decimal text is negative. When those UTC
// ticks would be negative (a local time on 0001-01-01 in a zone east of UTC)
// they are stored plus the ticks ceiling 2^62. On reading, masked ticks more
// than a day above the calendar's last tick are taken as such a wrapped value;
// ticks between the last tick and that point stay as they are, because a
// local time on 9999-12-31 in a zone west of UTC has UTC ticks just past the
// calendar.
//
// Reading gives:
//   local kind        the UTC ticks converted to local time with the offset
//                     the wall clock has at that UTC instant;
//   UTC kind          a UTC time with the ticks as stored;
//   unspecified kind  a local time whose wall ticks are the stored ticks
//                     (no offset applied).
// Writing always produces the local form: a UTC time is written as the same
// instant.
//
// Parsing never throws: every failure comes back as an error value, and the
// caller logs it and falls back to its default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/DateTime.h"

namespace engine {

enum class TimestampError {
    None,
    NotANumber, // empty, not decimal, junk around the digits, beyond 64 bits
    BadKind,    // both kind bits set
    OutOfRange, // outside 0001-01-01 .. 9999-12-31 23:59:59.9999999
};

const char* TimestampErrorName(TimestampError error);

struct TimestampResult {
    std::optional<DateTime> time;
    TimestampError error = TimestampError::None;
    bool ok() const { return time.has_value(); }
};

namespace Timestamp {
inline constexpr std::uint64_t kLocalBit = 0x8000'0000'0000'0000ULL;
inline constexpr std::uint64_t kUtcBit = 0x4000'0000'0000'0000ULL;
inline constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
inline constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000LL;

std::int64_t ToBinary(const DateTime& time);
TimestampResult FromBinary(std::int64_t value);

// The decimal text of ToBinary.
std::string Format(const DateTime& time);
// Whole text: an optional sign and decimal digits, nothing else.
TimestampResult Parse(std::string_view text);
} // namespace Timestamp

} // namespace engine
