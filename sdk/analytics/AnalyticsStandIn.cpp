/*
 * Plays the analytics SDK inside the process: dependency checks answer from a queue of scripts or
 * a default, events and user properties are recorded in memory and then appended to a file, and
 * the collection switches live in a small state file. Configure sets the default check, hands on
 * the nested sections and loads the saved switches last. Dependency answers and messaging events
 * go through the Deliverer, which decides thread and delay. mutex_ guards the records and switches
 * and is not held while a file is read or written. An empty folder_ turns the file work here off.
 */
#include "sdk/analytics/AnalyticsStandIn.h"

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "sdk/ProfileSection.h"
#include "engine/text/JsonText.h"

namespace sdk {

namespace {
// Must keep the enumerators' declaration order: Configure casts the current status to an int and
// uses the resulting int as an index here, so UnavailableMissing has to be 3 in both.
constexpr DependencyStatus kAllStatuses[] = {
    DependencyStatus::Available,
    DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid,
    DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission,
    DependencyStatus::UnavailableUpdateRequired,
    DependencyStatus::UnavailableUpdating,
    DependencyStatus::UnavailableOther,
};
} // namespace

// These texts are also the choices Configure offers for "dependencies", so changing one changes
// what a device profile may say. The return after the switch covers a value outside the
// enumerators.
const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

// remoteConfig_ is built from the member folder_, because the parameter has been moved from by
// then. This relies on folder_ being declared before remoteConfig_ in the class.
AnalyticsStandIn::AnalyticsStandIn(Deliverer& deliverer, std::filesystem::path folder)
    : deliverer_(deliverer), folder_(std::move(folder)), remoteConfig_(deliverer, folder_) {
    // A DependencyScript has no delay of its own accord; only the default check starts with 0.2
    // seconds, while a scripted check runs with 0 unless it sets one.
    defaultCheck_.delaySeconds = kDefaultDependencyDelaySeconds;
}

void AnalyticsStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "analytics");
    std::vector<std::string_view> names;
    for (DependencyStatus st : kAllStatuses) {
        names.emplace_back(DependencyStatusName(st));
    }
    int status = static_cast<int>(defaultCheck_.status);
    s.Choice("dependencies", names, status);
    defaultCheck_.status = kAllStatuses[status];
    s.Number("dependencyDelaySeconds", defaultCheck_.delaySeconds, 0);
    s.DeliveryField("delivery", defaultCheck_.delivery);
    // A null value stands in for an absent section, so remoteConfig_ is configured on each call.
    // The contains test comes first because reading a missing key of a const JSON object is not
    // allowed.
    static const nlohmann::json kNone;
    const bool hasRemote = section.is_object() && section.contains("remoteConfig");
    remoteConfig_.Configure(hasRemote ? section["remoteConfig"] : kNone);
    if (section.is_object() && section.contains("messaging")) {
        ConfigureMessaging(section["messaging"]);
    }
    LoadSwitches();
}

// The token and all messages share one delay and one delivery. The values set here, one second on
// a foreign thread, are the starting values for fields the profile may override.
void AnalyticsStandIn::ConfigureMessaging(const nlohmann::json& section) {
    const ProfileSection s(section, "analytics.messaging");
    std::string token;
    double delay = 1;
    Delivery how = Delivery::ForeignThread;
    s.String("token", token, false);
    s.Number("delaySeconds", delay, 0);
    s.DeliveryField("delivery", how);
    // An empty token means no token event at all, but the messages below are still considered.
    if (!token.empty()) {
        SendToken(MessagingToken{token}, how, delay);
    }
    if (!section.is_object() || !section.contains("messages")) {
        return;
    }
    const nlohmann::json& list = section["messages"];
    if (!list.is_array()) {
        engine::Log::Warning("device profile: analytics.messaging.messages is not a list; no "
                             "messages are sent");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& m = list[i];
        MessagingMessage message;
        // "from" is required and must be text; "data" is optional. An entry that breaks the form
        // is skipped with a warning, and the later entries are still handled.
        bool usable = m.is_object() && m.contains("from") && m["from"].is_string();
        if (usable) {
            message.from = m["from"].get<std::string>();
            // Without "data" the message keeps an absent map; "data": {} gives a present but empty
            // one, so receivers can tell the two apart.
            if (m.contains("data")) {
                usable = m["data"].is_object();
                std::map<std::string, std::string> data;
                // Testing usable first keeps a non-object "data" from being walked, and ends the
                // walk at the first value that is not text. {"a": "1", "b": 2} therefore rejects
                // the whole message.
                for (auto it = m["data"].begin(); usable && it != m["data"].end(); ++it) {
                    usable = it.value().is_string();
                    if (usable) {
                        data[it.key()] = it.value().get<std::string>();
                    }
                }
                message.data = std::move(data);
            }
        }
        if (!usable) {
            std::string line = "device profile: analytics.messaging.messages[";
            line += std::to_string(i);
            line += "] is not {\"from\": text, \"data\": {text: text}}; it is not sent";
            engine::Log::Warning(line);
            continue;
        }
        SendMessage(message, how, delay);
    }
}

