// The reward router: what one granted video pays in each scene, by the
// panels open and the back-key state; the close and availability handlers;
// the revive flow with the real facade; the counters.
#include <algorithm>
#include <string>
#include <vector>

#include "navigation/returnButton.h"
#include "services/adapters/RewardHubFakes.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/ads_fixture.h"
#include "services/playtime/timeInGame.h"

namespace services_test {
namespace {

// Puts a router into a scene built from fake hubs. Most tests call its handlers directly, while
// those that use `InitAds` send a scripted video through the ad layer to reach the same handlers.
class RewardRouter : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        HubCalls().clear();
        firebase_init_kvt::SetAnalyticsReady(true);
    }

    // Runs a frame so the router has started and subscribed before a test calls it or raises an ad
    // event.
    ironSource_Rewarded& AddRouter() {
        auto& r = e->CreateObject("IS_Rewarded").AddComponent<ironSource_Rewarded>();
        e->Frame();
        return r;
    }
    // Runs no frame, unlike `AddRouter`, so a test can add several objects and start them
    // together. The caller runs the frame before it uses the hub's panels.
    template <class Hub> Hub& AddHub(const char* name) {
        auto& hub = e->CreateObject(name).AddComponent<Hub>();
        return hub;
    }
    returnButton& AddBackKey() {
        auto& back = e->CreateObject("returnButton").AddComponent<returnButton>();
        return back;
    }
    bool Logged(const std::string& name) {
        const auto names = EventNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Used where a duplicate would matter. `Logged` only says whether the event is there at all.
    std::size_t Logs(const std::string& name) {
        const auto names = EventNames();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }
};

// ---- The decision table

enum class Scene { Menu, Road, Farm, None };

// One scene state and one granted placement, with the exact hub calls that must follow. Fields
// that a scene does not use, such as `skin` on the road, are filled with neutral values.
struct RouteCase {
    const char* name;
    Scene scene;
    std::vector<const char*> openPanels;
    // At most one of the three back-key flags is on in a case, and an unused text leaves them all
    // off. Only menu cases have a back key to apply it to.
    const char* backState; // "inSkins", "inVideoAds", "inCabrioOffer" or ""
    int skin;
    bool gameOver;
    bool startWatching;
    const char* placement;
    // Compared as a whole, so an empty list means that the grant must pay nothing.
    std::vector<std::string> paid;
    std::vector<const char*> events; // logged besides "ad_rewardedReward"
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteTable : public RewardRouter, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTable, PaysWhatTheOpenOfferSays) {
    const RouteCase& c = GetParam();
    // Stays null when the scene has no hub, and `back` stays null outside the menu. The steps
    // below rely on that to skip what does not apply.
    engine::Component* hub = nullptr;
    returnButton* back = nullptr;
    switch (c.scene) {
    case Scene::Menu:
        hub = &AddHub<FakeMenuHub>("garage");
        back = &AddBackKey();
        break;
    case Scene::Road:
        hub = &AddHub<FakeRoadHub>("Manager");
        break;
    case Scene::Farm:
        hub = &AddHub<FakeFarmHub>("mapManager");
        // Present in every farm case, so a gift that is not paid there is down to the routing and
        // not to a missing gift object.
        AddHub<FakeFreeGift>("FreeGift");
        break;
    case Scene::None:
        break;
    }
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    for (const char* panel : c.openPanels) {
        // Finds the child that the fake hub made under this name. The null check catches a
        // misspelled panel in the table before it is used.
        engine::GameObject* o = hub->gameObject().Find(panel);
        ASSERT_NE(o, nullptr) << panel;
        o->SetActive(true);
    }
    if (back != nullptr) {
        back->inSkins = std::string(c.backState) == "inSkins";
        back->inVideoAds = std::string(c.backState) == "inVideoAds";
        back->inCabrioOffer = std::string(c.backState) == "inCabrioOffer";
    }
    settings().SetInt("selectedSkinForReward", c.skin);
    // Static, so it is written in every case. Otherwise a crash state from one case could turn the
    // next one into a revive.
    RoadRewardHub::gameOver = c.gameOver;
    // The cast gives null for the menu and farm hubs and for no hub at all, so only road cases set
    // the flag.
    if (auto* road = dynamic_cast<FakeRoadHub*>(hub)) {
        road->StartWatchingVidAd = c.startWatching;
    }
    // Last step before the grant, so calls made while the scene was being set up are not taken for
    // payments.
    HubCalls().clear();

    router.RewardedVideoOnAdRewardedEvent(c.placement);

    EXPECT_EQ(HubCalls(), c.paid);
    for (const char* event : c.events) {
        EXPECT_TRUE(Logged(event)) << event;
    }
    EXPECT_EQ(Logs("ad_rewardedReward"), 1u) << "logged for every grant, paid or not";
    // Holds as long as a case makes a single grant, which is far from the tenth that logs this
    // event.
    EXPECT_FALSE(Logged("ad_rewardedReward_10_reached"));
}

// Besides one row per offer, the table fixes what wins when several are open. On the menu a known
// placement picks its own offer, and an unknown one pays only the first: "other" with the trial
// and daily panels open pays the trial. On the road the order is remove-banner, second chance,
// revive. On the farm it is pets, remove-banner, eggs, while the gift and the walk offer go by
// placement alone. A revive needs `gameOver` or `startWatching`, so a late grant during normal
// driving pays nothing.
const RouteCase kRouteCases[] = {
    {"MenuTrialOffer", Scene::Menu, {"testOfferPanel"}, "", 0, false, false, "any",
     {"menu.TestOffer"}, {}},
    {"MenuSkinsOffer", Scene::Menu, {"skins_offer_Panel"}, "", 0, false, false, "any",
     {"menu.SkinsOffer"}, {}},
    {"MenuDailyReward", Scene::Menu, {"dailyReward_Panel"}, "", 0, false, false, "any",
     {"menu.DailyRewardAdShown", "menu.DailyRewardEvent"}, {}},
    {"MenuSkinRocker", Scene::Menu, {}, "inSkins", 1, false, false, "any", {"menu.Rocker"}, {}},
    {"MenuSkinDoctor", Scene::Menu, {}, "inSkins", 7, false, false, "any", {"menu.Doctor"}, {}},
    {"MenuSkinPimp", Scene::Menu, {}, "inSkins", 10, false, false, "any", {"menu.Pimp"}, {}},
    {"MenuSkinWithoutVideoRewardPaysNothing", Scene::Menu, {}, "inSkins", 4, false, false, "any",
     {}, {}},
    {"MenuFarmUnlock", Scene::Menu, {}, "inVideoAds", 0, false, false, "any", {"menu.UnlockFarm"},
     {}},
    {"MenuCabrioOffer", Scene::Menu, {}, "inCabrioOffer", 0, false, false, "any", {"menu.Cabrio"},
     {}},
    {"MenuNothingOpenPaysNothing", Scene::Menu, {}, "", 0, false, false, "any", {}, {}},
    {"MenuTwoPanelsPayTheRequestedOne", Scene::Menu, {"testOfferPanel", "skins_offer_Panel"}, "",
     0, false, false, MenuRewardHub::kSkinsOfferPlacement, {"menu.SkinsOffer"}, {}},
    {"MenuPanelAndBackKeyPayTheRequestedOne", Scene::Menu, {"dailyReward_Panel"}, "inCabrioOffer",
     0, false, false, MenuRewardHub::kCabrioOfferPlacement, {"menu.Cabrio"}, {}},
    {"MenuTwoPanelsUnknownPlacementPayOnlyTheFirst", Scene::Menu,
     {"testOfferPanel", "dailyReward_Panel"}, "", 0, false, false, "other", {"menu.TestOffer"},
     {}},
    {"RoadRemoveBanner", Scene::Road, {"rembads_panel", "secondChancePanel"}, "", 0, true, true,
     "any", {"road.HideBanner", "road.ExitRembads"}, {"ad_rewardedReward_rembads"}},
    {"RoadSecondChance", Scene::Road, {"secondChancePanel"}, "", 0, false, false, "any",
     {"road.SecondChance"}, {}},
    {"RoadReviveAfterCrash", Scene::Road, {}, "", 0, true, false, "any", {"road.Revive"}, {}},
    {"RoadReviveAskedFor", Scene::Road, {}, "", 0, false, true, "any", {"road.Revive"}, {}},
    {"RoadLateGrantWhileDrivingPaysNothing", Scene::Road, {}, "", 0, false, false, "any", {}, {}},
    {"FarmPetOffer", Scene::Farm, {"pets_offer_Panel", "rembads_panel", "eggs_offer_Panel"}, "", 0,
     false, false, "any", {"farm.PetOffer"}, {}},
    {"FarmRemoveBanner", Scene::Farm, {"rembads_panel", "eggs_offer_Panel"}, "", 0, false, false,
     "any", {"farm.HideBanner", "farm.ExitRembads"}, {"ad_rewardedReward_rembads"}},
    {"FarmEggOffer", Scene::Farm, {"eggs_offer_Panel", "gift_collect_panel"}, "", 0, false, false,
     "any", {"farm.EggOffer"}, {}},
    {"FarmFreeGift", Scene::Farm, {"gift_collect_panel"}, "", 0, false, false,
     FreeGiftRewardHub::kGiftPlacement, {"gift.Collect"}, {"ad_rewardedReward_gift"}},
    // Only the gift's own video pays the gift: another offer's video granted
    // while the gift's panel is open pays nothing, and the gift's video pays
    // the gift even with another offer's panel open.
    {"FarmOtherVideoDoesNotPayTheOpenGift", Scene::Farm, {"gift_collect_panel"}, "", 0, false,
     false, "Rewarded_Unlock_Pet", {}, {}},
    {"FarmGiftVideoPaysTheGiftNotTheOpenPetOffer", Scene::Farm,
     {"pets_offer_Panel", "gift_collect_panel"}, "", 0, false, false,
     FreeGiftRewardHub::kGiftPlacement, {"gift.Collect"}, {"ad_rewardedReward_gift"}},
    {"FarmGiftVideoWithTheGiftClosedPaysNoOtherOffer", Scene::Farm, {"eggs_offer_Panel"}, "", 0,
     false, false, FreeGiftRewardHub::kGiftPlacement, {}, {}},
    {"FarmNothingOpenLeavesItToTheOnFootOffer", Scene::Farm, {}, "", 0, false, false, "walk",
     {}, {}},
    // The locked-vehicle offer of the walking farmer pays its own video: a
    // farm panel open at that moment is not paid by it too.
    {"FarmWalkOfferVideoPaysNoFarmPanel", Scene::Farm, {"pets_offer_Panel", "rembads_panel"}, "",
     0, false, false, FarmRewardHub::kWalkLockedCarPlacement, {}, {}},
    {"NoHubPaysNothing", Scene::None, {}, "", 0, true, true, "any", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RouteTable, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Presence of what the router needs

TEST_F(RewardRouter, RemoveBannerWithoutPlayTimeCounterStillRemovesBannersAndWarns) {
    // The play-time counter is left out on purpose. The banner flag is static, so the router can
    // still set it and the hub can still hide its banner.
    FakeRoadHub& road = AddHub<FakeRoadHub>("Manager");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    road.rembads_panel->SetActive(true);
    HubCalls().clear();
    router.RewardedVideoOnAdRewardedEvent("rembads");
    EXPECT_TRUE(timeInGame::bannerAdsRemoved);
    // The banner is hidden before the panel is closed, and the exact list keeps that order.
    EXPECT_EQ(HubCalls(), (std::vector<std::string>{"road.HideBanner", "road.ExitRembads"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no timeInGame"));
}

TEST_F(RewardRouter, MenuWithoutBackKeyPaysItsPanelsAndWarns) {
    // Without a back key the router cannot know about skins, the farm unlock or the cabrio offer,
    // but the hub's own panels are enough to pay the open one.
    FakeMenuHub& menu = AddHub<FakeMenuHub>("garage");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    menu.skins_offer_Panel->SetActive(true);
    HubCalls().clear();
    router.RewardedVideoOnAdRewardedEvent("x");
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"menu.SkinsOffer"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no returnButton"));
}

TEST_F(RewardRouter, GiftPanelWithoutFreeGiftPaysNothingAndWarns) {
    FakeFarmHub& farm = AddHub<FakeFarmHub>("mapManager");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    // The panel is open and the placement is the gift's, so the missing gift object is the only
    // reason left for paying nothing.
    farm.gift_collect_panel->SetActive(true);
    HubCalls().clear();
    router.RewardedVideoOnAdRewardedEvent(FreeGiftRewardHub::kGiftPlacement);
    EXPECT_TRUE(HubCalls().empty());
    // The gift event belongs to a gift actually collected, so it must not be logged when there was
    // nothing to collect it from.
    EXPECT_FALSE(Logged("ad_rewardedReward_gift"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no FreeGift"));
}

TEST_F(RewardRouter, DestroyedHubIsAbsent) {
    FakeMenuHub& menu = AddHub<FakeMenuHub>("garage");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    menu.testOfferPanel->SetActive(true);
    // The fake has no code of its own that takes it out of `RewardHubs::menu`, so the router has
    // to notice that the hub is gone. The test does not touch `menu` after this point, because its
    // object no longer exists.
    e->Destroy(&menu.gameObject());
    e->Frame();
    HubCalls().clear();
    router.RewardedVideoOnAdRewardedEvent("x");
    // The close handler looks for the trial panel on the same hub, so it has to cope with the
    // missing hub too.
    router.RewardedVideoOnAdClosedEvent(true);
    EXPECT_TRUE(HubCalls().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "with no scene hub; nothing paid"));
}

// ---- Close and availability

TEST_F(RewardRouter, CloseEndsTheReviveWaitOnlyWhileItIsOn) {
    FakeRoadHub& road = AddHub<FakeRoadHub>("Manager");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    road.StartWatchingVidAd = true;
    // The first close makes the hub record "AdSkipped" and clear the flag. The second close finds
    // the flag off and must do nothing, hence one entry after two calls.
    router.RewardedVideoOnAdClosedEvent(false);
    router.RewardedVideoOnAdClosedEvent(false);
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"road.AdSkipped"});
}

TEST_F(RewardRouter, AReviveVideoThatFailsOrIsGivenUpEndsTheReviveWait) {
    FakeRoadHub& road = AddHub<FakeRoadHub>("Manager");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    // The flag is still off here, so a failure of some other video must not end a race that is not
    // waiting for one.
    router.RewardedVideoOnAdShowFailedEvent(LevelPlayAds::RewardedNotReadyCode, "not ready");
    router.RewardedVideoAbandoned();
    EXPECT_TRUE(HubCalls().empty()) << "no revive wait, nothing to end";
    road.StartWatchingVidAd = true;
    router.RewardedVideoOnAdShowFailedEvent(520, "ad could not be displayed");
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"road.AdSkipped"});
    HubCalls().clear();
    // The failure above cleared the flag through `AdSkippedRace`, so it has to be set again for
    // the second way of ending the wait.
    road.StartWatchingVidAd = true;
    // Raised as an event and not called directly, which also checks that the router subscribed to
    // it.
    LevelPlayAds::RewardedAbandoned.Raise(false); // the ad layer's watchdog
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"road.AdSkipped"});
}

TEST_F(RewardRouter, TrialOfferRewardLeavesThePanelAndTheCloseHidesIt) {
    FakeMenuHub& menu = AddHub<FakeMenuHub>("garage");
    AddBackKey();
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    menu.testOfferPanel->SetActive(true);
    HubCalls().clear();
    // The fake only records the reward, so a panel that is still active afterwards shows that the
    // router did not close it either.
    router.RewardedVideoOnAdRewardedEvent(MenuRewardHub::kTestOfferPlacement);
    EXPECT_TRUE(menu.testOfferPanel->activeSelf());
    // The close comes after the grant, as with a real video, and it is the close that leads to
    // `Exit_OneTime_Offer_Panel`, which hides the panel.
    router.RewardedVideoOnAdClosedEvent(true);
    EXPECT_EQ(HubCalls(), (std::vector<std::string>{"menu.TestOffer", "menu.ExitTestOffer"}));
    EXPECT_FALSE(menu.testOfferPanel->activeSelf());
}

TEST_F(RewardRouter, AvailabilitySwitchesTheMenuIconsAndTheFreeGiftWhereItExists) {
    FakeMenuHub& menu = AddHub<FakeMenuHub>("garage");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    // Both directions are checked on both icons, since showing one without hiding the other would
    // leave the two visible together.
    router.AdjustRewardedVideoButtons(true);
    EXPECT_TRUE(menu.rvAvailableIco->activeSelf());
    EXPECT_FALSE(menu.rvNotAvailableIco->activeSelf());
    router.AdjustRewardedVideoButtons(false);
    EXPECT_FALSE(menu.rvAvailableIco->activeSelf());
    EXPECT_TRUE(menu.rvNotAvailableIco->activeSelf());
    // No gift object exists yet, so switching the icons must work without one and make no hub
    // calls.
    EXPECT_TRUE(HubCalls().empty());

    AddHub<FakeFreeGift>("FreeGift");
    e->Frame();
    router.AdjustRewardedVideoButtons(true);
    EXPECT_TRUE(HubCalls().empty()) << "the gift switch is off";
    // Changed after the router has started, so the switch has to be read when availability changes
    // and not remembered from the start.
    settings().SetInt("RCONF_GIFT_ENABLED", 1);
    router.AdjustRewardedVideoButtons(true);
    router.AdjustRewardedVideoButtons(false);
    EXPECT_EQ(HubCalls(), (std::vector<std::string>{"gift.ShowVideo", "gift.HideVideo"}));
}

// ---- The revive with the real facade: grant, then close

TEST_F(RewardRouter, ReviveVideoGrantsThenTheCloseFindsTheWaitOver) {
    FakeRoadHub& road = AddHub<FakeRoadHub>("Manager");
    e->Frame();
    AddRouter();
    InitAds();
    // Gives the rewarded video time to load, and the check below stops the test if it did not.
    RunFor(1.1);
    ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    sdk::ShowStep granted;
    granted.notice = sdk::AdNotice::Rewarded;
    // The grant comes half a second before the close, so the revive has already changed the road's
    // state when the close handler looks at it.
    granted.atSeconds = 0.5;
    sdk::ShowStep closed;
    closed.notice = sdk::AdNotice::Closed;
    closed.atSeconds = 1.0;
    // A script is pushed for each show that follows, and the second show below needs its own.
    rewardedScript().shows.push_back(sdk::ShowScript::Of({granted, closed}));
    RoadRewardHub::gameOver = true;
    road.StartWatchingVidAd = true;
    HubCalls().clear();
    LevelPlayAds::ShowRewarded("Race_Revive");
    RunFor(2);
    // The first continue clears both `gameOver` and `StartWatchingVidAd`, so the close half a
    // second later finds no wait to end.
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"road.Revive"})
        << "the first continue clears the wait, so the close skips nothing";

    // A second revive in the same run leaves the wait on: the close ends it.
    road.StartWatchingVidAd = true;
    // The first revive set this back to false, so the second crash has to be staged again.
    RoadRewardHub::gameOver = true;
    RunFor(2.5);
    rewardedScript().shows.push_back(sdk::ShowScript::Of({granted, closed}));
    HubCalls().clear();
    LevelPlayAds::ShowRewarded("Race_Revive");
    RunFor(2);
    // This is the hub's second continue, which leaves `StartWatchingVidAd` on. The close then
    // calls `AdSkippedRace`, so the wait ends here and does not hang.
    EXPECT_EQ(HubCalls(), (std::vector<std::string>{"road.Revive", "road.AdSkipped"}));
}

