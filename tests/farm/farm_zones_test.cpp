// The farm's zones and ambience: first-visit events, the music zone, the
// garage door, the rooster, the blinking lights, the view distances, the
// swaying trees and the late scenery.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/Random.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "farm/DealyedActivation2.h"
#include "farm/TreeSwinger.h"
#include "farm/blinkLights.h"
#include "farm/cameraCull.h"
#include "farm/garazOpener.h"
#include "farm/roosterSound.h"
#include "farm/zoneTriggers.h"
#include "onfoot/OnFootState.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Exercises the farm's zones and ambience on small scenes built by hand. The zone tests call the
// enter and exit handlers themselves with a vehicle, the farmer or a cow, while the timed parts,
// such as the rooster, the lights and the late scenery, run on frames of 0.02 s. Objects whose
// components read their set-up on waking are created inactive, filled in and only then activated.
// Walking puts the farmer on foot for the length of a scope, because that state is static and
// would otherwise last beyond it.
struct Walking {
    Walking() { OnFootState::BeginWalk(0); }
    ~Walking() { OnFootState::EndWalk(); }
};

class FarmZones : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    // Ends any walk that a test left open, then undoes SetUp in reverse order.
    void TearDown() override {
        OnFootState::EndWalk();
        firebase_init_kvt::SetAnalyticsReady(false);
        FarmFixture::TearDown();
    }
    engine::Collider& Vehicle() {
        engine::GameObject& o = Object("Ursus");
        o.SetTag("bike");
        return o.AddComponent<engine::BoxCollider>();
    }
    // Known by the layer alone. Whether he is on foot is decided by the Walking scope around the
    // call.
    engine::Collider& Farmer() {
        engine::GameObject& o = Object("Farmer");
        o.SetLayer(OnFootState::kFarmerLayer);
        return o.AddComponent<engine::BoxCollider>();
    }
    // Stands for everything that is neither vehicle nor farmer: it has no tag and no layer of its
    // own.
    engine::Collider& Cow() { return Object("Cow").AddComponent<engine::BoxCollider>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            e->Frame(0.02f);
        }
    }
    // Builds the two music objects under one parent, country on and Asian off, as outside the
    // zone, and binds both to the hub.
    void Music(mapManager& hub) {
        engine::GameObject& music = Object("Music");
        hub.musicBamaCountry = Object("MusicBamaCountry", &music);
        hub.musicAsia = Object("MusicAsia", &music, false);
    }
    // An unbound reference counts as off, so a false result alone does not prove that the object
    // exists.
    bool Active(const engine::ObjectRef& o) { return o.get() != nullptr && o->activeSelf(); }
};

// The function pointer hides the zone's type, so one test body serves three classes.
struct ZoneCase {
    std::string name;
    std::string event;
    void (*enter)(engine::GameObject&, engine::Collider&);
};

// Adds the component on the first call and uses the same one afterwards, so whatever it remembers
// of earlier visits lasts through the repeated crossings. A new component each time would start
// without that memory.
template <class Zone> void EnterZone(engine::GameObject& zone, engine::Collider& other) {
    Zone* z = zone.GetComponent<Zone>();
    if (z == nullptr) {
        z = &zone.AddComponent<Zone>();
    }
    z->OnTriggerEnter(other);
}

