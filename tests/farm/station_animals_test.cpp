// The buying-station cows: their walk to a delivered load (speed, stops,
// turning), which deliveries retarget them, the feed count towards the
// animal-lover badge over game time and across farm restarts, the hint for
// the vehicle, and a sale clearing a whole pile while the cows stay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "farm/AnimalLoverHints.h"
#include "farm/childDestroyer.h"
#include "farm/skupAnimalsController.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Takes the HUD's place and counts the calls. It is both a component and the hint interface: Awake
// enters it in FarmAnimalLoverHints::Instance, so a test that destroys its object runs without a
// HUD.
class FakeHints : public engine::Component, public FarmAnimalLoverHints {
public:
    static constexpr const char* kTypeName = "test.FakeAnimalLoverHints";
    static void Describe(engine::Fields<FakeHints>&) {}
    void Awake() override { Instance = this; }
    void AnimalLover_Cow() override { ++cowHints; }
    void AnimalLover_Badge() override { ++badgePanels; }
    int cowHints = 0;
    int badgePanels = 0;
};

constexpr float kDt = 0.02f;

class StationCows : public FarmFixture {
public:
    mapManager* hub = nullptr;
    skupAnimalsController* station = nullptr;
    // Indexed from 0, so cows[0] is the station's Cow1. MakeStation fills the array again on each
    // call, and the pointers then mean the newest cows.
    engine::GameObject* cows[3] = {};
    FakeHints* hints = nullptr;

    // The base fixture comes first because the rest needs its engine, and FakeHints is registered
    // before it is added to an object. feed_counter is static and would otherwise carry feedings
    // over from the test before.
    void SetUp() override {
        FarmFixture::SetUp();
        engine::RegisterComponent<FakeHints>();
        skupAnimalsController::feed_counter = 0;
        firebase_init_kvt::SetAnalyticsReady(true);
        hub = &MakeHub();
        hints = &Object("Hud").AddComponent<FakeHints>();
    }
    void TearDown() override {
        skupAnimalsController::feed_counter = 0;
        // The static reference is cleared before the fixture goes down, so the next test does not
        // start with the HUD of this one.
        FarmAnimalLoverHints::Instance.reset();
        FarmFixture::TearDown();
    }

    // A station with its cows standing at x = 0, 2, 4 on z = 0, facing +z.
    skupAnimalsController& MakeStation(float speed = 1.4f) {
        engine::GameObject& o = Object("CowsTrigger");
        o.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        station = &o.AddComponent<skupAnimalsController>();
        station->speed = speed;
        for (int i = 0; i < 3; ++i) {
            // Each cow is created inactive and switched on only when its animator has its states
            // and its default state, so it never starts up half configured.
            engine::GameObject& cow = Object("Cow" + std::to_string(i + 1), nullptr, false);
            cow.transform().SetPosition({2.0f * static_cast<float>(i), 0, 0});
            engine::Animator& a = cow.AddComponent<engine::Animator>();
            a.defaultState = "idle";
            a.states = {{"idle", 2, true, 0}, {"walk", 1.2f, true, 0}, {"Eat", 3, true, 0}};
            cow.SetActive(true);
            cows[i] = &cow;
        }
        station->Cow1 = *cows[0];
        station->Cow2 = *cows[1];
        station->Cow3 = *cows[2];
        station->_animCow1 = cows[0]->GetComponent<engine::Animator>();
        station->_animCow2 = cows[1]->GetComponent<engine::Animator>();
        station->_animCow3 = cows[2]->GetComponent<engine::Animator>();
        // One frame passes before the station is handed out, so a test's first delivery does not
        // fall into the step in which the station was created.
        e->Frame(kDt);
        return *station;
    }
    // Makes a new object on each call and leaves it in the scene. The tag is what tells the
    // station whether the thing is food, a vehicle or neither.
    engine::Collider& Load(const char* tag, engine::Vec3 at) {
        engine::GameObject& o = Object(std::string("Load_") + tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        return o.AddComponent<engine::BoxCollider>();
    }
    // Calls the trigger handler directly instead of letting physics find an overlap. A load can
    // therefore lie 20 m away from the trigger box and still count as delivered.
    void Deliver(engine::Vec3 at, const char* tag = "ziarno") {
        station->OnTriggerEnter(Load(tag, at));
    }
    void Run(double seconds) {
        // Rounded to whole frames, so 0.2 s is 10 frames and 12.9 s is 645. A negative span runs
        // no frame.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            e->Frame(kDt);
        }
    }
    std::string State(int cow) {
        return cows[cow]->GetComponent<engine::Animator>()->currentState();
    }
    engine::Vec3 At(int cow) { return cows[cow]->transform().position(); }
};

