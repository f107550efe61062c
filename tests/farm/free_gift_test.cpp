// The farm's free gift: the remote switch, the countdown and its text, the
// reward tiers drawn from the engine's random source (forced draws), the
// blink of an early tap, both collect paths through the real reward router
// and the ad stand-in, the vehicle unlock, a foreign video not paying the
// gift, and the quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/Random.h"
#include "engine/graphics/Animator.h"
#include "engine/ui/Text.h"
#include "farm/FreeGift.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Run turns a wait into whole frames of this length, so 50 frames make one game second. The tests
// that use it stop between two countdown ticks, for example at 2.9 s, so that no check depends on
// which frame a tick falls in.
constexpr float kDt = 0.02f;

// The object pointers stay null until Make fills them, so Make has to run before ReadyWith, Timer
// or any other helper that reads them. The router and the ads are kept out of Make: a test gets a
// video only by calling ReadyVideo, and without it the gift takes its path without a video.
class Gift : public FarmFixture {
public:
    mapManager* hub = nullptr;
    FreeGift* gift = nullptr;
    engine::GameObject* box = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* marks = nullptr;
    engine::GameObject* giftQuestion = nullptr;
    engine::GameObject* plainQuestion = nullptr;

    // The base SetUp comes first because ads(), the settings and the engine e used below belong to
    // the base fixture.
    void SetUp() override {
        FarmFixture::SetUp();
        ads().SetDefaultInit(
            sdk::InitScript{sdk::Outcome::Complete, sdk::Delivery::CallerThread, 0, std::nullopt});
        // Every load completes after one second, which is why ReadyVideo runs 1.1 s. Shows are
        // silent by default, so a test that needs a video to be rewarded or closed has to queue
        // its own steps in shows before the show starts.
        for (sdk::AdKind kind :
             {sdk::AdKind::Rewarded, sdk::AdKind::Interstitial, sdk::AdKind::Banner}) {
            ads().script(kind).defaultLoad =
                sdk::LoadScript{sdk::Outcome::Complete, 1.0, std::nullopt};
            ads().script(kind).defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Silent);
        }
        firebase_init_kvt::SetAnalyticsReady(true);
        e->random().ClearForced();
    }
    void TearDown() override {
        // A test may end before all its forced draws are used. They are dropped while e can still
        // be used, which means before the base TearDown.
        e->random().ClearForced();
        FarmFixture::TearDown();
    }

    // The hub and the gift with its HUD box, collect panel and questions;
    // `seconds` is the remote countdown (none: the switch is off).
    FreeGift& Make(std::optional<int> seconds, std::optional<int> epicThreshold = {}) {
        // Both settings have to be written before the gift is switched on at the end of this
        // method, because the countdown starts in here: after Make(5) the timer already reads
        // 00:04. An argument that is left out leaves its key unset, which gives the disabled gift
        // or the default threshold of 98.
        if (seconds) {
            settings().SetInt("RCONF_GIFT_ENABLED", *seconds);
        }
        if (epicThreshold) {
            settings().SetInt("RCONF_GIFT_EPIC_CHANCE", *epicThreshold);
        }
        hub = &MakeHub();
        hub->sound_plopMap = engine::AudioClip::Find("farm_plop");
        hub->sound_gift_ready = engine::AudioClip::Find("farm_gift_ready");
        hub->sound_gift_notready = engine::AudioClip::Find("farm_gift_notready");
        hub->sound_gift_collected = engine::AudioClip::Find("farm_gift_collected");
        box = &Object("GIFT", gameGUI, false); // shown by the gift
        engine::Animator& a = box->AddComponent<engine::Animator>();
        a.defaultState = "gift_idle";
        a.states = {{"gift_idle", 1, true, 0}};
        a.parameters = {{"animate_gift", engine::AnimatorParameterType::Trigger, {}}};
        engine::GameObject& timer = TextObject("GiftTimer", box);
        // The panel, the marks and both questions start hidden, so a test that finds one of them
        // shown knows that the gift opened it.
        panel = &Object("FreeGiftPanel", nullptr, false);
        marks = &Object("GiftVideoMarks", panel, false);
        giftQuestion = &Object("GiftExitPanel", nullptr, false);
        plainQuestion = &Object("ExitPanel", nullptr, false);
        hub->gift_collect_panel = *panel;

        // The object is created inactive and switched on only after all its references are set, so
        // the component starts up with its whole HUD in place. The frame after SetActive lets that
        // start finish; tests can read the timer or the events as soon as Make returns.
        engine::GameObject& o = Object("FreeGift", nullptr, false);
        gift = &o.AddComponent<FreeGift>();
        gift->FreeGiftObjects = *box;
        gift->Gift_Timer_in_Game = timer;
        gift->FreeGift_Panel = *panel;
        gift->Gift_Panel_Title = TextObject("GiftTitle", panel);
        gift->Gift_Panel_Content = TextObject("GiftContent", panel);
        gift->gift_img = ImageObject("GiftVehicle", panel, false);
        gift->gift_img_shiny_effect = Object("GiftShine", panel, false);
        gift->gift_img_cornharv = "pic_cornharv";
        gift->gift_img_backhoe = "pic_backhoe";
        gift->gift_img_jd = "pic_jd";
        gift->gift_img_modern = "pic_modern";
        gift->gift_img_cabrio = "pic_cabrio";
        gift->gift_img_classy = "pic_classy";
        gift->RV_elements = *marks;
        gift->GiftPanel_Before_Exit = *giftQuestion;
        gift->Gift_Timer_in_Panel = TextObject("GiftExitText", giftQuestion);
        gift->GiftPanel_Return_Button_TXT = TextObject("GiftReturnLabel", giftQuestion);
        gift->old_exit_panel_question = *plainQuestion;
        o.SetActive(true);
        e->Frame(kDt);
        return *gift;
    }
    ironSource_Rewarded& Router() {
        auto& r = e->CreateObject("IS_Rewarded").AddComponent<ironSource_Rewarded>();
        e->Frame(kDt);
        return r;
    }
    // The router exists before consent is given and the ads are initialized, so it is there for
    // whatever they report. The 1.1 s run then covers the one second load set in SetUp. The helper
    // returns void because the ASSERT macros need that.
    void ReadyVideo() {
        Router();
        LevelPlayConsent::OnFormFinished(std::nullopt);
        LevelPlayAds::Initialize("key");
        ASSERT_TRUE(LevelPlayAds::IsInitialized()) << log.Dump();
        RunFor(1.1);
        ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    }
    void Run(double seconds) {
        // Rounded rather than truncated, because 0.02 has no exact float form and a quotient just
        // under a whole number would lose a frame. Run(2.9) gives 145 frames.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            e->Frame(kDt);
        }
    }
    // Runs the countdown out with the next draws forced.
    void ReadyWith(std::initializer_list<int> ints, std::initializer_list<float> floats) {
        // The reward is drawn when the countdown ends, so the draws are queued first. The first
        // int picks the tier and a second one, if given, the vehicle; the floats are the kilograms
        // and then the eggs. Make needs at least 2 seconds here, since a countdown of 1 is ready
        // inside Make and would have drawn already. The game must not be paused, or the loop would
        // never end.
        e->random().ForceInts(ints);
        e->random().ForceFloats(floats);
        while (gift->secondsLeft > 0) {
            e->Frame(kDt);
        }
        e->Frame(kDt);
    }
    std::string Timer() { return TextOf(gift->Gift_Timer_in_Game); }
    bool Shown(engine::GameObject* o) { return o->activeSelf(); }
    // An event that was not sent gets the length of the list. In the order checks with EXPECT_LT,
    // a missing first event therefore fails the test instead of passing by accident.
    std::size_t IndexOf(const std::string& event) {
        const auto names = EventNames();
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), event) -
                                        names.begin());
    }
};

