// The race's crash, revive and results: the end panel, the revive offer and
// its 5-second bar, revives by rewarded video through the reward router (at
// most two per run), skip, videos that fail or hang, the crash events and
// the offer's remote look.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/Animator.h"
#include "engine/ui/GifRecorder.h"
#include "engine/ui/Image.h"
#include "road/RoadRewardFixture.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/ads/LevelPlayAds.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

// Plays the race mode frame by frame and checks what follows a crash: the end panel, the timed
// revive offer, the rewarded video's outcome and the logged events. A test opens the road, scripts
// the next video's answer with NextVideo(), crashes through Hub().Crash() and steps at least one
// Frame() before it expects the offer or the end buttons. NextVideo() has to come before the tap
// that shows the video. Results are read from Manager, whose distance, score and gameOver are
// static, and from Screen() and the event log. The parameterized classes further down derive from
// this one to reuse its helpers.
class RaceCrash : public RoadRewardFixture {
public:
    // Passing false opens the race with no video to offer, so a crash leads to the end buttons
    // without a revive offer.
    void OpenRace(bool videos = true) { OpenMode(Manager::kRaceKey, videos); }
    // Crash, the revive button, and the video's answers played out.
    void CrashAndRevive() {
        Hub().Crash();
        Frame();
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // gameOver or countContinues themselves afterwards.
        ASSERT_EQ(Screen(), "reviveOffer") << log.Dump();
        Tap("ReviveVideoButton");
        // One second covers the callers' NextVideo(0.5, 0.6): the payout comes at 0.5 s and the
        // close at 0.6 s.
        RunFor(1);
    }
};

TEST_F(RaceCrash, TheCrashShowsTheEndPanelWithTheRunAndReportsIt) {
    OpenRace(false);
    Manager::distance = 1.2345;
    Manager::scorePoints = 87.9;
    // No Frame() follows, so the checks below see what Crash() does by itself. The end buttons
    // need a later frame, in which the offer is decided.
    Hub().Crash();
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_TRUE(Active("game_over_panel"));
    EXPECT_FALSE(Active("buttons")) << "the revive decision comes first";
    EXPECT_EQ(Text("Distance"), "1.23 KM");
    EXPECT_EQ(Text("coin text"), "87") << "the score is cut, not rounded";
    EXPECT_FALSE(BackKey().inGamePlay);
    EXPECT_FALSE(BackKey().inPaused);
    const sdk::LoggedEvent* distanceEvent = Event("gamemode_race_distance");
    ASSERT_NE(distanceEvent, nullptr);
    ASSERT_EQ(distanceEvent->parameters.size(), 1u);
    EXPECT_EQ(distanceEvent->parameters[0].name, "score");
    // The comparison is exact: the event has to carry the distance already reduced to two
    // decimals, not 1.2345. std::get also pins the parameter's type, since it throws when the
    // variant holds another one.
    EXPECT_EQ(std::get<double>(distanceEvent->parameters[0].value), 1.23);
    const sdk::LoggedEvent* scoreEvent = Event("gamemode_race_score");
    ASSERT_NE(scoreEvent, nullptr);
    // The score is logged as an integer, 87 for 87.9, in line with the text on the panel.
    EXPECT_EQ(std::get<std::int64_t>(scoreEvent->parameters[0].value), 87);
}

TEST_F(RaceCrash, WithoutAVideoTheEndButtonsComeAtOnceAndTheGifIsSavedASecondLater) {
    OpenRace(false);
    ASSERT_TRUE(Gif().recording()) << "the run is recorded from its start";
    Hub().Crash();
    Frame();
    EXPECT_EQ(Screen(), "endPanel");
    EXPECT_TRUE(Active("buttons"));
    EXPECT_FALSE(Active("Retry_unityads"));
    EXPECT_TRUE(Tappable("RestartButton"));
    EXPECT_TRUE(Tappable("MenuButton"));
    EXPECT_TRUE(Gif().buttonShown());
    // Checked before time passes, so that the single save found after 1.1 s is known to come from
    // the delay and not from the crash frame.
    EXPECT_TRUE(Gif().saves().empty());
    RunFor(1.1);
    EXPECT_EQ(Gif().saves().size(), 1u);
}

