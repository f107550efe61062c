// The analytics helper: the readiness rule, builders that fail, the shared
// parameter builders and identifiers, "vehicles_owned".
#include <stdexcept>
#include <thread>

#include "services/ServicesFixture.h"
#include "services/analytics/AnalyticsExtra.h"

using services_test::ServicesFixture;

namespace {

using Params = AnalyticsExtra::Params;

// Adds nothing to ServicesFixture and serves as the suite name and as the base of the
// parameterized suite below. Each test that expects events raises the readiness flag itself, and
// the first test depends on the flag being down when it starts.
class Analytics : public ServicesFixture {};

TEST_F(Analytics, EventsBeforeReadinessAreDroppedAndTheirBuildersNeverRun) {
    int builds = 0;
    AnalyticsExtra::Log("early", [&] {
        ++builds;
        return Params{{"a", 1}};
    });
    AnalyticsExtra::SetVehiclesOwned();
    // The flag goes up before the checks on purpose. If early events were queued and replayed on
    // readiness, they would show up here as a build or as a recorded event.
    firebase_init_kvt::SetAnalyticsReady(true);
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(analytics().events().empty()) << "dropped, not queued";
    EXPECT_FALSE(analytics().userProperty("vehicles_owned"));
    AnalyticsExtra::Log("later", [&] {
        ++builds;
        return Params{{"a", 1}};
    });
    // One build in total means the second builder ran exactly once and the first one was still not
    // called after readiness.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(analytics().eventNames(), std::vector<std::string>{"later"});
}

// One row of the builder table: Log is called with build, and the single event that results must
// carry expected. An empty expected list stands for an event sent without parameters, not for a
// missing event.
struct BuilderCase {
    const char* name;
    // Takes a callable returning Params or an optional of it, and may itself be empty, as in the
    // NoBuilder row.
    AnalyticsExtra::Builder build;
    Params expected;
    const char* warning; // nullptr: none
};

// The case's name is how a failing row reads in the log.
void PrintTo(const BuilderCase& c, std::ostream* os) {
    *os << c.name;
}

class AnalyticsBuilders : public Analytics, public ::testing::WithParamInterface<BuilderCase> {};

// Whatever the builder does, the event itself must go out once. Having no builder, an empty list,
// an empty optional or an exception changes just the parameters.
TEST_P(AnalyticsBuilders, LogTheEventWithWhatTheBuilderGives) {
    firebase_init_kvt::SetAnalyticsReady(true);
    const BuilderCase& c = GetParam();
    AnalyticsExtra::Log("ev", c.build);
    const auto events = analytics().events();
    // Has to be an ASSERT, because the next lines index events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ev");
    EXPECT_EQ(events[0].parameters, c.expected);
    if (c.warning != nullptr) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << log.Dump();
    } else {
        // Rows without a warning demand that no warning was logged at all, so an empty result from
        // a builder must not be reported as a failure.
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u);
    }
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits. The warning text in the last row contains "ev", the event name the test passes to Log.
INSTANTIATE_TEST_SUITE_P(
    Analytics, AnalyticsBuilders,
    ::testing::Values(
        BuilderCase{"NoBuilder", {}, {}, nullptr},
        BuilderCase{"EmptyList", [] { return Params{}; }, {}, nullptr},
        BuilderCase{"Nothing", [] { return std::optional<Params>(); }, {}, nullptr},
        BuilderCase{"InListOrder",
                    [] {
                        // 1 << 40 is 1099511627776, too large for 32 bits, so narrowing on the way
                        // to the event would show. The braces make the 1 a 64-bit value before the
                        // shift, since shifting a 32-bit int by 40 is undefined.
                        return Params{{"s", "text"}, {"i", std::int64_t{1} << 40}, {"d", 2.5}};
                    },
                    Params{{"s", "text"}, {"i", std::int64_t{1} << 40}, {"d", 2.5}}, nullptr},
        BuilderCase{"ThrowingBuilderCostsOnlyItsParameters",
                    []() -> std::optional<Params> { throw std::runtime_error("no vehicle"); },
                    {},
                    "AnalyticsExtra: params of ev skipped: no vehicle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Analytics, AFailingSdkCallCostsTheEventAndNeverReachesTheCaller) {
    firebase_init_kvt::SetAnalyticsReady(true);
    analytics().SetCallsThrow(true);
    EXPECT_NO_THROW(AnalyticsExtra::Log("ev", [] { return Params{{"a", 1}}; }));
    EXPECT_NO_THROW(AnalyticsExtra::Log("bare"));
    EXPECT_NO_THROW(AnalyticsExtra::SetVehiclesOwned());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AnalyticsExtra: ev analytics stand-in: event refused"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AnalyticsExtra: bare analytics stand-in: event refused"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AnalyticsExtra: vehicles_owned analytics stand-in: user property "
                             "refused"));
}

