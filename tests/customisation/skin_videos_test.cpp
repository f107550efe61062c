// The skin panel's videos and the skins offer. The reward router is stood in
// for by a handler that pays as the router does: the offer's reward while the
// offer pop-up is open, and the skin reward while the skin panel is on top.
#include <gtest/gtest.h>

#include "customisation/CustomisationFixture.h"

using namespace customisation_test;

namespace {

// Plays rewarded videos against scripted ads and checks which skin or offer they pay for. A tap on
// the video button stores the wanted skin in selectedSkinForReward and asks for the video; the
// grant reaches the handler added by Route, which pays through the garage; paying a skin stores
// its unlock and deletes that key. SetUp and RestartWithAds subscribe the handler, Videos chooses
// whether a show ends with a reward, and RunFor lets the scripted steps happen. The static flags
// in garage last for one run, while the settings outlive a restart.
class SkinVideosTest : public CustomisationFixture {
public:
    void SetUp() override {
        CustomisationFixture::SetUp();
        remote().SetServerValues({{"rconf_skins_offers", true}});
        Route();
    }
    // A new run of the app: its ads start again and the router subscribes.
    void RestartWithAds() {
        Restart();
        Route();
        ReadyAds();
    }
    void Route() {
        routed_ = LevelPlayAds::RewardedGranted.Add([this](const std::string& placement) {
            placements.push_back(placement);
            garage* hub = garage::Instance.get();
            if (hub == nullptr) {
                return;
            }
            // Two separate tests and no else: with the offer open over the skin panel both can pay
            // on one grant. PaySkinReward is therefore given the placement, by which it must tell
            // an offer video from a skin video.
            if (Active("SkinsOfferPanel")) {
                hub->Watch_Video_SkinsOffer_Completed();
            }
            if (returnButton::Instance && returnButton::Instance->inSkins) {
                hub->PaySkinReward(placement);
            }
        });
    }
    void TearDown() override {
        // Removed before the base tears down, because the handler captures this and uses the
        // scene.
        LevelPlayAds::RewardedGranted.Remove(routed_);
        CustomisationFixture::TearDown();
    }
    // Scripts the shows that follow: displayed at 0, rewarded at 1.0 seconds if asked for, closed
    // at 1.2. The RunFor(3) after a tap covers the whole sequence.
    void Videos(bool rewarded) {
        auto step = [](sdk::AdNotice notice, double at) {
            sdk::ShowStep s;
            s.notice = notice;
            s.atSeconds = at;
            return s;
        };
        std::vector<sdk::ShowStep> steps{step(sdk::AdNotice::Displayed, 0)};
        if (rewarded) {
            steps.push_back(step(sdk::AdNotice::Rewarded, 1.0));
        }
        steps.push_back(step(sdk::AdNotice::Closed, 1.2));
        ads().script(sdk::AdKind::Rewarded).defaultShow = sdk::ShowScript::Of(steps);
    }
    void OpenSkins() {
        Open();
        ReadyAds();
        Tap("SkinsButton");
    }
    // Only goes down the list, one tap per skin: from 0, BrowseTo(7) taps seven times, and a
    // selection already at or past the index is left alone. The loop ends only if the taps raise
    // selectedSkin.
    void BrowseTo(int index) {
        while (settings().GetInt("selectedSkin", 0) < index) {
            Tap("SkinDownButton");
        }
    }
    // Looks at the object's own flag, whatever its parents show, and treats a missing object as
    // not shown.
    bool Shown(const char* name) {
        engine::GameObject* o = Object(name);
        return o != nullptr && o->activeSelf();
    }

