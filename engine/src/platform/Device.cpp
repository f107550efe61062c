/*
 * Turns a JSON description of a device into a DeviceProfile and holds the current device values
 * that the engine reads. Parse gives up only when the text is not a JSON object; a bad field costs
 * a warning and keeps its default. ApplyProfile then passes the values through the Device setters,
 * so their range checks and change events apply to a profile as well. The static getters look up
 * the current engine's Device on each call instead of holding one.
 */
#include "engine/platform/Device.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <utility>
#include <sstream>

#include "engine/Log.h"
#include "engine/platform/PlatformPrefs.h"
#include "engine/text/JsonText.h"

namespace engine {

// ---------------------------------------------------------------- reachability

std::optional<NetworkReachability> ParseReachability(std::string_view text) {
    if (text == "off" || text == "none") {
        return NetworkReachability::NotReachable;
    }
    if (text == "carrier") {
        return NetworkReachability::ViaCarrier;
    }
    if (text == "wifi" || text == "local") {
        return NetworkReachability::ViaLocalNetwork;
    }
    // Matching is exact and case-sensitive, so "WiFi" ends up here. The caller decides what to
    // fall back to.
    return std::nullopt;
}

// Gives back a word that ParseReachability accepts. The synonyms collapse: "local" parses to
// ViaLocalNetwork and is printed as "wifi", "none" is printed as "off".
const char* ReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
    case NetworkReachability::NotReachable:
        return "off";
    case NetworkReachability::ViaCarrier:
        return "carrier";
    case NetworkReachability::ViaLocalNetwork:
        return "wifi";
    }
    // Reached only by a value outside the enum, for example one made by a cast.
    return "?";
}

// ---------------------------------------------------------------- profile

namespace {
// Section returns a reference, so its "nothing there" result needs an object that outlives the
// call.
const nlohmann::json& NullJson() {
    static const nlohmann::json null;
    return null;
}

// Reports one bad field in two forms: a full line for the log, and a shorter text for the
// profile's problem list. It keeps a reference to that list, so the list must outlive it.
class FieldWarner {
public:
    FieldWarner(std::string_view source, std::vector<std::string>& problems)
        : source_(source), problems_(problems) {}
    void Warn(std::string_view field, std::string_view expected, const nlohmann::json& got,
              std::string_view fallback) const {
        std::string problem = "field \"";
        problem += field;
        problem += "\": expected ";
        problem += expected;
        problem += ", got ";
        problem += text::DumpJson(got);
        // The log line reads source: problem; fallback. The source and the fallback stay out of
        // the stored problem, which ends after the offending value.
        std::string line(source_);
        line += ": ";
        line += problem;
        line += "; ";
        line += fallback;
        Log::Warning(line);
        problems_.push_back(std::move(problem));
    }

private:
    std::string source_;
    std::vector<std::string>& problems_;
};

// A JSON integer that fits a 32-bit int.
bool AsInt(const nlohmann::json& v, int& out) {
    // Unsigned is tested first because is_number_integer is also true for unsigned values. Read as
    // int64, 18446744073709551615 would turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) {
            return false;
        }
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) {
            return false;
        }
        out = static_cast<int>(i);
        return true;
    }
    // Floating-point numbers are refused even when whole, so 1024.0 does not count as 1024. On
    // false, out is left untouched.
    return false;
}
} // namespace

// Gives access to parts of the document that Parse does not interpret. A missing name and a
// document that is not an object both yield JSON null, so callers need no separate existence
// check. The reference points into this profile's document and is valid only as long as that is.
const nlohmann::json& DeviceProfile::Section(std::string_view name) const {
    if (!document.is_object()) {
        return NullJson();
    }
    const auto it = document.find(name);
    return it == document.end() ? NullJson() : *it;
}