class ZoneEvents : public FarmZones, public testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneEvents, TheVehiclesFirstVisitIsLoggedOnceAndTheFarmerOnFootLogsNothing) {
    MakeHub();
    engine::GameObject& zone = Object("Zone");
    engine::Collider& vehicle = Vehicle();
    engine::Collider& farmer = Farmer();
    engine::Collider& cow = Cow();
    {
        // The scope closes right after the farmer's visit, so the cow and the vehicle arrive with
        // nobody on foot.
        Walking w;
        GetParam().enter(zone, farmer);
    }
    GetParam().enter(zone, cow);
    // Neither visit was logged, and neither may use up the first visit: the vehicle's entry below
    // still has to log.
    EXPECT_EQ(Events(GetParam().event), 0);
    // Three entries in three frames, with one event in total.
    for (int crossing = 0; crossing < 3; ++crossing) {
        GetParam().enter(zone, vehicle);
        Step();
    }
    EXPECT_EQ(Events(GetParam().event), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneEvents,
    testing::Values(
        ZoneCase{"cemetery", "gamemode_farm_trigg_cemetery", &EnterZone<triggerCemetery>},
        ZoneCase{"cityEntrance", "gamemode_farm_trigg_cityentrance",
                 &EnterZone<triggerCityEntrance>},
        ZoneCase{"studFarm", "gamemode_farm_trigg_studfarm", &EnterZone<triggerStudFarm>}),
    [](const testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

TEST_F(FarmZones, TheMusicZoneSwitchesToAsianMusicInsideAndBackOutside) {
    mapManager& hub = MakeHub();
    Music(hub);
    musicAsiaSwitch& zone = Object("MusicAsiaZone").AddComponent<musicAsiaSwitch>();
    engine::Collider& vehicle = Vehicle();
    // The cow comes first, while the Asian music is still off, so a zone that reacted to anything
    // would be caught here.
    zone.OnTriggerEnter(Cow());
    EXPECT_FALSE(Active(hub.musicAsia));
    zone.OnTriggerEnter(vehicle);
    EXPECT_TRUE(Active(hub.musicAsia));
    EXPECT_FALSE(Active(hub.musicBamaCountry));
    zone.OnTriggerExit(vehicle);
    EXPECT_FALSE(Active(hub.musicAsia));
    EXPECT_TRUE(Active(hub.musicBamaCountry));

    Step();
    // Lasts to the end of the test, so the farmer is on foot both when he enters and when he
    // leaves.
    Walking w;
    engine::Collider& farmer = Farmer();
    zone.OnTriggerEnter(farmer);
    EXPECT_TRUE(Active(hub.musicAsia)) << "the farmer on foot hears it too";
    zone.OnTriggerExit(farmer);
    EXPECT_TRUE(Active(hub.musicBamaCountry));
}

TEST_F(FarmZones, WithTheMusicOffTheZoneChangesNothing) {
    mapManager& hub = MakeHub();
    Music(hub);
    // Stored before the zone is used. Exit is checked as well as entry, because either one could
    // switch a music object on again.
    settings().SetString("MusicOff", "musoff");
    musicAsiaSwitch& zone = Object("MusicAsiaZone").AddComponent<musicAsiaSwitch>();
    engine::Collider& vehicle = Vehicle();
    zone.OnTriggerEnter(vehicle);
    EXPECT_FALSE(Active(hub.musicAsia));
    EXPECT_TRUE(Active(hub.musicBamaCountry));
    zone.OnTriggerExit(vehicle);
    EXPECT_FALSE(Active(hub.musicAsia));
    EXPECT_TRUE(Active(hub.musicBamaCountry));
}

TEST_F(FarmZones, TheGarageDoorOpensAndClosesForEachVisitOnWheelsOrOnFoot) {
    // Stays inactive until both states are added, so the animator wakes with its states in place.
    engine::GameObject& door = Object("garaz_door", nullptr, false);
    engine::Animator& anim = door.AddComponent<engine::Animator>();
    for (const char* state : {"garaz_doors", "garaz_doors_close"}) {
        engine::AnimatorStateData data;
        data.name = state;
        anim.states.push_back(data);
    }
    door.SetActive(true);
    engine::GameObject& zoneObject = Object("GarageDoorZone", nullptr, false);
    engine::AudioSource& source = zoneObject.AddComponent<engine::AudioSource>();
    source.clip = engine::AudioClip::Find("farm_garage_door");
    // Otherwise activating the object would play the clip once and spoil the count of plays.
    source.playOnAwake = false;
    garazOpener& opener = zoneObject.AddComponent<garazOpener>();
    opener.anim = &anim;
    zoneObject.SetActive(true);
    Step();
    // The test sets only anim; the opener has found the audio source on its own object.
    EXPECT_EQ(opener.asource.get(), &source);
    engine::Collider& vehicle = Vehicle();
    engine::Collider& farmer = Farmer();
    // Counts plays by object name and clip in the engine's audio log.
    const auto plays = [&] {
        return engine::AudioSystem::Of(*e).log().Count("GarageDoorZone", "farm_garage_door");
    };
    for (int visit = 0; visit < 2; ++visit) {
        opener.OnTriggerEnter(vehicle);
        // Read before any frame runs, so the state must change within the call itself.
        EXPECT_EQ(anim.currentState(), "garaz_doors");
        Step();
        opener.OnTriggerExit(vehicle);
        EXPECT_EQ(anim.currentState(), "garaz_doors_close");
        Step();
    }
    // Two visits, each with one play for opening and one for closing.
    EXPECT_EQ(plays(), 4u);
    Walking w;
    opener.OnTriggerEnter(farmer);
    EXPECT_EQ(anim.currentState(), "garaz_doors");
    // The cow neither changes the door nor adds a play, so the total is the 4 from before plus the
    // farmer's entry.
    opener.OnTriggerEnter(Cow());
    Step();
    EXPECT_EQ(plays(), 5u);
}

TEST_F(FarmZones, TheRoosterCrowsAfterOneSecondThenEveryEight) {
    // The source and the clip are filled in before activation, which is when the rooster's timer
    // starts.
    engine::GameObject& o = Object("Rooster", nullptr, false);
    engine::AudioSource& source = o.AddComponent<engine::AudioSource>();
    roosterSound& rooster = o.AddComponent<roosterSound>();
    rooster.asorce = &source;
    rooster.roosters = engine::AudioClip::Find("farm_rooster");
    o.SetActive(true);
    const auto crows = [&] { return engine::AudioSystem::Of(*e).log().Count("Rooster", "farm_rooster"); };
    Step(45); // 0.9 s
    EXPECT_EQ(crows(), 0u);
    Step(10); // 1.1 s
    EXPECT_EQ(crows(), 1u);
    // The second crow is due at 1 + 8 = 9 s. The checks stand 0.1 s on either side of each crow,
    // five frames, so rounding in the summed frame times cannot tip them.
    Step(390); // 8.9 s
    EXPECT_EQ(crows(), 1u);
    Step(10); // 9.1 s
    EXPECT_EQ(crows(), 2u);
}

// The names of the two lamps and a function that adds the blinker, so one test covers three
// classes.
struct BlinkCase {
    std::string name;
    std::string left;
    std::string right;
    void (*add)(engine::GameObject&);
};

class BlinkingLights : public FarmZones, public testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkingLights, TwoLightsStartingAlikeBlinkInTurnEveryQuarterSecond) {
    engine::GameObject& root = Object("Blinker", nullptr, false);
    // The left lamp sits one level deeper than the right one, so the blinker has to search by name
    // through all levels below it.
    engine::GameObject& holder = Object("Lamp", &root);
    engine::GameObject& left = Object(GetParam().left, &holder);
    engine::GameObject& right = Object(GetParam().right, &root);
    GetParam().add(root);
    root.SetActive(true);
    Step();
    // Both lamps were created switched on. The first frame must already have put the right one
    // out, or they would blink together.
    EXPECT_TRUE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());
    std::vector<bool> lefts;
    for (int i = 0; i < 4; ++i) {
        // Thirteen frames are 0.26 s. The samples fall near 0.28, 0.54, 0.80 and 1.06 s, each just
        // after one more switch at 0.25, 0.50, 0.75 and 1.00 s, so the small excess never adds up
        // to a missed turn.
        Step(13); // a quarter second and a little
        lefts.push_back(left.activeSelf());
        EXPECT_NE(left.activeSelf(), right.activeSelf()) << "always in turn";
    }
    // The left lamp was on at the start, so the first switch puts it out.
    EXPECT_EQ(lefts, (std::vector<bool>{false, true, false, true}));
}

// Its address fits the plain function pointer in BlinkCase, which cannot name a type.
template <class T> void AddBlinker(engine::GameObject& o) { o.AddComponent<T>(); }

INSTANTIATE_TEST_SUITE_P(
    Lights, BlinkingLights,
    testing::Values(BlinkCase{"fireTruck", "flare_firetruck_red", "flare_firetruck_red_right",
                              &AddBlinker<blinkFiretruck>},
                    BlinkCase{"roadWorks", "flare_image_left_road", "flare_image_right_road",
                              &AddBlinker<blinkRoadLights>},
                    BlinkCase{"trainCrossing", "flare_image_red_blink",
                              "flare_image_red_blink_right", &AddBlinker<blinkTrainCrossroads>}),
    [](const testing::TestParamInfo<BlinkCase>& info) { return info.param.name; });

TEST_F(FarmZones, BlinkingLightsWithALightMissingWarnAndBlinkTheOther) {
    engine::GameObject& root = Object("FireTruck", nullptr, false);
    engine::GameObject& left = Object("flare_firetruck_red", &root);
    root.AddComponent<blinkFiretruck>();
    root.SetActive(true);
    // 0.28 s, enough for exactly one switch: the remaining lamp goes out although its partner is
    // missing, and the warning names the missing one.
    Step(14);
    EXPECT_FALSE(left.activeSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "flare_firetruck_red_right"));
}

