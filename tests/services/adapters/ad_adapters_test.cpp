// The ad adapters: one copy each across menu reloads (one analytics event
// per SDK notification), the analytics events with their codes, the
// initialisation with the scene's key, and the 24-hour window across
// launches.
#include <algorithm>

#include "engine/time/Timestamp.h"
#include "engine/time/WallClock.h"
#include "services/adapters/ironSource_Banner.h"
#include "services/adapters/ironSource_Interstitial.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/adapters/ironsourceInit.h"
#include "services/ads_fixture.h"

namespace services_test {
namespace {

// The scene that holds the adapter objects. Loading it repeatedly plays the part of returning to
// the menu.
constexpr const char* kAdaptersScene = "tests/services/adapters";

class AdAdapters : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        // The adapters log nothing until analytics is marked ready, so without this the event
        // checks would see empty lists.
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    // Counts exact names, which lets a test tell one event from a duplicate sent by a second
    // subscribed copy. The local list keeps begin and end on the same container.
    std::size_t Logs(const std::string& name) {
        const auto names = EventNames();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }
};

TEST_F(AdAdapters, OneCopyOfEachAfterThreeMenuReloadsAndOneEventPerNotification) {
    LevelPlayConsent::OnFormFinished(std::nullopt);
    // Banner loads fail after one second with no error object, so a failure notification arrives
    // without any call from the test.
    bannerScript().defaultLoad = Fails(1.0, std::nullopt);
    // Visits 0 to 3 make four loads: the first one plus three reloads.
    for (int visit = 0; visit < 4; ++visit) {
        ASSERT_TRUE(e->LoadSceneNow(kAdaptersScene)) << log.Dump();
        e->Frame();
    }
    EXPECT_EQ(e->FindObjectsOfType<ironSource_Rewarded>(true).size(), 1u);
    EXPECT_EQ(e->FindObjectsOfType<ironSource_Banner>(true).size(), 1u);
    EXPECT_EQ(e->FindObjectsOfType<ironSource_Interstitial>(true).size(), 1u);
    EXPECT_EQ(e->FindObjectsOfType<ironsourceInit>(true).size(), 1u);
    // One object could still be subscribed several times, or a removed copy could have left its
    // handler behind, so the subscriber counts are checked as well as the objects.
    EXPECT_EQ(LevelPlayAds::BannerLoadFailed.Count(), 1u);
    EXPECT_EQ(LevelPlayAds::RewardedGranted.Count(), 1u);
    EXPECT_EQ(LevelPlayAds::InterstitialOpened.Count(), 1u);
    ASSERT_TRUE(LevelPlayAds::IsInitialized()) << log.Dump();
    // A single key in the list also shows that initialisation ran once over the four visits.
    EXPECT_EQ(ads().appKeys(), std::vector<std::string>{"scene-key"});

    // Long enough for the one-second banner failure, which must then be logged once by the single
    // surviving copy.
    RunFor(1.5);
    EXPECT_EQ(Logs("ad_bannerLoadFailed"), 1u);
    EXPECT_EQ(Logs("ad_banFail_-1"), 1u) << "no error object: code -1";

    rewardedScript().placementCaps["Menu"] = 0; // capped: -2 on the next frame
    LevelPlayAds::ShowRewarded("Menu");
    e->Frame();
    e->Frame();
    EXPECT_EQ(Logs("ad_rewFail_-2"), 1u);
    EXPECT_EQ(Logs("ad_rewardedFailed"), 1u);
    const auto names = EventNames();
    // For a rewarded failure the event with the code comes before the general one. Banner and
    // interstitial failures log in the opposite order, as the event cases below show.
    EXPECT_LT(std::find(names.begin(), names.end(), "ad_rewFail_-2"),
              std::find(names.begin(), names.end(), "ad_rewardedFailed"));
}

TEST_F(AdAdapters, DestroyedSurvivorUnsubscribes) {
    ASSERT_TRUE(e->LoadSceneNow(kAdaptersScene));
    e->Frame();
    ASSERT_EQ(LevelPlayAds::RewardedGranted.Count(), 1u);
    for (engine::GameObject* o : e->AllObjects()) {
        e->Destroy(o);
    }
    // The counts are read only after a frame has passed since the destroy calls.
    e->Frame();
    // One event per ad type stands for its adapter: a handler left behind would show as a count
    // above 0.
    EXPECT_EQ(LevelPlayAds::RewardedGranted.Count(), 0u);
    EXPECT_EQ(LevelPlayAds::BannerClicked.Count(), 0u);
    EXPECT_EQ(LevelPlayAds::InterstitialClosed.Count(), 0u);
}

// One notification and the exact events it must cause. The lambdas in the table capture nothing,
// which is what lets them convert to the plain function pointer `raise`.
struct EventCase {
    const char* name;
    void (*raise)();
    std::vector<std::string> events;
};
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class AdapterEvents : public AdAdapters, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AdapterEvents, LogsItsEventsInOrder) {
    ASSERT_TRUE(e->LoadSceneNow(kAdaptersScene));
    e->Frame();
    // Drops whatever the load and first frame logged, so the comparison below sees only the raised
    // notification.
    analytics().ClearRecords();
    GetParam().raise();
    // Compares whole lists, so an empty expected list, as for `InterstitialLoaded`, proves that
    // nothing is logged.
    EXPECT_EQ(EventNames(), GetParam().events);
}

