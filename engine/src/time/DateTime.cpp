/*
 * Converts between tick counts and calendar dates and moves times between UTC and local. A date
 * passes through a count of days since 0001-01-01, and the time of day is the remainder. The
 * optional-returning factories refuse input out of range, while zone conversion and addition clamp
 * it. A local time can carry the offset it was made with; otherwise WallClock is asked.
 */
#include "engine/time/DateTime.h"

#include <algorithm>

#include "engine/time/WallClock.h"

namespace engine {

namespace {
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    // Indexed by month - 1, so `month` has to be 1 to 12 already.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 0001-01-01 of a valid date. The year is counted from March so
// that the leap day falls at its end.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February belong to the year before: 0001-01-01 has y = 0, day of year 306 and so
    // day 0 in the result.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // From March on, month lengths repeat every five months with a sum of 153 days, which lets
    // this division replace a table.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 306 days from 0000-03-01 to 0001-01-01.
    return era * 146097 + dayOfEra - 306;
}

// Inverse of DaysFromCivil.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    const std::int64_t z = days + 306; // days since 0000-03-01, never negative here
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 is the leap day closing the fourth
    // year: 1459 / 365 gives year 3, where 1460 / 365 would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Day of year 306 gives 1532 / 153 = 10, which is January, and the next line gives day 1.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t Clamp(std::int64_t ticks) {
    return std::clamp(ticks, DateTime::kMinTicks, DateTime::kMaxTicks);
}
} // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < kMinTicks || ticks > kMaxTicks) {
        return std::nullopt;
    }
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromCivil(const CivilTime& c, DateTimeKind kind) {
    // The month is tested before DaysInMonth uses it as an index; the order of these conditions
    // matters.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
        c.minute > 59 || c.second < 0 || c.second > 59 || c.fraction < 0 ||
        c.fraction >= kTicksPerSecond) {
        return std::nullopt;
    }
    const std::int64_t ticks = DaysFromCivil(c.year, c.month, c.day) * kTicksPerDay +
                               c.hour * kTicksPerHour + c.minute * kTicksPerMinute +
                               c.second * kTicksPerSecond + c.fraction;
    return DateTime(ticks, kind);
}

// Keeping the offset lets ToUniversal subtract the same amount later, even in an hour that occurs
// twice when clocks go back.
DateTime DateTime::LocalWithOffset(std::int64_t localTicks, TimeSpan offset) {
    DateTime local(Clamp(localTicks), DateTimeKind::Local);
    local.hasOffset_ = true;
    local.offsetTicks_ = offset.Ticks();
    return local;
}

CivilTime DateTime::Civil() const {
    CivilTime c;
    CivilFromDays(ticks_ / kTicksPerDay, c.year, c.month, c.day);
    const std::int64_t inDay = ticks_ % kTicksPerDay;
    c.hour = static_cast<int>(inDay / kTicksPerHour);
    c.minute = static_cast<int>(inDay / kTicksPerMinute % 60);
    c.second = static_cast<int>(inDay / kTicksPerSecond % 60);
    c.fraction = static_cast<int>(inDay % kTicksPerSecond);
    return c;
}

TimeSpan DateTime::Offset() const {
    if (kind_ == DateTimeKind::Utc) {
        return TimeSpan();
    }
    return hasOffset_ ? TimeSpan(offsetTicks_) : WallClock::OffsetForLocal(ticks_);
}

DateTime DateTime::ToUniversal() const {
    if (kind_ == DateTimeKind::Utc) {
        return *this;
    }
    return DateTime(Clamp(ticks_ - Offset().Ticks()), DateTimeKind::Utc);
}

// Ticks of a value that is not Local are read as UTC.
DateTime DateTime::ToLocal() const {
    if (kind_ == DateTimeKind::Local) {
        return *this;
    }
    const TimeSpan offset = WallClock::OffsetAtUtc(ticks_);
    const std::int64_t local = ticks_ + offset.Ticks();
    if (local < kMinTicks || local > kMaxTicks) {
        // Clamped: the offset no longer relates the two values.
        return DateTime(Clamp(local), DateTimeKind::Local);
    }
    return LocalWithOffset(local, offset);
}

DateTime DateTime::Add(TimeSpan span) const {
    // The kind is kept but a stored offset is not passed on, since the shifted time may fall under
    // a different one.
    return DateTime(Clamp((TimeSpan(ticks_) + span).Ticks()), kind_);
}

} // namespace engine