TEST_F(RaceCrash, AnOfferLeftAloneEmptiesItsBarInFiveSecondsThenTheEndButtons) {
    OpenRace();
    Hub().Crash();
    Frame();
    EXPECT_EQ(Screen(), "reviveOffer");
    EXPECT_TRUE(Tappable("ReviveVideoButton"));
    EXPECT_FALSE(Active("buttons"));
    const double offered = e->time().time;
    RunFor(2.5);
    // Half of the 5 seconds is gone, so the bar's x scale is 2.5 / 5 = 0.5. The tolerance of 0.01
    // stands for 0.05 s of bar time.
    EXPECT_NEAR(Object("loading_progress")->transform().localScale().x, 0.5, 0.01);
    // The 10-second cap ends the loop if the offer never closes; the time check after it then
    // fails instead of the test hanging.
    while (Screen() == "reviveOffer" && e->time().time - offered < 10) {
        Frame();
    }
    EXPECT_NEAR(e->time().time - offered, 5.0, 0.05) << "the bar lasts 5 s of game time";
    EXPECT_EQ(Screen(), "endPanel");
    EXPECT_TRUE(Active("buttons"));
    EXPECT_EQ(Object("loading_progress")->transform().localScale().x, 0);
    RunFor(2);
    EXPECT_EQ(Gif().saves().size(), 1u) << "one GIF of the run";
}

TEST_F(RaceCrash, AnOfferThatRunsOutDuringAPauseLeavesTheEndButtons) {
    OpenRace();
    Hub().Crash();
    Frame();
    ASSERT_EQ(Screen(), "reviveOffer");
    // The options panel lies over the offer for longer than the bar lasts, so the offer ends while
    // it is covered. Closing the panel must then show the end buttons, not the old offer.
    Hub().openOptionsPanel();
    RunFor(6); // the end screen is not frozen: the bar runs out
    Hub().closeOptionsPanel();
    EXPECT_EQ(Screen(), "endPanel");
    EXPECT_TRUE(Active("game_over_panel"));
    EXPECT_FALSE(Active("Retry_unityads"));
    EXPECT_TRUE(Tappable("RestartButton"));
    EXPECT_TRUE(Tappable("MenuButton"));
}

TEST_F(RaceCrash, TwoRevivesThenTheThirdCrashBringsTheEndButtonsAtOnce) {
    OpenRace();
    // Set by hand so that the short-run event has a known name, crash_distance_0_7, at the end of
    // the test.
    Manager::distance = 0.7;
    NextVideo(0.5, 0.6);
    CrashAndRevive();
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_EQ(Hub().countContinues, 1);
    EXPECT_EQ(Screen(), "driving");
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_FALSE(Active("game_over_panel"));
    EXPECT_TRUE(BackKey().inGamePlay);
    EXPECT_EQ(Count("gamemode_race_adcontinue"), 1);
    EXPECT_NEAR(Manager::distance, 0.7, 0.01) << "the run goes on with its distance";

    // The next video has to be loaded before the crash; without one the crash skips the offer and
    // CrashAndRevive() stops at its first check.
    WaitForVideo();
    NextVideo(0.5, 0.6);
    CrashAndRevive();
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_EQ(Hub().countContinues, 2);
    EXPECT_EQ(Count("gamemode_race_adcontinue_2"), 1);

    // Waiting here makes the limit the only reason for the missing offer. Without a loaded video
    // the end buttons would come anyway and the check would prove nothing about two revives.
    WaitForVideo();
    Hub().Crash();
    Frame();
    EXPECT_EQ(Screen(), "endPanel") << "no third revive, though a video is there";
    EXPECT_FALSE(Active("Retry_unityads"));
    EXPECT_EQ(Count("gamemode_race_distance"), 3);
    // Each of the three crashes logs the race distance, but the short-run event is logged only
    // once across them.
    EXPECT_EQ(Count("crash_distance_0_7"), 1);
}