// ---- The switch and the countdown

TEST_F(Gift, WithTheRemoteSwitchOffThereIsNoBoxAndTheQuitButtonAsksThePlainQuestion) {
    // The quit check has to answer even when there is no gift. It falls back to the plain question
    // and reports this with an event of its own, while the tap on the box is ignored.
    Make(std::nullopt);
    EXPECT_FALSE(gift->enabled());
    EXPECT_FALSE(Shown(box));
    gift->Gift_ButtonOpen();
    EXPECT_FALSE(Shown(panel));
    gift->Gift_CheckExitPanel();
    EXPECT_TRUE(Shown(plainQuestion));
    EXPECT_FALSE(Shown(giftQuestion));
    EXPECT_EQ(Events("gift_exit_panel_old"), 1);
    EXPECT_EQ(Events("gift_start_timer"), 0);
}

// The first tick comes at once and takes 5 to 4, and one more follows each second. After 2.9 s two
// further ticks have passed and 2 is left; after 4.1 s in all the fourth has passed and the gift
// is ready. Being ready stops ClockUpdate and starts the repeated box animation.
TEST_F(Gift, TheCountdownShowsNMinusOneAtOnceAndIsReadyNMinusOneSecondsLater) {
    Make(5);
    EXPECT_TRUE(Shown(box));
    EXPECT_EQ(gift->epicChance, 98) << "absent threshold";
    EXPECT_EQ(Timer(), "00:04");
    EXPECT_EQ(gift->Gift_timer_in_panel_txt, "00:04");
    EXPECT_EQ(Events("gift_start_timer"), 1);
    Run(2.9);
    EXPECT_EQ(gift->secondsLeft, 2);
    EXPECT_EQ(Timer(), "00:02");
    Run(1.2);
    EXPECT_EQ(gift->secondsLeft, 0);
    EXPECT_TRUE(gift->ready());
    EXPECT_EQ(Timer(), "") << "the ready box shows no countdown";
    EXPECT_NE(gift->rewardLevel, 0);
    EXPECT_EQ(Events("gift_ready_to_collect"), 1);
    EXPECT_EQ(Plays("farm_gift_ready"), 1u);
    EXPECT_TRUE(gift->IsInvoking("Gift_Animation_Trigger"));
    EXPECT_FALSE(gift->IsInvoking("ClockUpdate"));
}

