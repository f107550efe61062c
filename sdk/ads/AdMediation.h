#pragma once
// The ad mediation SDK as the game uses it: initialisation with the
// application key, its success and failure notifications, the privacy
// settings, the ad objects (AdFormats.h), and impression-level revenue data.
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "sdk/ads/AdFormats.h"

namespace sdk {

struct AdError {
    int code = 0;
    std::string message;
};

// Comes with a successful initialisation; the game does not read it.
struct AdConfiguration {
    bool adQualityEnabled = false;
    std::string countryCode;
};

// One impression's data. Each accessor may fail (throw) in a broken report.
// An absent text differs from an empty one.
class ImpressionData {
public:
    virtual ~ImpressionData() = default;
    virtual std::optional<double> Revenue() const { return revenue; } // US dollars
    virtual std::optional<std::string> AdNetwork() const { return adNetwork; }
    virtual std::optional<std::string> AdFormat() const { return adFormat; }
    virtual std::optional<std::string> InstanceName() const { return instanceName; }
    virtual std::optional<std::string> Placement() const { return placement; }

    std::optional<double> revenue;
    std::optional<std::string> adNetwork;
    std::optional<std::string> adFormat;
    std::optional<std::string> instanceName;
    std::optional<std::string> placement;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // Starts the SDK with the application key (no user id). Calls after a
    // failure or a silence are accepted and start a new attempt. May throw.
    virtual void Init(const std::string& appKey) = 0;
    // The GDPR consent flag. May throw.
    virtual void SetConsent(bool consent) = 0;
    // The CCPA do-not-sell flag. May throw.
    virtual void SetDoNotSell(bool doNotSell) = 0;

    // The ad objects, one per ad unit id, made after a successful
    // initialisation (main thread). May throw.
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<BannerAd> CreateBannerAd(const std::string& adUnitId,
                                                     const BannerConfig& config) = 0;

    // One of these per answered attempt, on any thread. A failure may come
    // without an error object.
    engine::Event<const AdConfiguration&> initSucceeded{"AdMediation.initSucceeded"};
    engine::Event<const std::optional<AdError>&> initFailed{"AdMediation.initFailed"};
    // Impression data of each ad shown, on the main thread.
    engine::Event<const ImpressionData*> impressionReceived{"AdMediation.impressionReceived"};
};

} // namespace sdk