// ---- Counters

TEST_F(RewardRouter, TenthRewardOfTheProcessAndOfTheWindow) {
    // No panel is open on this farm, so the grants pay nothing. They must still be counted.
    AddHub<FakeFarmHub>("mapManager");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    // Stored after the router has started, so reaching 9 below shows that the grants build on the
    // stored value and not on one read earlier.
    settings().SetInt("RV_COUNT_24H", 5);
    for (int i = 1; i <= 4; ++i) {
        router.RewardedVideoOnAdRewardedEvent("p");
    }
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 9);
    EXPECT_EQ(ironSource_Rewarded::rv_count_24h, 9);
    // Fifth grant of the process but tenth of the window (5 + 5 = 10), so only the 24-hour event
    // is due and the process event must still be missing.
    router.RewardedVideoOnAdRewardedEvent("p");
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 0) << "the tenth in the window starts again at 0";
    EXPECT_EQ(Logs("ad_rewardedReward_10_24h"), 1u);
    EXPECT_FALSE(Logged("ad_rewardedReward_10_reached"));
    // Fifteen more grants bring the process to 20. The process event is logged on the way past 10
    // and not again at 20.
    for (int i = 6; i <= 20; ++i) {
        router.RewardedVideoOnAdRewardedEvent("p");
    }
    EXPECT_EQ(router.rv_count, 20);
    EXPECT_EQ(Logs("ad_rewardedReward_10_reached"), 1u) << "once per process";
    EXPECT_EQ(Logs("ad_rewardedReward"), 20u);
    const auto events = analytics().events();
    // Searches from the back to get the latest reward event, and checks that it carries a
    // placement parameter.
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& ev) {
        return ev.name == "ad_rewardedReward";
    });
    ASSERT_NE(last, events.rend());
    ASSERT_NE(Param(*last, "placement"), nullptr);
}

