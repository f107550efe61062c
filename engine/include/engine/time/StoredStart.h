#pragma once
// A start moment kept in the settings store in the stored timestamp form
// (Timestamp.h), read back defensively for the countdowns that run from it.
//
// The stored text is player-editable data and the device clock can be set
// back or ahead, so reading gives one of:
//   Absent   no such key: the caller starts its countdown now;
//   Invalid  the key holds no decodable time (not a number, beyond 64 bits,
//            an impossible kind, outside the calendar, or not text at all):
//            logged as a warning; the caller treats it as absent;
//   Future   the moment lies after now (the clock was set back since it was
//            written): logged, and counted as now, so that no countdown
//            waits longer than its own length;
//   Valid    the moment as stored.
// The instant is always compared in UTC, so a time-zone or daylight-saving
// change between writing and reading moves nothing.
#include <string>
#include <string_view>

#include "engine/time/DateTime.h"
#include "engine/time/Timestamp.h"

namespace engine {

class Settings;

enum class StoredStartStatus { Absent, Invalid, Future, Valid };

const char* StoredStartStatusName(StoredStartStatus status);

struct StoredStart {
    StoredStartStatus status = StoredStartStatus::Absent;
    // The UTC instant to count from: as stored when Valid, `utcNow` when
    // Future, and `utcNow` too for Absent and Invalid.
    DateTime utc;
    // Why an Invalid value was refused.
    TimestampError error = TimestampError::None;
    bool usable() const {
        return status == StoredStartStatus::Valid || status == StoredStartStatus::Future;
    }
};

// Reads `key`; `owner` names the component in the log lines.
StoredStart ReadStoredStart(const Settings& settings, std::string_view key,
                            std::string_view owner, const DateTime& utcNow);

// Writes `utcNow` under `key` in the stored form (the local kind, as the game
// always wrote it) and returns what was written.
std::string WriteStoredStart(Settings& settings, std::string_view key, const DateTime& utcNow);

} // namespace engine
