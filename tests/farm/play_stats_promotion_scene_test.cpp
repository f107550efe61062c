// The farm map's scene data for the play-time counters, the remove-banner
// offer they open and the pause menu's cross-promotion group: every object
// by name with its component and bindings, the offer opened after the remote
// time and closed or paid through its buttons, and the promotion picture
// fetched only under the remote switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneUi.h"
#include "engine/ui/UiSnapshot.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/crosspromo/DownloadImage.h"
#include "services/playtime/timeInGame.h"

using farm_test::FarmFixture;

namespace {

// Runs the farm map with scripted ads and a recording download transport, and checks the play-time
// counters, the remove-banner offer and the cross-promotion group. Settings and the ad script come
// first, then the map is loaded, then time passes frame by frame or buttons are clicked through
// their real bindings. Results are read from the settings, the event log, the panels and the list
// of requested addresses. The derived fixture further down adds the remote settings for the offer
// and the steps that open it.
class FarmPlayStats : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        // Records the address and never calls Done, so no picture arrives and no network is used.
        // The function captures this fixture.
        DownloadImage::transport = [this](engine::Component&, const std::string& url,
                                          const engine::HttpOptions&, DownloadImage::Done) {
            fetched.push_back(url);
        };
    }
    // The transport is static and holds a pointer to this fixture, which gtest destroys after the
    // test. It is therefore emptied before anything else is taken down.
    void TearDown() override {
        DownloadImage::transport = {};
        FarmFixture::TearDown();
    }
    void Load() {
        settings().SetInt("selectedCar", 1);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    // Ads initialised and a rewarded video loaded that, when shown, is
    // watched to the end.
    void ReadyRewarded() {
        ads().SetDefaultInit(
            sdk::InitScript{sdk::Outcome::Complete, sdk::Delivery::CallerThread, 0, std::nullopt});
        ads().script(sdk::AdKind::Rewarded).defaultLoad =
            sdk::LoadScript{sdk::Outcome::Complete, 1.0, std::nullopt};
        ads().script(sdk::AdKind::Rewarded).defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Watch);
        LevelPlayConsent::OnFormFinished(std::nullopt);
        LevelPlayAds::Initialize("key");
        LevelPlayAds::RegisterRewardedConsumer();
        RunFor(1.1);
        ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    }
    // Searches inactive objects too, since panels such as the offer start switched off. A missing
    // name is recorded as a failure and gives null, so callers assert before they dereference.
    engine::GameObject* Named(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    std::string Binding(const char* button) {
        engine::ui::Button* b = engine::ui::FindButton(*e, button);
        if (b == nullptr || b->onClick.empty()) {
            return "<none>";
        }
        const engine::Component* target = b->onClick.front().target.get();
        return (target == nullptr ? std::string("?") : std::string(target->type().name)) + "." +
               b->onClick.front().method;
    }
    // False for a missing button as well, so a test can assert on the click alone.
    bool Click(const char* button) {
        engine::ui::Button* b = engine::ui::FindButton(*e, button);
        return b != nullptr && b->Click();
    }
    bool Logged(const std::string& event) {
        for (const std::string& n : EventNames()) {
            if (n == event) {
                return true;
            }
        }
        return false;
    }
    void PlaySeconds(double seconds) {
        const double end = e->timeSinceLevelLoad() + seconds;
        // Measured on the scene's own clock, so it must not span a scene load. The small margin
        // absorbs rounding: a sum of steps that ends a hair below the goal does not cost another
        // 0.02 s frame.
        while (e->timeSinceLevelLoad() < end - 1e-6) {
            e->Frame(0.02f);
        }
    }

    std::vector<std::string> fetched;
};

TEST_F(FarmPlayStats, TheCountersAreInTheSceneAndCountAVisit) {
    // The two start values differ from 0 and from each other. That shows the visit is added to
    // what is stored, and that each key keeps its own total.
    settings().SetInt("Time_InGame", 5);
    settings().SetInt("Time_InGame_Rate", 7);
    Load();
    engine::GameObject* stats = Named("PlayStats");
    ASSERT_NE(stats, nullptr);
    timeInGame* counter = stats->GetComponent<timeInGame>();
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(stats->GetComponent<playedGamesCounter>(), nullptr);
    EXPECT_EQ(timeInGame::Instance.get(), counter);
    EXPECT_EQ(playedGamesCounter::played_games_count, 1);
    // With the frame in Load this makes 90.52 s, or about 1.51 minutes. The extra half second
    // keeps the result clear of the tie at 1.5.
    PlaySeconds(90.5);
    // The totals are checked after leaving for another scene, when the visit is over.
    ASSERT_TRUE(e->LoadSceneNow("tests/services/empty"));
    e->Frame(0.02f);
    EXPECT_EQ(settings().GetInt("Time_InGame"), 5 + 2) << "1 min 30 s rounds to 2";
    EXPECT_EQ(settings().GetInt("Time_InGame_Rate"), 7 + 2);
    ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
    e->Frame(0.02f);
    // The count is static, so it goes on from 1 across the scene change.
    EXPECT_EQ(playedGamesCounter::played_games_count, 2);
}

TEST_F(FarmPlayStats, TheRemoveBannerOfferIsBoundToTheHub) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->rembads_panel.get(), Named("RemoveBannerAdsPanel"));
    EXPECT_FALSE(hub->rembads_panel->activeSelf());
    EXPECT_EQ(Binding("RemoveBannerWatchButton"), "mapManager.ShowRewardedAd_RemoveBannerAds_Button");
    EXPECT_EQ(Binding("RemoveBannerCloseButton"), "mapManager.Exit_RemoveBannerAds_Panel_Dismissed");
}

