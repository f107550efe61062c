/*
 * Turns an ad network's impression data into one analytics event with uniform names. Log reads the
 * fields, writes them raw to the log, and then requires revenue, network and instance name before
 * sending. The network goes through an alias table and the format through a short list of known
 * names, both compared in a squashed form without case, spaces, underscores or hyphens. A value
 * that fits neither is replaced or passed on with a warning, so an unfamiliar name does not cost
 * the event.
 */
#include "services/ads/AdImpressionLogger.h"

#include <array>
#include <utility>

#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "startup/firebase_init_kvt.h"

namespace {
// Squashed alias -> source.
constexpr std::array<std::pair<const char*, const char*>, 19> kAliases = {{
    {"admob", "admob"},
    {"googleadmob", "admob"},
    {"applovin", "applovin"},
    {"facebook", "facebook"},
    {"facebooknetwork", "facebook"},
    {"facebookaudiencenetwork", "facebook"},
    {"audiencenetwork", "facebook"},
    {"meta", "facebook"},
    {"metaaudiencenetwork", "facebook"},
    {"ironsource", "ironsourceads"},
    {"ironsourceads", "ironsourceads"},
    {"ironsourcenetwork", "ironsourceads"},
    {"ironsrc", "ironsourceads"},
    {"pangle", "pangle"},
    {"orbit", "orbitads"},
    {"orbitads", "orbitads"},
    {"vungle", "vungle"},
    {"liftoff", "vungle"},
    {"liftoffmonetize", "vungle"},
}};

std::string Quoted(const std::string& s) {
    std::string q = "\"";
    q += s;
    q += "\"";
    return q;
}

std::string OrNull(const std::optional<std::string>& s) {
    return s ? *s : std::string("null");
}
} // namespace

// "Facebook Audience_Network" becomes "facebookaudiencenetwork", which the table maps to
// "facebook". Aliases must be written in this form, or they can never match.
std::string AdImpressionLogger::Squash(const std::string& value) {
    std::string out;
    for (char c : engine::text::ToLowerAscii(value)) {
        if (c != ' ' && c != '_' && c != '-') {
            out += c;
        }
    }
    return out;
}

std::string AdImpressionLogger::NormalizeAdSource(const std::optional<std::string>& raw) {
    // An absent network and an empty one are treated alike. Log has already dropped the absent
    // case, so from there only an empty name gets here.
    if (!raw || raw->empty()) {
        std::string line = "AdImpressionLogger: adNetwork missing, using ";
        line += Quoted(Unknown);
        engine::Log::Warning(line);
        return Unknown;
    }
    const std::string squashed = Squash(*raw);
    for (const auto& [alias, source] : kAliases) {
        if (squashed == alias) {
            return source;
        }
    }
    std::string line = "AdImpressionLogger: unmapped adNetwork ";
    line += Quoted(*raw);
    line += ", passing through lowercased";
    engine::Log::Warning(line);
    // Lowercases the raw name, not the squashed one, so spaces and hyphens survive: "New-Net Ads"
    // is sent as "new-net ads".
    return engine::text::ToLowerAscii(*raw);
}

// The SDK's own format is tried first: "Rewarded Video" squashes to "rewardedvideo" and gives
// "rewarded_video". If it is empty or not known, the format of the callback that delivered the
// data is used.
std::string AdImpressionLogger::NormalizeAdUnitName(const std::string& adFormat,
                                                    const std::string& callbackFormat) {
    if (!adFormat.empty()) {
        const std::string f = Squash(adFormat);
        if (f == "banner") {
            return "banner";
        }
        if (f == "interstitial") {
            return "interstitial";
        }
        if (f == "rewarded" || f == "rewardedvideo" || f == "rewardedad") {
            return "rewarded_video";
        }
    }
    // The callback's format is compared exactly, without squashing, so callers must pass one of
    // these three spellings.
    if (callbackFormat == "banner" || callbackFormat == "interstitial" ||
        callbackFormat == "rewarded_video") {
        std::string line = "AdImpressionLogger: unmapped AdFormat ";
        line += Quoted(adFormat);
        line += ", using callback format ";
        line += Quoted(callbackFormat);
        engine::Log::Warning(line);
        return callbackFormat;
    }
    std::string line = "AdImpressionLogger: AdFormat ";
    line += Quoted(adFormat);
    line += " unknown, using ";
    line += Quoted(Unknown);
    engine::Log::Warning(line);
    return Unknown;
}

void AdImpressionLogger::Log(const sdk::ImpressionData* data, const std::string& callbackFormat) {
    if (data == nullptr) {
        engine::Log::Warning("AdImpressionLogger: null impression data, event dropped");
        return;
    }
    try {
        const std::optional<double> revenue = data->Revenue();
        const std::optional<std::string> network = data->AdNetwork();
        const std::optional<std::string> format = data->AdFormat();
        const std::optional<std::string> instance = data->InstanceName();
        const std::optional<std::string> placement = data->Placement();
        {
            // Written before any check, so the values of a dropped impression can still be seen in
            // the log.
            std::string line = "AdImpressionLogger raw: adNetwork=";
            line += OrNull(network);
            line += " adFormat=";
            line += OrNull(format);
            line += " instanceName=";
            line += OrNull(instance);
            line += " revenue=";
            line += revenue ? engine::text::FormatShortest(*revenue) : std::string("null");
            line += " placement=";
            line += OrNull(placement);
            line += " callback=";
            line += callbackFormat;
            engine::Log::Info(line);
        }
        // These test presence, not value: a revenue of 0 still sends an event. A missing format is
        // passed on as empty and settled by the callback's format, and the placement is only
        // logged.
        if (revenue && network && instance) {
            const std::string source = NormalizeAdSource(network);
            const std::string unit = NormalizeAdUnitName(format.value_or(""), callbackFormat);
            // Until analytics is ready the impression is neither queued nor warned about; only the
            // raw line shows it.
            if (firebase_init_kvt::AnalyticsReady()) {
                // The normalised format travels as ad_unit_name, while ad_format carries the
                // instance name. Reports that read these parameters depend on that layout.
                sdk::Analytics().LogEvent("custom_ad_impression", {{"ad_platform", "ironSource"},
                                                                   {"ad_source", source},
                                                                   {"ad_unit_name", unit},
                                                                   {"ad_format", *instance},
                                                                   {"currency", "USD"},
                                                                   {"value", *revenue}});
            }
            return;
        }
        // Reached only when one of the three required fields is absent; the line shows which.
        std::string line = "AdImpressionLogger: event dropped (1.58 parity). revenue=";
        line += revenue ? "ok" : "null";
        line += " adNetwork=";
        line += OrNull(network);
        line += " instance=";
        line += OrNull(instance);
        engine::Log::Warning(line);
    } catch (...) {
        // A throw while reading the data or sending the event ends here as a warning, so it does
        // not pass into the ad callback that called Log.
        std::string line = "AdImpressionLogger: exception ";
        line += services::CurrentFailureMessage();
        engine::Log::Warning(line);
    }
}