TEST_F(FarmZones, TheCameraDrawsTheSceneryLayersOnlyNearby) {
    engine::GameObject& o = Object("DrivingCamera", nullptr, false);
    engine::Camera& cam = o.AddComponent<engine::Camera>();
    // A far plane unlike any of the layer distances, so the fallback below can be recognised.
    cam.farClipPlane = 900;
    o.AddComponent<cameraCull>();
    o.SetActive(true);
    Step();
    // One entry for each of the 32 layers. Zero means no distance of its own, and such a layer is
    // drawn up to the far plane.
    std::vector<float> expected(32, 0.0f);
    expected[10] = 100;
    expected[15] = 80;
    expected[16] = 100;
    expected[19] = 130;
    expected[20] = 130;
    expected[21] = 40;
    EXPECT_EQ(cam.layerCullDistances(), expected);
    EXPECT_FLOAT_EQ(cam.CullDistance(21), 40);
    // Layer 0 has no entry of its own, so it gets the 900 of the far plane, while layer 21 above
    // gets its 40.
    EXPECT_FLOAT_EQ(cam.CullDistance(0), 900);
}

TEST_F(FarmZones, TreesSwayAroundXAndKeepTheirOwnTurnWithoutYSwaying) {
    engine::GameObject& root = Object("Trees", nullptr, false);
    engine::GameObject& a = Object("TreeA", &root);
    engine::GameObject& b = Object("TreeB", &root);
    TreeSwinger& swing = root.AddComponent<TreeSwinger>();
    // Only the x swing is given values. The draws for y are still taken from the generator, so the
    // forced list needs a place for them.
    swing.swingSpeedX = 2;
    swing.swingSpeedRandomnessX = 1;
    swing.swingMaxAngleX = 5;
    swing.swingMaxAngleRandomnessX = 1;
    swing.direction = 30;
    swing.directionRandomness = 20;
    // Five draws a tree: speed x, speed y, angle x, angle y, direction.
    e->random().ForceFloats({0.5f, 0, -1, 0, 10, -1, 0, 1, 0, -20});
    // The draws are taken when the trees start, so the forced values have to be in place before
    // this.
    root.SetActive(true);
    Step();
    ASSERT_EQ(swing.trees.size(), 2u);
    // Each value is the base plus its draw. The first tree gets speed 2 + 0.5 = 2.5, angle 5 - 1 =
    // 4 and direction 30 + 10 = 40; the second gets 1, 6 and 10.
    EXPECT_FLOAT_EQ(swing.trees[0].speedX, 2.5f);
    EXPECT_FLOAT_EQ(swing.trees[0].maxAngleX, 4);
    EXPECT_FLOAT_EQ(swing.trees[0].direction, 40);
    EXPECT_FLOAT_EQ(swing.trees[1].speedX, 1);
    EXPECT_FLOAT_EQ(swing.trees[1].maxAngleX, 6);
    EXPECT_FLOAT_EQ(swing.trees[1].direction, 10);
    Step(30);
    const double t = e->time().time;
    const engine::Vec3 ea = a.transform().eulerAngles();
    // With no sway around y, the tree stays turned at its own direction.
    EXPECT_NEAR(ea.y, 40, 0.01);
    // Angles may come back as 0 to 360, and remainder folds them around zero, so 358 becomes -2.
    // The tilt is the largest angle times the sine of time times speed: at 0.62 s that is 4 *
    // sin(1.55), almost the full 4 degrees.
    EXPECT_NEAR(std::remainder(ea.x, 360.0f), 4 * std::sin(t * 2.5), 0.01);
    EXPECT_NEAR(b.transform().eulerAngles().y, 10, 0.01);
    EXPECT_NEAR(ea.z, 0, 0.01);
}