// The first tick comes at once, so a countdown of 1 reaches zero while Make is still running.
TEST_F(Gift, ACountdownOfOneSecondOrLessIsReadyAtOnce) {
    Make(1);
    EXPECT_TRUE(gift->ready());
    EXPECT_EQ(Events("gift_ready_to_collect"), 1);
}

// Make(30) leaves 29. The five paused seconds must not count, and they must not be caught up after
// the pause either: the following 5.5 s take off exactly 5.
TEST_F(Gift, PausingFreezesTheCountdown) {
    Make(30);
    hub->pauseMap();
    const int left = gift->secondsLeft;
    Run(5);
    EXPECT_EQ(gift->secondsLeft, left);
    hub->unpauseMap();
    Run(5.5);
    EXPECT_EQ(gift->secondsLeft, left - 5);
}

struct TextCase {
    // Used as the last part of the test's name, so it has to be unique in its table and hold only
    // letters, digits and underscores. The same goes for the other case tables.
    const char* name;
    int seconds;
    const char* text;
};

class CountdownText : public ::testing::TestWithParam<TextCase> {};

// Minutes are never turned into hours: 3700 s are 61 full minutes (3660 s) and 40 s, so the text
// is 61:40, and 7200 s give three digits of minutes. Negative input is shown as zero.
TEST_P(CountdownText, MinutesAndSecondsTwoDigitsTotalMinutesFromAnHourUp) {
    EXPECT_EQ(FreeGift::CountdownText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountdownText,
    ::testing::Values(TextCase{"Zero", 0, "00:00"}, TextCase{"Seconds", 9, "00:09"},
                      TextCase{"DefaultFiveMinutes", 300, "05:00"},
                      TextCase{"JustUnderAnHour", 3599, "59:59"}, TextCase{"AnHour", 3600, "60:00"},
                      TextCase{"AnHourAndMoreShowsTotalMinutes", 3700, "61:40"},
                      TextCase{"TwoHours", 7200, "120:00"},
                      TextCase{"NegativeShowsZero", -5, "00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// One less than 61:40, because the first tick has already passed when Make returns.
TEST_F(Gift, ALongCountdownShowsItsTotalMinutesOnTheBox) {
    Make(3700);
    EXPECT_EQ(Timer(), "61:39");
}

// ---- The tiers

struct TierCase {
    const char* name;
    int threshold;  // "RCONF_GIFT_EPIC_CHANCE"
    int draw;       // r, 0..99
    float kg, eggs; // the forced reals
    // 1 is small, 2 normal, 3 big and 4 epic. 0 stands for no reward drawn yet, which the
    // countdown test relies on.
    int level;
    int kilograms, eggCount;
    const char* title;
    const char* event;
};

// Gift already brings the test base class, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second one.
class Tiers : public Gift, public ::testing::WithParamInterface<TierCase> {};

TEST_P(Tiers, TheDrawPicksTheTierAndTheRealsAreTruncated) {
    const TierCase& c = GetParam();
    for (const FreeGift::Vehicle& v : FreeGift::Vehicles()) {
        settings().SetString(v.unlockKey, v.unlockValue); // no vehicle to give
    }
    // Two is the shortest countdown that still leaves a tick to wait for, so ReadyWith can queue
    // its draws in time.
    Make(2, c.threshold);
    ReadyWith({c.draw}, {c.kg, c.eggs});
    EXPECT_EQ(gift->rewardLevel, c.level);
    EXPECT_EQ(gift->scoreReward, c.kilograms);
    EXPECT_EQ(gift->eggsReward, c.eggCount);
    EXPECT_EQ(Events(c.event), 1);
    gift->Gift_ButtonOpen();
    EXPECT_EQ(TextOf(gift->Gift_Panel_Title), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tiers,
    ::testing::Values(
        TierCase{"SmallAtZero", 98, 0, 49.9f, 0, 1, 49, 1, "SMALL GIFT!", "gift_reward_small"},
        TierCase{"SmallAt30", 98, 30, 20, 0, 1, 20, 1, "SMALL GIFT!", "gift_reward_small"},
        TierCase{"NormalAt31", 98, 31, 50.5f, 3.9f, 2, 50, 3, "CHICKEN GIFT!",
                 "gift_reward_normal"},
        TierCase{"NormalAt80", 98, 80, 100, 4, 2, 100, 4, "CHICKEN GIFT!", "gift_reward_normal"},
        TierCase{"BigAt81", 98, 81, 150.2f, 7.99f, 3, 150, 7, "BIG GIFT!", "gift_reward_big"},
        TierCase{"BigAtTheThreshold", 98, 98, 100, 3, 3, 100, 3, "BIG GIFT!", "gift_reward_big"},
        TierCase{"EpicAbove98PlusTheBonusWithNoVehicleLeft", 98, 99, 399.9f, 10, 4, 499, 10,
                 "EPIC GIFT!", "gift_reward_epic"},
        TierCase{"ThresholdZeroMakesOneEpic", 0, 1, 200, 5, 4, 300, 5, "EPIC GIFT!",
                 "gift_reward_epic"},
        TierCase{"ThresholdZeroLeavesZeroSmall", 0, 0, 20, 0, 1, 20, 1, "SMALL GIFT!",
                 "gift_reward_small"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gift, TheDefaultSplitIsOneEpicEighteenBigFiftyNormalAndThirtyOneSmallInAHundred) {
    for (const FreeGift::Vehicle& v : FreeGift::Vehicles()) {
        settings().SetString(v.unlockKey, v.unlockValue);
    }
    // Long enough that the countdown does not end during the loop and draw a reward of its own.
    // The rewards are generated by direct calls instead.
    Make(600);
    // Five entries so that rewardLevel, 1 to 4, can be the index; entry 0 is not used.
    int levels[5] = {};
    for (int r = 0; r < 100; ++r) {
        // Only the tier is forced, once for each value from 0 to 99, so the counts are exact and
        // not a sample. All vehicles are unlocked above, so the epic draw needs no second int for
        // a vehicle.
        e->random().ForceInts({r});
        gift->Gift_GenerateReward();
        ++levels[gift->rewardLevel];
    }
    EXPECT_EQ(levels[4], 1);
    EXPECT_EQ(levels[3], 18);
    EXPECT_EQ(levels[2], 50);
    EXPECT_EQ(levels[1], 31);
}

// The forced 250 kg become 350 through the 100 kg bonus, and both the panel text and the stored
// score must show that sum. The event that tells what the epic gift holds is sent before the event
// for the tier.
TEST_F(Gift, AnEpicDrawWithEveryVehicleUnlockedPaysTheBonusAndUnlocksNothing) {
    for (const FreeGift::Vehicle& v : FreeGift::Vehicles()) {
        settings().SetString(v.unlockKey, v.unlockValue);
    }
    Make(2);
    ReadyWith({99}, {250, 6});
    EXPECT_TRUE(gift->allCarsUnlocked);
    EXPECT_EQ(gift->generated_string, "");
    EXPECT_LT(IndexOf("gift_reward_epic_is_bonus_points"), IndexOf("gift_reward_epic"));
    gift->Gift_ButtonOpen();
    EXPECT_EQ(TextOf(gift->Gift_Panel_Content),
              "<color=#A900FF>BONUS\nPOINTS!</color>\n\n\n\nFARM SCORE <color=lime>+350</color>! "
              "\n\n\n EGGS <color=lime>+6</color>!");
    EXPECT_FALSE(gift->gift_img->activeSelf());
    gift->Gift_ButtonGet();
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 350);
    EXPECT_EQ(settings().GetInt("SaveEggScore"), 6);
    EXPECT_EQ(Events("gift_collected_epic"), 1);
    EXPECT_TRUE(gift->allCarsUnlocked) << "kept for the rest of the scene";
}

TEST_F(Gift, AnEpicDrawPicksALockedVehicleAndItsPaymentUnlocksIt) {
    // These two leave four locked vehicles. The second forced int is an index into that list
    // counted from zero, so 2 picks Cabrio_offer. An epic gift with a vehicle gets no bonus: the
    // forced 300 kg stay 300.
    settings().SetString("CornHarv_Unlocked", "vch");
    settings().SetString("Backhoe_Unlocked", "vb");
    Make(2);
    ReadyWith({99, 2}, {300, 8}); // the third of JD, Modern, Cabrio, Classy
    EXPECT_EQ(gift->unlockedC, (std::vector<std::string>{"JD_offer", "Modern_offer", "Cabrio_offer",
                                                         "Classy_offer"}));
    EXPECT_EQ(gift->generated_string, "Cabrio_offer");
    EXPECT_EQ(gift->gift_name, "CABRIO");
    EXPECT_EQ(SpriteOf(gift->gift_img), "pic_cabrio");
    EXPECT_LT(IndexOf("gift_reward_epic_is_car_cabrio"), IndexOf("gift_reward_epic"));
    EXPECT_FALSE(settings().HasKey("Cabrio_Unlocked")) << "unlocked only when paid";
    gift->Gift_ButtonOpen();
    EXPECT_TRUE(gift->gift_img->activeSelf());
    EXPECT_TRUE(gift->gift_img_shiny_effect->activeSelf());
    EXPECT_EQ(TextOf(gift->Gift_Panel_Content),
              "UNLOCKED\n<color=lime>CABRIO</color>!\n+\n\n\nFARM SCORE <color=lime>+300</color>! "
              "\n\n\n EGGS <color=lime>+8</color>!");
    gift->Gift_ButtonGet();
    EXPECT_EQ(settings().GetString("Cabrio_Unlocked", ""), "vc");
    EXPECT_EQ(Events("gift_collected_epic_is_car_cabrio"), 1);
    EXPECT_FALSE(gift->allCarsUnlocked);
}

// ---- Tapping the box

TEST_F(Gift, AnEarlyTapBlinksTheCountdownRedFiveTimesAndATapDuringTheBlinkOnlySounds) {
    Make(60);
    auto* text = gift->Gift_Timer_in_Game->GetComponent<engine::ui::Text>();
    const engine::Color white = text->color;
    const engine::Color red{1, 0, 0, 1};
    gift->Gift_ButtonOpen();
    EXPECT_FALSE(Shown(panel));
    EXPECT_TRUE(gift->giftAnimationActive);
    // The colour is sampled at 0, 0.26, 0.52, 0.78 and 1.04 s and changes between each two
    // samples. The tap after the first step must not restart this pattern, or the later samples
    // would no longer alternate; it only adds a second event and a second sound.
    std::vector<bool> reds;
    reds.push_back(text->color == red);
    for (int i = 0; i < 4; ++i) {
        Run(0.26);
        if (i == 0) {
            gift->Gift_ButtonOpen(); // during the blink
        }
        reds.push_back(text->color == red);
    }
    EXPECT_EQ(reds, (std::vector<bool>{true, false, true, false, true}));
    Run(0.3);
    EXPECT_EQ(text->color, white);
    EXPECT_FALSE(gift->giftAnimationActive);
    EXPECT_EQ(Events("gift_not_ready"), 2);
    EXPECT_EQ(Plays("farm_gift_notready"), 2u);
}

// ---- Collecting

TEST_F(Gift, WithoutAVideoCollectPaysAtOnceAndTheCountdownStartsAgain) {
    Make(2);
    ReadyWith({50}, {75.5f, 3.2f}); // a normal gift: 75 kg, 3 eggs
    // A score that is not zero shows that the reward is added to the stored value, 1000 + 75, and
    // does not replace it.
    settings().SetInt("SaveFarmScore", 1000);
    gift->Gift_ButtonOpen();
    EXPECT_TRUE(Shown(panel));
    EXPECT_TRUE(gift->panelCollectOpen);
    EXPECT_FALSE(Shown(marks)) << "no video available";
    EXPECT_EQ(TextOf(gift->Gift_Panel_Content),
              "\nYOUR REWARD IS: \n\n\n\n FARM SCORE <color=lime>+75</color>! \n\n\n EGGS "
              "<color=lime>+3</color>!");
    EXPECT_EQ(Events("gift_open_panel_collect"), 1);
    gift->Gift_ButtonGet();
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 1075);
    EXPECT_EQ(settings().GetInt("SaveEggScore"), 3);
    EXPECT_EQ(Events("gift_collected_no_RV"), 1);
    EXPECT_EQ(Events("gift_collected_normal"), 1);
    EXPECT_EQ(Plays("farm_gift_collected"), 1u);
    EXPECT_FALSE(Shown(panel));
    EXPECT_FALSE(gift->panelCollectOpen);
    // The amounts are cleared once they are paid, and this is what makes the late
    // Gift_CollectReward below harmless: it has nothing left to add. The level is not cleared, so
    // it cannot be used to tell whether a gift is still waiting.
    EXPECT_EQ(gift->scoreReward, 0);
    EXPECT_EQ(gift->eggsReward, 0);
    EXPECT_EQ(gift->rewardLevel, 2) << "kept until the next draw";
    e->Frame(kDt);
    EXPECT_EQ(gift->secondsLeft, 1) << "a new countdown";
    EXPECT_FALSE(gift->IsInvoking("Gift_Animation_Trigger"));
    EXPECT_EQ(Events("gift_start_timer"), 2);
    // A late second call pays nothing.
    gift->Gift_CollectReward();
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 1075);
}

// gift_collected_get_RV is sent when the video is asked for, so it does not mean that the gift was
// paid. After the video closes without a reward, the amounts and the open panel stay, and the
// player can try again. One forced real is enough, since a small gift has a fixed egg count.
TEST_F(Gift, AVideoClosedWithoutItsRewardPaysNothingAndLeavesThePanelOpen) {
    ReadyVideo();
    Make(2);
    ReadyWith({10}, {33});
    gift->Gift_ButtonOpen();
    EXPECT_TRUE(Shown(marks)) << "a video is available";
    sdk::ShowStep closed;
    closed.notice = sdk::AdNotice::Closed;
    closed.atSeconds = 1.0;
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of({closed}));
    gift->Gift_ButtonGet();
    EXPECT_EQ(Events("gift_collected_get_RV"), 1);
    EXPECT_EQ(Events("gift_collected_no_RV"), 0);
    RunFor(2);
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 0);
    EXPECT_TRUE(gift->panelCollectOpen);
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(gift->scoreReward, 33);
    EXPECT_EQ(Events("gift_collected_small"), 0);
}

// The reward notice comes at 0.5 s and the close at 1.0 s. The score is checked right after the
// tap and again after 2 s, when both have passed, so the test does not fix which of the two
// triggers the payment. The new countdown starts only with the payment.
TEST_F(Gift, WithAVideoCollectPaysOnceTheVideoIsRewarded) {
    ReadyVideo();
    Make(2);
    ReadyWith({10}, {33});
    gift->Gift_ButtonOpen();
    sdk::ShowStep granted;
    granted.notice = sdk::AdNotice::Rewarded;
    granted.atSeconds = 0.5;
    sdk::ShowStep closed;
    closed.notice = sdk::AdNotice::Closed;
    closed.atSeconds = 1.0;
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of({granted, closed}));
    gift->Gift_ButtonGet();
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 0) << "not before the video is rewarded";
    EXPECT_TRUE(gift->panelCollectOpen);
    RunFor(2);
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 33);
    EXPECT_EQ(settings().GetInt("SaveEggScore"), 1);
    EXPECT_EQ(Events("gift_collected_get_RV"), 1);
    EXPECT_EQ(Events("gift_collected_small"), 1);
    EXPECT_FALSE(gift->panelCollectOpen);
    EXPECT_EQ(Events("gift_start_timer"), 2) << "a new countdown";
}

