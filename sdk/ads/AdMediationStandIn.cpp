#include "sdk/ads/AdMediationStandIn.h"

#include <map>
#include <utility>

#include "engine/Log.h"
#include "sdk/ProfileSection.h"
#include "engine/text/JsonText.h"

namespace sdk {

// InitScript by itself has a delay of 0, so the 1.5 s wait belongs to the default answer only; an
// InitScript queued by ScriptInit keeps its own delay.
AdMediationStandIn::AdMediationStandIn(Deliverer& deliverer) : deliverer_(deliverer) {
    defaultInit_.delivery = Delivery::ForeignThread;
    defaultInit_.delaySeconds = kDefaultInitDelaySeconds;
}

// The Init fields start from the present defaultInit_, so an earlier SetDefaultInit is the base
// here. The format scripts, in contrast, are rebuilt from the defaults of AdFormatScript on each
// call.
void AdMediationStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "ads");
    s.OutcomeField("init", defaultInit_.outcome);
    s.Number("initDelaySeconds", defaultInit_.delaySeconds, 0);
    s.DeliveryField("delivery", defaultInit_.delivery);
    // The error is stored back below whatever was read, so after Configure a failure carries an
    // error object. A failure without one has to be set in code, after this call.
    AdError error = defaultInit_.error.value_or(AdError{});
    s.Int("errorCode", error.code);
    s.String("errorMessage", error.message);
    defaultInit_.error = error;
    ConfigureFormats(section);
}

namespace {

// The position of each word is its index in ShowModeOf and ShowWordOf, so a new word or a new
// order has to be carried into both switches.
const std::vector<std::string_view>& ShowWords() {
    static const std::vector<std::string_view> words = {"overlay", "watch", "fail", "silent",
                                                        "throw"};
    return words;
}

// Index 4, "throw", is handled by the default branch. ShowMode::Steps has no word, since its list
// of steps can't be given by a single word.
ShowMode ShowModeOf(int word) {
    switch (word) {
    case 0:
        return ShowMode::Overlay;
    case 1:
        return ShowMode::Watch;
    case 2:
        return ShowMode::Fail;
    case 3:
        return ShowMode::Silent;
    default:
        return ShowMode::Throw;
    }
}

// The inverse of ShowModeOf for the five words. Steps would fall to 0, "overlay", but ReadFormat
// gets scripts built from a fresh AdFormatScript, whose mode is Overlay.
int ShowWordOf(ShowMode mode) {
    switch (mode) {
    case ShowMode::Watch:
        return 1;
    case ShowMode::Fail:
        return 2;
    case ShowMode::Silent:
        return 3;
    case ShowMode::Throw:
        return 4;
    default:
        return 0;
    }
}

std::string CapsText(const std::map<std::string, int, std::less<>>& caps) {
    // Starts as an object because a default json value is null, and an empty map would then be
    // printed as null instead of an empty object.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [placement, shows] : caps) {
        j[placement] = shows;
    }
    return engine::text::DumpJson(j);
}

// For the name "ads.rewarded" the warning speaks of "ads.rewarded.placementCaps". The text in kept
// is put after "using" as it is, so it may be JSON or a phrase.
void CapsWarning(const std::string& name, const nlohmann::json& got, const std::string& kept) {
    std::string line = "device profile: field \"";
    line += name;
    line += ".placementCaps\": expected an object of whole numbers of at least 0, got ";
    line += engine::text::DumpJson(got);
    line += "; using ";
    line += kept;
    engine::Log::Warning(line);
}

