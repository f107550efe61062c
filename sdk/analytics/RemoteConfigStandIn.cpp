/*
 * Simulates a remote configuration service inside the process. FetchAsync picks a scripted or
 * default answer and hands it to the Deliverer; when it is due, FinishFetch settles the outcome
 * and the callback reports it. Values move in stages: ReadServer builds them, a successful fetch
 * stores them in fetched_, ActivateAsync copies them to active_, and GetValue looks there before
 * it tries defaults_. A fetch alone therefore changes nothing that GetValue returns. The mutex_ is
 * not recursive, so it is released before calling another method that locks it.
 */
#include "sdk/analytics/RemoteConfigStandIn.h"

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "engine/time/WallClock.h"
#include "sdk/ProfileSection.h"
#include "engine/text/JsonText.h"

namespace sdk {

namespace {

// The position of a word is the number of its FetchAnswer enumerator, because the code casts
// between the two. "throttled" is at index 2, as is FetchAnswer::Throttled. A new answer must go
// into both lists at the same place.
const std::vector<std::string_view>& AnswerWords() {
    static const std::vector<std::string_view> words = {
        "complete", "fail", "throttled", "pending", "cancel", "silent", "throw"};
    return words;
}

std::mutex g_overrideMutex;
std::filesystem::path g_serverFileOverride;

void Warn(const std::string& text) {
    std::string line = "remote config stand-in: ";
    line += text;
    engine::Log::Warning(line);
}

} // namespace

std::optional<FetchAnswer> ParseFetchAnswer(std::string_view text) {
    const auto& words = AnswerWords();
    // The match is exact, including case: "fail" gives index 1 and so FetchAnswer::Fail, while
    // "Fail" falls through to nullopt.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text) {
            return static_cast<FetchAnswer>(i);
        }
    }
    return std::nullopt;
}

const char* FetchAnswerName(FetchAnswer answer) {
    // Returning data() as a C string works because the views cover whole string literals, which
    // end in a null character. The answer must be a declared enumerator, since the index is not
    // checked.
    return AnswerWords()[static_cast<std::size_t>(answer)].data();
}

void RemoteConfigStandIn::SetServerFileOverride(std::filesystem::path file) {
    std::lock_guard lock(g_overrideMutex);
    g_serverFileOverride = std::move(file);
}

std::filesystem::path RemoteConfigStandIn::serverFileOverride() {
    std::lock_guard lock(g_overrideMutex);
    // Returns a copy made under the lock, so a later override cannot change the path while the
    // caller uses it.
    return g_serverFileOverride;
}

RemoteConfigStandIn::RemoteConfigStandIn(Deliverer& deliverer,
                                         const std::filesystem::path& dataFolder)
    : deliverer_(deliverer) {
    std::filesystem::path file = serverFileOverride();
    // The override wins over the data folder. It is read once, here, so existing objects keep
    // their file. If both are empty, serverFile_ stays empty and ReadServer reports a server
    // without values.
    if (file.empty() && !dataFolder.empty()) {
        file = dataFolder / kServerFileName;
    }
    serverFile_ = std::move(file);
    defaultFetch_.delaySeconds = kDefaultFetchDelaySeconds;
}

void RemoteConfigStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "analytics.remoteConfig");
    std::lock_guard lock(mutex_);
    int answer = static_cast<int>(defaultFetch_.answer);
    s.Choice("fetch", AnswerWords(), answer);
    defaultFetch_.answer = static_cast<FetchAnswer>(answer);
    s.Number("fetchDelaySeconds", defaultFetch_.delaySeconds, 0);
    s.Number("fetchTimeoutSeconds", fetchTimeoutSeconds_, 0);
}

void RemoteConfigStandIn::SetServerValues(const nlohmann::json& values) {
    std::lock_guard lock(mutex_);
    // Stored values take precedence over the file from here on. They are read when a fetch falls
    // due, so a fetch already waiting sees them too. A JSON null also counts as set: it makes
    // fetches fail and does not bring the file back.
    serverValues_ = values;
}

void RemoteConfigStandIn::ScriptFetch(FetchScript script) {
    std::lock_guard lock(mutex_);
    // Scripts are used in the order they were added, one per FetchAsync call. When the list is
    // empty, defaultFetch_ applies again.
    script_.push_back(script);
}

void RemoteConfigStandIn::SetDefaultFetch(FetchScript script) {
    std::lock_guard lock(mutex_);
    defaultFetch_ = script;
}

void RemoteConfigStandIn::SetFetchTimeoutSeconds(double seconds) {
    std::lock_guard lock(mutex_);
    fetchTimeoutSeconds_ = seconds;
}

void RemoteConfigStandIn::SetActivationFails(bool fail) {
    std::lock_guard lock(mutex_);
    activationFails_ = fail;
}

void RemoteConfigStandIn::SetReadsThrow(bool fail) {
    std::lock_guard lock(mutex_);
    readsThrow_ = fail;
}

int RemoteConfigStandIn::fetches() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

int RemoteConfigStandIn::activations() const {
    std::lock_guard lock(mutex_);
    return activations_;
}

