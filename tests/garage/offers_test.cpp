// The Cabrio video offer, the no-internet notice, the menu sounds, the
// stored settings applied at the start and the billboard events.
#include <cmath>

#include "engine/graphics/Looks.h"
#include "garage/GarageFixture.h"

namespace garage_test {
namespace {

// Calls the garage hub's smaller features and checks their outcome in the scene, the settings, the
// sound source and the logged events. Whatever the garage applies at its start, such as the
// volume, the quality choice, the memory size and the music switch, is stored before it opens;
// setting it later would test nothing. Some steps call the hub directly where no button is tapped,
// for example when a video has been watched. Limits are tested from both sides or with values well
// beyond them.
TEST_F(GarageFixture, TheCabrioVideoLeavesTheLockPanelWithAReadyButton) {
    settings().SetInt("selectedCar", 7);
    ReadyAds();
    OpenGarage();
    Hub().Open_CabrioOffer_Panel();
    EXPECT_TRUE(BackKey().inCabrioOffer);
    EXPECT_EQ(Count("cabriooffer_panel"), 1);
    Tap("WatchVideoCabrioButton");
    ASSERT_TRUE(LevelPlayAds::PendingReward().has_value());
    EXPECT_EQ(LevelPlayAds::PendingReward()->Placement, "Rewarded_Unlock_Cabrio");
    // The tap leaves a pending reward and no video is played, so the test calls the reward's
    // handler itself.
    Hub().WatchedAd_Cabrio();
    EXPECT_EQ(settings().GetString("Cabrio_Unlocked"), "vc");
    EXPECT_FALSE(Active("CabrioOfferPanel"));
    EXPECT_TRUE(BackKey().inMainMenu);
    EXPECT_TRUE(Active("locked car panel"));
    EXPECT_TRUE(Active("TextReadyUnlockKg"));
    EXPECT_EQ(Hub().cars[2].carPrice, 0) << "the pickup's price stops at 0";
    const sdk::LoggedEvent* ev = Event("unlocked_cabrio_offer");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "method"), "offer");
    // The video's reward is kept under Cabrio_Unlocked, while owning the car is a separate key,
    // CABRIO, checked after this tap.
    Tap("BuyButtonFreeKG");
    EXPECT_EQ(settings().GetInt("CABRIO", 0), 1);
}

// The checks at 1.9 and 2.1 seconds enclose the two-second limit without depending on the exact
// frame.
TEST_F(GarageFixture, TheNoInternetNoticeShowsForTwoSeconds) {
    Open();
    Hub().NoInternetConnection();
    EXPECT_TRUE(Active("NoInternet"));
    RunFor(1.9);
    EXPECT_TRUE(Active("NoInternet"));
    RunFor(0.2);
    EXPECT_FALSE(Active("NoInternet"));
}

TEST_F(GarageFixture, MenuSoundsAndTheRattle) {
    Open();
    Hub().Audio_CowMoo();
    Hub().Audio_Thunder();
    Hub().AudioMap_Popup();
    EXPECT_EQ(Plays("menu_cow_moo"), 1u);
    EXPECT_EQ(Plays("menu_thunder"), 1u);
    EXPECT_EQ(Plays("menu_plop"), 1u);
    // The rattle is the source's own clip rather than a one-shot, which is why the test looks at
    // the clip and isPlaying. Stopping it stops the source, and with it the three sounds started
    // above.
    Hub().Audio_Reward_Rattle_Play();
    engine::AudioSource* source = Hub()._audioSource.get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.name(), "menu_reward_rattle");
    EXPECT_TRUE(source->isPlaying());
    Hub().Audio_Reward_Rattle_Stop();
    EXPECT_FALSE(source->isPlaying()) << "the stop silences the one-shots too";
    EXPECT_EQ(source->oneShotCount(), 0u);
}

// The limit belongs to the visit, not to the process: four calls log two events, and after a
// return to the menu one more call brings the running total to 3.
TEST_F(GarageFixture, TheBillboardActivationIsLoggedTwicePerVisit) {
    Open();
    for (int i = 0; i < 4; ++i) {
        Hub().Activation_Event_Anzu_AB_Test();
    }
    EXPECT_EQ(Count("activation_event_anzu_prod"), 2);
    ReturnToMenu();
    RunFor(0.1);
    firebase_init_kvt::SetAnalyticsReady(true);
    Hub().Activation_Event_Anzu_AB_Test();
    EXPECT_EQ(Count("activation_event_anzu_prod"), 3);
    // The space, the slash, the two bytes of the accented letter and the exclamation mark each
    // become an underscore, which gives one before "shown" and four after it.
    Hub().Firebase_Anzu_Tag("ad shown/é!");
    // The prefix "anzu_" counts towards the limit: 5 characters leave room for 35 of the 80.
    Hub().Firebase_Anzu_Tag(std::string(80, 'x'));
    EXPECT_EQ(Count("anzu_ad_shown____"), 1) << "only letters, digits and underscores (each byte of the accent too)";
    EXPECT_EQ(Count("anzu_" + std::string(35, 'x')), 1) << "at most 40 characters";
}

// The name becomes the suffix of the generated test's name, so it may hold only letters, digits
// and underscores.
struct VolumeCase {
    const char* name;
    float stored;
    float applied;
};

class StoredVolume : public GarageFixture, public ::testing::WithParamInterface<VolumeCase> {};

// The NaN case needs care of its own: NaN compares false with everything, so a plain clamp would
// pass it on. It must end as full volume, 1, while 7.5 becomes 1 and -2 becomes 0.
TEST_P(StoredVolume, IsClampedIntoTheRange) {
    settings().SetFloat("volume", GetParam().stored);
    Open();
    EXPECT_EQ(engine::AudioListener::volume(), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(Garage, StoredVolume,
                         ::testing::Values(VolumeCase{"muted", 0.0f, 0.0f},
                                           VolumeCase{"on", 1.0f, 1.0f},
                                           VolumeCase{"above", 7.5f, 1.0f},
                                           VolumeCase{"below", -2.0f, 0.0f},
                                           VolumeCase{"notANumber", std::nanf(""), 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The level is the lower of the player's choice and the ceiling set by the memory: 2 at 4096 MB, 1
// at 2048 and 0 at 1024. A high choice on the smallest device therefore ends at 0, the same as a
// low one.
TEST_F(GarageFixture, QualityNeverRisesAboveWhatTheMemoryAllows) {
    struct Case {
        const char* name;
        int memoryMB;
        const char* key;
        int level;
    };
    for (const Case& c : {Case{"highOnALargeDevice", 4096, "Hi_Quality", 2},
                          Case{"highOnA2GbDevice", 2048, "Hi_Quality", 1},
                          Case{"lowOnA1GbDevice", 1024, "Low_Quality", 0},
                          Case{"highOnA1GbDevice", 1024, "Hi_Quality", 0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Memory size and choice both have to be set before Open, where the level is applied.
        device().SetMemoryMB(c.memoryMB);
        settings().SetString(c.key, "x");
        Open();
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level);
    }
}

TEST_F(GarageFixture, MusicFollowsItsSetting) {
    settings().SetString("MusicOff", "musoff");
    Open();
    EXPECT_FALSE(Active("MusicObj"));
}

} // namespace
} // namespace garage_test
