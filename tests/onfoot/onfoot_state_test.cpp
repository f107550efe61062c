// The on-foot mode's state: the scene gate, the speed rule, the exit grace,
// the farmer tests, the input release and the on-foot analytics.
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "onfoot/OnFootAnalytics.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "sdk/SdkHost.h"
#include "startup/firebase_init_kvt.h"
#include "support/TestEngine.h"

namespace {

// OnFootState is reached through static functions, so a walk begun in one test would still be
// running in the next. This guard sets the walk for one scope and ends it on every way out,
// including an early return from a failed ASSERT. The grace counts only when walking is true.
struct Walk {
    Walk(bool walking, int grace) {
        if (walking) {
            OnFootState::BeginWalk(grace);
        } else {
            OnFootState::EndWalk();
        }
    }
    ~Walk() { OnFootState::EndWalk(); }
};

// Sets the readiness flag for one scope. The destructor always writes false and does not restore
// the earlier value, so an inner guard would leave an outer one without readiness.
struct AnalyticsReady {
    explicit AnalyticsReady(bool ready) { firebase_init_kvt::SetAnalyticsReady(ready); }
    ~AnalyticsReady() { firebase_init_kvt::SetAnalyticsReady(false); }
};

// One overload for each type a test setting can hold. std::visit picks among them by the held
// type, so the value reaches the store with that type intact: an integer 7 stays an integer and is
// not turned into 7.0f.
void Store(engine::Settings& s, const char* key, const std::string& v) {
    s.SetString(key, v);
}
void Store(engine::Settings& s, const char* key, std::int32_t v) {
    s.SetInt(key, v);
}
void Store(engine::Settings& s, const char* key, float v) {
    s.SetFloat(key, v);
}

// Only the name is filled in. The result goes straight to OnSceneLoaded, so the gate can be tested
// without loading a scene.
engine::SceneInfo Scene(const char* name) {
    engine::SceneInfo s;
    s.name = name;
    return s;
}

// One row of the gate table: first what is stored and which scene loads, then what the state must
// report afterwards. The rows are filled by position, so a new field has to go into every row at
// the same place.
struct GateCase {
    const char* name;
    const char* scene;
    SceneLoadMode mode;
    bool flag, offer;
    // Empty means the key is not written at all, which differs from a stored 0: with the offer on,
    // a missing cap reads as 1.
    std::optional<int> cap;
    std::optional<float> speed;
    // These four expectations are not looked at in an Additive row, because the test returns
    // before it reaches them.
    bool enabled, offerEnabled;
    int rvCap;
    float walkSpeed;
    std::optional<std::string> property; // "walk_enabled" reported
};

class SceneGate : public testing::TestWithParam<GateCase> {};

// Starts from a state opposite to what a load should leave: a walk under way with grace left, and
// a holder that is asleep. A single load must then end the walk even where the mode is enabled,
// and an additive load must leave all of it as it was.
TEST_P(SceneGate, DecidesTheModeAtEachSingleLoad) {
    const GateCase& c = GetParam();
    auto e = testing_support::MakeEngine();
    // Must be in place before the scene call, since a user property set while analytics is not
    // ready is dropped and the check below would find nothing.
    AnalyticsReady ready(true);
    OnFootState::Init(*e);
    auto& settings = e->settings();
    if (c.flag) {
        settings.SetString(OnFootState::FlagKey, "rcwalk");
    }
    if (c.offer) {
        settings.SetString(OnFootState::OfferFlagKey, "rcwoffer");
    }
    if (c.cap) {
        settings.SetInt(OnFootState::OfferCapKey, *c.cap);
    }
    if (c.speed) {
        settings.SetFloat(OnFootState::WalkSpeedKey, *c.speed);
    }
    engine::GameObject& holder = e->CreateObject("OnFoot");
    holder.AddComponent<VehicleEnterExit>();
    // Put to sleep by hand so that an active holder after the load can only come from the gate.
    holder.SetActive(false);
    OnFootState::BeginWalk(10);
    OnFootState::OnSceneLoaded(*e, Scene(c.scene), c.mode);

    auto& analytics = sdk::SdkHost::Of(*e).analyticsStandIn();
    // Checked ahead of the additive branch so that it covers both load modes. No value means the
    // property was never sent, which is not the same as "false".
    EXPECT_EQ(analytics.userProperty("walk_enabled"), c.property);
    if (c.mode == SceneLoadMode::Additive) {
        EXPECT_TRUE(OnFootState::IsWalking()) << "a scene beside others changes nothing";
        EXPECT_EQ(OnFootState::graceStepsLeft(), 10);
        EXPECT_FALSE(holder.activeSelf());
        // There is no Walk guard in this test, so the walk that the additive load left running has
        // to be ended here.
        OnFootState::EndWalk();
        return;
    }
    EXPECT_FALSE(OnFootState::IsWalking());
    EXPECT_EQ(OnFootState::graceStepsLeft(), 0);
    EXPECT_EQ(OnFootState::IsEnabled(), c.enabled);
    EXPECT_EQ(OnFootState::IsOfferEnabled(), c.offerEnabled);
    EXPECT_EQ(OnFootState::OfferRvCap(), c.rvCap);
    EXPECT_FLOAT_EQ(OnFootState::WalkSpeed(), c.walkSpeed);
    EXPECT_EQ(holder.activeSelf(), c.enabled) << "the holder comes alive with the mode";
}

// The mode needs both the farm scene and the switch, and the offer needs the mode.
// FarmWithoutTheSwitch shows it: cap 3 and speed 7 are stored, yet the cap reads 0 and the speed
// 6. Only a farm load reports the property, as "true" or "false"; the other scenes send nothing.
const GateCase kGateCases[] = {
    {"FarmWithTheSwitch",
     "A_MainMap",
     SceneLoadMode::Single,
     true,
     false,
     {},
     {},
     true,
     false,
     0,
     6,
     "true"},
    {"FarmWithoutTheSwitch", "A_MainMap", SceneLoadMode::Single, false, true, 3, 7, false, false, 0,
     6, "false"},
    {"MenuReportsNothing", "Garage", SceneLoadMode::Single, true, true, 3, 7, false, false, 0, 6,
     std::nullopt},
    {"RoadReportsNothing", "Desert", SceneLoadMode::Single, true, true, 3, 7, false, false, 0, 6,
     std::nullopt},
    {"OfferWithItsCap",
     "A_MainMap",
     SceneLoadMode::Single,
     true,
     true,
     3,
     {},
     true,
     true,
     3,
     6,
     "true"},
    {"OfferWithoutACapAllowsOne",
     "A_MainMap",
     SceneLoadMode::Single,
     true,
     true,
     {},
     {},
     true,
     true,
     1,
     6,
     "true"},
    {"CapWithoutTheOffer",
     "A_MainMap",
     SceneLoadMode::Single,
     true,
     false,
     4,
     {},
     true,
     false,
     0,
     6,
     "true"},
    {"StoredSpeed",
     "A_MainMap",
     SceneLoadMode::Single,
     true,
     false,
     {},
     7.2f,
     true,
     false,
     0,
     7.2f,
     "true"},
    {"SpeedIgnoredWhileOff",
     "A_MainMap",
     SceneLoadMode::Single,
     false,
     false,
     {},
     7.2f,
     false,
     false,
     0,
     6,
     "false"},
    {"FarmBesideOtherScenes", "A_MainMap", SceneLoadMode::Additive, true, true, 3, 7, false, false,
     0, 6, std::nullopt},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(OnFootState, SceneGate, testing::ValuesIn(kGateCases),
                         [](const testing::TestParamInfo<GateCase>& i) { return i.param.name; });

} // namespace

TEST(OnFootState, InitSubscribesOnceAndRealLoadsReachTheGate) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    // Counted first because the engine may already have subscribers; only the difference matters.
    const std::size_t before = e->sceneLoaded.Count();
    OnFootState::Init(*e);
    OnFootState::Init(*e);
    EXPECT_EQ(e->sceneLoaded.Count(), before + 1);
    e->settings().SetString(OnFootState::FlagKey, "rcwalk");
    // Nothing calls OnSceneLoaded directly here: the mode can only change through the subscription
    // made by Init.
    ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
    EXPECT_TRUE(OnFootState::IsEnabled());
    // Besides checking the way back, this leaves the static mode switched off for the next test.
    ASSERT_TRUE(e->LoadSceneNow("Garage"));
    EXPECT_FALSE(OnFootState::IsEnabled());
}