// The token is captured by copy since the caller's reference may be gone when a delayed delivery
// runs. The capture of this means the object has to outlive its pending deliveries.
void AnalyticsStandIn::SendToken(const MessagingToken& token, Delivery how, double delaySeconds) {
    deliverer_.Deliver(how, delaySeconds,
                       [this, token] { messaging_.tokenReceived.Raise(token); });
}

void AnalyticsStandIn::SendMessage(const MessagingMessage& message, Delivery how,
                                   double delaySeconds) {
    deliverer_.Deliver(how, delaySeconds,
                       [this, message] { messaging_.messageReceived.Raise(message); });
}

// Scripts are used up in the order they were added, one per check. With two queued, the third
// check falls back to defaultCheck_.
void AnalyticsStandIn::ScriptDependencyCheck(DependencyScript script) {
    script_.push_back(script);
}

void AnalyticsStandIn::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    // Counted before the outcome is looked at, so checks that throw or stay silent count too.
    ++checks_;
    DependencyScript s = defaultCheck_;
    if (!script_.empty()) {
        s = script_.front();
        // The script is removed before it is acted on, so a throwing one affects a single check
        // and is not repeated.
        script_.erase(script_.begin());
    }
    switch (s.outcome) {
    case Outcome::Throw:
        throw SdkCallError("analytics stand-in: the dependency check could not start");
    case Outcome::Silent:
        return;
    case Outcome::Complete:
    // Fail overrides whatever status the script carries; the continuation still runs, with
    // UnavailableOther.
    case Outcome::Fail: {
        const DependencyStatus status =
            s.outcome == Outcome::Fail ? DependencyStatus::UnavailableOther : s.status;
        // The status is settled now and captured by value, so later changes to the scripts or the
        // default do not alter an answer already under way.
        deliverer_.Deliver(s.delivery, s.delaySeconds, [then = std::move(then), status] {
            if (then) {
                then(status);
            }
        });
        return;
    }
    }
}

void AnalyticsStandIn::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void AnalyticsStandIn::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    // Tested before the collection switch, so a refused event throws even while collection is off,
    // and leaves no record.
    if (callsThrow_) {
        throw SdkCallError("analytics stand-in: event refused");
    }
    {
        // The lock covers the switch test and the record together, and ends before the file is
        // written.
        std::lock_guard lock(mutex_);
        if (!analyticsCollection_) {
            return;
        }
        events_.push_back(LoggedEvent{name, parameters});
    }
    nlohmann::ordered_json line;
    line["event"] = name;
    // Made an object explicitly so that an event without parameters writes {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters) {
        // Each value keeps its JSON type: the integer 3 is written as 3, the text "3" in quotes.
        // If a name is repeated, the line holds the last value while events_ keeps every
        // parameter.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    line["params"] = params;
    Append(line);
}

// Does not consult the analytics switch, so properties are recorded while events are being
// dropped. Memory keeps one entry per name, updated in place; the file gains a line for each
// accepted call.
void AnalyticsStandIn::SetUserProperty(const std::string& name, const std::string& value) {
    if (callsThrow_) {
        throw SdkCallError("analytics stand-in: user property refused");
    }
    {
        std::lock_guard lock(mutex_);
        bool found = false;
        for (auto& [n, v] : userProperties_) {
            if (n == name) {
                v = value;
                found = true;
            }
        }
        if (!found) {
            userProperties_.emplace_back(name, value);
        }
    }
    nlohmann::ordered_json line;
    line["userProperty"] = name;
    line["value"] = value;
    Append(line);
}