    std::vector<std::string> placements;

private:
    engine::HandlerId routed_{};
};

TEST_F(SkinVideosTest, TheDoctorVideoUnlocksTheDoctorOnce) {
    OpenSkins();
    Videos(true);
    BrowseTo(7);
    ASSERT_TRUE(Active("WatchVideoSkinButton"));
    Tap("WatchVideoSkinButton");
    EXPECT_EQ(settings().GetInt("selectedSkinForReward", 0), 7) << "stored when the video starts";
    RunFor(3);
    ASSERT_EQ(placements, (std::vector<std::string>{"Rewarded_Unlock_Skin"}));
    // Skin markers count from 1, so index 7 stores sk_8.
    EXPECT_EQ(settings().GetString("Skin_Doctor_Unlocked", "<absent>"), "sk_8");
    EXPECT_TRUE(Active("SelectSkinButton")) << "the controls turn without an arrow press";
    EXPECT_FALSE(Active("WatchVideoSkinButton"));
    EXPECT_FALSE(settings().HasKey("selectedSkinForReward")) << "paid once";
    const sdk::LoggedEvent* ev = Event("unlocked_doctor_ad");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "skin_doctor");
    EXPECT_EQ(TextParam(*ev, "method"), "ad");
    EXPECT_EQ(TextParam(*ev, "currency_type"), "none");
    EXPECT_EQ(services_test::Param(*ev, "price"), nullptr);
}

TEST_F(SkinVideosTest, TheSkinIsStoredBeforeTheVideoIsAskedFor) {
    OpenSkins();
    BrowseTo(10);
    // A show call that fails at once answers inside ShowRewarded: whatever
    // answers that early already finds the skin the video is for.
    ads().script(sdk::AdKind::Rewarded).defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Throw);
    // -1 differs from the default 0, so a handler that never ran cannot be mistaken for one that
    // found no key.
    int seen = -1;
    const engine::HandlerId id = LevelPlayAds::RewardedShowFailed.Add(
        [&](int, const std::string&) { seen = settings().GetInt("selectedSkinForReward", 0); });
    Tap("WatchVideoSkinButton");
    // The handler holds a reference to seen, so it must be gone before this function returns.
    LevelPlayAds::RewardedShowFailed.Remove(id);
    EXPECT_EQ(seen, 10);
}

TEST_F(SkinVideosTest, EachVideoSkinPaysItsOwnKey) {
    struct Case {
        int index;
        const char* key;
        const char* value;
        const char* event;
    };
    for (const Case& c : {Case{1, "Skin_Rocker_Unlocked", "sk_2", "unlocked_rocker_ad"},
                          Case{10, "Skin_Pimp_Unlocked", "sk_11", "unlocked_pimp_ad"}}) {
        SCOPED_TRACE(c.key);
        // Stored before the restart, which keeps the settings. Skin_Checker later brings the
        // buttons in line with this index without any browsing.
        settings().SetInt("selectedSkin", c.index);
        RestartWithAds();
        Videos(true);
        Tap("SkinsButton");
        Chooser().Skin_Checker();
        Tap("WatchVideoSkinButton");
        RunFor(3);
        EXPECT_EQ(settings().GetString(c.key, "<absent>"), c.value);
        EXPECT_EQ(Count(c.event), 1);
    }
}

TEST_F(SkinVideosTest, AStaleSkinRewardIsNeverPaidAgain) {
    OpenSkins();
    // A Doctor video closed without its reward.
    Videos(false);
    BrowseTo(7);
    Tap("WatchVideoSkinButton");
    RunFor(3);
    EXPECT_FALSE(settings().HasKey("Skin_Doctor_Unlocked"));
    EXPECT_EQ(settings().GetInt("selectedSkinForReward", 0), 7);

    // Then the offer's video is granted while the skin panel is on top.
    settings().SetString("RCONF_SKINS_OFFERS", "1");
    Hub().Open_Skins_Offer_Panel();
    RunFor(4); // the next video loads
    Videos(true);
    Tap("SkinsOfferRVButton");
    RunFor(3);
    ASSERT_EQ(placements, (std::vector<std::string>{"Rewarded_Unlock_Trial_Skins"}));
    EXPECT_TRUE(garage::skins_unlocked_by_offer);
    EXPECT_FALSE(settings().HasKey("Skin_Doctor_Unlocked"))
        << "the offer's video pays the offer, not the earlier skin video";

    // A skin reward pays once: the same grant again pays nothing.
    Hub().WatchedAd_Skins_Doctor();
    // Takes the Doctor's unlock away again, so that a second payment would show up as the key
    // returning. The event count of 1 stems from the direct call above.
    settings().DeleteKey("Skin_Doctor_Unlocked");
    Hub().PaySkinReward("Rewarded_Unlock_Skin");
    EXPECT_FALSE(settings().HasKey("Skin_Doctor_Unlocked"));
    EXPECT_EQ(Count("unlocked_doctor_ad"), 1);
}

