// The scene hubs' shared ad toolkit: the banner's guards, its recovery after
// a failed load, one guarded interstitial attempt, the billboard activation
// count, and the cross-promotion store links.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Links.h"
#include "services/adapters/ironSource_Banner.h"
#include "services/ads/HubAds.h"
#include "services/ads_fixture.h"
#include "services/crosspromo/CrossPromoLinks.h"
#include "services/playtime/timeInGame.h"

using services_test::AdsFixture;

namespace {

// Calls the hub functions directly and reads their effect from the ad facade's banner status, the
// scripted banner and interstitial, the settings and the opened links. Some guards are settings
// keys, one is the static flag timeInGame::bannerAdsRemoved, and another is an argument of the
// call. The flag outlives a case, so TearDown clears it. Cases about loading script the outcome
// first and then call InitAds, which sets off the first load.
class HubAds : public AdsFixture {
public:
    void TearDown() override {
        timeInGame::bannerAdsRemoved = false;
        AdsFixture::TearDown();
    }
    // Runs a frame before reading, so a show or hide that only takes effect on the next frame is
    // seen. Each call therefore also moves time on.
    bool Wanted() {
        e->Frame();
        return LevelPlayAds::GetBannerStatus().wanted;
    }
};

struct BannerGuardCase {
    const char* name;
    bool noBannerKey;
    bool removed;
    bool billboard;
    bool shows;
};

class BannerGuards : public HubAds, public ::testing::WithParamInterface<BannerGuardCase> {};

TEST_P(BannerGuards, TheBannerShowsOnlyWhenNothingForbidsIt) {
    const BannerGuardCase& c = GetParam();
    if (c.noBannerKey) {
        settings().SetString(LevelPlayAds::NoBannerKey, "rcnbag");
    }
    timeInGame::bannerAdsRemoved = c.removed;
    // The question and the action are checked against the same expectation, so the two cannot
    // drift apart.
    EXPECT_EQ(hub_ads::BannerMayShow(c.billboard), c.shows);
    hub_ads::ShowBanner(c.billboard);
    EXPECT_EQ(Wanted(), c.shows);
}

// Each blocking row sets one condition alone, which shows that any one of the three is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerGuards,
    ::testing::Values(BannerGuardCase{"Free", false, false, false, true},
                      BannerGuardCase{"SwitchedOffRemotely", true, false, false, false},
                      BannerGuardCase{"RemovedForTheProcess", false, true, false, false},
                      BannerGuardCase{"BesideABillboard", false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubAds, HidingIsSkippedOnlyWhenBannersAreSwitchedOff) {
    hub_ads::ShowBanner(false);
    ASSERT_TRUE(Wanted());
    // Set only after the banner is up, since ShowBanner would have refused with the flag on.
    timeInGame::bannerAdsRemoved = true;
    hub_ads::HideBanner();
    EXPECT_FALSE(Wanted()) << "a removed banner still hides";
}

TEST_F(HubAds, AFailedBannerLoadsAgainThroughItsAdapter) {
    // Queued before InitAds so that the first load takes it; the load count of 1 below is this
    // failed one.
    bannerScript().loads.push_back(LoadIs(sdk::Outcome::Throw));
    InitAds();
    ASSERT_TRUE(LevelPlayAds::IsBannerFailed());
    hub_ads::CheckBannerLoad();
    RunFor(1);
    EXPECT_EQ(banner().loadCalls(), 1) << "no banner adapter in the scene";
    e->CreateObject("IS_Banner").AddComponent<ironSource_Banner>();
    e->Frame();
    hub_ads::CheckBannerLoad();
    // A reload does not have to be immediate, so a little over a second is allowed before
    // counting.
    RunFor(1.1);
    EXPECT_EQ(banner().loadCalls(), 2);
    EXPECT_FALSE(LevelPlayAds::IsBannerFailed());
    hub_ads::CheckBannerLoad();
    RunFor(1.1);
    EXPECT_EQ(banner().loadCalls(), 2) << "a loaded banner is left alone";
}

TEST_F(HubAds, AnAttemptShowsOnlyAReadyInterstitialThatIsNotSwitchedOff) {
    EXPECT_FALSE(hub_ads::TryInterstitial("Restart_Farm")) << "nothing initialised";
    InitAds();
    RunFor(1.1);
    ASSERT_TRUE(LevelPlayAds::IsInterstitialReady());
    // The interstitial is known to be ready here, so the refusal below can only come from the key.
    settings().SetString(LevelPlayAds::NoInterstitialsKey, "rcniag");
    EXPECT_FALSE(hub_ads::TryInterstitial("Restart_Farm"));
    EXPECT_EQ(interstitial().showsOf("Restart_Farm"), 0);
    settings().DeleteKey(LevelPlayAds::NoInterstitialsKey);
    EXPECT_TRUE(hub_ads::TryInterstitial("Restart_Farm"));
    EXPECT_EQ(interstitial().showsOf("Restart_Farm"), 1);
    EXPECT_FALSE(hub_ads::TryInterstitial("Restart_Farm")) << "one is showing";
}

TEST_F(HubAds, TwoBillboardActivationsAreCountedPerScene) {
    // The count belongs to the caller and is passed by reference. The third call is refused and
    // leaves it at 2.
    int count = 0;
    EXPECT_TRUE(hub_ads::CountBillboardActivation(count));
    EXPECT_TRUE(hub_ads::CountBillboardActivation(count));
    EXPECT_FALSE(hub_ads::CountBillboardActivation(count));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(hub_ads::BillboardsReplaceBanner());
    settings().SetString("RCONF_ANZU_BANNER_DISABLE", "rcanbadi");
    EXPECT_TRUE(hub_ads::BillboardsReplaceBanner());
}

TEST_F(HubAds, TheStoreLinksNameThisGameAsTheSource) {
    // The referrer's own = and & are written %3D and %26, so the store link carries it as one
    // parameter instead of splitting it at each &.
    EXPECT_EQ(crosspromo::StoreLink(crosspromo::kDRCU2),
              "market://details?id=com.vornak.Dreadcube2&referrer=utm_source%3DKVT%26utm_medium%"
              "3DCrosspromo%26anid%3Dadmob");
    crosspromo::Open(crosspromo::kGJT);
    crosspromo::Open(crosspromo::kWFY);
    const auto& opened = engine::Links::Of(*e).opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], crosspromo::StoreLink(crosspromo::kWFY));
    // Opening this link also leaves a marker in the settings.
    EXPECT_EQ(settings().GetString("WasInGJT"), "wigt");
}

} // namespace