// A positive finite speed is held between 5 and 8; anything else falls back to 6. The scale is the
// speed over 6, so a stored 9.5 gives 8 and 8 / 6 = 4/3, while 7.2 gives 1.2. Zero and negative
// values are not raised to 5 but count as unusable and give 6.
TEST(OnFootState, SpeedRuleAndScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* what;
        std::optional<float> stored;
        float speed;
        float scale;
    };
    const Row rows[] = {
        {"absent", {}, 6, 1},
        {"below the range", 4, 5, 5.0f / 6},
        {"above the range", 9.5f, 8, 4.0f / 3},
        {"inside", 7.2f, 7.2f, 1.2f},
        {"zero", 0, 6, 1},
        {"negative", -1, 6, 1},
        {"not a number", nan, 6, 1},
        {"infinite", inf, 6, 1},
        {"minus infinity", -inf, 6, 1},
    };
    auto e = testing_support::MakeEngine();
    e->settings().SetString(OnFootState::FlagKey, "rcwalk");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one engine, so an absent value has to be deleted; otherwise the previous
        // row's speed would still be stored.
        if (r.stored) {
            e->settings().SetFloat(OnFootState::WalkSpeedKey, *r.stored);
        } else {
            e->settings().DeleteKey(OnFootState::WalkSpeedKey);
        }
        // The speed is taken over at a scene load, so each stored value needs a new load before it
        // can be read back.
        OnFootState::OnSceneLoaded(*e, Scene("A_MainMap"), SceneLoadMode::Single);
        EXPECT_FLOAT_EQ(OnFootState::WalkSpeed(), r.speed);
        EXPECT_FLOAT_EQ(OnFootState::SpeedScale(), r.scale);
    }
    // Malformed values (a broken mirror) read as the default, with a warning.
    for (const engine::SettingValue& bad : {engine::SettingValue(std::string("fast")),
                                            engine::SettingValue(7), engine::SettingValue(nan)}) {
        // A new capture for each value, so a warning from the previous one cannot satisfy the
        // check.
        engine::LogCapture log;
        e->settings().DeleteKey(OnFootState::WalkSpeedKey);
        std::visit([&](const auto& v) { Store(e->settings(), OnFootState::WalkSpeedKey, v); }, bad);
        OnFootState::OnSceneLoaded(*e, Scene("A_MainMap"), SceneLoadMode::Single);
        EXPECT_FLOAT_EQ(OnFootState::WalkSpeed(), 6);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "OnFoot: RCONF_WALK_SPEED"))
            << engine::SettingValueToText(bad);
    }
    {
        engine::LogCapture log;
        e->settings().SetFloat(OnFootState::WalkSpeedKey, 9.5f);
        OnFootState::OnSceneLoaded(*e, Scene("A_MainMap"), SceneLoadMode::Single);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u) << "a clamp is no fault";
    }
    // The offer's cap: text gives 1 with a warning; a negative cap is kept
    // (no popup at all).
    e->settings().SetString(OnFootState::OfferFlagKey, "rcwoffer");
    {
        engine::LogCapture log;
        e->settings().SetString(OnFootState::OfferCapKey, "many");
        OnFootState::OnSceneLoaded(*e, Scene("A_MainMap"), SceneLoadMode::Single);
        EXPECT_EQ(OnFootState::OfferRvCap(), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "OnFoot: RCONF_WALK_OFFER_RV_CAP"));
    }
    // Only an unreadable cap is replaced by 1. A negative number is of the right type and comes
    // back unchanged, not raised to 0.
    e->settings().SetInt(OnFootState::OfferCapKey, -2);
    OnFootState::OnSceneLoaded(*e, Scene("A_MainMap"), SceneLoadMode::Single);
    EXPECT_EQ(OnFootState::OfferRvCap(), -2);
    // Loading another scene turns the static mode off again before the test ends.
    OnFootState::OnSceneLoaded(*e, Scene("Garage"), SceneLoadMode::Single);
}