std::optional<DeviceProfile> DeviceProfile::Parse(std::string_view text, std::string& error,
                                                  std::string_view source) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = "not valid JSON: ";
        error += e.what();
        return std::nullopt;
    }
    // Valid JSON such as [] or 5 gets this far, but the lookups by name below need an object.
    if (!doc.is_object()) {
        error = "expected a JSON object at the top, got ";
        error += doc.type_name();
        return std::nullopt;
    }

    // p already holds the defaults. Every field below follows one pattern: absent is silent, valid
    // overwrites, invalid warns and leaves the default in place. The warner writes into
    // p.problems, so p has to be declared before it.
    DeviceProfile p;
    const FieldWarner warn(source, p.problems);
    if (const auto it = doc.find("systemMemoryMB"); it != doc.end()) {
        int mb = 0;
        if (AsInt(*it, mb) && mb > 0) {
            p.systemMemoryMB = mb;
        } else {
            std::string fallback = "using ";
            fallback += std::to_string(p.systemMemoryMB);
            warn.Warn("systemMemoryMB", "a positive whole number", *it, fallback);
        }
    }
    // Both dimensions share one rule, and each is judged on its own: a bad screenHeight does not
    // discard a good screenWidth.
    for (auto [field, value] : {std::pair<const char*, int*>{"screenWidth", &p.screenWidth},
                                {"screenHeight", &p.screenHeight}}) {
        const auto it = doc.find(field);
        if (it == doc.end()) {
            continue;
        }
        int px = 0;
        if (AsInt(*it, px) && px > 0) {
            *value = px;
        } else {
            std::string fallback = "using ";
            fallback += std::to_string(*value);
            warn.Warn(field, "a positive whole number of pixels", *it, fallback);
        }
    }
    if (const auto it = doc.find("reachability"); it != doc.end()) {
        // Stays empty both for a value that is not a string and for an unknown word, so one
        // warning covers the two cases.
        std::optional<NetworkReachability> r;
        if (it->is_string()) {
            r = ParseReachability(it->get<std::string>());
        }
        if (r) {
            p.reachability = *r;
        } else {
            std::string fallback = "using \"";
            fallback += ReachabilityName(p.reachability);
            fallback += "\"";
            warn.Warn("reachability", "\"off\", \"carrier\" or \"wifi\"", *it, fallback);
        }
    }
    if (const auto it = doc.find("version"); it != doc.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) {
            p.version = it->get<std::string>();
        } else {
            std::string fallback = "using \"";
            fallback += p.version;
            fallback += "\"";
            warn.Warn("version", "a non-empty string", *it, fallback);
        }
    }
    if (const auto it = doc.find("clockOffsetSeconds"); it != doc.end()) {
        // Within about a century either way.
        constexpr double kMaxClockOffsetSeconds = 100.0 * 366 * 24 * 3600;
        // The limit works out at 36600 days, or 3162240000 seconds. Fractions and negative offsets
        // are accepted, since this is read as a double and compared by magnitude.
        if (it->is_number() && std::isfinite(it->get<double>()) &&
            std::fabs(it->get<double>()) <= kMaxClockOffsetSeconds) {
            p.clockOffsetSeconds = it->get<double>();
        } else {
            warn.Warn("clockOffsetSeconds", "a number of seconds within a century", *it,
                      "using 0");
        }
    }
    if (const auto it = doc.find("platformPrefsReadable"); it != doc.end()) {
        if (it->is_boolean()) {
            p.platformPrefsReadable = it->get<bool>();
        } else {
            warn.Warn("platformPrefsReadable", "true or false", *it, "using true");
        }
    }
    if (const auto it = doc.find("platformPrefs"); it != doc.end()) {
        if (!it->is_object()) {
            warn.Warn("platformPrefs", "an object of integers and strings", *it,
                      "starting with no values");
        } else {
            // Entries are checked one at a time, so a bad one is left out and the others are still
            // taken. The warning names the full path, such as platformPrefs.volume.
            for (const auto& [key, value] : it->items()) {
                int i = 0;
                if (value.is_string()) {
                    p.platformPrefs[key] = value.get<std::string>();
                } else if (AsInt(value, i)) {
                    p.platformPrefs[key] = i;
                } else {
                    std::string field = "platformPrefs.";
                    field += key;
                    warn.Warn(field, "a 32-bit integer or a string", value, "value left out");
                }
            }
        }
    }
    // Moved last, because the iterators and the warnings above still read from doc. The whole
    // document is kept, including fields not handled here, for Section to find.
    p.document = std::move(doc);
    return p;
}

