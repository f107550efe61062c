// The account configuration: defaults, a setting or the device profile
// overrides them, bad values are skipped, and no value is ever logged.
#include "services/ServicesFixture.h"
#include "services/ads/AdsAccount.h"

using services_test::ServicesFixture;

namespace {

// Reads the ad identifiers through AdsAccount while the device profile and the settings change
// underneath, and checks which source wins. Profile parses JSON and applies it to the device. The
// tests then call the same getters again, so a new value has to show up on the next read. The last
// test follows the app key through SDK initialisation and searches the log for it and for the
// default unit ids.
class Account : public ServicesFixture {
public:
    void Profile(const char* json) {
        std::string error;
        auto p = engine::DeviceProfile::Parse(json, error);
        // A fatal assertion returns from this helper only, so a bad profile is not dereferenced
        // below, but the calling test carries on.
        ASSERT_TRUE(p) << error;
        device().ApplyProfile(std::move(*p));
    }
};

TEST_F(Account, DefaultsThenTheProfileThenTheSetting) {
    EXPECT_EQ(AdsAccount::AppKey(), "c3d0f7b2");
    EXPECT_EQ(AdsAccount::InterstitialAdUnitId(), "p7qamzo3wbtnhy4c");
    EXPECT_EQ(AdsAccount::RewardedAdUnitId(), "r9vkst2ejgowmb6n");
    EXPECT_EQ(AdsAccount::BannerAdUnitId(), "h3ytnw7cqzp2ojda");
    EXPECT_EQ(LevelPlayAds::DefaultAppKey(), "c3d0f7b2");

    Profile(R"({"adsAccount": {"appKey": "profilekey", "bannerAdUnitId": "bannerX"}})");
    EXPECT_EQ(AdsAccount::AppKey(), "profilekey");
    EXPECT_EQ(AdsAccount::BannerAdUnitId(), "bannerX");
    // The profile is merged field by field: this id is missing from the JSON and keeps its
    // default.
    EXPECT_EQ(AdsAccount::RewardedAdUnitId(), "r9vkst2ejgowmb6n");

    settings().SetString(AdsAccount::kAppKeySetting, "settingkey");
    EXPECT_EQ(AdsAccount::AppKey(), "settingkey");
}

TEST_F(Account, BadValuesAreSkippedWithAWarningThatShowsNoValue) {
    Profile(R"({"adsAccount": {"appKey": "", "rewardedAdUnitId": 42}})");
    settings().SetInt(AdsAccount::kInterstitialSetting, 7);
    // Drops what applying the profile and the setting logged, so the warnings checked below come
    // from the getters.
    log.Clear();
    EXPECT_EQ(AdsAccount::AppKey(), "c3d0f7b2");
    EXPECT_EQ(AdsAccount::RewardedAdUnitId(), "r9vkst2ejgowmb6n");
    EXPECT_EQ(AdsAccount::InterstitialAdUnitId(), "p7qamzo3wbtnhy4c");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "device profile: field \"adsAccount.appKey\" is not a non-empty text"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AdsAccount: setting \"ADS_ACCOUNT_INTERSTITIAL_UNIT\""));
    EXPECT_FALSE(log.Contains("42"));
}

TEST_F(Account, TheKeyReachesTheSdkButNeverTheLog) {
    settings().SetString(AdsAccount::kAppKeySetting, "s3cr3tkey");
    // Each initialisation fails at once on the caller's thread, so 100 s leave time for a repeated
    // attempt and its log lines.
    ads().SetDefaultInit(
        sdk::InitScript{sdk::Outcome::Fail, sdk::Delivery::CallerThread, 0, sdk::AdError{1, "x"}});
    LevelPlayConsent::OnFormFinished(std::nullopt);
    LevelPlayAds::Initialize(LevelPlayAds::DefaultAppKey());
    RunFor(100);
    EXPECT_EQ(ads().appKeys().front(), "s3cr3tkey");
    EXPECT_GE(ads().initCalls(), 2);
    for (const char* secret :
         {"s3cr3tkey", "p7qamzo3wbtnhy4c", "r9vkst2ejgowmb6n", "h3ytnw7cqzp2ojda"}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
    }
}

} // namespace