TEST_F(FarmZones, LateSceneryAppearsAllTogetherAfterItsDelayWithoutTouchingTheGamesRandom) {
    engine::GameObject& root = Object("LateScenery", nullptr, false);
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(&Object("Bale" + std::to_string(i), &root));
    }
    DealyedActivation2& late = root.AddComponent<DealyedActivation2>();
    late.delay = 1;
    // A copy of the generator taken before the scenery starts. It advances on its own, so it shows
    // later whether anyone drew from the game's.
    engine::Random reference = e->random();
    root.SetActive(true);
    Step();
    // The children were created active, so the component itself has hidden them by the end of the
    // first frame.
    for (engine::GameObject* k : kids) {
        EXPECT_FALSE(k->activeSelf());
    }
    // The waiting children are held in this list, and it is empty again once they have appeared.
    EXPECT_EQ(late.childs.size(), 5u);
    EXPECT_TRUE(late.enabling());
    Step(48); // 0.98 s
    EXPECT_FALSE(kids[0]->activeSelf());
    // Now 52 frames, or 1.04 s. All five must be on at once; the batch for this delay and frame
    // time is 50 * 200 = 10000, far more than five.
    Step(3);
    for (engine::GameObject* k : kids) {
        EXPECT_TRUE(k->activeSelf());
    }
    EXPECT_TRUE(late.childs.empty());
    // Both generators give the same next number only if nothing was drawn in between.
    EXPECT_EQ(e->random().NextU32(), reference.NextU32()) << "the game's draws are its own";
}

