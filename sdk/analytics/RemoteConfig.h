#pragma once
// The remote-configuration part of the analytics SDK as the game uses it: a
// table of defaults, a fetch of the server's values (with a cache age), the
// fetch information, the activation of fetched values, and the reading of a
// value by key as a boolean, 64-bit integer, double or text, with where it
// came from.
//
// The asynchronous operations may be called from any thread; each reports
// its end (completed, cancelled or faulted) through a callback that runs on
// the main thread in a later frame. Reading values and the fetch information
// is safe from any thread as well.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/time/DateTime.h"

namespace sdk {

// Where a value came from: nothing set (a static value: false, 0, ""), the
// defaults table, or the server (through an activation).
enum class ConfigSource { Static, Default, Remote };
const char* ConfigSourceName(ConfigSource source);

// A value as the SDK holds it: a default, or what the server sent.
using ConfigData = std::variant<bool, std::int64_t, double, std::string>;
using ConfigDefaults = std::vector<std::pair<std::string, ConfigData>>;

// One value of one key. The conversions follow the SDK's own rules; a value
// that does not convert throws SdkCallError (Delivery.h) naming the key.
class ConfigValue {
public:
    ConfigValue() = default; // a static value
    ConfigValue(std::string key, ConfigData data, ConfigSource source)
        : key_(std::move(key)), data_(std::move(data)), source_(source) {}

    // true/false; the integers 1 and 0; the texts "true", "1", "yes", "on"
    // and "false", "0", "no", "off", "" (any case).
    bool BooleanValue() const;
    // An integer; a double without a fraction inside the 64-bit range; a
    // text of decimal digits (ParseInt64).
    std::int64_t LongValue() const;
    // A number, or a text that reads wholly as a finite number.
    double DoubleValue() const;
    // Texts as they are; true/false; numbers in their shortest form.
    std::string StringValue() const;

    ConfigSource Source() const { return source_; }
    const ConfigData& data() const { return data_; }

private:
    [[noreturn]] void Refuse(const char* kind) const;

    std::string key_;
    ConfigData data_ = std::string();
    ConfigSource source_ = ConfigSource::Static;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
const char* LastFetchStatusName(LastFetchStatus status);

// What the SDK knows of the last fetch.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    // Meaningful when the status is Failure.
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    // UTC: the last successful fetch, and the end of a throttle.
    engine::DateTime fetchTime;
    engine::DateTime throttledEndTime;
};

enum class TaskStatus { Completed, Canceled, Faulted };
const char* TaskStatusName(TaskStatus status);

using TaskCallback = std::function<void(TaskStatus)>;

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    // Replaces the defaults table. May throw.
    virtual void SetDefaultsAsync(ConfigDefaults defaults, TaskCallback done) = 0;
    // Asks the server for its values, unless a successful fetch is younger
    // than `cacheExpirationSeconds` (0: always ask). May throw.
    virtual void FetchAsync(double cacheExpirationSeconds, TaskCallback done) = 0;
    virtual ConfigInfo Info() const = 0;
    // Makes the fetched values the current ones; `activated` tells whether
    // anything new was activated.
    virtual void ActivateAsync(std::function<void(TaskStatus, bool activated)> done) = 0;
    // The current value of `key`: activated, else default, else static.
    // May throw.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

} // namespace sdk