// ---- The walk

TEST_F(StationCows, ADeliveryWalksAllThreeCowsToItWhereEachStopsAtItsDistanceAndEats) {
    MakeStation(1.4f);
    // The food is 14 m straight ahead of cow 2 and about 14.1 m from the other two. Cow 3 comes
    // closest, to 1.1 m, so it walks some 13 m: about 9.3 s at 1.4 m/s, within the 12 s given
    // below.
    Deliver({2, 0.3f, 14});
    EXPECT_TRUE(station->doOnceCow1 && station->doOnceCow2 && station->doOnceCow3);
    EXPECT_EQ(State(0), "walk");
    EXPECT_EQ(State(1), "walk");
    EXPECT_EQ(State(2), "walk");
    // The food point is lifted to cow 1's level: the cows walk on the ground.
    e->Frame(kDt);
    EXPECT_FLOAT_EQ(station->touchedTransform.y, 0);
    Run(12);
    // Stop distances of cows 1, 2 and 3. They differ, so each cow has to be checked against its
    // own entry.
    const float stops[] = {1.5f, 2.1f, 1.1f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(State(i), "Eat") << "cow " << i + 1;
        const float d = engine::Distance(At(i), station->touchedTransform);
        EXPECT_LT(d, stops[i]) << "cow " << i + 1;
        // The cow stops on the first frame that brings it under its distance, so it can be at most
        // one step of 0.028 m inside: cow 1 ends between 1.472 m and 1.5 m. The extra 1e-4 allows
        // for float rounding.
        EXPECT_GT(d, stops[i] - 1.4f * kDt - 1e-4f) << "cow " << i + 1 << " stopped on arrival";
        EXPECT_FLOAT_EQ(At(i).y, 0);
    }
    EXPECT_FALSE(station->walking());
    const engine::Vec3 stopped = At(0);
    Run(5);
    EXPECT_EQ(At(0), stopped) << "a cow that stopped stays where it is";
}

struct StepCase {
    const char* name;
    engine::Vec3 food; // relative to cow 1 at the origin
    float speed;
    float dt;
    float moved;  // cow 1's distance covered in the frame
    bool arrives; // cow 1 is within its stop distance after it
};

class CowStep : public StationCows, public ::testing::WithParamInterface<StepCase> {};

// Watches cow 1 for a single frame. Its position goes straight towards the food even while its
// body still faces away: with the food 20 m behind, a step along its own facing would raise the
// distance to 20.2 m and fail the check below.
TEST_P(CowStep, MovesAtMostSpeedTimesDeltaNeverPastTheFoodAndTurnsAtMost65DegreesPerSecond) {
    const StepCase& c = GetParam();
    MakeStation(c.speed);
    const engine::Quat before = cows[0]->transform().rotation();
    Deliver(c.food);
    e->Frame(c.dt);
    // The turn limit uses the delta time the engine reports for the frame. At 0.1 s that allows
    // 6.5 degrees, at 0.2 s 13 degrees.
    const float dt = e->time().deltaTime;
    EXPECT_NEAR(engine::Distance(At(0), engine::Vec3{0, 0, 0}), c.moved, 1e-3f);
    // The food's height is left out on purpose, since the station lowers the target to the cow's
    // level.
    EXPECT_LE(engine::Distance(At(0), engine::Vec3{c.food.x, 0, c.food.z}),
              engine::Distance(engine::Vec3{0, 0, 0}, engine::Vec3{c.food.x, 0, c.food.z}))
        << "towards the food";
    EXPECT_LE(engine::Angle(before, cows[0]->transform().rotation()), 65 * dt + 1e-3f);
    EXPECT_EQ(!station->doOnceCow1, c.arrives);
    EXPECT_EQ(State(0), c.arrives ? "Eat" : "walk");
}