TEST_F(RaceCrash, AfterOneReviveACrashWithoutAVideoBringsTheEndButtons) {
    OpenRace();
    NextVideo(0.5, 0.6);
    CrashAndRevive();
    ASSERT_EQ(Hub().countContinues, 1) << log.Dump();
    Hub().Crash(); // at once: the next video is not loaded yet
    Frame();
    EXPECT_EQ(Screen(), "endPanel");
}

TEST_F(RaceCrash, AVideoClosedWithoutPayoutEndsTheOffer) {
    OpenRace();
    // A payout time of -1 means that no payout comes; the video just closes after 0.5 s.
    NextVideo(-1, 0.5);
    Hub().Crash();
    Frame();
    Tap("ReviveVideoButton");
    EXPECT_TRUE(Hub().StartWatchingVidAd);
    // Stops 0.1 s short of the close, while the video is still showing.
    RunFor(0.4);
    EXPECT_NE(Screen(), "endPanel") << "a video in progress holds the offer";
    RunFor(2); // the close and its grace
    EXPECT_EQ(Screen(), "endPanel");
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_EQ(Hub().countContinues, 0);
}

TEST_F(RaceCrash, SkipEmptiesTheBarButNotWhileAVideoIsOnItsWay) {
    OpenRace();
    Hub().Crash();
    Frame();
    Tap("SkipButton");
    // Skip only empties the time left; the screen changes when the next frame sees the empty bar.
    EXPECT_EQ(Hub().timeLeft, 0);
    Frame();
    EXPECT_EQ(Screen(), "endPanel") << "skip brings the end buttons in the next frame";

    OpenRace();
    Hub().Crash();
    Frame();
    // A silent video sends neither payout nor close, so nothing but the skip tap could end the
    // offer during the next half second.
    NextVideo(sdk::ShowMode::Silent);
    Tap("ReviveVideoButton");
    Tap("SkipButton");
    RunFor(0.5);
    EXPECT_NE(Screen(), "endPanel") << "the video is still on its way";
    EXPECT_TRUE(Hub().StartWatchingVidAd);
    Hub().AdSkippedRace(); // its close
    Frame();
    EXPECT_EQ(Screen(), "endPanel");
}

TEST_F(RaceCrash, AReviveVideoThatFailsOrHangsEndsTheOffer) {
    struct Case {
        const char* name;
        sdk::ShowMode mode;
        double wait; // seconds after the tap
    };
    // Each wait outlasts its own way of failing. The silent case is derived from the router's
    // watchdog constant, so the test follows when that constant changes.
    const Case cases[] = {{"display fails", sdk::ShowMode::Fail, 0.5},
                          {"show call throws", sdk::ShowMode::Throw, 0.1},
                          {"never answers", sdk::ShowMode::Silent,
                           LevelPlayAds::RewardWatchdogSeconds + 1}};
    for (const Case& c : cases) {
        OpenRace();
        Hub().Crash();
        Frame();
        NextVideo(c.mode);
        Tap("ReviveVideoButton");
        Frame();
        RunFor(c.wait);
        // The flag has to be cleared on every failure path, because a video marked as in progress
        // holds the offer open.
        EXPECT_FALSE(Hub().StartWatchingVidAd) << c.name;
        EXPECT_EQ(Screen(), "endPanel") << c.name << log.Dump();
        EXPECT_TRUE(Tappable("RestartButton")) << c.name;
        EXPECT_EQ(Hub().countContinues, 0) << c.name;
    }
}

TEST_F(RaceCrash, APayoutWithNoRevivePendingRevivesNothing) {
    OpenRace();
    // Turns on the remove-banner popup, which brings a second kind of rewarded video onto the end
    // screen.
    settings().SetString("RCONF_REMBADS_POPUP_ENABLER", "rcrembadsen");
    Hub().Crash();
    Frame();
    Tap("SkipButton");
    Frame();
    ASSERT_EQ(Screen(), "endPanel");
    ASSERT_TRUE(Active("RemoveBannerAdsPanel"));
    // The remove-banner video closes, the player dismisses the offer, and
    // the video's payout arrives late (within the close's grace).
    NextVideo(1.0, 0.1);
    Tap("RemoveBannerWatchButton");
    // Timeline from the tap: the close comes at 0.1 s, the player dismisses the popup at about 0.5
    // s and the payout arrives at 1.0 s, inside the next RunFor(2). By then nothing is waiting for
    // it, and it must not be taken for a revive.
    RunFor(0.5);
    Tap("RemoveBannerCloseButton");
    RunFor(2);
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_EQ(Hub().countContinues, 0);
    EXPECT_EQ(Screen(), "endPanel");
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_TRUE(Active("game_over_panel"));
}