TEST_F(Gift, AnotherOffersVideoRewardedWhileTheGiftPanelIsOpenDoesNotPayTheGift) {
    ReadyVideo();
    Make(2);
    ReadyWith({10}, {33});
    gift->Gift_ButtonOpen();
    sdk::ShowStep granted;
    granted.notice = sdk::AdNotice::Rewarded;
    granted.atSeconds = 0.5;
    sdk::ShowStep closed;
    closed.notice = sdk::AdNotice::Closed;
    closed.atSeconds = 1.0;
    ads().script(sdk::AdKind::Rewarded).shows.push_back(sdk::ShowScript::Of({granted, closed}));
    // Shown directly under another offer's placement, not through Gift_ButtonGet. An open collect
    // panel is therefore not enough for the gift to claim a reward; the video must have been
    // started for the gift.
    LevelPlayAds::ShowRewarded("Rewarded_EggsOffer");
    RunFor(2);
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 0);
    EXPECT_TRUE(gift->panelCollectOpen) << "the gift still waits for its own video";
    EXPECT_EQ(gift->scoreReward, 33);
}

// ---- The quit question

struct QuitCase {
    const char* name;
    int countdown;
    double after; // seconds run before the question
    bool giftQuestion;
    const char* button; // the return button's label with the gift question
};

