#pragma once
// The ad objects of the ad mediation SDK, one per ad unit id: the rewarded
// video and the interstitial (full-screen, shown for a named placement) and
// the banner. Every operation may fail (throw). Their notifications arrive
// on the main thread, each raised once per answer; an answer may also never
// come.
#include <optional>
#include <string>

#include "engine/Event.h"

namespace sdk {

struct AdError;
class ImpressionData;

// What the SDK tells about the ad an answer is for.
struct AdInfo {
    std::string adUnitId;
    std::string adFormat;      // "rewarded", "interstitial", "banner"
    std::string placementName; // the placement of the show; may be empty
    std::string adNetwork;
};

// A rewarded video or an interstitial.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual const std::string& adUnitId() const = 0;

    // Starts loading one ad; the answer is `loaded` or `loadFailed`.
    virtual void LoadAd() = 0;
    // An ad is loaded and can be shown.
    virtual bool IsAdReady() = 0;
    // The placement may not show an ad now (its cap is reached).
    virtual bool IsPlacementCapped(const std::string& placement) = 0;
    // Shows the loaded ad for the placement; then come `displayed` or
    // `displayFailed`, and `closed`, each possibly late or never.
    virtual void ShowAd(const std::string& placement) = 0;

    engine::Event<const AdInfo&> loaded{"ad.loaded"};
    // Without an error object when the SDK gives none.
    engine::Event<const std::optional<AdError>&> loadFailed{"ad.loadFailed"};
    engine::Event<const AdInfo&> displayed{"ad.displayed"};
    engine::Event<const AdInfo&, const std::optional<AdError>&> displayFailed{"ad.displayFailed"};
    engine::Event<const AdInfo&> clicked{"ad.clicked"};
    engine::Event<const AdInfo&> closed{"ad.closed"};
    engine::Event<const ImpressionData*> impression{"ad.impression"};
};

class RewardedAd : public FullScreenAd {
public:
    // The user has earned the reward. The info names the placement; it may
    // be missing (null) or carry an empty name.
    engine::Event<const AdInfo*> rewarded{"ad.rewarded"};
};

class InterstitialAd : public FullScreenAd {};

enum class BannerSize { Standard };
enum class BannerPosition { TopCenter, BottomCenter };

struct BannerConfig {
    BannerSize size = BannerSize::Standard;
    BannerPosition position = BannerPosition::TopCenter;
    bool displayOnLoad = false;   // shown by itself once loaded
    bool respectSafeArea = false; // kept clear of the screen's cut-outs
};

class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual const std::string& adUnitId() const = 0;
    virtual const BannerConfig& config() const = 0;

    virtual void LoadAd() = 0;
    virtual void ShowAd() = 0;
    virtual void HideAd() = 0;

    engine::Event<const AdInfo&> loaded{"banner.loaded"};
    engine::Event<const std::optional<AdError>&> loadFailed{"banner.loadFailed"};
    engine::Event<const AdInfo&> clicked{"banner.clicked"};
    engine::Event<const ImpressionData*> impression{"banner.impression"};
};

} // namespace sdk
