#pragma once
// The persistent key/value settings store: the whole saved state of the game.
// Values are typed (32-bit int, float, string); a get of another type's value
// reads as the default; a set replaces any type. Every change is written to
// the backend at once. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using SettingValue = std::variant<std::int32_t, float, std::string>;

// Where the values live. Each call is durable once it returns.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::map<std::string, SettingValue, std::less<>> LoadAll() = 0;
    virtual void Put(const std::string& key, const SettingValue& value) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual void RemoveAll() = 0;
};

// Values kept in memory only (unit tests).
std::unique_ptr<SettingsBackend> MakeMemorySettingsBackend();

// SQLite file in WAL mode, one small transaction per change. A file that
// cannot be opened or is corrupt is moved aside (the log names the new path)
// and a fresh store starts.
std::unique_ptr<SettingsBackend> OpenSqliteSettingsBackend(const std::filesystem::path& file);

class Settings {
public:
    explicit Settings(std::unique_ptr<SettingsBackend> backend);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    std::optional<SettingValue> Get(std::string_view key) const;
    std::size_t Count() const;
    const std::map<std::string, SettingValue, std::less<>>& All() const { return values_; }

private:
    void Store(std::string_view key, SettingValue value);

    std::unique_ptr<SettingsBackend> backend_;
    std::map<std::string, SettingValue, std::less<>> values_;
};

// Text form of a value for the terminal: ints and floats as numbers, strings quoted.
std::string SettingValueToText(const SettingValue& value);

// The game's data folder: $FARM_GAME_DATA when set, else
// $XDG_DATA_HOME/farm-game, else ~/.local/share/farm-game. Created on demand.
std::filesystem::path DataFolder();

// File name of the settings store inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.db";

} // namespace engine