// The step comes before the stop check. Food at 0.3 m is already inside cow 1's 1.5 m, yet the cow
// still moves, and its 1 m step (5 m/s for 0.2 s) is cut to 0.3 m. From 1.6 m a 0.2 m step leaves
// 1.4 m, so the cow arrives in that frame. Food 5 m up and 10 m ahead costs an ordinary 0.1 m
// step, as the height is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CowStep,
    ::testing::Values(
        StepCase{"AheadFarAFullStep", {0, 0, 20}, 2.0f, 0.1f, 0.2f, false},
        StepCase{"BehindTurnsOnlyPartWay", {0, 0, -20}, 2.0f, 0.1f, 0.2f, false},
        StepCase{"SidewaysSlowCow", {20, 0, 0}, 0.5f, 0.2f, 0.1f, false},
        StepCase{"FoodCloserThanAStepIsReachedNotPassed", {0, 0, 0.3f}, 5.0f, 0.2f, 0.3f, true},
        StepCase{"JustOutsideTheStopDistanceArrivesThisStep", {0, 0, 1.6f}, 1.0f, 0.2f, 0.2f, true},
        StepCase{"FoodAboveIsLoweredToTheCowsLevel", {0, 5, 10}, 1.0f, 0.1f, 0.1f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Which deliveries retarget the cows

TEST_F(StationCows, ADeliveryWhileCow1WalksChangesNothing) {
    MakeStation(1.0f);
    // Cow 1 needs about 18.5 s for this distance at 1 m/s, so it is still under way when the later
    // loads come and when the test ends.
    Deliver({0, 0, 20});
    Run(1);
    const engine::Vec3 target = station->touchedTransform;
    Deliver({10, 0, -10});
    Deliver({10, 0, -10}, "snopek");
    EXPECT_EQ(station->touchedTransform, target);
    // Brings the clock to 15 s. A wait of 13 s begun by the loads dropped at 1 s would have ended
    // at 14 s and shown up in the count.
    Run(14);
    EXPECT_EQ(skupAnimalsController::feed_counter, 1) << "only the first delivery was counted";
}

TEST_F(StationCows, ADeliveryAfterCow1StoppedRetargetsAllThreeAlsoOneStillWalking) {
    MakeStation(1.0f);
    // Cow 1 stands 1.6 m from the food, cow 3 (at x = 4) about 5 m.
    Deliver({0, 0, 1.6f});
    // Ten frames of 0.02 m. Cow 1 falls below its 1.5 m after about six of them, while cow 3 still
    // has metres to go. Cow 1 alone decides whether a new delivery is accepted.
    Run(0.2);
    ASSERT_FALSE(station->doOnceCow1);
    ASSERT_TRUE(station->doOnceCow3);
    Deliver({0, 0, -20}, "snopek");
    // The new target and the walking flags are in place as soon as the handler returns, with no
    // frame in between.
    EXPECT_EQ(station->touchedTransform.z, -20);
    EXPECT_TRUE(station->doOnceCow1 && station->doOnceCow2 && station->doOnceCow3);
    EXPECT_EQ(State(0), "walk");
    // Cow 3 has been walking towards positive z until now, so a falling z can only come from the
    // new target at -20.
    const float before = At(2).z;
    Run(1);
    EXPECT_LT(At(2).z, before) << "cow 3 turned to the new food";
}

// Straw and untagged objects get no reaction at all: the cows stay idle, and no vehicle hint is
// shown either.
TEST_F(StationCows, OtherObjectsMoveNoCow) {
    MakeStation();
    Deliver({0, 0, 10}, "sloma");
    Deliver({0, 0, 10}, "Untagged");
    EXPECT_FALSE(station->walking());
    EXPECT_EQ(State(0), "idle");
    EXPECT_EQ(hints->cowHints, 0);
}

// ---- The feed count and the badge

struct FeedCase {
    const char* name;
    // Must start at 0 and rise, because the test runs the difference between neighbouring entries.
    std::vector<double> deliveries; // game seconds from the first
    int counted;
};

class FeedCount : public StationCows, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(FeedCount, AtMostOneFeedingIsCountedPer13Seconds) {
    MakeStation(50.0f); // the cows arrive within a frame: every delivery retargets
    double t = 0;
    for (double at : GetParam().deliveries) {
        Run(at - t);
        t = at;
        Deliver({0, 0, 10});
    }
    // Waits out the 13 s of the last delivery. Had the load at 5 s started a wait of its own, that
    // wait would end at 18 s, before this run ends at 19 s, and the count would be 2.
    Run(14);
    EXPECT_EQ(skupAnimalsController::feed_counter, GetParam().counted);
}

// The first delivery opens a wait of 13 s, and the loads that fall into it add nothing: those at 4
// s and 12.5 s both do. One at 13.2 s comes after the count, opens a new wait and is counted at
// 26.2 s.
INSTANTIATE_TEST_SUITE_P(Cases, FeedCount,
                         ::testing::Values(FeedCase{"OneDelivery", {0}, 1},
                                           FeedCase{"FiveSecondsApartCountOnce", {0, 5}, 1},
                                           FeedCase{"FourteenSecondsApartCountTwice", {0, 14}, 2},
                                           FeedCase{"ThreeWithinTheWaitCountOnce", {0, 4, 12.5}, 1},
                                           FeedCase{
                                               "SecondRightAfterTheCountCounts", {0, 13.2}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationCows, TheThirdCountedFeedingEarnsTheBadgeOnceAndLaterFeedingsCountNothing) {
    MakeStation(50.0f);
    for (int i = 0; i < 2; ++i) {
        Deliver({0, 0, 10});
        Run(14);
    }
    EXPECT_FALSE(settings().HasKey("AnimalLover_Badge"));
    EXPECT_EQ(Events("badge_animal_lover"), 0);
    // The third feeding. The two runs below, 12.9 s and then 0.2 s, lie on either side of the 13 s
    // mark, so the badge must come at that moment and not on delivery.
    Deliver({0, 0, 10});
    Run(12.9);
    EXPECT_FALSE(settings().HasKey("AnimalLover_Badge")) << "counted after 13 s";
    Run(0.2);
    EXPECT_EQ(settings().GetString("AnimalLover_Badge", ""), "alb");
    EXPECT_EQ(Events("badge_animal_lover"), 1);
    EXPECT_EQ(hints->badgePanels, 1);
    EXPECT_EQ(skupAnimalsController::feed_counter, 3);

    for (int i = 0; i < 2; ++i) {
        Deliver({0, 0, 10});
        // The badge ends the counting, not the feeding. The cows still react, and the 14 s that
        // follow would be long enough for another count to appear.
        EXPECT_TRUE(station->walking()) << "the cows still walk to the food";
        Run(14);
    }
    EXPECT_EQ(skupAnimalsController::feed_counter, 3);
    EXPECT_EQ(Events("badge_animal_lover"), 1);
    EXPECT_EQ(hints->badgePanels, 1);
}

TEST_F(StationCows, TheCountSurvivesAFarmRestartButNotANewProcess) {
    MakeStation(50.0f);
    for (int i = 0; i < 2; ++i) {
        Deliver({0, 0, 10});
        Run(14);
    }
    // The farm reloads: new station, new cows; the count of this app run stays.
    e->Destroy(&station->gameObject());
    e->Frame(kDt);
    MakeStation(50.0f);
    Deliver({0, 0, 10});
    Run(14);
    EXPECT_EQ(settings().GetString("AnimalLover_Badge", ""), "alb");

    // A new app run starts counting from nothing.
    settings().DeleteKey("AnimalLover_Badge");
    // The process-start hooks are what set the static counter back to 0. Reloading the farm does
    // not touch it.
    e->RunProcessStartHooks();
    EXPECT_EQ(skupAnimalsController::feed_counter, 0);
}

TEST_F(StationCows, TheVehicleShowsTheHintUntilTheBadgeIsEarned) {
    MakeStation();
    engine::GameObject& vehicle = Object("Ursus");
    vehicle.SetTag("bike");
    vehicle.AddComponent<engine::Rigidbody>();
    engine::Collider& body = vehicle.AddComponent<engine::BoxCollider>();
    // The wheel is a child with its own collider but no rigidbody, so one vehicle enters the
    // trigger with two colliders. The hint must still come once.
    engine::GameObject& wheel = Object("Wheel", &vehicle);
    engine::Collider& wheelCollider = wheel.AddComponent<engine::BoxCollider>();
    station->OnTriggerEnter(body);
    station->OnTriggerEnter(wheelCollider); // same vehicle, same step
    EXPECT_EQ(hints->cowHints, 1);
    EXPECT_FALSE(station->walking()) << "the vehicle is no food";
    settings().SetString("AnimalLover_Badge", "alb");
    // A frame passes so that the next entry is no longer in the same step. What holds the hint
    // back now is the stored badge.
    e->Frame(kDt);
    station->OnTriggerEnter(body);
    EXPECT_EQ(hints->cowHints, 1);
}

TEST_F(StationCows, WithoutAHudTheBadgeIsStillEarned) {
    // From here on hints points to a destroyed component and must not be used. The badge has to be
    // stored without a HUD, and the gap is written to the log.
    e->Destroy(&hints->gameObject());
    e->Frame(kDt);
    MakeStation(50.0f);
    for (int i = 0; i < 3; ++i) {
        Deliver({0, 0, 10});
        Run(14);
    }
    EXPECT_EQ(settings().GetString("AnimalLover_Badge", ""), "alb");
    EXPECT_TRUE(log.Contains("no farm HUD"));
}

// ---- A sale clears its pile

TEST_F(StationCows, SellingWheatClearsAWholePileInOneCallAndTheCowsStay) {
    MakeStation(50.0f);
    engine::GameObject& wheat = Object("WheatPile");
    wheat.AddComponent<childDestroyer>();
    engine::GameObject& corn = Object("CornPile");
    corn.AddComponent<childDestroyer>();
    hub->_childDestroyer_Wheat = wheat;
    hub->_childDestroyer_Corn = corn;
    // As many grains as three pours of the harvester's pipe leave behind. All of them must go with
    // one sale, not a share per call.
    for (int i = 0; i < 150; ++i) {
        engine::GameObject& grain = Object("Grain", &wheat);
        grain.SetTag("ziarno");
        grain.AddComponent<engine::BoxCollider>();
    }
    // A control: selling wheat must leave the corn pile's single grain alone.
    Object("CornGrain", &corn);
    Deliver({0, 0, 10});
    // 25 frames of up to 1 m each, enough for every cow to cover the 10 m and stop. Its position
    // can then be compared before and after the sale.
    Run(0.5);
    ASSERT_FALSE(station->walking());
    const engine::Vec3 cow1 = At(0);
    // The score is what the sale pays out, one point for one: 600 goes into SaveFarmScore. The
    // number of grains in the pile plays no part.
    pipeController::ziarno_wheat_score = 600;
    hub->Button_Sell_Skup_Wheat();
    // The children are counted after a frame, once the destruction has taken effect.
    e->Frame(kDt);
    EXPECT_EQ(wheat.childCount(), 0u);
    EXPECT_EQ(corn.childCount(), 1u);
    EXPECT_EQ(settings().GetInt("SaveFarmScore"), 600);
    Run(1);
    EXPECT_EQ(At(0), cow1);
    EXPECT_EQ(State(0), "Eat");
}

} // namespace
