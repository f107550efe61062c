/*
 * Keeps typed settings in an in-memory map that is filled from a backend at construction and
 * answers the reads from then on. A change goes to the map first and then to the backend. The
 * returned bool and the count of failed writes describe the backend's part only, so a value that
 * could not be saved is still what later reads see. The map has no lock: the methods using it
 * assert the main thread, except Store, which relies on its callers. Free functions turn a value
 * into text and choose the game data folder.
 */
#include "engine/Settings.h"

#include "engine/Log.h"
#include "engine/Threading.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Its changes report success although the values die with the object, so Settings counts no failed
// writes on top of it.
class MemorySettingsBackend final : public SettingsBackend {
public:
    std::map<std::string, SettingValue, std::less<>> LoadAll() override { return values_; }
    bool Put(const std::string& key, const SettingValue& value) override {
        values_.insert_or_assign(key, value);
        return true;
    }
    bool Remove(const std::string& key) override {
        values_.erase(key);
        return true;
    }
    bool RemoveAll() override {
        values_.clear();
        return true;
    }

private:
    std::map<std::string, SettingValue, std::less<>> values_;
};

// The value of an environment variable, or empty when it is unset or empty.
std::string EnvOrEmpty(const char* name) {
    // Copied at once, since a later change to the environment may invalidate the pointer from
    // getenv.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                out += escape;
            } else {
                // Bytes from 0x80 up pass through: UTF-8 stays readable.
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

std::unique_ptr<SettingsBackend> MakeMemorySettingsBackend() {
    return std::make_unique<MemorySettingsBackend>();
}

Settings::Settings(std::unique_ptr<SettingsBackend> backend) : backend_(std::move(backend)) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (backend_ == nullptr) {
        Log::Error("Settings: no backend given; values are kept in memory only");
        backend_ = MakeMemorySettingsBackend();
    }
    // Has to follow the null check, so that the substitute backend is the one asked.
    values_ = backend_->LoadAll();
}

Settings::~Settings() {
    ENGINE_ASSERT_MAIN_THREAD();
}

// True whatever type is stored, so a typed getter may still return its default for this key.
bool Settings::HasKey(std::string_view key) const {
    ENGINE_ASSERT_MAIN_THREAD();
    return values_.find(key) != values_.end();
}

bool Settings::NoteSaved(bool saved) {
    if (!saved) {
        ++failedWrites_;
    }
    return saved;
}

// The result says whether the backend accepted the deletion, not whether the key existed.
bool Settings::DeleteKey(std::string_view key) {
    ENGINE_ASSERT_MAIN_THREAD();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
    // The backend hears about it even when the cache had no such key, so the
    // two can never disagree about a key being gone.
    return NoteSaved(backend_->Remove(std::string(key)));
}

bool Settings::DeleteAll() {
    ENGINE_ASSERT_MAIN_THREAD();
    // Stays cleared even when the backend fails; the stored values can then return at the next
    // load.
    values_.clear();
    return NoteSaved(backend_->RemoveAll());
}

// Types are matched exactly, with no conversion: a key holding the float 3.0 or the string "3"
// yields the default here. The other typed getters do the same.
std::int32_t Settings::GetInt(std::string_view key, std::int32_t defaultValue) const {
    ENGINE_ASSERT_MAIN_THREAD();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    ENGINE_ASSERT_MAIN_THREAD();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    ENGINE_ASSERT_MAIN_THREAD();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool Settings::SetInt(std::string_view key, std::int32_t value) {
    ENGINE_ASSERT_MAIN_THREAD();
    return Store(key, SettingValue(std::in_place_type<std::int32_t>, value));
}

bool Settings::SetFloat(std::string_view key, float value) {
    ENGINE_ASSERT_MAIN_THREAD();
    return Store(key, SettingValue(std::in_place_type<float>, value));
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The alternative is named because std::string's constructor from a string_view is explicit.
    return Store(key, SettingValue(std::in_place_type<std::string>, value));
}

// Empty only for a missing key; the caller finds out the type from the variant.
std::optional<SettingValue> Settings::Get(std::string_view key) const {
    ENGINE_ASSERT_MAIN_THREAD();
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::size_t Settings::Count() const {
    ENGINE_ASSERT_MAIN_THREAD();
    return values_.size();
}

// Replaces the whole variant, so a key may change type: after SetInt and then SetString, GetInt
// returns its default.
bool Settings::Store(std::string_view key, SettingValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    // Passes the map's own entry, because `value` has been moved from by now.
    return NoteSaved(backend_->Put(it->first, it->second));
}

std::string SettingValueToText(const SettingValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        // Nine significant digits are enough to read back the same float.
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
        return text;
    }
    std::string out;
    AppendJsonString(out, std::get<std::string>(value));
    return out;
}

// The first non-empty variable wins, and a failure there goes straight to the current directory
// without trying the next one. FARM_GAME_DATA is used as it stands; HOME=/home/u gives
// /home/u/.local/share/farm-game.
std::filesystem::path DataFolder() {
    namespace fs = std::filesystem;
    fs::path folder;
    if (const std::string own = EnvOrEmpty("FARM_GAME_DATA"); !own.empty()) {
        folder = own;
    } else if (const std::string xdg = EnvOrEmpty("XDG_DATA_HOME"); !xdg.empty()) {
        folder = fs::path(xdg) / "farm-game";
    } else if (const std::string home = EnvOrEmpty("HOME"); !home.empty()) {
        folder = fs::path(home) / ".local" / "share" / "farm-game";
    }

    std::error_code ec;
    if (folder.empty()) {
        Log::Error("Settings: neither FARM_GAME_DATA, XDG_DATA_HOME nor HOME is set; using the "
                   "current directory for game data");
    } else {
        fs::create_directories(folder, ec);
        // Both calls share `ec`, so the log below names whichever failed; a clear `ec` there means
        // the path is something other than a directory.
        if (!ec && fs::is_directory(folder, ec)) {
            return folder;
        }
        Log::Error("Settings: could not create the data folder " + folder.string() + " (" +
                   (ec ? ec.message() : std::string("not a directory")) +
                   "); using the current directory for game data");
    }
    fs::path current = fs::current_path(ec);
    // Falls back to a relative path, so the caller gets a usable one even when the current
    // directory cannot be read.
    return ec ? fs::path(".") : current;
}

} // namespace engine