std::optional<DeviceProfile> DeviceProfile::Load(const std::filesystem::path& file,
                                                 std::string& error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    // An empty file is not a read error: it reaches Parse as empty text and fails there as invalid
    // JSON. The path becomes the source named in field warnings.
    return Parse(text.str(), error, file.string());
}

// ---------------------------------------------------------------- device

Device& Device::Of(Engine& engine) {
    Device& d = engine.GetOrAddSystem<Device>();
    d.engine_ = &engine;
    return d;
}

Device& Device::Current() {
    return Of(Engine::Current());
}

int Device::SystemMemoryMB() {
    return Current().memoryMB();
}
int Device::ScreenWidth() {
    return Current().screenWidth();
}
int Device::ScreenHeight() {
    return Current().screenHeight();
}
NetworkReachability Device::Reachability() {
    return Current().reachability();
}
const std::string& Device::Version() {
    return Current().version();
}
bool Device::ApplicationPaused() {
    return Current().paused();
}
bool Device::ApplicationFocused() {
    return Current().focused();
}
const DeviceProfile& Device::Profile() {
    return Current().profile();
}

// The indicator is a flag and does not nest: after two starts, a single stop hides it. The
// counters record every call, including those that change nothing, so that sequence leaves
// busyStarts_ up by 2 and busyStops_ up by 1.
void Device::StartBusyIndicator() {
    Device& d = Current();
    ++d.busyStarts_;
    if (!d.busyShown_) {
        d.busyShown_ = true;
        Log::Info("Busy indicator shown");
    }
}

void Device::StopBusyIndicator() {
    Device& d = Current();
    ++d.busyStops_;
    if (d.busyShown_) {
        d.busyShown_ = false;
        Log::Info("Busy indicator hidden");
    }
}

void Device::SetMemoryMB(int megabytes) {
    if (megabytes <= 0) {
        std::string line = "Device: ignored a system memory of ";
        line += std::to_string(megabytes);
        line += " MB";
        Log::Warning(line);
        return;
    }
    memoryMB_ = megabytes;
}

// Takes both dimensions or neither: 1920 x 0 leaves the previous width and height as they were.
void Device::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        std::string line = "Device: ignored a screen size of ";
        line += std::to_string(width);
        line += " x ";
        line += std::to_string(height);
        line += " pixels";
        Log::Warning(line);
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// Setting the current value again is silent, with no log line and no event.
void Device::SetReachability(NetworkReachability reachability) {
    if (reachability == reachability_) {
        return;
    }
    // Stored before the event is raised, so a handler that reads the reachability back sees the
    // new value.
    reachability_ = reachability;
    std::string line = "Network reachability: ";
    line += ReachabilityName(reachability);
    Log::Info(line);
    reachabilityChanged.Raise(reachability);
}

// Accepts any string, even an empty one; the non-empty rule is applied in DeviceProfile::Parse.
void Device::SetVersion(std::string version) {
    version_ = std::move(version);
}

void Device::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    // Updated before the engine is told, so a nested call with the same value returns at the check
    // above.
    paused_ = paused;
    Engine& e = engine_ != nullptr ? *engine_ : Engine::Current();
    e.SetApplicationPaused(paused);
}

void Device::SetFocused(bool focused) {
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    focusChanged.Raise(focused);
}

// Parse has range-checked its numbers already, but a profile built by hand meets the same checks
// in the setters, where a bad value leaves the previous one standing.
void Device::ApplyProfile(DeviceProfile profile) {
    SetMemoryMB(profile.systemMemoryMB);
    SetScreenSize(profile.screenWidth, profile.screenHeight);
    SetReachability(profile.reachability);
    SetVersion(profile.version);
    Engine& e = engine_ != nullptr ? *engine_ : Engine::Current();
    PlatformPrefs::Of(e).Load(profile);
    // The move comes last because the calls above still read from profile.
    profile_ = std::move(profile);
}

// Declared with the engine's Application facade.
void Application::Quit() {
    // Looked up once, so that the quit is recorded on the Device of the same engine that is then
    // told to quit.
    Engine& e = Engine::Current();
    Device::Of(e).RecordQuit();
    Log::Info("Application quit requested");
    e.Quit();
}

} // namespace engine