TEST_F(SkinVideosTest, ASkinVideoStartedForANonVideoSkinPaysNothing) {
    OpenSkins();
    settings().SetInt("selectedSkinForReward", 10); // left over
    settings().SetInt("selectedSkin", 3);
    // Index 3 has no video, so the call must clear the leftover 10; had it stayed, the grant below
    // would have a skin to pay for.
    Hub().ShowRewardedAd_Skin();
    EXPECT_FALSE(settings().HasKey("selectedSkinForReward"));
    Hub().PaySkinReward("Rewarded_Unlock_Skin");
    EXPECT_FALSE(settings().HasKey("Skin_Pimp_Unlocked"));
}

TEST_F(SkinVideosTest, WithoutAVideoTheNoticeShowsAndNothingIsStored) {
    // ReadyAds is not called here, so the panel finds no video to offer.
    Open();
    Tap("SkinsButton");
    EXPECT_TRUE(Active("RvNotAvailableIcon"));
    EXPECT_FALSE(Active("RvAvailableIcon"));
    settings().SetInt("selectedSkin", 7);
    Chooser().Skin_Checker();
    Tap("WatchVideoSkinButton");
    EXPECT_TRUE(Active("NoInternet"));
    EXPECT_FALSE(settings().HasKey("selectedSkinForReward"));
    RunFor(2.1);
    EXPECT_FALSE(Active("NoInternet"));
}

TEST_F(SkinVideosTest, ThePanelSwapsCamerasTurntablesAndTheBackKeyState) {
    Open();
    Tap("SkinsButton");
    EXPECT_FALSE(Active("CameraDefault"));
    EXPECT_TRUE(Active("CameraSkins"));
    EXPECT_FALSE(Active("start panel content"));
    EXPECT_TRUE(BackKey().inSkins);
    EXPECT_EQ(Count("panel_skins"), 1);
    e->input().QueueKey("Escape", true);
    e->Frame();
    e->input().QueueKey("Escape", false);
    RunFor(0.1);
    EXPECT_FALSE(Active("SkinsPanel"));
    EXPECT_TRUE(Active("CameraDefault"));
    EXPECT_TRUE(Active("start panel content"));
    EXPECT_TRUE(BackKey().inMainMenu);
}

TEST_F(SkinVideosTest, TheSelectButtonChoosesAndCloses) {
    Open();
    Tap("SkinsButton");
    Tap("SkinDownButton");
    Tap("SkinDownButton");
    Tap("SkinDownButton"); // Swat, always available
    Tap("SelectSkinButton");
    EXPECT_EQ(settings().GetString("4_choosed"), "4ch");
    EXPECT_FALSE(Active("SkinsPanel"));
    EXPECT_EQ(Chooser().previewSkin(), 3);
}

// ---- The skins offer

struct OfferCase {
    const char* name;
    bool remoteOn;
    bool video;
    bool allUnlocked;
    int dismissedBefore;
    bool dismissedThisRun;
    bool unlockedThisRun;
    bool shown;
};

class OfferCases : public SkinVideosTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferCases, TheOfferShowsTwoSecondsAfterTheOpeningWhenEveryTestPasses) {
    const OfferCase& c = GetParam();
    remote().SetServerValues({{"rconf_skins_offers", c.remoteOn}});
    if (c.remoteOn) {
        settings().SetString("RCONF_SKINS_OFFERS", "1");
    }
    if (c.allUnlocked) {
        for (const char* key :
             {"Skin_Rocker_Unlocked", "Skin_Robber_Unlocked", "Skin_Sheriff_Unlocked",
              "Skin_Doctor_Unlocked", "Skin_Prostitute_Unlocked", "Skin_Pimp_Unlocked",
              "Skin_Farmer_Girl_Unlocked", "Skin_Firefighter_Unlocked"}) {
            // With all eight of these unlocked there is nothing left to offer. Presence is enough,
            // hence the empty values.
            settings().SetString(key, "");
        }
    }
    settings().SetInt("SKINS_OFFER_DISMISSED", c.dismissedBefore);
    Open();
    if (c.video) {
        ReadyAds();
    }
    garage::skins_offer_dismissed = c.dismissedThisRun;
    garage::skins_unlocked_by_offer = c.unlockedThisRun;
    Tap("SkinsButton");
    // 1.9 and then 0.2 more seconds bracket the two-second delay: still hidden at 1.9, decided at
    // 2.1. Another second, up to 3.1, gets past the point where the video button appears.
    RunFor(1.9);
    EXPECT_FALSE(Active("SkinsOfferPanel"));
    RunFor(0.2);
    EXPECT_EQ(Active("SkinsOfferPanel"), c.shown);
    if (c.shown) {
        EXPECT_FALSE(Active("SkinsOfferRVButton"));
        RunFor(1.0);
        EXPECT_TRUE(Active("SkinsOfferRVButton")) << "the video button a second later";
        EXPECT_EQ(Count("panel_skins_offer"), 1);
    }
}

