#pragma once
// The platform's own default preferences: where SDKs (a consent SDK above
// all) leave their standard values, integers and strings by key. Separate
// from the game's settings store; kept in memory per engine, filled from the
// device profile's "platformPrefs" section. Reads can be made to fail
// ("not readable") to test how callers cope.
#include <map>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/platform/Device.h"

namespace engine {

enum class PrefStatus {
    Ok,
    Absent,      // no value under that key
    WrongType,   // a value of the other type
    NotReadable, // the store cannot be read at the moment
};
const char* PrefStatusName(PrefStatus status);

template <class T> struct PrefRead {
    PrefStatus status = PrefStatus::Absent;
    T value{}; // the value when status is Ok, else the default
    bool ok() const { return status == PrefStatus::Ok; }
};

class PlatformPrefs : public EngineSystem {
public:
    static PlatformPrefs& Of(Engine& engine);
    // The preferences of the current engine.
    static PlatformPrefs& Current();

    PrefRead<int> GetInt(std::string_view key) const;
    PrefRead<std::string> GetString(std::string_view key) const;
    // False while not readable.
    bool HasKey(std::string_view key) const;

    // Writes work whether or not the store is readable.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void Clear();

    bool readable() const { return readable_; }
    void SetReadable(bool readable) { readable_ = readable; }

    // Replaces every value with the profile's (and takes its readability).
    void Load(const DeviceProfile& profile);
    const std::map<std::string, PlatformPrefValue, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, PlatformPrefValue, std::less<>> values_;
    bool readable_ = true;
};

} // namespace engine
