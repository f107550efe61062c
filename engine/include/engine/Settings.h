#pragma once
// The persistent key/value settings store: the whole saved state of the game.
// Values are typed (32-bit int, float, string); a get of another type's value
// reads as the default; a set replaces any type. Every change is written to
// the backend at once; a change the backend could not save is still kept in
// memory for this run, logged, and counted (`failedWrites`) so the caller can
// report it. Main thread only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using SettingValue = std::variant<std::int32_t, float, std::string>;

// Where the values live. A change is durable once its call returns true;
// false means it did not reach the store (the backend logs why).
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::map<std::string, SettingValue, std::less<>> LoadAll() = 0;
    virtual bool Put(const std::string& key, const SettingValue& value) = 0;
    virtual bool Remove(const std::string& key) = 0;
    virtual bool RemoveAll() = 0;
};

// Values kept in memory only (unit tests).
std::unique_ptr<SettingsBackend> MakeMemorySettingsBackend();

struct SqliteSettingsOptions {
    // How long a change that failed (the file locked by another process,
    // read-only, out of space) is tried again before it is reported as failed.
    std::chrono::milliseconds writeRetryBudget{2000};
    // Opens the store's file for reading and writing, creating it when
    // missing, as the store is about to: a file descriptor, or -1 with errno
    // set. Tests put failures in here.
    std::function<int(const std::filesystem::path&)> openFile;
};

// SQLite file in WAL mode, one small transaction per change. A file whose
// content is damaged (or not a settings store) is moved aside (the log names
// the new path) and a fresh store starts; so is an empty file beside a
// write-ahead log that holds data, which opening would throw away. A file the
// game may not open (permissions, a read-only file system, locked) is left
// alone: the values are then kept in memory only, with an error in the log.
std::unique_ptr<SettingsBackend> OpenSqliteSettingsBackend(const std::filesystem::path& file,
                                                           SqliteSettingsOptions options = {});

class Settings {
public:
    explicit Settings(std::unique_ptr<SettingsBackend> backend);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each change returns true once it is durable in the backend.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    std::optional<SettingValue> Get(std::string_view key) const;
    std::size_t Count() const;
    const std::map<std::string, SettingValue, std::less<>>& All() const { return values_; }
    // Changes so far that the backend could not save.
    std::size_t failedWrites() const { return failedWrites_; }

private:
    bool Store(std::string_view key, SettingValue value);
    bool NoteSaved(bool saved);

    std::unique_ptr<SettingsBackend> backend_;
    std::map<std::string, SettingValue, std::less<>> values_;
    std::size_t failedWrites_ = 0;
};

// Text form of a value for the terminal: ints and floats as numbers, strings quoted.
std::string SettingValueToText(const SettingValue& value);

// The game's data folder: $FARM_GAME_DATA when set, else
// $XDG_DATA_HOME/farm-game, else ~/.local/share/farm-game. Created on demand.
std::filesystem::path DataFolder();

// File name of the settings store inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.db";

} // namespace engine