class FarmRemoveBannerOffer : public FarmPlayStats {
public:
    // Written before the map is loaded. The offer needs its enabling mark, and the time is stored
    // as text in seconds.
    void SetUp() override {
        FarmPlayStats::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        settings().SetString("RCONF_REMBADS_POPUP_ENABLER", "rcrembadsen");
        settings().SetString("RCONF_TIMER_REMBADS_POPUP", "20");
    }
    // The reward router is the menu's, kept across scenes.
    void OpenOffer() {
        e->CreateObject("IS_Rewarded").AddComponent<ironSource_Rewarded>();
        e->Frame(0.02f);
        ReadyRewarded();
        Load();
        panel = Named("RemoveBannerAdsPanel");
        ASSERT_NE(panel, nullptr);
        // Together with the frame in Load this is 19.52 s, just short of the remote 20. The next
        // 1.5 s lead to 21.02 s, so the panel must open between the two checks.
        PlaySeconds(19.5);
        EXPECT_FALSE(panel->activeSelf()) << "not before the remote time";
        PlaySeconds(1.5);
        ASSERT_TRUE(panel->activeSelf()) << log.Dump();
        EXPECT_TRUE(Logged("rembads_panel_farm"));
    }
    engine::GameObject* panel = nullptr;
};

TEST_F(FarmRemoveBannerOffer, ClosingItKeepsItClosedForTheProcess) {
    OpenOffer();
    ASSERT_TRUE(Click("RemoveBannerCloseButton"));
    EXPECT_FALSE(panel->activeSelf());
    // Static, so it survives the reload below and keeps the new scene's counter from being armed.
    EXPECT_TRUE(mapManager::dismissed_popup_city);
    EXPECT_TRUE(Logged("rembads_panel_dismissed_farm"));
    EXPECT_FALSE(timeInGame::bannerAdsRemoved);
    ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
    e->Frame(0.02f);
    ASSERT_NE(timeInGame::Instance.get(), nullptr);
    EXPECT_FALSE(timeInGame::Instance->start_checking) << "not armed again after a dismissal";
}

TEST_F(FarmRemoveBannerOffer, WatchingTheVideoRemovesTheBannersAndClosesIt) {
    OpenOffer();
    ASSERT_TRUE(Click("RemoveBannerWatchButton"));
    // Waits for the reward and not for a fixed time, with a limit of 1500 frames, or 30 s, so a
    // reward that never comes ends in a failed check and not in an endless loop.
    for (int i = 0; i < 1500 && !timeInGame::bannerAdsRemoved; ++i) {
        e->Frame(0.02f);
    }
    EXPECT_TRUE(timeInGame::bannerAdsRemoved) << log.Dump();
    EXPECT_FALSE(panel->activeSelf());
    // Closing by reward is not a dismissal, so this flag must stay clear.
    EXPECT_FALSE(mapManager::dismissed_popup_city);
}

TEST_F(FarmPlayStats, TheCrossPromotionGroupIsBoundAndShowsTheDefaultWithoutTheSwitch) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->crosspromo_default.get(), Named("CrossPromoDefault"));
    EXPECT_EQ(hub->crosspromo_drcu2.get(), Named("CrossPromoDrcu2"));
    EXPECT_EQ(hub->crosspromo_downloader.get(), Named("CrossPromoDownloader"));
    EXPECT_TRUE(hub->crosspromo_default->activeSelf());
    EXPECT_FALSE(hub->crosspromo_drcu2->activeSelf());
    EXPECT_FALSE(hub->crosspromo_downloader->activeSelf());
    auto* icons = hub->crosspromo_default->GetComponent<QWL_ad>();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->qwl_icon.get(), Named("QWLIcon"));
    EXPECT_EQ(icons->gjt_icon.get(), Named("GJTIcon"));
    auto* downloader = hub->crosspromo_downloader->GetComponent<DownloadImage>();
    ASSERT_NE(downloader, nullptr);
    engine::GameObject* picture = Named("DRCU2Picture");
    ASSERT_NE(picture, nullptr);
    // The downloader and the picture are separate objects; the fetched image reaches the screen
    // only through this reference.
    EXPECT_EQ(downloader->targetImage.get(), picture->GetComponent<engine::ui::Image>());
    EXPECT_EQ(picture->parent(), hub->crosspromo_drcu2.get());
    // The group belongs to the pause menu, so the menu is opened to give a download the chance to
    // start.
    hub->pausePanel->SetActive(true);
    e->RunFrames(3);
    EXPECT_TRUE(fetched.empty()) << "no download without the remote switch";
}

TEST_F(FarmPlayStats, WithTheSwitchThePictureIsFetchedOncePerVisit) {
    settings().SetString("RCONF_CROSSPROMO_DRCU2", "rccrdr2");
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->crosspromo_default->activeSelf());
    EXPECT_TRUE(hub->crosspromo_drcu2->activeSelf());
    EXPECT_TRUE(hub->crosspromo_downloader->activeSelf());
    // Opened, closed and opened again, with frames in between, so a fetch on every opening would
    // be recorded twice.
    hub->pausePanel->SetActive(true);
    e->RunFrames(3);
    hub->pausePanel->SetActive(false);
    e->RunFrames(3);
    hub->pausePanel->SetActive(true);
    e->RunFrames(3);
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_NE(fetched.front().find("/DRCU2_CrossPromoIMG.png"), std::string::npos);
}

} // namespace