// The step that first finds ground counts as the first of the six, so landing at step 4 ends the
// grace after step 9 (4 + 5). A touch is enough: going back into the air neither stops nor
// restarts the count, hence 6 in the last row. Without any touch the limit of 150 steps ends it.
TEST(OnFootState, ExitGraceEndsSixStepsAfterLandingOrAfter150) {
    struct Row {
        const char* what;
        std::vector<bool> supported; // per step; the last value repeats
        int stepsUntilOver;
    };
    const Row rows[] = {
        {"on the ground from the first step", {true}, 6},
        {"never on the ground", {false}, 150},
        {"lands at step 4", {false, false, false, true}, 9},
        {"one touch, then in the air again", {true, false}, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Walk w(true, 0);
        // The walk was begun with grace 0, so all the grace measured below comes from this call.
        OnFootState::BeginExitGrace();
        int step = 0;
        // The bound of 400 lies well above the longest expected 150 and keeps a grace that never
        // ends from hanging the test.
        while (OnFootState::GraceActive() && step < 400) {
            // Past the end of the list the index stays on the last entry. The list must not be
            // empty, or size() - 1 would wrap round.
            const bool s = r.supported[std::min<std::size_t>(static_cast<std::size_t>(step),
                                                             r.supported.size() - 1)];
            OnFootState::StepExitGrace(s);
            ++step;
        }
        EXPECT_EQ(step, r.stepsUntilOver);
        OnFootState::StepExitGrace(true); // nothing once over
        EXPECT_FALSE(OnFootState::GraceActive());
    }
}

// Both tests need a walk under way and an object on the farmer's layer. IsWalker also needs the
// grace to be used up, where 0 and -1 both count as over; IsFarmer ignores the grace. A null
// object is neither.
TEST(OnFootState, WalkerAndFarmerByLayerWalkAndGrace) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    engine::GameObject& farmer = e->CreateObject("Farmer");
    // The layer is what marks him, not the name: the other object stays on its default layer and
    // is refused during the same walk.
    farmer.SetLayer(OnFootState::kFarmerLayer);
    engine::BoxCollider& body = farmer.AddComponent<engine::BoxCollider>();
    engine::GameObject& other = e->CreateObject("Cow");
    struct Row {
        bool walking;
        int grace;
        const engine::GameObject* object;
        bool walker;
        bool isFarmer;
    };
    const Row rows[] = {
        {true, 0, &farmer, true, true},    {true, -1, &farmer, true, true},
        {true, 3, &farmer, false, true}, // exit grace: not yet a walker
        {false, 0, &farmer, false, false}, {true, 0, &other, false, false},
        {true, 0, nullptr, false, false},
    };
    for (const Row& row : rows) {
        Walk w(row.walking, row.grace);
        SCOPED_TRACE(testing::Message()
                     << "walking " << row.walking << " grace " << row.grace << " object "
                     << (row.object ? row.object->name() : "none"));
        EXPECT_EQ(OnFootState::IsWalker(row.object), row.walker);
        EXPECT_EQ(OnFootState::IsFarmer(row.object), row.isFarmer);
        if (row.object == &farmer) {
            // The collider overload must give the same answer as the object that carries the
            // collider.
            EXPECT_EQ(OnFootState::IsWalker(&body), row.walker);
        }
    }
    // The cast selects the collider overload; a bare nullptr would fit either pointer type.
    EXPECT_FALSE(OnFootState::IsWalker(static_cast<const engine::Collider*>(nullptr)));
}

