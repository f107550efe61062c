#pragma once
// The in-process ad mediation SDK. Each Init call takes the next scripted
// answer, or the default answer once the script is used up; the default
// comes from the device profile's "ads" section. The ad objects it makes
// (AdObjectsStandIn.h) answer the same way, by kind; the fields below
// "errorMessage" set all three kinds, and the sections "rewarded",
// "interstitial" and "banner" inside "ads" set one kind (same fields):
//   "ads": {
//     "init": "complete",          "complete" | "fail" | "silent" | "throw"
//     "initDelaySeconds": 1.5,     real time before the answer
//     "delivery": "foreign",       "caller" | "foreign" | "main"
//     "errorCode": 508,            the failure's code
//     "errorMessage": "...",       the failure's message
//     "load": "complete",          each ad load: "complete" | "fail" | "silent" | "throw"
//     "loadDelaySeconds": 1,       real time before a load's answer
//     "loadErrorCode": 509,        a failed load's error
//     "loadErrorMessage": "no fill",
//     "show": "overlay",           each show: "overlay" (closed by the Close button),
//                                  "watch" (watched to the end, closes by itself),
//                                  "fail", "silent", "throw"
//     "showErrorCode": 520,        a failed display's error
//     "showErrorMessage": "ad could not be displayed",
//     "watchSeconds": 5,           the overlay's countdown, real time
//     "placementCaps": {"Farm_Exit_Map": 2}   shows allowed per placement
//   }
// The application key is account data: it is recorded for tests, never logged.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/Delivery.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/ads/AdObjectsStandIn.h"

namespace sdk {

struct InitScript {
    Outcome outcome = Outcome::Complete;
    Delivery delivery = Delivery::ForeignThread;
    double delaySeconds = 0;
    // The failure's error; nullopt: a failure without an error object.
    std::optional<AdError> error = AdError{508, "init failed: no ad network answered"};
};

class AdMediationStandIn : public AdMediation {
public:
    static constexpr double kDefaultInitDelaySeconds = 1.5;

    explicit AdMediationStandIn(Deliverer& deliverer);

    // Takes the default answer from a profile section (a JSON null keeps the defaults).
    void Configure(const nlohmann::json& section);

    // ---- Scripting
    void ScriptInit(InitScript script); // for the next unscripted Init call
    void SetDefaultInit(InitScript script);
    const InitScript& defaultInit() const { return defaultInit_; }
    void SetPrivacyCallsThrow(bool fail) { privacyThrows_ = fail; }
    // Answers by hand, at once on the caller's thread.
    void SucceedNow();
    void FailNow(std::optional<AdError> error);
    // An impression report, raised at once.
    void ReportImpression(const ImpressionData& data);
    // The answers of the ad objects of one kind (main thread).
    AdFormatScript& script(AdKind kind);

    // ---- The ad objects made so far (the last of each kind), or nullptr
    RewardedAdStandIn* rewardedAd() const { return rewarded_.get(); }
    InterstitialAdStandIn* interstitialAd() const { return interstitial_.get(); }
    BannerAdStandIn* bannerAd() const { return banner_.get(); }
    int adObjectsMade() const { return adObjectsMade_; }

    // ---- Records
    // "Init", "SetConsent(true)", "SetDoNotSell(false)", ... in call order.
    std::vector<std::string> calls() const;
    int initCalls() const;
    std::vector<std::string> appKeys() const;
    std::optional<bool> consent() const;
    std::optional<bool> doNotSell() const;

    // ---- AdMediation
    void Init(const std::string& appKey) override;
    void SetConsent(bool consent) override;
    void SetDoNotSell(bool doNotSell) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    std::shared_ptr<BannerAd> CreateBannerAd(const std::string& adUnitId,
                                             const BannerConfig& config) override;

private:
    void Record(std::string call);
    void ConfigureFormats(const nlohmann::json& section);

    Deliverer& deliverer_;
    InitScript defaultInit_;
    std::vector<InitScript> script_;
    bool privacyThrows_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::string> appKeys_;
    std::optional<bool> consent_;
    std::optional<bool> doNotSell_;

    // The ad objects: main thread only.
    std::shared_ptr<AdFormatScript> rewardedScript_ = std::make_shared<AdFormatScript>();
    std::shared_ptr<AdFormatScript> interstitialScript_ = std::make_shared<AdFormatScript>();
    std::shared_ptr<AdFormatScript> bannerScript_ = std::make_shared<AdFormatScript>();
    std::shared_ptr<RewardedAdStandIn> rewarded_;
    std::shared_ptr<InterstitialAdStandIn> interstitial_;
    std::shared_ptr<BannerAdStandIn> banner_;
    int adObjectsMade_ = 0;
};

} // namespace sdk
