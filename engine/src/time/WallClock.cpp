/*
 * Supplies the current time and the local UTC offset from a replaceable clock. The static
 * WallClock calls go to the installed clock, or to the system clock when none is installed, and
 * hold instants within the calendar. A clock only has to answer for UTC instants; the offset for a
 * wall time is worked out from those answers. ScopedWallClock swaps a clock in and puts the
 * earlier one back at the end of its scope.
 */
#include "engine/time/WallClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <iterator>
#include <utility>

namespace engine {

namespace {
// 1970-01-01 00:00 in ticks.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

std::int64_t ClampToCalendar(std::int64_t ticks) {
    return std::clamp(ticks, DateTime::kMinTicks, DateTime::kMaxTicks);
}

const SystemClock& TheSystemClock() {
    static const SystemClock clock;
    return clock;
}

// Null means the system clock. The pointer does not own its clock, so an installed clock must
// outlive its installation.
std::atomic<const Clock*> gInstalled{nullptr};
} // namespace

TimeSpan Clock::OffsetForLocal(std::int64_t localTicks) const {
    const auto offsetAt = [this](std::int64_t utc) { return OffsetAtUtc(ClampToCalendar(utc)); };
    // The offsets in force a day before and a day after this wall time
    // (taken as if it were UTC; offsets are well under a day).
    const TimeSpan before = offsetAt(localTicks - kTicksPerDay);
    const TimeSpan after = offsetAt(localTicks + kTicksPerDay);
    // An offset fits when the UTC instant it leads to really has that offset.
    const auto fits = [&](TimeSpan offset) {
        return offsetAt(localTicks - offset.Ticks()) == offset;
    };
    // If +2 h changes to +1 h at 01:00 UTC, 02:30 occurs twice; +1 h leads to 01:30 UTC, where +1
    // h holds, so it wins.
    if (fits(after)) {
        return after; // also the repeated hour of a change: its second occurrence
    }
    if (fits(before)) {
        return before;
    }
    // If +1 h changes to +2 h at 01:00 UTC, 02:30 never occurs: +2 h leads to 00:30 UTC and +1 h
    // to 01:30 UTC, and neither fits.
    return before; // the skipped hour of a change
}

std::int64_t ShiftedClock::UtcTicks() const {
    const std::int64_t base = base_.UtcTicks();
    const std::int64_t shift = shift_.Ticks();
    // Compares with the room left instead of adding first, since a large positive shift could
    // overflow the sum.
    if (shift > 0 && base > DateTime::kMaxTicks - shift) {
        return DateTime::kMaxTicks;
    }
    if (shift < 0 && base < DateTime::kMinTicks - shift) {
        return DateTime::kMinTicks;
    }
    return base + shift;
}

std::int64_t SystemClock::UtcTicks() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 ns, so this count can be added directly to the epoch constant.
    const auto hundredNs =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            sinceEpoch);
    return ClampToCalendar(kUnixEpochTicks + hundredNs.count());
}

TimeSpan SystemClock::OffsetAtUtc(std::int64_t utcTicks) const {
    const std::int64_t sinceEpoch = ClampToCalendar(utcTicks) - kUnixEpochTicks;
    // Whole seconds, rounded down.
    std::int64_t seconds = sinceEpoch / kTicksPerSecond;
    // Integer division cuts toward zero: half a second before the epoch gives 0 and has to become
    // -1.
    if (sinceEpoch % kTicksPerSecond < 0) {
        --seconds;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    tzset(); // picks up a changed TZ, which localtime_r alone need not do
    if (localtime_r(&time, &local) == nullptr) {
        return TimeSpan();
    }
    // tm_gmtoff is in seconds east of UTC and includes daylight saving, so 3600 means one hour
    // ahead.
    return TimeSpan(static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond);
}

TestClock::TestClock(std::int64_t utcTicks, TimeSpan offset)
    : utcTicks_(utcTicks), offset_(offset) {}

bool TestClock::SetUtc(const CivilTime& utc) {
    const auto time = DateTime::FromCivil(utc, DateTimeKind::Utc);
    // An invalid civil time leaves the clock as it was.
    if (!time) {
        return false;
    }
    utcTicks_ = time->Ticks();
    return true;
}

void TestClock::Advance(TimeSpan span) {
    // The sum saturates but may leave the calendar; the WallClock calls clamp it when they read
    // it.
    utcTicks_ = (TimeSpan(utcTicks_) + span).Ticks();
}

void TestClock::SetOffsetChanges(std::vector<OffsetChange> changes) {
    // The lookup needs ascending order. Stability keeps changes at the same instant in the order
    // given, so the last of them takes effect.
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const OffsetChange& a, const OffsetChange& b) { return a.utcTicks < b.utcTicks; });
    changes_ = std::move(changes);
}

TimeSpan TestClock::OffsetAtUtc(std::int64_t utcTicks) const {
    // The last change at or before the instant.
    const auto next = std::upper_bound(
        changes_.begin(), changes_.end(), utcTicks,
        [](std::int64_t ticks, const OffsetChange& change) { return ticks < change.utcTicks; });
    // With changes at ticks 100 and 200, tick 99 gets offset_, 150 the first change and 200 the
    // second.
    return next == changes_.begin() ? offset_ : std::prev(next)->offset;
}

DateTime WallClock::Now() {
    const Clock& clock = Current();
    const std::int64_t utc = ClampToCalendar(clock.UtcTicks());
    return DateTime::FromTicks(utc, DateTimeKind::Utc).value_or(DateTime()).ToLocal();
}

DateTime WallClock::UtcNow() {
    return DateTime::FromTicks(ClampToCalendar(Current().UtcTicks()), DateTimeKind::Utc)
        .value_or(DateTime());
}

TimeSpan WallClock::LocalOffset() {
    // One reference serves both calls, so the instant and its offset come from the same clock even
    // if another is installed in between.
    const Clock& clock = Current();
    return clock.OffsetAtUtc(ClampToCalendar(clock.UtcTicks()));
}

TimeSpan WallClock::OffsetAtUtc(std::int64_t utcTicks) {
    return Current().OffsetAtUtc(ClampToCalendar(utcTicks));
}

TimeSpan WallClock::OffsetForLocal(std::int64_t localTicks) {
    return Current().OffsetForLocal(localTicks);
}

const Clock& WallClock::Current() {
    const Clock* installed = gInstalled.load();
    return installed != nullptr ? *installed : TheSystemClock();
}

const Clock* WallClock::Set(const Clock* clock) {
    // The earlier clock is handed back so that the caller can restore it.
    return gInstalled.exchange(clock);
}

ScopedWallClock::ScopedWallClock(const Clock& clock) : previous_(WallClock::Set(&clock)) {}

// Nested scopes must end in reverse order, as each puts back the clock it found on entry.
ScopedWallClock::~ScopedWallClock() {
    WallClock::Set(previous_);
}

} // namespace engine