TEST(OnFootState, ReleaseAndEndOfWalk) {
    int released = 0;
    // The handler holds a reference to a local counter while the event is static, so it must be
    // removed before the test returns.
    const auto id = OnFootState::inputReleased.Add([&] { ++released; });
    {
        Walk w(false, 0);
        OnFootState::ReleaseInput();
        EXPECT_EQ(released, 0) << "nobody walks";
        VehicleEnterExit::EndWalkForSelect(3);
        EXPECT_FALSE(OnFootState::IsWalking());
    }
    {
        Walk w(true, 0);
        OnFootState::ReleaseInput();
        EXPECT_EQ(released, 1);
        // Ends the walk itself; the unchanged count afterwards shows that neither this call nor a
        // release after it reaches the listeners.
        VehicleEnterExit::EndWalkForSelect(3);
        EXPECT_FALSE(OnFootState::IsWalking());
        OnFootState::ReleaseInput();
        EXPECT_EQ(released, 1);
    }
    OnFootState::inputReleased.Remove(id);
}

TEST(OnFootAnalytics, EventsParametersAndReadiness) {
    auto e = testing_support::MakeEngine();
    auto& analytics = sdk::SdkHost::Of(*e).analyticsStandIn();
    {
        // Calls made while not ready are dropped, not queued: the exact list of nine events below
        // would otherwise have a tenth at its front.
        AnalyticsReady notReady(false);
        OnFootAnalytics::WalkStart(0);
        OnFootAnalytics::SetWalkEnabled(true);
        EXPECT_TRUE(analytics.events().empty());
        EXPECT_FALSE(analytics.userProperty("walk_enabled").has_value());
    }
    AnalyticsReady ready(true);
    OnFootAnalytics::WalkStart(0);
    OnFootAnalytics::WalkStart(2);
    OnFootAnalytics::WalkEnterVehicle(5);
    // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4, while 0.4 gives 0. The two
    // halves are here to tell this apart from rounding up.
    OnFootAnalytics::WalkEnd(2.5f, 0, "enter");
    OnFootAnalytics::WalkEnd(3.5f, 1, "car_select");
    OnFootAnalytics::WalkEnd(0.4f, 8, "scene_change");
    OnFootAnalytics::WalkTorch(3);
    OnFootAnalytics::LockedCarTap(7, "rv_offer");
    OnFootAnalytics::WalkTeleport(4, "fall");
    using P = sdk::AnalyticsParameter;
    // Indices 0 and 1 are reported as "vehicle_" and the number; the other indices used here have
    // ids of their own, such as 2 for "pickup".
    const std::vector<std::pair<std::string, sdk::AnalyticsParameters>> expected = {
        {"walk_start", {P("vehicle_id", "vehicle_0")}},
        {"walk_start", {P("vehicle_id", "pickup")}},
        {"walk_enter_vehicle", {P("vehicle_id", "jd")}},
        {"walk_end",
         {P("secs", std::int64_t{2}), P("vehicle_id", "vehicle_0"), P("end_reason", "enter")}},
        {"walk_end",
         {P("secs", std::int64_t{4}), P("vehicle_id", "vehicle_1"), P("end_reason", "car_select")}},
        {"walk_end",
         {P("secs", std::int64_t{0}), P("vehicle_id", "classy"), P("end_reason", "scene_change")}},
        {"walk_torch", {P("vehicle_id", "cornharv")}},
        {"walk_locked_car_tap", {P("vehicle_id", "cabrio"), P("outcome", "rv_offer")}},
        {"walk_teleport", {P("reason", "fall"), P("vehicle_id", "backhoe")}},
    };
    const auto events = analytics.events();
    // Fatal on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(events[i].name, expected[i].first);
        EXPECT_EQ(events[i].parameters, expected[i].second);
    }
    OnFootAnalytics::SetWalkEnabled(false);
    EXPECT_EQ(analytics.userProperty("walk_enabled"), "false");
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion; it counts as 0 seconds.
    EXPECT_EQ(OnFootAnalytics::WholeSeconds(std::numeric_limits<float>::quiet_NaN()), 0);

    // A failing SDK only warns.
    analytics.SetCallsThrow(true);
    engine::LogCapture log;
    // The exception must be caught inside this call; if it came out, the test would fail here and
    // not at the log check.
    OnFootAnalytics::SetWalkEnabled(true);
    analytics.SetCallsThrow(false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "walk_enabled user property: "));
}