int RemoteConfigStandIn::defaultInstalls() const {
    std::lock_guard lock(mutex_);
    return defaultInstalls_;
}

std::size_t RemoteConfigStandIn::defaultCount() const {
    std::lock_guard lock(mutex_);
    return defaults_.size();
}

void RemoteConfigStandIn::SetDefaultsAsync(ConfigDefaults defaults, TaskCallback done) {
    {
        std::lock_guard lock(mutex_);
        ++defaultInstalls_;
        // The new defaults replace the whole set, so a key missing from them no longer has a
        // default. GetValue sees them at once, before the callback arrives.
        defaults_.clear();
        for (auto& [key, value] : defaults) {
            defaults_[key] = std::move(value);
        }
    }
    deliverer_.Deliver(Delivery::MainThreadNextFrame, 0, [done = std::move(done)] {
        if (done) {
            done(TaskStatus::Completed);
        }
    });
}

void RemoteConfigStandIn::FetchAsync(double cacheExpirationSeconds, TaskCallback done) {
    FetchScript s;
    double timeout = 0;
    {
        std::lock_guard lock(mutex_);
        ++fetches_;
        s = defaultFetch_;
        // The script is used up and the call counted before the answer is looked at, so a fetch
        // that throws still takes its turn.
        if (!script_.empty()) {
            s = script_.front();
            script_.erase(script_.begin());
        }
        timeout = fetchTimeoutSeconds_;
    }
    // Thrown after the lock is released and before anything is delivered: the callback is never
    // called and info_ keeps its previous state.
    if (s.answer == FetchAnswer::Throw) {
        throw SdkCallError("remote config stand-in: the fetch could not start");
    }
    FetchAnswer answer = s.answer;
    double delay = s.delaySeconds;
    // An answer that takes as long as the timeout or longer becomes a silent one. With a timeout
    // of 30, a delay of 45 turns into Silent after 30 seconds, and so does a delay of exactly 30.
    if (answer == FetchAnswer::Silent || delay >= timeout) {
        answer = FetchAnswer::Silent;
        delay = timeout;
    }
    // The outcome is decided when the answer is due (the server file is read
    // then), just before the callback.
    auto status = std::make_shared<TaskStatus>(TaskStatus::Completed);
    // The two closures share the status through a shared_ptr: the last one writes it when the
    // answer is due, and the first passes it to the caller. The last one holds this, so the object
    // must still exist at that time.
    deliverer_.Deliver(
        Delivery::MainThreadNextFrame, delay,
        [done = std::move(done), status] {
            if (done) {
                done(*status);
            }
        },
        [this, answer, delay, cacheExpirationSeconds, status] {
            *status = FinishFetch(answer, delay, cacheExpirationSeconds);
        });
}

TaskStatus RemoteConfigStandIn::FinishFetch(FetchAnswer answer, double waitedSeconds,
                                            double cacheExpirationSeconds) {
    // Cache age is measured on the Deliverer's clock, while the times published in info_ come from
    // the wall clock. The two must not be compared with each other.
    const double now = deliverer_.now();
    // This lambda takes mutex_ itself, so call it only where the lock is not held. It leaves
    // fetched_ and lastSuccessAt_ alone, so values from an earlier fetch can still be activated.
    auto fail = [this](FetchFailureReason reason) {
        std::lock_guard lock(mutex_);
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = reason;
        // 3600 / 60 gives an end time 60 minutes ahead. It is only recorded for Info(); later
        // fetches here still follow their own script.
        if (reason == FetchFailureReason::Throttled) {
            info_.throttledEndTime =
                engine::WallClock::UtcNow() + engine::TimeSpan::FromMinutes(kThrottleSeconds / 60);
        }
        return TaskStatus::Faulted;
    };
    switch (answer) {
    case FetchAnswer::Complete: {
        {
            std::lock_guard lock(mutex_);
            // A recent success is reused without reading the server. With an expiration of 3600, a
            // success at 100 and a fetch due at 400, the age of 300 is low enough, so values and
            // fetchTime stay as they are. An expiration of 0 always reads again.
            if (cacheExpirationSeconds > 0 && lastSuccessAt_ &&
                now - *lastSuccessAt_ < cacheExpirationSeconds) {
                info_.lastFetchStatus = LastFetchStatus::Success;
                return TaskStatus::Completed;
            }
        }
        std::optional<Values> values = ReadServer();
        if (!values) {
            return fail(FetchFailureReason::Error);
        }
        std::lock_guard lock(mutex_);
        fetched_ = std::move(*values);
        // Set even if the values equal the old ones, so the next activation still reports true.
        fetchedPending_ = true;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = engine::WallClock::UtcNow();
        lastSuccessAt_ = now;
        return TaskStatus::Completed;
    }
    case FetchAnswer::Fail:
        return fail(FetchFailureReason::Error);
    case FetchAnswer::Throttled:
        return fail(FetchFailureReason::Throttled);
    case FetchAnswer::Silent: {
        std::string line = "the server did not answer within ";
        line += engine::text::FormatShortest(waitedSeconds);
        line += " s; the fetch fails";
        Warn(line);
        return fail(FetchFailureReason::Error);
    }
    // The task completes although the fetch is still pending, so a caller has to check
    // lastFetchStatus in Info() to tell this from a success.
    case FetchAnswer::Pending: {
        std::lock_guard lock(mutex_);
        info_.lastFetchStatus = LastFetchStatus::Pending;
        return TaskStatus::Completed;
    }
    case FetchAnswer::Cancel:
        return TaskStatus::Canceled;
    // FetchAsync throws for this answer before delivery, so the case is here only to complete the
    // switch.
    case FetchAnswer::Throw:
        break;
    }
    return TaskStatus::Faulted;
}

