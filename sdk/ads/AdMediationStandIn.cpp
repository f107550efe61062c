#include "sdk/ads/AdMediationStandIn.h"

#include "engine/Log.h"
#include "sdk/ProfileSection.h"

namespace sdk {

AdMediationStandIn::AdMediationStandIn(Deliverer& deliverer) : deliverer_(deliverer) {
    defaultInit_.delivery = Delivery::ForeignThread;
    defaultInit_.delaySeconds = kDefaultInitDelaySeconds;
}

void AdMediationStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "ads");
    s.OutcomeField("init", defaultInit_.outcome);
    s.Number("initDelaySeconds", defaultInit_.delaySeconds, 0);
    s.DeliveryField("delivery", defaultInit_.delivery);
    AdError error = defaultInit_.error.value_or(AdError{});
    s.Int("errorCode", error.code);
    s.String("errorMessage", error.message);
    defaultInit_.error = error;
}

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

void AdMediationStandIn::Init(const std::string& appKey) {
    InitScript s = defaultInit_;
    if (!script_.empty()) {
        s = std::move(script_.front());
        script_.erase(script_.begin());
    }
    {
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

void AdMediationStandIn::SucceedNow() {
    initSucceeded.Raise(AdConfiguration{false, "XX"});
}

void AdMediationStandIn::FailNow(std::optional<AdError> error) {
    initFailed.Raise(error);
}

void AdMediationStandIn::ReportImpression(const ImpressionData& data) {
    impressionReceived.Raise(&data);
}

void AdMediationStandIn::SetConsent(bool consent) {
    Record(consent ? "SetConsent(true)" : "SetConsent(false)");
    if (privacyThrows_) {
        throw SdkCallError("ads stand-in: privacy settings unavailable");
    }
    std::lock_guard lock(mutex_);
    consent_ = consent;
}

void AdMediationStandIn::SetDoNotSell(bool doNotSell) {
    Record(doNotSell ? "SetDoNotSell(true)" : "SetDoNotSell(false)");
    if (privacyThrows_) {
        throw SdkCallError("ads stand-in: privacy settings unavailable");
    }
    std::lock_guard lock(mutex_);
    doNotSell_ = doNotSell;
}

std::vector<std::string> AdMediationStandIn::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int AdMediationStandIn::initCalls() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(appKeys_.size());
}

std::vector<std::string> AdMediationStandIn::appKeys() const {
    std::lock_guard lock(mutex_);
    return appKeys_;
}

std::optional<bool> AdMediationStandIn::consent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

std::optional<bool> AdMediationStandIn::doNotSell() const {
    std::lock_guard lock(mutex_);
    return doNotSell_;
}

} // namespace sdk