// Error codes end up in the event name with their sign: 509 gives "ad_banFail_509" and -1 gives
// "ad_intFail_-1". The message text, such as "no fill", appears in no event.
const EventCase kEventCases[] = {
    {"BannerLoaded", [] { LevelPlayAds::BannerLoaded.Raise(); }, {"ad_bannerOpened"}},
    {"BannerLoadFailed", [] { LevelPlayAds::BannerLoadFailed.Raise(509, "no fill"); },
     {"ad_bannerLoadFailed", "ad_banFail_509"}},
    {"BannerClicked", [] { LevelPlayAds::BannerClicked.Raise(); }, {"ad_bannerLeaving"}},
    {"InterstitialLoaded", [] { LevelPlayAds::InterstitialLoaded.Raise(); }, {}},
    {"InterstitialLoadFailed", [] { LevelPlayAds::InterstitialLoadFailed.Raise(-1, ""); },
     {"ad_interstitialLoadFailed", "ad_intFail_-1"}},
    {"InterstitialShowFailed", [] { LevelPlayAds::InterstitialShowFailed.Raise(520, "x"); },
     {"ad_interstitialShowFailed", "ad_intShowFail_520"}},
    {"InterstitialClicked", [] { LevelPlayAds::InterstitialClicked.Raise(); },
     {"ad_interstitialLeaving"}},
    {"InterstitialOpened", [] { LevelPlayAds::InterstitialOpened.Raise(); },
     {"ad_interstitialOpened"}},
    {"InterstitialClosed", [] { LevelPlayAds::InterstitialClosed.Raise(); }, {}},
    {"RewardedOpened", [] { LevelPlayAds::RewardedOpened.Raise(); }, {"ad_rewardedOpened"}},
    {"RewardedShowFailed", [] { LevelPlayAds::RewardedShowFailed.Raise(-2, "placement capped"); },
     {"ad_rewFail_-2", "ad_rewardedFailed"}},
    {"RewardedClicked", [] { LevelPlayAds::RewardedClicked.Raise(); }, {"ad_rewardedLeaving"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdapterEvents, ::testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The 24-hour window across launches

class Window24h : public AdAdapters {
public:
    // One launch: a fresh copy of the adapter on the same store, run to its first frame.
    void Launch() {
        // The old copy has to be gone before a new one is made, since the adapter keeps a single
        // instance. On a test's first launch there may be none to remove.
        if (ironSource_Rewarded* old = ironSource_Rewarded::instance.get()) {
            e->Destroy(&old->gameObject());
            e->Frame();
        }
        // Clears the static values that would survive inside one test process, so what the new
        // copy knows about the window has to come from the stored settings.
        ironSource_Rewarded::ResetProcessState();
        e->CreateObject("IS_Rewarded").AddComponent<ironSource_Rewarded>();
        e->Frame();
    }
    std::string Stamp() { return settings().GetString("AdsTimer_24h"); }
    // Declared before `useClock` on purpose: members are destroyed in reverse order, so the
    // override ends while the clock it refers to still exists.
    engine::TestClock clock{engine::DateTime::FromCivil({2026, 12, 1, 12, 0, 0, 0},
                                                        engine::DateTimeKind::Utc)
                                ->Ticks()};
    engine::ScopedWallClock useClock{clock};
};

TEST_F(Window24h, FirstLaunchStartsTheWindowAndADayLaterANewOneStarts) {
    Launch();
    const std::string first = Stamp();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(engine::Timestamp::Parse(first).ok());
    EXPECT_LT(std::stoll(first), 0) << "a local time: bit 63 set";

    // Any count other than 0 would do. It makes a kept count distinguishable from a reset one.
    settings().SetInt("RV_COUNT_24H", 7);
    // 1439 minutes is one minute short of a day (24 * 60 = 1440), so this launch must leave both
    // the stamp and the count alone.
    clock.Advance(engine::TimeSpan::FromMinutes(1439));
    Launch();
    EXPECT_EQ(Stamp(), first) << "still inside the window";
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 7);
    // The static was reset in `Launch`, so 7 here can only have been read back from the settings.
    EXPECT_EQ(ironSource_Rewarded::rv_count_24h, 7);

    // The total is now 1439 + 2 = 1441 minutes, one past the day.
    clock.Advance(engine::TimeSpan::FromMinutes(2));
    Launch();
    EXPECT_NE(Stamp(), first);
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 0);
    EXPECT_FALSE(settings().HasKey("Timer_Finished_24h"));
    const engine::TimestampResult start = engine::Timestamp::Parse(Stamp());
    ASSERT_TRUE(start.ok());
    // The stamp holds local time, so it is converted before being compared with the UTC clock.
    // Exact equality works because the test clock moves only through `Advance`.
    EXPECT_EQ(start.time->ToUniversal().Ticks(), clock.UtcTicks());
}

TEST_F(Window24h, CorruptStampCountsAsAbsentAndANewWindowStarts) {
    settings().SetString("AdsTimer_24h", "yesterday");
    // Set so the test can tell the two ways a window starts apart: replacing an unreadable stamp
    // keeps the count at 3, while the end of a full window sets it to 0.
    settings().SetInt("RV_COUNT_24H", 3);
    Launch();
    EXPECT_TRUE(engine::Timestamp::Parse(Stamp()).ok()) << Stamp();
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 3) << "the count keeps working";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"AdsTimer_24h\" is not a stored time"));

    const std::string fresh = Stamp();
    // One minute beyond a day, counted from the replacement stamp, which shows that the stamp is a
    // working start and not just a readable one.
    clock.Advance(engine::TimeSpan::FromMinutes(1441));
    Launch();
    EXPECT_NE(Stamp(), fresh) << "the new window ends a day later like any other";
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 0);
}

// Sets up a stored finish marker beside an old stamp and a count of 4. The next launch must do the
// whole rest of the window's end: remove the marker, zero the count and write a new stamp.
TEST_F(Window24h, LeftoverFinishMarkerCompletesTheWindowEnd) {
    settings().SetString("AdsTimer_24h", "5");
    settings().SetString("Timer_Finished_24h", "tff24h");
    settings().SetInt("RV_COUNT_24H", 4);
    Launch();
    EXPECT_FALSE(settings().HasKey("Timer_Finished_24h"));
    EXPECT_EQ(settings().GetInt("RV_COUNT_24H"), 0);
    EXPECT_TRUE(engine::Timestamp::Parse(Stamp()).ok());
    EXPECT_NE(Stamp(), "5");
}

} // namespace
} // namespace services_test