// An empty map and nullopt mean different things: the first is a successful answer without values,
// which clears the active ones on activation, and the second makes the fetch fail.
std::optional<RemoteConfigStandIn::Values> RemoteConfigStandIn::ReadServer() const {
    nlohmann::json doc;
    std::string source;
    {
        std::lock_guard lock(mutex_);
        if (serverValues_) {
            doc = *serverValues_;
            source = "the scripted server values";
        }
    }
    // An empty source means that no values were scripted, so the file is consulted.
    if (source.empty()) {
        if (serverFile_.empty()) {
            return Values{};
        }
        source = serverFile_.string();
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be checked is treated like a
        // missing file.
        if (!std::filesystem::exists(serverFile_, ec)) {
            std::string line = "remote config stand-in: no server file ";
            line += source;
            line += "; the server sends no values";
            engine::Log::Info(line);
            return Values{};
        }
        std::ifstream in(serverFile_);
        std::stringstream text;
        text << in.rdbuf();
        try {
            doc = nlohmann::json::parse(text.str());
        } catch (const nlohmann::json::exception&) {
            // Text that does not parse, including that of an empty or unreadable file, becomes
            // null and is turned down by the object check below.
            doc = nullptr;
        }
    }
    if (!doc.is_object()) {
        Warn(source + " is not a JSON object of key to value; the fetch fails");
        return std::nullopt;
    }
    Values values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_boolean()) {
            values[it.key()] = v.get<bool>();
        } else if (v.is_number_unsigned()) {
            const std::uint64_t u = v.get<std::uint64_t>();
            // Unsigned is tested before integer because is_number_integer() is also true for
            // unsigned numbers. 5 is stored as a signed 5, but 9223372036854775808, one above the
            // signed maximum, becomes text instead of wrapping to a negative number.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                values[it.key()] = static_cast<std::int64_t>(u);
            } else {
                values[it.key()] = std::to_string(u); // beyond 64 bits: kept as text
            }
        } else if (v.is_number_integer()) {
            values[it.key()] = v.get<std::int64_t>();
        } else if (v.is_number_float()) {
            values[it.key()] = v.get<double>();
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            // A null, an array or a nested object loses only its own key; the other keys are still
            // delivered.
            std::string line = source;
            line += ": \"";
            line += it.key();
            line += "\" is not true/false, a number or a text (got ";
            line += engine::text::DumpJson(v);
            line += "); skipped";
            Warn(line);
        }
    }
    return values;
}

ConfigInfo RemoteConfigStandIn::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void RemoteConfigStandIn::ActivateAsync(std::function<void(TaskStatus, bool)> done) {
    bool fails = false;
    {
        std::lock_guard lock(mutex_);
        ++activations_;
        // Whether the activation fails is fixed at the call, but the fetched values are looked up
        // when it is due, so a fetch that finishes in between is included.
        fails = activationFails_;
    }
    auto activated = std::make_shared<bool>(false);
    deliverer_.Deliver(
        Delivery::MainThreadNextFrame, 0,
        [done = std::move(done), activated, fails] {
            if (done) {
                done(fails ? TaskStatus::Faulted : TaskStatus::Completed, *activated);
            }
        },
        [this, activated, fails] {
            // Leaves fetchedPending_ set, so a later activation can still apply the same values.
            if (fails) {
                return;
            }
            std::lock_guard lock(mutex_);
            if (fetchedPending_) {
                // Replaces the active set as a whole: a key the server no longer sends falls back
                // to its default. A second activation without a new fetch completes with false.
                active_ = fetched_;
                fetchedPending_ = false;
                *activated = true;
            }
        });
}

ConfigValue RemoteConfigStandIn::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (readsThrow_) {
        std::string message = "remote config stand-in: reading \"";
        message += key;
        message += "\" failed";
        throw SdkCallError(message);
    }
    if (const auto it = active_.find(key); it != active_.end()) {
        return ConfigValue(key, it->second, ConfigSource::Remote);
    }
    if (const auto it = defaults_.find(key); it != defaults_.end()) {
        return ConfigValue(key, it->second, ConfigSource::Default);
    }
    // An unknown key is not an error: it gives an empty text marked Static, which lets the caller
    // tell it from a configured empty text.
    return ConfigValue(key, std::string(), ConfigSource::Static);
}

} // namespace sdk