TEST_F(RewardRouter, AnalyticsNotReadySkipsEveryEventButStillPays) {
    // Turns off what `SetUp` turned on, and does so before the router exists, so no event can slip
    // in while it starts.
    firebase_init_kvt::SetAnalyticsReady(false);
    FakeRoadHub& road = AddHub<FakeRoadHub>("Manager");
    e->Frame();
    ironSource_Rewarded& router = AddRouter();
    road.secondChancePanel->SetActive(true);
    HubCalls().clear();
    router.RewardedVideoOnAdRewardedEvent("p");
    // A failure would normally log two events, so the empty list covers the failure path as well
    // as the reward path.
    router.RewardedVideoOnAdShowFailedEvent(-1, "rewarded ad not ready");
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"road.SecondChance"});
    EXPECT_TRUE(EventNames().empty());
}

} // namespace
} // namespace services_test

namespace services_test {
namespace {

// A video watched to its end in the stand-in's overlay pays the open offer once.
TEST_F(RewardRouter, VideoWatchedInTheOverlayPaysTheOpenOfferOnce) {
    FakeFarmHub& farm = AddHub<FakeFarmHub>("mapManager");
    e->Frame();
    AddRouter();
    InitAds();
    RunFor(1.1);
    ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    // The overlay has no scripted grant or close times: the test itself waits out the video and
    // then closes it.
    rewardedScript().shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Overlay));
    farm.eggs_offer_Panel->SetActive(true);
    HubCalls().clear();
    LevelPlayAds::ShowRewarded("Farm_EggOffer");
    RunFor(0.5);
    ASSERT_TRUE(rewarded().overlayOpen());
    // Half a second beyond the watch time, so the video counts as watched to its end before the
    // overlay is closed.
    RunFor(rewardedScript().watchSeconds + 0.5);
    EXPECT_TRUE(rewarded().CloseOverlay());
    RunFor(0.5);
    // The check comes after the close, so it would also catch a second payment made when the video
    // closes.
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"farm.EggOffer"});
    EXPECT_EQ(Logs("ad_rewardedReward"), 1u);
    EXPECT_EQ(Logs("ad_rewardedOpened"), 1u);
}

