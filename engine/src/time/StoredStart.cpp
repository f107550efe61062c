/*
 * Reads a stored start time, falling back to the current time, and writes a new one. The result
 * starts out as now and takes the stored time only once it has parsed and proved not to be later.
 * The caller thus has a time to count from in each case, with the status telling which.
 */
#include "engine/time/StoredStart.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace engine {

const char* StoredStartStatusName(StoredStartStatus status) {
    switch (status) {
    case StoredStartStatus::Absent:
        return "absent";
    case StoredStartStatus::Invalid:
        return "invalid";
    case StoredStartStatus::Future:
        return "future";
    case StoredStartStatus::Valid:
        return "valid";
    }
    return "?";
}

StoredStart ReadStoredStart(const Settings& settings, std::string_view key,
                            std::string_view owner, const DateTime& utcNow) {
    StoredStart result;
    result.utc = utcNow.ToUniversal();
    // A missing key is returned without a warning, with the status the result was created with.
    if (!settings.HasKey(key)) {
        return result;
    }
    const std::optional<SettingValue> value = settings.Get(key);
    // A setting that is not a string gives null here and is reported like text that does not
    // parse.
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    const TimestampResult parsed =
        text != nullptr ? Timestamp::Parse(*text) : TimestampResult{std::nullopt, TimestampError::NotANumber};
    if (!parsed.ok()) {
        result.status = StoredStartStatus::Invalid;
        result.error = parsed.error;
        Log::Warning(std::string(owner) + ": \"" + std::string(key) +
                     "\" holds no valid time (" + TimestampErrorName(parsed.error) +
                     "); counting from now");
        return result;
    }
    const DateTime stored = parsed.time->ToUniversal();
    // Both sides are in UTC by now. A time equal to now is valid.
    if (stored > result.utc) {
        result.status = StoredStartStatus::Future;
        // Rounded up in the message, so 0.2 s ahead is logged as 1 and not 0.
        const double ahead = (stored - result.utc).TotalSeconds();
        Log::Warning(std::string(owner) + ": \"" + std::string(key) + "\" lies " +
                     std::to_string(static_cast<long long>(std::ceil(ahead))) +
                     " s in the future (the clock was set back); counting from now");
        return result;
    }
    result.status = StoredStartStatus::Valid;
    result.utc = stored;
    return result;
}

// Returns the very text it stored, replacing the key's former value.
std::string WriteStoredStart(Settings& settings, std::string_view key, const DateTime& utcNow) {
    std::string text = Timestamp::Format(utcNow);
    settings.SetString(key, text);
    return text;
}

} // namespace engine