TEST_F(Analytics, ParameterBuilders) {
    // A price or balance of -1 means "not known" and leaves its parameter out of the list.
    EXPECT_EQ(AnalyticsExtra::Unlocked("modern", "timer", "none", -1, -1),
              (Params{{"item_id", "modern"}, {"method", "timer"}, {"currency_type", "none"}}));
    // Zero is a real price, so it is kept. The test for leaving a value out must not treat 0 like
    // -1.
    EXPECT_EQ(AnalyticsExtra::Unlocked("jd", "coins", "kg", 0, 1500),
              (Params{{"item_id", "jd"},
                      {"method", "coins"},
                      {"currency_type", "kg"},
                      {"price", 0},
                      {"balance", 1500}}));
    // Price and balance are left out independently of each other: here the price is missing and
    // the balance stays.
    EXPECT_EQ(
        AnalyticsExtra::Unlocked("jd", "coins", "kg", -1, 7),
        (Params{{"item_id", "jd"}, {"method", "coins"}, {"currency_type", "kg"}, {"balance", 7}}));
    EXPECT_EQ(AnalyticsExtra::Amount(200, -1), (Params{{"amount", 200}}));
    EXPECT_EQ(AnalyticsExtra::Amount(200, 0), (Params{{"amount", 200}, {"balance_after", 0}}));
    EXPECT_EQ(AnalyticsExtra::Item("mystery_box"), (Params{{"item_id", "mystery_box"}}));

    // An empty name gives no list at all, not a list holding an empty string.
    EXPECT_FALSE(AnalyticsExtra::Placement(""));
    const std::string longName(150, 'p');
    EXPECT_EQ(AnalyticsExtra::Placement(longName), (Params{{"placement", std::string(100, 'p')}}));
    // Exactly 100 characters is the longest name that passes unchanged.
    EXPECT_EQ(AnalyticsExtra::Placement(std::string(100, 'q')),
              (Params{{"placement", std::string(100, 'q')}}));
    // Characters, not bytes: a multi-byte character is never split.
    std::string wide;
    // Builds 101 characters of two bytes each, 202 bytes in all, so the limits by character and by
    // byte give different results.
    for (int i = 0; i < 101; ++i) {
        wide += "\xC3\xA9"; // é
    }
    const auto cut = AnalyticsExtra::Placement(wide);
    ASSERT_TRUE(cut);
    // 100 characters of two bytes leave 200 bytes. A cut by bytes would leave 100.
    EXPECT_EQ(std::get<std::string>((*cut)[0].value).size(), 200u);
}