// The first row passes every test with a count of 3, one below the limit of 4. Each later row
// spoils exactly one condition, so a failure names the test that broke.
INSTANTIATE_TEST_SUITE_P(
    Conditions, OfferCases,
    ::testing::Values(OfferCase{"AllTestsPass", true, true, false, 3, false, false, true},
                      OfferCase{"RemoteOff", false, true, false, 0, false, false, false},
                      OfferCase{"NoVideo", true, false, false, 0, false, false, false},
                      OfferCase{"EverySkinUnlocked", true, true, true, 0, false, false, false},
                      OfferCase{"DismissedFourTimes", true, true, false, 4, false, false, false},
                      OfferCase{"DismissedInThisRun", true, true, false, 0, true, false, false},
                      OfferCase{"CompletedInThisRun", true, true, false, 0, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinVideosTest, TheOfferTestRunsEvenWhenThePanelClosedMeanwhile) {
    settings().SetString("RCONF_SKINS_OFFERS", "1");
    OpenSkins();
    Tap("SkinsExitButton");
    RunFor(2.1);
    EXPECT_TRUE(Active("SkinsOfferPanel")) << "over the main menu";
}

TEST_F(SkinVideosTest, FourDismissalsEndTheOfferAndACompletedVideoResetsTheCount) {
    settings().SetString("RCONF_SKINS_OFFERS", "1");
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        // A restart clears the flag that keeps a dismissed offer away for the rest of the run, but
        // the stored count goes on, so run 5 starts at 4 and shows nothing.
        RestartWithAds();
        Tap("SkinsButton");
        RunFor(3.2);
        EXPECT_EQ(Active("SkinsOfferPanel"), run <= 4);
        if (run <= 4) {
            Tap("SkinsOfferCloseButton");
            EXPECT_EQ(settings().GetInt("SKINS_OFFER_DISMISSED", 0), run);
            // Not again in this run.
            Tap("SkinsExitButton");
            Tap("SkinsButton");
            RunFor(2.1);
            EXPECT_FALSE(Active("SkinsOfferPanel"));
        }
    }
    EXPECT_EQ(Count("skins_offer_dismissed"), 4);

    // A completed offer video puts the count back to 0 and opens every skin
    // for this run only.
    settings().SetInt("SKINS_OFFER_DISMISSED", 2);
    RestartWithAds();
    Videos(true);
    Tap("SkinsButton");
    RunFor(3.2);
    ASSERT_TRUE(Active("SkinsOfferRVButton"));
    Tap("SkinsOfferRVButton");
    RunFor(3);
    EXPECT_FALSE(Active("SkinsOfferPanel"));
    // The default -1 separates a stored 0 from a deleted key.
    EXPECT_EQ(settings().GetInt("SKINS_OFFER_DISMISSED", -1), 0);
    EXPECT_TRUE(garage::skins_unlocked_by_offer);
    settings().SetInt("selectedSkin", 7);
    Chooser().Skin_Checker();
    EXPECT_TRUE(Shown("SelectSkinButton"));
    Tap("SelectSkinButton");
    // The offer's unlock is a static flag and ends with the run, while the chosen skin is a stored
    // setting, so the Doctor is locked again but stays in use.
    RestartWithAds();
    EXPECT_FALSE(garage::skins_unlocked_by_offer);
    Chooser().Skin_Checker();
    EXPECT_TRUE(Shown("WatchVideoSkinButton")) << "locked again in the next run";
    EXPECT_EQ(Chooser().previewSkin(), 7) << "while the chosen Doctor stays in use";
}

} // namespace