// The inner block releases mutex_ before SaveSwitches, which locks it again; the mutex is not
// recursive, so holding it across the call would deadlock. The two setters below follow the same
// pattern.
void AnalyticsStandIn::SetAnalyticsCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        analyticsCollection_ = enabled;
    }
    SaveSwitches();
}

void AnalyticsStandIn::SetCrashCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        crashCollection_ = enabled;
    }
    SaveSwitches();
}

void AnalyticsStandIn::SetTokenRegistrationOnInitEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        tokenRegistration_ = enabled;
    }
    SaveSwitches();
}

// Returns a copy made under the lock, so the caller can go through it while other threads keep
// logging.
std::vector<LoggedEvent> AnalyticsStandIn::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> AnalyticsStandIn::eventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const LoggedEvent& e : events_) {
        names.push_back(e.name);
    }
    return names;
}

// An empty optional means the property was never set or has been cleared; a property set to ""
// returns an empty text.
std::optional<std::string> AnalyticsStandIn::userProperty(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& [n, v] : userProperties_) {
        if (n == name) {
            return v;
        }
    }
    return std::nullopt;
}

bool AnalyticsStandIn::analyticsCollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return analyticsCollection_;
}

bool AnalyticsStandIn::crashCollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return crashCollection_;
}

bool AnalyticsStandIn::tokenRegistrationOnInitEnabled() const {
    std::lock_guard lock(mutex_);
    return tokenRegistration_;
}

// Forgets only the in-memory records. The files, the switches, the check count and queued scripts
// stay as they are.
void AnalyticsStandIn::ClearRecords() {
    std::lock_guard lock(mutex_);
    events_.clear();
    userProperties_.clear();
}

void AnalyticsStandIn::Append(const nlohmann::ordered_json& line) {
    if (folder_.empty()) {
        return;
    }
    std::error_code ec;
    // A failure is not thrown; the file then cannot be opened and the stream test below reports
    // it.
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = folder_ / kEventsFileName;
    std::ofstream out(file, std::ios::app);
    out << engine::text::DumpJson(line) << "\n";
    if (!out) {
        std::string warning = "analytics stand-in: cannot append to ";
        warning += file.string();
        engine::Log::Warning(warning);
    }
}

void AnalyticsStandIn::LoadSwitches() {
    if (folder_.empty()) {
        return;
    }
    const std::filesystem::path file = folder_ / kStateFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    // Unparsable text becomes null, so it shares the warning for valid JSON that is not an object,
    // and the switches keep their values.
    try {
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception&) {
        doc = nullptr;
    }
    if (!doc.is_object()) {
        std::string warning = "analytics stand-in: ";
        warning += file.string();
        warning += " is not a JSON object; collection stays on";
        engine::Log::Warning(warning);
        return;
    }
    std::lock_guard lock(mutex_);
    // A missing key leaves its switch alone, and a value of another type does so with a warning.
    // {"analyticsCollection": false} thus turns off events only.
    auto read = [&](const char* key, bool& value) {
        if (const auto it = doc.find(key); it != doc.end()) {
            if (it->is_boolean()) {
                value = it->get<bool>();
            } else {
                std::string warning = "analytics stand-in: ";
                warning += file.string();
                warning += ": \"";
                warning += key;
                warning += "\" is not true or false; keeping it on";
                engine::Log::Warning(warning);
            }
        }
    };
    read("analyticsCollection", analyticsCollection_);
    read("crashCollection", crashCollection_);
    read("tokenRegistrationOnInit", tokenRegistration_);
}

// Copies the switches under the lock, then writes all three to a temporary file that is renamed
// over the real one, so the old content stays in place until the new file is written.
void AnalyticsStandIn::SaveSwitches() const {
    if (folder_.empty()) {
        return;
    }
    nlohmann::ordered_json doc;
    {
        std::lock_guard lock(mutex_);
        doc["analyticsCollection"] = analyticsCollection_;
        doc["crashCollection"] = crashCollection_;
        doc["tokenRegistrationOnInit"] = tokenRegistration_;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = folder_ / kStateFileName;
    const std::filesystem::path tmp = folder_ / (std::string(kStateFileName) + ".tmp");
    {
        // The block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << engine::text::DumpJson(doc) << "\n";
    }
    // Errors land in ec instead of throwing. If the folder could not be created, the temporary
    // file does not exist and the rename fails here.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::string warning = "analytics stand-in: cannot write ";
        warning += file.string();
        engine::Log::Warning(warning);
    }
}

} // namespace sdk