class Quit : public Gift, public ::testing::WithParamInterface<QuitCase> {};

// Make already takes one second off, so a countdown of 10 has 9 left at the start. Half of it is
// 5: after 4.5 s exactly 5 are left and the plain question is asked, after 5.5 s only 4 are left
// and the gift question comes. For 11 the half is rounded down to 5, and the 5 seconds left after
// 5.5 s are not less than that.
TEST_P(Quit, TheGiftQuestionOnceLessThanHalfTheCountdownIsLeft) {
    const QuitCase& c = GetParam();
    Make(c.countdown);
    Run(c.after);
    gift->Gift_CheckExitPanel();
    EXPECT_EQ(Shown(giftQuestion), c.giftQuestion);
    EXPECT_EQ(Shown(plainQuestion), !c.giftQuestion);
    EXPECT_EQ(Events(c.giftQuestion ? "gift_exit_panel_question" : "gift_exit_panel_old"), 1);
    if (c.giftQuestion) {
        EXPECT_EQ(TextOf(gift->GiftPanel_Return_Button_TXT), c.button);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Quit,
    ::testing::Values(QuitCase{"FullCountdownAsksThePlainQuestion", 10, 0, false, ""},
                      QuitCase{"ExactlyHalfLeftAsksThePlainQuestion", 10, 4.5, false, ""},
                      QuitCase{"OneSecondLessAsksAboutTheGift", 10, 5.5, true, "RETURN"},
                      QuitCase{"OddCountdownHalvesDown", 11, 5.5, false, ""},
                      QuitCase{"ReadyGiftOffersToCollect", 10, 9.5, true, "COLLECT!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gift, TheGiftQuestionNamesTheTimeLeftAndItsReturnButtonResumes) {
    Make(10);
    Run(6.5); // 3 s left
    // Paused first, as when the player opens the quit question from the pause menu, so the test
    // can see that the return button also ends the pause.
    hub->pauseMap();
    gift->Gift_CheckExitPanel();
    EXPECT_EQ(TextOf(gift->Gift_Timer_in_Panel),
              "\nYOUR FREE GIFT WILL BE READY IN \n <color=lime>00:03</color> \n \n  DO YOU "
              "WANT TO QUIT?");
    gift->Gift_Exit_or_OpenCollect();
    EXPECT_FALSE(Shown(giftQuestion));
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_EQ(Events("gift_exit_panel_gowait"), 1);
    EXPECT_FALSE(Shown(panel));
}

// The same button does two things depending on the gift. Here the gift is ready, so it ends the
// pause and also opens the collect panel; while the countdown still runs it only resumes the game.
// The draw of 40 makes it a normal gift, hence the title.
TEST_F(Gift, TheReadyGiftsQuestionOpensTheCollectPanel) {
    Make(2);
    ReadyWith({40}, {60, 2});
    hub->pauseMap();
    gift->Gift_CheckExitPanel();
    EXPECT_EQ(TextOf(gift->Gift_Timer_in_Panel),
              "\nYOUR <color=lime>FREE GIFT</color> IS READY TO COLLECT \n\nDO YOU WANT TO QUIT?");
    gift->Gift_Exit_or_OpenCollect();
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(TextOf(gift->Gift_Panel_Title), "CHICKEN GIFT!");
    EXPECT_EQ(Events("gift_exit_panel_gocollect"), 1);
}

} // namespace
