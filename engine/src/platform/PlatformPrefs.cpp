/*
 * Holds typed preferences in memory and answers each read with a status beside the value. Load
 * replaces both the values and the readable flag from a device profile. Writes and deletions do
 * not look at the flag, so a key set while the store is unreadable stays hidden from reads.
 */
#include "engine/platform/PlatformPrefs.h"

namespace engine {

const char* PrefStatusName(PrefStatus status) {
    switch (status) {
    case PrefStatus::Ok:
        return "ok";
    case PrefStatus::Absent:
        return "absent";
    case PrefStatus::WrongType:
        return "wrong type";
    case PrefStatus::NotReadable:
        return "not readable";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

PlatformPrefs& PlatformPrefs::Of(Engine& engine) {
    return engine.GetOrAddSystem<PlatformPrefs>();
}

PlatformPrefs& PlatformPrefs::Current() {
    return Of(Engine::Current());
}

namespace {
// The flag is tested first, so an unreadable store never reports a key as absent. Nothing is
// converted: the string "5" read as an int gives WrongType, and `value` keeps its default.
template <class T>
PrefRead<T> Read(const std::map<std::string, PlatformPrefValue, std::less<>>& values, bool readable,
                 std::string_view key) {
    PrefRead<T> r;
    if (!readable) {
        r.status = PrefStatus::NotReadable;
        return r;
    }
    const auto it = values.find(key);
    if (it == values.end()) {
        r.status = PrefStatus::Absent;
        return r;
    }
    if (const T* v = std::get_if<T>(&it->second)) {
        r.status = PrefStatus::Ok;
        r.value = *v;
    } else {
        r.status = PrefStatus::WrongType;
    }
    return r;
}
} // namespace

PrefRead<int> PlatformPrefs::GetInt(std::string_view key) const {
    return Read<int>(values_, readable_, key);
}

PrefRead<std::string> PlatformPrefs::GetString(std::string_view key) const {
    return Read<std::string>(values_, readable_, key);
}

// Looks at no type, so true does not promise that GetInt will succeed.
bool PlatformPrefs::HasKey(std::string_view key) const {
    return readable_ && values_.find(key) != values_.end();
}

void PlatformPrefs::SetInt(std::string_view key, int value) {
    // Also replaces a value of the other type.
    values_.insert_or_assign(std::string(key), value);
}

void PlatformPrefs::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void PlatformPrefs::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
}

void PlatformPrefs::Clear() {
    values_.clear();
}

void PlatformPrefs::Load(const DeviceProfile& profile) {
    values_ = profile.platformPrefs;
    readable_ = profile.platformPrefsReadable;
}

} // namespace engine
