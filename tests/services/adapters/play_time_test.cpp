// The play-time counters: minutes per scene visit into both totals, the
// remove-banner popup's one firing on the farm, the banner reward and the
// count of scene starts.
#include "services/adapters/RewardHubFakes.h"
#include "services/ads_fixture.h"
#include "services/playtime/timeInGame.h"

namespace services_test {
namespace {

// Drives the counter by the engine's frames and game clock, so minutes of play take no real
// waiting.
class PlayTime : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        HubCalls().clear();
    }
    // The frame lets the counter start before the test goes on, so settings and static flags that
    // its start reads must be in place before this call.
    timeInGame& AddCounter() {
        auto& c = e->CreateObject("timeInGame").AddComponent<timeInGame>();
        e->Frame();
        return c;
    }
    // Game time since the counter started.
    void Play(double seconds) {
        const double end = e->timeSinceLevelLoad() + seconds;
        // Stops at the first frame that reaches the end, so up to one frame more than asked may
        // pass. The small tolerance keeps rounding in the summed frame times from adding another
        // frame.
        while (e->timeSinceLevelLoad() < end - 1e-6) {
            e->Frame();
        }
    }
    // The totals are written when the counter goes away, so a test reads "Time_InGame" only after
    // this call.
    void EndVisit(timeInGame& c) {
        e->Destroy(&c.gameObject());
        e->Frame();
    }
};

