/*
 * Packs a date-time into one signed 64-bit number, made of kind bits and ticks, and reads it back,
 * also as decimal text. A local time is stored as its UTC instant and gets its wall time back from
 * the offset WallClock gives for that instant, so the result depends on the clock in use. Failures
 * are reported as an error code beside an empty time.
 */
#include "engine/time/Timestamp.h"

#include "engine/text/Numbers.h"
#include "engine/time/WallClock.h"

namespace engine {

const char* TimestampErrorName(TimestampError error) {
    switch (error) {
    case TimestampError::None:
        return "none";
    case TimestampError::NotANumber:
        return "not a 64-bit decimal number";
    case TimestampError::BadKind:
        return "unknown date-time kind";
    case TimestampError::OutOfRange:
        return "date outside the calendar";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

namespace Timestamp {

namespace {
TimestampResult Fail(TimestampError error) {
    return TimestampResult{std::nullopt, error};
}
TimestampResult Ok(const DateTime& time) {
    return TimestampResult{time, TimestampError::None};
}
} // namespace

std::int64_t ToBinary(const DateTime& time) {
    std::int64_t utc = time.Ticks();
    if (time.Kind() == DateTimeKind::Local) {
        utc -= time.Offset().Ticks();
        // A local time near tick 0 with a positive offset lies before the calendar in UTC. One
        // hour before tick 0 is stored as kTicksCeiling minus one hour, and FromBinary undoes
        // this.
        if (utc < 0) {
            utc += kTicksCeiling;
        }
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | kLocalBit);
}

TimestampResult FromBinary(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    const std::uint64_t kind = bits & (kLocalBit | kUtcBit);
    std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if (kind == (kLocalBit | kUtcBit)) {
        return Fail(TimestampError::BadKind);
    }
    if (kind == kLocalBit) {
        // The last day below the ceiling stands for negative ticks wrapped by ToBinary.
        if (ticks > kTicksCeiling - kTicksPerDay) {
            ticks -= kTicksCeiling;
        }
        const TimeSpan offset = WallClock::OffsetAtUtc(ticks);
        const std::int64_t local = ticks + offset.Ticks();
        // The range is checked after the offset is added: one hour before tick 0 is valid at an
        // offset of +2 hours, giving 01:00.
        if (local < DateTime::kMinTicks || local > DateTime::kMaxTicks) {
            return Fail(TimestampError::OutOfRange);
        }
        return Ok(DateTime::LocalWithOffset(local, offset));
    }
    const auto time =
        DateTime::FromTicks(ticks, kind == kUtcBit ? DateTimeKind::Utc : DateTimeKind::Local);
    if (!time) {
        return Fail(TimestampError::OutOfRange);
    }
    return Ok(*time);
}

std::string Format(const DateTime& time) {
    return std::to_string(ToBinary(time));
}

TimestampResult Parse(std::string_view text) {
    // Bad text fails here; the other errors come from the bits of a well-formed number.
    const auto value = text::ParseInt64(text);
    if (!value) {
        return Fail(TimestampError::NotANumber);
    }
    return FromBinary(*value);
}

} // namespace Timestamp
} // namespace engine