TEST_F(RaceCrash, TheReviveButtonAsksForOneVideo) {
    OpenRace();
    Hub().Crash();
    Frame();
    NextVideo(sdk::ShowMode::Silent);
    Tap("ReviveVideoButton");
    // Asks a second time directly, past the button, while the silent first video is still pending.
    // The placement must still count one show.
    Hub().StartWatchingVideoAd();
    Frame();
    EXPECT_EQ(ads().rewardedAd()->showsOf(Manager::kPlacementContinueRace), 1);
}

struct CrashDistanceCase {
    const char* name;
    double km;
    const char* event; // nullptr: none
};

class CrashDistanceEvents : public RaceCrash,
                            public ::testing::WithParamInterface<CrashDistanceCase> {};

TEST_P(CrashDistanceEvents, NameTheFirstShortRun) {
    OpenRace(false);
    Manager::distance = GetParam().km;
    Hub().Crash();
    Frame();
    int logged = 0;
    for (const std::string& name : EventNames()) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // Counting the whole family catches a second event with another distance, which Count() on
        // one name would miss.
        logged += name.rfind("crash_distance_", 0) == 0 ? 1 : 0;
    }
    if (GetParam().event == nullptr) {
        EXPECT_EQ(logged, 0);
    } else {
        EXPECT_EQ(logged, 1);
        EXPECT_EQ(Count(GetParam().event), 1);
    }
}