// The fields of one kind's answers, from a section that ProfileSection
// reads (`raw` is the same section, for the placement caps).
void ReadFormat(const ProfileSection& s, const nlohmann::json& raw, const std::string& name,
                AdFormatScript& f) {
    // f is input as well as output: the values it holds on entry are the ones a section builds on,
    // which lets a kind's section override the common "ads" fields one at a time.
    s.OutcomeField("load", f.defaultLoad.outcome);
    s.Number("loadDelaySeconds", f.defaultLoad.delaySeconds, 0);
    AdError loadError = f.defaultLoad.error.value_or(AdError{});
    s.Int("loadErrorCode", loadError.code);
    s.String("loadErrorMessage", loadError.message);
    f.defaultLoad.error = loadError;
    int show = ShowWordOf(f.defaultShow.mode);
    s.Choice("show", ShowWords(), show);
    f.defaultShow.mode = ShowModeOf(show);
    AdError showError = f.defaultShow.error.value_or(AdError{});
    s.Int("showErrorCode", showError.code);
    s.String("showErrorMessage", showError.message);
    f.defaultShow.error = showError;
    s.Number("watchSeconds", f.watchSeconds, 0);
    if (!raw.is_object()) {
        return;
    }
    const auto it = raw.find("placementCaps");
    if (it == raw.end()) {
        return;
    }
    // A value of the wrong type leaves the inherited caps in force as a whole.
    if (!it->is_object()) {
        CapsWarning(name, *it, CapsText(f.placementCaps));
        return;
    }
    std::map<std::string, int, std::less<>> caps;
    for (const auto& [placement, shows] : it->items()) {
        // A fraction such as 2.0 is not an integer to the JSON library and is refused. The upper
        // bound keeps the cast to int from overflowing.
        if (shows.is_number_integer() && shows.get<std::int64_t>() >= 0 &&
            shows.get<std::int64_t>() <= 1000000) {
            caps[placement] = static_cast<int>(shows.get<std::int64_t>());
        } else {
            // One bad entry costs only its own cap; the loop goes on with the others.
            nlohmann::json bad = nlohmann::json::object();
            bad[placement] = shows;
            CapsWarning(name, bad, "no cap for that placement");
        }
    }
    // Replaces the inherited map and doesn't merge with it. With "ads" capping A at 2 and
    // "rewarded" capping B at 1, rewarded ads have a cap for B only, and an empty object lifts all
    // inherited caps.
    f.placementCaps = std::move(caps);
}

} // namespace

// Works in two layers: the "ads" fields fill common, each kind starts as a copy of it, and then
// the kind's own section is read on top.
void AdMediationStandIn::ConfigureFormats(const nlohmann::json& section) {
    AdFormatScript common;
    if (section.is_object()) {
        ReadFormat(ProfileSection(section, "ads"), section, "ads", common);
    }
    // The assignment in the loop goes through the shared pointer into the existing script, so ads
    // already made see the new values. It also drops queued loads and shows and clears the throw
    // flags.
    const std::pair<const char*, std::shared_ptr<AdFormatScript>*> kinds[] = {
        {"rewarded", &rewardedScript_},
        {"interstitial", &interstitialScript_},
        {"banner", &bannerScript_}};
    for (const auto& [kind, script] : kinds) {
        **script = common;
        if (!section.is_object()) {
            continue;
        }
        const auto it = section.find(kind);
        if (it == section.end()) {
            continue;
        }
        std::string name = "ads.";
        name += kind;
        ReadFormat(ProfileSection(*it, name), *it, name, **script);
    }
}

AdFormatScript& AdMediationStandIn::script(AdKind kind) {
    switch (kind) {
    case AdKind::Rewarded:
        return *rewardedScript_;
    case AdKind::Interstitial:
        return *interstitialScript_;
    case AdKind::Banner:
        break;
    }
    return *bannerScript_;
}

// Only the newest object is kept here; an older one lives on while its caller holds it, and draws
// from the same script and queues.
std::shared_ptr<RewardedAd> AdMediationStandIn::CreateRewardedAd(const std::string& adUnitId) {
    rewarded_ = std::make_shared<RewardedAdStandIn>(adUnitId, deliverer_, rewardedScript_);
    ++adObjectsMade_;
    return rewarded_;
}

std::shared_ptr<InterstitialAd>
AdMediationStandIn::CreateInterstitialAd(const std::string& adUnitId) {
    interstitial_ =
        std::make_shared<InterstitialAdStandIn>(adUnitId, deliverer_, interstitialScript_);
    ++adObjectsMade_;
    return interstitial_;
}