// The gift's video, asked for while its panel is open, pays the gift even
// when another offer's panel opened over it while the video played.
TEST_F(RewardRouter, GiftVideoPaysTheGiftWhenAnotherOfferOpenedMeanwhile) {
    FakeFarmHub& farm = AddHub<FakeFarmHub>("mapManager");
    AddHub<FakeFreeGift>("FreeGift");
    e->Frame();
    AddRouter();
    InitAds();
    RunFor(1.1);
    ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    sdk::ShowStep granted;
    granted.notice = sdk::AdNotice::Rewarded;
    granted.atSeconds = 0.5;
    sdk::ShowStep closed;
    closed.notice = sdk::AdNotice::Closed;
    closed.atSeconds = 1.0;
    // The grant at 0.5 seconds leaves time to change the open panels between the request and the
    // payment.
    rewardedScript().shows.push_back(sdk::ShowScript::Of({granted, closed}));
    farm.gift_collect_panel->SetActive(true);
    HubCalls().clear();
    LevelPlayAds::ShowRewarded(FreeGiftRewardHub::kGiftPlacement);
    // Opened after the request but before the grant. Going by panels alone would pay the pet
    // offer, which comes first on the farm, so only the placement sent with the grant leads to the
    // gift.
    farm.pets_offer_Panel->SetActive(true);
    RunFor(2);
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"gift.Collect"});
}

} // namespace
} // namespace services_test