TEST_F(Analytics, Identifiers) {
    // Indices 2 to 8 have names of their own. The others tried here, the negative one included,
    // fall back to "vehicle_" followed by the number.
    const std::pair<int, const char*> vehicles[] = {
        {0, "vehicle_0"}, {1, "vehicle_1"},   {2, "pickup"},     {3, "cornharv"},
        {4, "backhoe"},   {5, "jd"},          {6, "modern"},     {7, "cabrio"},
        {8, "classy"},    {12, "vehicle_12"}, {-1, "vehicle_-1"}};
    for (const auto& [index, id] : vehicles) {
        EXPECT_EQ(AnalyticsExtra::VehicleId(index), id) << index;
    }
    EXPECT_EQ(AnalyticsExtra::OfferItemId("Cabrio_offer"), "cabrio");
    // A repeated suffix must vanish completely; removing one "_offer" would leave "jd_offer".
    EXPECT_EQ(AnalyticsExtra::OfferItemId("JD_offer_offer"), "jd");
    EXPECT_EQ(AnalyticsExtra::OfferItemId(""), "unknown");
    EXPECT_EQ(AnalyticsExtra::UnlockKeyItemId("JD_Unlocked"), "jd");
    EXPECT_EQ(AnalyticsExtra::UnlockKeyItemId("CornHarv_Unlocked"), "cornharv");
    EXPECT_EQ(AnalyticsExtra::UnlockKeyItemId(""), "unknown");
    // Culture-independent lower case: an I is always an i.
    EXPECT_EQ(AnalyticsExtra::UnlockKeyItemId("IRON_Unlocked"), "iron");
}

// With no unlock key stored the count is already 3, and recognised keys add to that base. JD and
// Cabrio bring it to 5.
TEST_F(Analytics, VehiclesOwnedCountsTheUnlockKeys) {
    firebase_init_kvt::SetAnalyticsReady(true);
    AnalyticsExtra::SetVehiclesOwned();
    EXPECT_EQ(analytics().userProperty("vehicles_owned"), "3");
    settings().SetString("JD_Unlocked", "vjd");
    settings().SetInt("Cabrio_Unlocked", 0); // the key counts, whatever its value
    AnalyticsExtra::SetVehiclesOwned();
    EXPECT_EQ(analytics().userProperty("vehicles_owned"), "5");
    // Five keys are written but four count: 5 + 4 = 9. "Something_Unlocked" shows that the suffix
    // alone does not make a key a vehicle.
    for (const char* key : {"CornHarv_Unlocked", "Backhoe_Unlocked", "Modern_Unlocked",
                            "Classy_Unlocked", "Something_Unlocked"}) {
        settings().SetString(key, "x");
    }
    AnalyticsExtra::SetVehiclesOwned();
    EXPECT_EQ(analytics().userProperty("vehicles_owned"), "9");
}

// The readiness flag is written on the SDK's worker thread and read on the
// main thread.
TEST(AnalyticsThreaded, TheFlagSetOnTheDependencyThreadLetsEventsThrough) {
    // This test has no fixture, so it does the set-up itself: components are registered before the
    // engine is made, and the start hooks run before the SDK is used.
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    e->RunProcessStartHooks();
    // The flag belongs to the process, not to the engine, so it is lowered here to make the loop
    // below really wait for the callback.
    firebase_init_kvt::SetAnalyticsReady(false);
    sdk::AnalyticsStandIn& a = sdk::SdkHost::Of(*e).analyticsStandIn();
    std::atomic<bool> onWorker{false};
    a.CheckAndFixDependenciesAsync([&](sdk::DependencyStatus status) {
        // Stored before the flag is raised, because the main thread leaves its loop on the flag
        // and checks onWorker afterwards. It is atomic because two threads use it.
        onWorker.store(!LevelPlayAds::IsMainThread());
        if (status == sdk::DependencyStatus::Available) {
            firebase_init_kvt::SetAnalyticsReady(true);
        }
    });
    // The frame limit turns a callback that never comes into a failed check instead of a hang.
    // Logging in the loop makes the main thread read the flag while the worker may be writing it.
    for (int i = 0; i < 100000 && !firebase_init_kvt::AnalyticsReady(); ++i) {
        e->Frame();
        AnalyticsExtra::Log("tick");
    }
    AnalyticsExtra::Log("ready");
    EXPECT_TRUE(onWorker.load());
    ASSERT_FALSE(a.events().empty());
    // Some "tick" events may have passed between the flag going up and the loop ending, so the
    // test looks at the last event and not at the number of events.
    EXPECT_EQ(a.events().back().name, "ready");
    // Lowered again so that later tests in this process do not start ready.
    firebase_init_kvt::SetAnalyticsReady(false);
    e.reset();
    LevelPlayAds::ResetProcessState();
}

} // namespace