// `seconds` is the length of one visit and `added` the whole minutes it must contribute to each
// total.
struct MinutesCase {
    const char* name;
    double seconds;
    int added;
};
void PrintTo(const MinutesCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayMinutes : public PlayTime, public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(PlayMinutes, AddsTheRoundedMinutesToBothTotals) {
    // Different starting values, 10 and 3, show that the minutes are added to each total and that
    // neither total is overwritten or copied from the other.
    settings().SetInt("Time_InGame", 10);
    settings().SetInt("Time_InGame_Rate", 3);
    ASSERT_TRUE(e->LoadSceneNow("tests/services/empty")); // a fresh scene clock
    e->Frame();
    timeInGame& c = AddCounter();
    Play(GetParam().seconds);
    EndVisit(c);
    EXPECT_EQ(settings().GetInt("Time_InGame"), 10 + GetParam().added);
    EXPECT_EQ(settings().GetInt("Time_InGame_Rate"), 3 + GetParam().added);
}

// Pairs of values sit on either side of a half minute: 89 s is 1.48 minutes and gives 1, while 91
// s is 1.52 and gives 2. Likewise 149 s gives 2 and 151 s gives 3. Under half a minute adds
// nothing.
const MinutesCase kMinutes[] = {
    {"TwentyNineSeconds", 29.5, 0},
    {"JustUnderOneAndAHalfMinutes", 89, 1},
    {"JustOverOneAndAHalfMinutes", 91, 2},
    {"JustUnderTwoAndAHalfMinutes", 149, 2},
    {"JustOverTwoAndAHalfMinutes", 151, 3},
    {"ThreeAndAHalfMinutes", 210.5, 4},
    {"SecondsAfterTheLastTickDoNotCount", 149.9, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlayMinutes, ::testing::ValuesIn(kMinutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTime, PausedTimeDoesNotCount) {
    timeInGame& c = AddCounter();
    Play(60.5);
    e->time().timeScale = 0;
    // `Play` waits for the level clock, so the paused stretch is run with the engine's own
    // `RunFor`. Were it counted, 60.5 + 120 seconds would give 3 minutes instead of 1.
    e->RunFor(120);
    e->time().timeScale = 1;
    EndVisit(c);
    EXPECT_EQ(settings().GetInt("Time_InGame"), 1);
}

class RemoveBannerPopup : public PlayTime {
public:
    void SetUp() override {
        PlayTime::SetUp();
        // Together with a farm hub these two settings arm the popup, with a time of 120 seconds.
        // The arming cases start from here and take one condition away at a time.
        settings().SetString("RCONF_REMBADS_POPUP_ENABLER", "rcrembadsen");
        settings().SetString("RCONF_TIMER_REMBADS_POPUP", "120");
    }
    FakeFarmHub& AddFarm() {
        auto& farm = e->CreateObject("mapManager").AddComponent<FakeFarmHub>();
        e->Frame();
        return farm;
    }
};

TEST_F(RemoveBannerPopup, OpensOnceAtTheFirstTickPastTheTimeWithAVideo) {
    // The video has to be ready by the time the 120 seconds are over, because that single moment
    // decides whether the popup opens.
    ReadyRewarded();
    ASSERT_TRUE(e->LoadSceneNow("tests/services/empty"));
    AddFarm();
    timeInGame& c = AddCounter();
    EXPECT_TRUE(c.start_checking);
    // Checks just before and just after the limit: 119.5 seconds gives no call, and 121.5 seconds
    // gives exactly one.
    Play(119.5);
    EXPECT_TRUE(HubCalls().empty());
    Play(2);
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"farm.OpenRembads"});
    Play(200);
    EXPECT_EQ(HubCalls().size(), 1u) << "once per visit";
}

TEST_F(RemoveBannerPopup, NoVideoThenNoPopupLaterInTheVisit) {
    AddFarm();
    timeInGame& c = AddCounter();
    // Passes the 120-second mark with no video ready. That uses up the visit's one chance, so
    // `start_checking` drops to false and a video that becomes ready afterwards changes nothing.
    Play(125);
    EXPECT_FALSE(c.start_checking);
    ReadyRewarded();
    Play(60);
    EXPECT_TRUE(HubCalls().empty());
}

// The conditions for arming, with `armed` as the expected `start_checking` right after the
// counter's first frame.
struct ArmCase {
    const char* name;
    bool farm;
    const char* timer; // nullptr: absent
    bool enabler;
    bool dismissed;
    bool removed;
    bool armed;
};
void PrintTo(const ArmCase& c, std::ostream* os) {
    *os << c.name;
}

class PopupArming : public RemoveBannerPopup, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(PopupArming, ArmsOnlyOnTheFarmWithASoundTimer) {
    const ArmCase& c = GetParam();
    if (c.farm) {
        AddFarm();
    } else {
        // A road hub instead of no hub at all, so the case shows that a scene with some other hub
        // does not arm the popup either.
        auto& road = e->CreateObject("Manager").AddComponent<FakeRoadHub>();
        (void)road;
        e->Frame();
    }
    if (c.timer == nullptr) {
        settings().DeleteKey("RCONF_TIMER_REMBADS_POPUP");
    } else {
        settings().SetString("RCONF_TIMER_REMBADS_POPUP", c.timer);
    }
    if (!c.enabler) {
        settings().DeleteKey("RCONF_REMBADS_POPUP_ENABLER");
    }
    // These flags are static and the counter looks at them when it starts, so they are set for
    // every case and before `AddCounter`.
    FarmRewardHub::dismissed_popup_city = c.dismissed;
    timeInGame::bannerAdsRemoved = c.removed;
    ReadyRewarded();
    timeInGame& counter = AddCounter();
    EXPECT_EQ(counter.start_checking, c.armed);
    // Three seconds is far below the 120 of the armed case, and a video is ready, so a popup here
    // would mean that the time was ignored.
    Play(3);
    EXPECT_TRUE(HubCalls().empty()) << "never at the first ticks";
}

// One armed row, then rows that each break one condition. 4294967416 is 2^32 + 120: cut down to 32
// bits it would read as a valid 120, so the row shows that out-of-range text is refused and not
// wrapped.
const ArmCase kArmCases[] = {
    {"FarmArmed", true, "120", true, false, false, true},
    {"RoadNever", false, "120", true, false, false, false},
    {"SwitchOff", true, "120", false, false, false, false},
    {"DismissedEarlier", true, "120", true, true, false, false},
    {"BannersAlreadyRemoved", true, "120", true, false, true, false},
    {"TimerAbsent", true, nullptr, true, false, false, false},
    {"TimerNotAWholeNumber", true, "2.5", true, false, false, false},
    {"TimerNegative", true, "-5", true, false, false, false},
    {"TimerBeyond32Bits", true, "4294967416", true, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PopupArming, ::testing::ValuesIn(kArmCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTime, HideBannersReachesThePresentHubsOnly) {
    auto& counter = AddCounter();
    // With no hub present the call must still set the static flag, which is what keeps the popup
    // from arming later.
    counter.Hide_Banners();
    EXPECT_TRUE(timeInGame::bannerAdsRemoved);
    EXPECT_TRUE(HubCalls().empty());
    e->CreateObject("mapManager").AddComponent<FakeFarmHub>();
    e->Frame();
    counter.Hide_Banners();
    EXPECT_EQ(HubCalls(), std::vector<std::string>{"farm.HideBanner"});
}

TEST_F(PlayTime, EachStartOfACountingSceneAddsOne) {
    // The count is static and may already hold starts from earlier tests, so only the difference
    // is checked.
    const int before = playedGamesCounter::played_games_count;
    e->CreateObject("a").AddComponent<playedGamesCounter>();
    e->CreateObject("b").AddComponent<playedGamesCounter>();
    e->Frame();
    // A second frame shows that a counter adds one at its start and not one per frame.
    e->Frame();
    EXPECT_EQ(playedGamesCounter::played_games_count, before + 2);
}

} // namespace
} // namespace services_test
