#pragma once
// The in-process ad mediation SDK. Each Init call takes the next scripted
// answer, or the default answer once the script is used up; the default
// comes from the device profile's "ads" section:
//   "ads": {
//     "init": "complete",          "complete" | "fail" | "silent" | "throw"
//     "initDelaySeconds": 1.5,     real time before the answer
//     "delivery": "foreign",       "caller" | "foreign" | "main"
//     "errorCode": 508,            the failure's code
//     "errorMessage": "..."        the failure's message
//   }
// The application key is account data: it is recorded for tests, never logged.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/Delivery.h"
#include "sdk/ads/AdMediation.h"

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

private:
    void Record(std::string call);

    Deliverer& deliverer_;
    InitScript defaultInit_;
    std::vector<InitScript> script_;
    bool privacyThrows_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::string> appKeys_;
    std::optional<bool> consent_;
    std::optional<bool> doNotSell_;
};

} // namespace sdk