// The delay is set as before, so the missing children alone must keep the wait from starting.
TEST_F(FarmZones, LateSceneryWithoutChildrenStartsNoWait) {
    engine::GameObject& root = Object("Empty", nullptr, false);
    DealyedActivation2& late = root.AddComponent<DealyedActivation2>();
    late.delay = 1;
    root.SetActive(true);
    Step();
    EXPECT_FALSE(late.enabling()) << "no wait runs";
    EXPECT_TRUE(late.childs.empty());
}

// The quotient is rounded to a whole number before it is multiplied: 1.5 / 0.02 is 75, and 75 *
// 200 is 15000. Halves go to the even neighbour, so 2.5 gives 2 and 400, not 500.
TEST(DealyedActivation2Batch, BatchIsDelayOverFrameTimeTimesTwoHundredAtLeastOne) {
    struct Row {
        const char* name;
        float delay, frame;
        int batch;
    };
    // The frame time 0.25 makes the two halves exact in binary, so they are true ties. A zero
    // delay or frame time gives the minimum of 1 with no division error, and a quotient too large
    // for an int stops at its highest value.
    const Row rows[] = {
        {"ordinary", 1.5f, 0.02f, 15000},
        {"halfRoundsDownToEven", 0.625f, 0.25f, 400}, // 2.5 -> 2
        {"halfRoundsUpToEven", 0.875f, 0.25f, 800},   // 3.5 -> 4
        {"noDelay", 0, 0.02f, 1},
        {"zeroFrameTime", 1, 0, 1},
        {"bothZero", 0, 0, 1},
        {"huge", 1e30f, 0.02f, 2147483647},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DealyedActivation2::BatchSize(r.delay, r.frame), r.batch) << r.name;
    }
}

} // namespace
