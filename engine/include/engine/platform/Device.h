#pragma once
// The device the game runs on and the application's state on it: memory,
// the screen's size in pixels, network reachability, pause and focus, quit, the version string and the
// handheld busy indicator. Headless, all of it is state that tests and the
// device profile file (farm-game --device FILE) set, and game code reads
// through the static facade (the current engine's device):
//   engine::Device::SystemMemoryMB(), engine::Device::Reachability(), ...
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Event.h"

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ViaCarrier,      // mobile data
    ViaLocalNetwork, // wifi or cable
};

// "off", "carrier", "wifi" (the words of the profile file and the terminal);
// "none" and "local" are accepted too. nullopt for anything else.
std::optional<NetworkReachability> ParseReachability(std::string_view text);
const char* ReachabilityName(NetworkReachability reachability);

// A value of the platform's own preferences: a 32-bit integer or a string.
using PlatformPrefValue = std::variant<int, std::string>;

// The device profile file, a JSON object:
//   {
//     "systemMemoryMB": 4096,          positive whole number
//     "screenWidth": 1920,             pixels, positive whole number
//     "screenHeight": 1080,            pixels, positive whole number
//     "reachability": "wifi",          "off" | "carrier" | "wifi"
//     "version": "1.0.0",              non-empty string
//     "platformPrefsReadable": true,
//     "clockOffsetSeconds": 0,         the wall clock runs this far ahead (or behind)
//     "platformPrefs": { "KEY": 1, "OTHER": "text" },
//     "ads": { ... }                   any other section, kept for its user
//   }
// Every field is optional. A field of the wrong kind is logged as a warning,
// listed in `problems` and keeps its default; a file that is not a JSON
// object is an error.
struct DeviceProfile {
    static constexpr int kDefaultMemoryMB = 4096;
    static constexpr const char* kDefaultVersion = "1.0.0";
    // A phone held sideways.
    static constexpr int kDefaultScreenWidth = 1920;
    static constexpr int kDefaultScreenHeight = 1080;

    int systemMemoryMB = kDefaultMemoryMB;
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    NetworkReachability reachability = NetworkReachability::ViaLocalNetwork;
    std::string version = kDefaultVersion;
    bool platformPrefsReadable = true;
    std::map<std::string, PlatformPrefValue, std::less<>> platformPrefs;
    double clockOffsetSeconds = 0;
    // The fields that were not taken, each as `field "NAME": expected ..., got ...`.
    std::vector<std::string> problems;

    // The whole document as read (an empty object for the defaults).
    nlohmann::json document = nlohmann::json::object();

    // A top-level section of the file (known or not), or a JSON null when the
    // file has none of that name.
    const nlohmann::json& Section(std::string_view name) const;

    // Parses a profile; nullopt with `error` set when the text is not a JSON
    // object. `source` names the file in warnings.
    static std::optional<DeviceProfile> Parse(std::string_view text, std::string& error,
                                              std::string_view source = "device profile");
    static std::optional<DeviceProfile> Load(const std::filesystem::path& file, std::string& error);
};

class Device : public EngineSystem {
public:
    // The device of `engine` (created with the defaults on first use).
    static Device& Of(Engine& engine);
    // The device of the current engine.
    static Device& Current();

    // ---- Static facade for game code (the current engine's device)
    static int SystemMemoryMB();
    // The screen's size in pixels.
    static int ScreenWidth();
    static int ScreenHeight();
    static NetworkReachability Reachability();
    static bool InternetReachable() { return Reachability() != NetworkReachability::NotReachable; }
    static const std::string& Version();
    static bool ApplicationPaused();
    static bool ApplicationFocused();
    static void StartBusyIndicator();
    static void StopBusyIndicator();
    static const DeviceProfile& Profile();

    // ---- State, set by tests, the profile and the terminal
    int memoryMB() const { return memoryMB_; }
    void SetMemoryMB(int megabytes);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // A size that is not positive in both is ignored with a warning.
    void SetScreenSize(int width, int height);
    NetworkReachability reachability() const { return reachability_; }
    // Raises reachabilityChanged when the value changes.
    void SetReachability(NetworkReachability reachability);
    const std::string& version() const { return version_; }
    void SetVersion(std::string version);

    // Pausing or resuming calls OnApplicationPause(paused) on the live
    // components (only on a change).
    bool paused() const { return paused_; }
    void SetPaused(bool paused);
    // Raises focusChanged on a change.
    bool focused() const { return focused_; }
    void SetFocused(bool focused);

    bool busyIndicatorShown() const { return busyShown_; }
    int busyIndicatorStarts() const { return busyStarts_; }
    int busyIndicatorStops() const { return busyStops_; }

    // Application::Quit calls so far (the engine ends its loop on the first).
    int quitRequests() const { return quitRequests_; }
    void RecordQuit() { ++quitRequests_; }

    // Takes the profile's device values and keeps it for Profile(); also fills
    // the platform preferences of `engine` from it.
    void ApplyProfile(DeviceProfile profile);
    const DeviceProfile& profile() const { return profile_; }

    Event<NetworkReachability> reachabilityChanged{"Device.reachabilityChanged"};
    Event<bool> focusChanged{"Device.focusChanged"};

private:
    Engine* engine_ = nullptr; // bound by Of()
    DeviceProfile profile_;
    int memoryMB_ = DeviceProfile::kDefaultMemoryMB;
    int screenWidth_ = DeviceProfile::kDefaultScreenWidth;
    int screenHeight_ = DeviceProfile::kDefaultScreenHeight;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalNetwork;
    std::string version_ = DeviceProfile::kDefaultVersion;
    bool paused_ = false;
    bool focused_ = true;
    bool busyShown_ = false;
    int busyStarts_ = 0;
    int busyStops_ = 0;
    int quitRequests_ = 0;
};

} // namespace engine