// The event name holds the distance to one decimal, with an underscore for the point and no
// trailing zero: 2.2499 gives 2_2 and 2.96 gives 3. 3.04 would also round to 3, yet it logs
// nothing because the run itself is longer than 3 km.
INSTANTIATE_TEST_SUITE_P(
    Race, CrashDistanceEvents,
    ::testing::Values(CrashDistanceCase{"AtTheStart", 0, "crash_distance_0"},
                      CrashDistanceCase{"OneAndAHalf", 1.5, "crash_distance_1_5"},
                      CrashDistanceCase{"JustBelowTwoPointThree", 2.2499, "crash_distance_2_2"},
                      CrashDistanceCase{"RoundsUpToThree", 2.96, "crash_distance_3"},
                      CrashDistanceCase{"BeyondThree", 3.04, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct LookCase {
    const char* name;
    const char* key;
};

class ReviveLook : public RaceCrash, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ReviveLook, FollowsItsRemoteKey) {
    const std::string key = GetParam().key;
    // Runs without the key first and then with it, so each look is checked both ways. The key is
    // written before the scene loads.
    for (bool present : {false, true}) {
        if (present) {
            settings().SetString(key, "on");
        } else {
            settings().DeleteKey(key);
        }
        if (!ironSource_Rewarded::instance.alive()) {
            OpenRace(); // the router and a video, once
        }
        // The scene's revive parts with the look's components.
        Load();
        // Taken after Load(), so that the parts below belong to the scene just loaded. They are
        // completed before the Frame() after which the look is checked.
        Manager& m = Hub();
        m.yellow_img_revive = "revive_yellow";
        for (const engine::ObjectRef& part : {m.revive_button, m.revive_background}) {
            if (part->GetComponent<engine::ui::Image>() == nullptr) {
                part->AddComponent<engine::ui::Image>();
            }
        }
        if (m.revive_text_get->GetComponent<engine::Animator>() == nullptr) {
            m.revive_text_get->AddComponent<engine::Animator>();
        }
        Frame();
        const auto* bar = Object("loading_progress")->GetComponent<engine::ui::Image>();
        // Most branches compare a state with `present`, so one line covers both passes. A new
        // LookCase needs its own branch, as the chain has no final else.
        if (key == "RCONF_REVIVE_YELLOW_IMG") {
            const auto* image = m.revive_button->GetComponent<engine::ui::Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->sprite == m.yellow_img_revive, present);
        } else if (key == "RCONF_REVIVE_RED_BAR") {
            EXPECT_EQ(bar->color() == Manager::kReviveRedBarColor, present);
        } else if (key == "RCONF_REVIVE_IMG_OFF") {
            // Inverted: this key hides the card, so the card is active only when the key is
            // absent.
            EXPECT_EQ(m.img_card_continue->activeSelf(), !present);
        } else if (key == "RCONF_REVIVE_BCKGR_BLACK") {
            const auto* image = m.revive_background->GetComponent<engine::ui::Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->color(), present ? Manager::kReviveBackgroundBlack
                                              : Manager::kReviveBackgroundWhite);
        } else if (key == "RCONF_REVIVE_TEXT_GET") {
            EXPECT_EQ(m.revive_text_get->activeSelf(), present);
            EXPECT_EQ(m.revive_text_revive->activeSelf(), !present);
        } else if (key == "RCONF_REVIVE_SHINY") {
            EXPECT_EQ(m.revive_shiny_RC->activeSelf(), present);
            // The shine's sound is checked after a crash has brought up the offer, so this key
            // needs a crash and a frame more than the others.
            Hub().Crash();
            Frame();
            EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("Manager", "road_shiny"),
                      present ? 1u : 0u);
        } else if (key == "RCONF_REVIVE_GET_PULSE") {
            const auto* pulse = m.revive_text_get->GetComponent<engine::Animator>();
            ASSERT_NE(pulse, nullptr);
            EXPECT_EQ(pulse->enabled(), present);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Race, ReviveLook,
                         ::testing::Values(LookCase{"YellowImage", "RCONF_REVIVE_YELLOW_IMG"},
                                           LookCase{"RedBar", "RCONF_REVIVE_RED_BAR"},
                                           LookCase{"CardOff", "RCONF_REVIVE_IMG_OFF"},
                                           LookCase{"BlackBackground", "RCONF_REVIVE_BCKGR_BLACK"},
                                           LookCase{"GetText", "RCONF_REVIVE_TEXT_GET"},
                                           LookCase{"Shine", "RCONF_REVIVE_SHINY"},
                                           LookCase{"Pulse", "RCONF_REVIVE_GET_PULSE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceCrash, AReviveResumesTheVehicleThirtyAheadOfItsCrash) {
    OpenRace();
    e->input().QueueKey("Up", true);
    RunFor(20);
    e->input().QueueKey("Left", true);
    // Steers until the barrier ends the run, for at most 900 frames; the ASSERT below reports
    // where the vehicle was if it never crashed.
    for (int i = 0; i < 900 && !Manager::gameOver; ++i) {
        Frame();
    }
    ASSERT_TRUE(Manager::gameOver) << "the vehicle crashes into the barrier: "
                                   << Manager::distance << " km, at "
                                   << VehicleControl::Instance->transform().position().x << ", "
                                   << VehicleControl::Instance->transform().position().z;
    // Both keys are released before the revive; held down, they would drive the vehicle off again
    // before its position is checked.
    e->input().QueueKey("Left", false);
    e->input().QueueKey("Up", false);
    VehicleControl* v = VehicleControl::Instance.get();
    ASSERT_NE(v, nullptr);
    const float crashX = v->crashX();
    const double distance = Manager::distance;
    // Half a second of the 5-second offer passes, so the revive button is still there to tap.
    RunFor(0.5);
    NextVideo(0.5, 0.6);
    Tap("ReviveVideoButton");
    RunFor(1.5);
    ASSERT_FALSE(Manager::gameOver);
    // The road runs towards negative x, so thirty ahead of the crash is crashX - 30.
    EXPECT_NEAR(v->transform().position().x, crashX - 30, 1.0);
    EXPECT_NEAR(v->transform().position().z, 1.2, 0.3) << "back on its lane";
    e->input().QueueKey("Up", true);
    RunFor(5);
    EXPECT_GT(Manager::distance, distance + 0.01) << "the run drives on";
    EXPECT_FALSE(Manager::gameOver);
}

} // namespace
} // namespace road_test