std::shared_ptr<BannerAd> AdMediationStandIn::CreateBannerAd(const std::string& adUnitId,
                                                             const BannerConfig& config) {
    banner_ = std::make_shared<BannerAdStandIn>(adUnitId, config, deliverer_, bannerScript_);
    ++adObjectsMade_;
    return banner_;
}

// Answers are used in the order they were queued: after two calls, the first answers the next Init
// and the second the one after it.
void AdMediationStandIn::ScriptInit(InitScript script) {
    script_.push_back(std::move(script));
}

void AdMediationStandIn::SetDefaultInit(InitScript script) {
    defaultInit_ = std::move(script);
}

void AdMediationStandIn::Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

// The answer is chosen and the call recorded before the outcome is acted on, so an Init that
// throws still uses up its queued answer and still counts in initCalls.
void AdMediationStandIn::Init(const std::string& appKey) {
    InitScript s = defaultInit_;
    if (!script_.empty()) {
        s = std::move(script_.front());
        script_.erase(script_.begin());
    }
    {
        // The lock ends with this block, before the answer is delivered. A listener that reads
        // calls() during the delivery would otherwise wait on a mutex its own thread holds.
        std::lock_guard lock(mutex_);
        calls_.emplace_back("Init");
        appKeys_.push_back(appKey);
    }
    engine::Log::Info(std::string("ads stand-in: initialisation requested, answer ") +
                      OutcomeName(s.outcome));
    switch (s.outcome) {
    case Outcome::Throw:
        throw SdkCallError("ads stand-in: Init refused");
    case Outcome::Silent:
        return;
    case Outcome::Complete:
        deliverer_.Deliver(s.delivery, s.delaySeconds, [this] { SucceedNow(); });
        return;
    case Outcome::Fail:
        deliverer_.Deliver(s.delivery, s.delaySeconds, [this, error = s.error] { FailNow(error); });
        return;
    }
}

// Runs on whichever thread calls it: the one chosen by the script's delivery after Init, or the
// caller's own when used by hand.
void AdMediationStandIn::SucceedNow() {
    initSucceeded.Raise(AdConfiguration{false, "XX"});
}

void AdMediationStandIn::FailNow(std::optional<AdError> error) {
    initFailed.Raise(error);
}

// Listeners get a pointer to the caller's data, so one that needs it later has to copy it.
void AdMediationStandIn::ReportImpression(const ImpressionData& data) {
    impressionReceived.Raise(&data);
}

// Recorded first, so a refused call shows up in calls() while consent_ keeps its earlier value.
// Record takes mutex_ itself, and the mutex isn't recursive, so the lock below must come after it.
void AdMediationStandIn::SetConsent(bool consent) {
    Record(consent ? "SetConsent(true)" : "SetConsent(false)");
    if (privacyThrows_) {
        throw SdkCallError("ads stand-in: privacy settings unavailable");
    }
    std::lock_guard lock(mutex_);
    consent_ = consent;
}

// Same order as SetConsent: log, possible refusal, then the value.
void AdMediationStandIn::SetDoNotSell(bool doNotSell) {
    Record(doNotSell ? "SetDoNotSell(true)" : "SetDoNotSell(false)");
    if (privacyThrows_) {
        throw SdkCallError("ads stand-in: privacy settings unavailable");
    }
    std::lock_guard lock(mutex_);
    doNotSell_ = doNotSell;
}

// Returns a copy, so the caller can go through it without the lock while other calls are recorded.
std::vector<std::string> AdMediationStandIn::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Each Init adds one key, repeated or not, so the number of keys is the number of calls.
int AdMediationStandIn::initCalls() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(appKeys_.size());
}

std::vector<std::string> AdMediationStandIn::appKeys() const {
    std::lock_guard lock(mutex_);
    return appKeys_;
}

// Empty until a SetConsent call has gone through without throwing.
std::optional<bool> AdMediationStandIn::consent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

std::optional<bool> AdMediationStandIn::doNotSell() const {
    std::lock_guard lock(mutex_);
    return doNotSell_;
}

} // namespace sdk
