#pragma once
// The ad network account's configuration: the application key and the ad
// unit ids. Each value comes from, first match: its settings key, the device
// profile's "adsAccount" section, the built-in default:
//   "adsAccount": {
//     "appKey": "...", "interstitialAdUnitId": "...",
//     "rewardedAdUnitId": "...", "bannerAdUnitId": "..."
//   }
// A value that is not a non-empty text is skipped with a warning that names
// where it was found. The values are account data: they are never logged.
#include <string>

class AdsAccount {
public:
    static constexpr const char* kDefaultAppKey = "c3d0f7b2";
    static constexpr const char* kDefaultInterstitialAdUnitId = "p7qamzo3wbtnhy4c";
    static constexpr const char* kDefaultRewardedAdUnitId = "r9vkst2ejgowmb6n";
    static constexpr const char* kDefaultBannerAdUnitId = "h3ytnw7cqzp2ojda";

    static constexpr const char* kAppKeySetting = "ADS_ACCOUNT_APP_KEY";
    static constexpr const char* kInterstitialSetting = "ADS_ACCOUNT_INTERSTITIAL_UNIT";
    static constexpr const char* kRewardedSetting = "ADS_ACCOUNT_REWARDED_UNIT";
    static constexpr const char* kBannerSetting = "ADS_ACCOUNT_BANNER_UNIT";
    static constexpr const char* kProfileSection = "adsAccount";

    // Main thread (they read the settings store and the device profile).
    static std::string AppKey();
    static std::string InterstitialAdUnitId();
    static std::string RewardedAdUnitId();
    static std::string BannerAdUnitId();
};
