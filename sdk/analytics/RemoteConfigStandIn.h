#pragma once
// The in-process remote configuration. The "server" is a JSON object of key
// to value (true/false, a number or a text) that each fetch reads anew: the
// values set by a test, else the server file. The executable's server file
// is the one given with --remote-config, else "remote-config.json" in the
// game's data folder; without a file the server sends no values. A file that
// is not such an object makes the fetch fail (with a warning); a value of
// another kind is skipped with a warning.
//
// Device profile, inside the section "analytics" (every field optional):
//   "remoteConfig": {
//     "fetch": "complete",        "complete": the server answers;
//                                 "fail": the fetch fails (an error);
//                                 "throttled": the server refuses for an hour;
//                                 "pending": the fetch ends, still pending;
//                                 "cancel": the fetch is cancelled;
//                                 "silent": the server never answers;
//                                 "throw": the fetch call throws
//     "fetchDelaySeconds": 0.5,   real time until the answer
//     "fetchTimeoutSeconds": 30   the SDK gives up on a silent server (or one
//                                 slower than this): the fetch fails
//   }
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/Delivery.h"
#include "sdk/analytics/RemoteConfig.h"

namespace sdk {

enum class FetchAnswer { Complete, Fail, Throttled, Pending, Cancel, Silent, Throw };
// The profile's words; nullopt for anything else.
std::optional<FetchAnswer> ParseFetchAnswer(std::string_view text);
const char* FetchAnswerName(FetchAnswer answer);

struct FetchScript {
    FetchAnswer answer = FetchAnswer::Complete;
    double delaySeconds = 0.5;
};

class RemoteConfigStandIn : public RemoteConfig {
public:
    static constexpr double kDefaultFetchDelaySeconds = 0.5;
    static constexpr double kDefaultFetchTimeoutSeconds = 30;
    static constexpr double kThrottleSeconds = 3600;
    static constexpr const char* kServerFileName = "remote-config.json";

    // The executable's --remote-config file, for every stand-in made after
    // the call (empty: the data folder's file).
    static void SetServerFileOverride(std::filesystem::path file);
    static std::filesystem::path serverFileOverride();

    // `dataFolder` empty: no server file (the values come from tests).
    RemoteConfigStandIn(Deliverer& deliverer, const std::filesystem::path& dataFolder);

    // The "remoteConfig" object of the analytics section (or null).
    void Configure(const nlohmann::json& section);

    // ---- Scripting
    // The server's values from now on, in place of the file.
    void SetServerValues(const nlohmann::json& values);
    void ScriptFetch(FetchScript script); // for the next unscripted fetch
    void SetDefaultFetch(FetchScript script);
    void SetFetchTimeoutSeconds(double seconds);
    // The next activations fault.
    void SetActivationFails(bool fail);
    // Reading any value throws.
    void SetReadsThrow(bool fail);

    // ---- Records
    int fetches() const;
    int activations() const;
    int defaultInstalls() const;
    std::size_t defaultCount() const;
    const std::filesystem::path& serverFile() const { return serverFile_; }

    // ---- RemoteConfig
    void SetDefaultsAsync(ConfigDefaults defaults, TaskCallback done) override;
    void FetchAsync(double cacheExpirationSeconds, TaskCallback done) override;
    ConfigInfo Info() const override;
    void ActivateAsync(std::function<void(TaskStatus, bool activated)> done) override;
    ConfigValue GetValue(const std::string& key) const override;

private:
    using Values = std::map<std::string, ConfigData, std::less<>>;
    // The server's answer, or nullopt when it cannot be read.
    std::optional<Values> ReadServer() const;
    // Main thread, when the answer is due.
    TaskStatus FinishFetch(FetchAnswer answer, double waitedSeconds, double cacheExpirationSeconds);

    Deliverer& deliverer_;
    std::filesystem::path serverFile_;

    mutable std::mutex mutex_;
    FetchScript defaultFetch_;
    std::vector<FetchScript> script_;
    double fetchTimeoutSeconds_ = kDefaultFetchTimeoutSeconds;
    bool activationFails_ = false;
    bool readsThrow_ = false;
    std::optional<nlohmann::json> serverValues_;
    Values defaults_;
    Values fetched_;
    bool fetchedPending_ = false; // fetched and not activated yet
    Values active_;
    ConfigInfo info_;
    std::optional<double> lastSuccessAt_; // unscaled seconds
    int fetches_ = 0;
    int activations_ = 0;
    int defaultInstalls_ = 0;
};

} // namespace sdk
