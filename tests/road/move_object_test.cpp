// The road's traffic with real physics, a fake road hub and a fake traffic
// hub: driving in the lane, the lane change and its clearance rays (a car
// beside blocks it, the car's own box never does), the horn ray, the close
// pass paying once, the explosion and its delayed destroy, the demolition
// count, the height band, removal by distance, the named vehicles, the
// lights by weather (missing lights skipped), the train queue, the remote
// switches and the rebase with the floating origin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadRig.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/PhysicsFixture.h"
#include "road/MoveObject.h"
#include "road/RoadTrafficHub.h"
#include "road/color_traffic.h"
#include "road/instantFinder.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleHubs.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Steps traffic vehicles through a small physics world at a fixed frame time and checks how they
// drive, react and disappear. TrafficWorld sets up the hubs and a silent spawner, Car and Player
// place the actors, and Run moves the clock. The fakes supply the player's position, speed and
// game-over state and count the points paid. Random draws and preferences are set before a
// vehicle's first frame, in which it starts, and the tests then read its fields, its child
// objects, the sound log and the static counts. Those statics are shared, so each case builds a
// new world.
class FakeTrafficHub : public engine::Component, public RoadTrafficHub {
public:
    int closePasses = 0;
    int destroyed = 0;
    bool gameOver = false;
    // The traffic code reaches the hub through this static pointer, and each new world points it
    // at its own fake.
    void Awake() override { RoadHubs::trafficHub = this; }
    void AddPoints_ClosePass() override { ++closePasses; }
    void AddPoints_Demolishion() override { ++destroyed; }
    bool GameOver() const override { return gameOver; }
};

// Fifty frames a second. At this step a car doing 10 units a second moves 0.2 a frame.
constexpr float kFrame = 0.02f;

// One world per case. The pointers are plain views of components that belong to the engine's
// objects, so they must not be used once the world is gone.
struct TrafficWorld : physics_test::World {
    road_test::FakeRoadHub* hub = nullptr;
    FakeTrafficHub* traffic = nullptr;
    CarSpawner* spawner = nullptr;

    TrafficWorld() {
        engine::RegisterPhysicsComponents();
        engine::RegisterAudioComponents();
        road::RegisterWorldComponents();
        hub = &engine->CreateObject("RoadHub").AddComponent<road_test::FakeRoadHub>();
        traffic = &engine->CreateObject("TrafficHub").AddComponent<FakeTrafficHub>();
        GameObject& s = engine->CreateObject("CarSpawner");
        s.SetActive(false); // its flags only; it spawns nothing here
        // Added to an object already switched off, the component does not run, yet the vehicles
        // can still read its lane flags.
        spawner = &s.AddComponent<CarSpawner>();
        // Set by hand, since the inactive spawner does not start. Vehicles look up the road's
        // layout through it.
        CarSpawner::Instance = spawner;
        // The counts are static and would otherwise carry over from the case before.
        MoveObject::counts = {}; // (the spawner does it when it starts)
        hub->playerX = 0.0f;
    }

    // A traffic vehicle as the spawner leaves it: facing +z, at its lane
    // point, its first frame still to come.
    MoveObject& Car(const std::string& name, Vec3 at, bool lights = true) {
        GameObject& o = Object(name, at);
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.SetMass(1000);
        rb.SetUseGravity(false);
        // With all axes frozen the physics cannot push or turn the car, so any movement seen in a
        // test comes from MoveObject itself.
        rb.SetConstraints(engine::kFreezeAll);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize({2, 1.5f, 4.5f});
        box.SetCenter({0, 0.8f, 0});
        // Nothing plays by itself, so the sound log holds what the vehicle chose to play.
        o.AddComponent<engine::AudioSource>().playOnAwake = false;
        auto& m = o.AddComponent<MoveObject>();
        if (lights) {
            // The lights are found by these names, both by the vehicle and by Active below.
            // Passing false for lights gives a car that has none of them.
            for (const char* light : {"light left", "light right", "light front", "light back"}) {
                Object(light, at, &o);
            }
        }
        GameObject& body = Object("Body", at, &o);
        auto& r = body.AddComponent<engine::MeshRenderer>();
        r.SetSharedMaterials({engine::Material::Find("traffic_body")});
        m.rend = &r;
        m.carBodyMatDestroyed = engine::Material::Find("traffic_burnt");
        GameObject& fire = Object("Fire", at, &o);
        // Off from the start, so that finding it on proves an explosion.
        fire.SetActive(false);
        m.fireExplosions = &fire;
        m.horn = engine::AudioClip::Find("traffic_horn");
        m.explosion = engine::AudioClip::Find("traffic_explosion");
        return m;
    }
    // A stand-in for the player's vehicle: a box tagged "bike" in the world.
    GameObject& Player(Vec3 at) {
        // Centred 0.8 up and 1.5 high, the box spans 0.05 to 1.55, the same height as a car's box,
        // so rays and contacts between the two can meet.
        GameObject& o = StaticBox("PlayerVehicle", at + Vec3(0, 0.8f, 0), {2, 1.5f, 4});
        o.SetTag("bike");
        return o;
    }
    void Run(double seconds) {
        // Adding a half rounds to the nearest whole frame: 2.05 s is 102.5 frames and runs as 103,
        // and 0.25 s runs as 13 frames, or 0.26 s.
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine->Frame(kFrame);
        }
    }
    std::size_t Played(const char* clip) {
        return engine::AudioSystem::Of(*engine).log().Count(clip);
    }
    static bool Active(const MoveObject& m, const char* child) {
        // The named child has to exist, because the result of Find is used directly.
        return m.gameObject().Find(child)->activeSelf();
    }
    void Touch(MoveObject& m, GameObject& other) {
        // Calls the contact handler without any physics, so a test decides the exact frame and
        // number of contacts.
        engine::Collision c;
        c.gameObject = &other;
        c.root = &other;
        m.OnCollisionEnter(c);
    }
};

// ---- Driving
struct DriveCase {
    const char* name;
    bool car, sameDirection;
    float velocityX; // along x, units per second
};

class TrafficDriving : public ::testing::TestWithParam<DriveCase> {};

TEST_P(TrafficDriving, FollowsItsLaneAtItsSpeed) {
    const DriveCase& c = GetParam();
    TrafficWorld w;
    // The lane change is drawn one in three and 0 is the hit, so a forced 1 keeps the car in its
    // lane.
    engine::Rng().ForceInts({1}); // no lane change
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, -6});
    m.car = c.car;
    m.sameDirection = c.sameDirection;
    w.engine->Frame(kFrame);
    // Measured after the first frame, so the start-up does not count towards the distance.
    const Vec3 start = m.transform().position();
    w.Run(2);
    const Vec3 end = m.transform().position();
    // With the player it is -10 times 2 s, or 20 units towards -x; an oncoming car covers 30 the
    // other way.
    EXPECT_NEAR(end.x - start.x, c.velocityX * 2, 0.05);
    // Height and lane are compared without a tolerance of their own, as nothing may drift sideways
    // while driving straight.
    EXPECT_FLOAT_EQ(end.z, -6);
    EXPECT_FLOAT_EQ(end.y, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TrafficDriving,
                         ::testing::Values(DriveCase{"withThePlayerAlongMinusX", true, true, -10},
                                           DriveCase{"oncomingAlongPlusX", true, false, 15},
                                           DriveCase{"anObstacleStands", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lane changes
struct LaneCase {
    const char* name;
    float z;
    // The side drawn for the change. Left is towards smaller z, right towards larger.
    bool left;
    // Whether the lanes on each side of the road run the player's way, copied into the spawner's
    // flags.
    bool leftSame, rightSame;
    bool blocked; // a car beside on the side of the change
    bool oncoming;
    float toZ; // the z the change ends at (z itself: no change)
};

class TrafficLaneChange : public ::testing::TestWithParam<LaneCase> {};

// Neighbouring lanes on one side are 4.8 apart, so a change left from 3.6 ends at -1.2 and a
// change right from -10.9 ends at -6.1. Each row forces the draws towards a change and lets the
// layout, the direction or a car beside decide whether it happens.
TEST_P(TrafficLaneChange, NeedsAClearWayAndTheRoadsLayout) {
    const LaneCase& c = GetParam();
    TrafficWorld w;
    w.spawner->leftSameDirection = c.leftSame;
    w.spawner->rightSameDirection = c.rightSame;
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, c.z});
    m.sameDirection = !c.oncoming;
    // The second draw picks the side, 1 for left and 0 for right.
    engine::Rng().ForceInts({0, c.left ? 1 : 0}); // the one in three, then the side
    engine::Rng().ForceFloats({0.2f});            // a wait of 2 s
    w.engine->Frame(kFrame);
    if (c.blocked) {
        // A car beside, level with the rear clearance ray, moving with it.
        GameObject& beside = w.Player({-100, 0, c.z + (c.left ? -4.8f : 4.8f)});
        // Player tags its box "bike". Without the tag it is an ordinary obstacle, so the change is
        // blocked by the box being there and not by whose it is.
        beside.SetTag("Untagged");
        // As a child it travels along and is still beside the car when the way is tested 2 s
        // later.
        beside.SetParent(&m.gameObject(), true);
    }
    // 1.9 s and then 0.2 s bracket the 2 s wait: nothing may have begun at the first check, and
    // the change must be under way at the second.
    w.Run(1.9);
    EXPECT_FALSE(m.isMovingLeft || m.isMovingRight) << "not before the wait";
    w.Run(0.2);
    const bool changes = c.toZ != c.z;
    // A refused change must leave both flags down, so the expected value combines the drawn side
    // with whether the row changes lane at all.
    EXPECT_EQ(m.isMovingLeft, changes && c.left);
    EXPECT_EQ(m.isMovingRight, changes && !c.left);
    if (changes) {
        EXPECT_TRUE(TrafficWorld::Active(m, c.left ? "light left" : "light right"));
        EXPECT_EQ(MoveObject::counts.laneChanges, 1);
    }
    // The change takes 1.6 s, so it is over well within this time.
    w.Run(2.5); // 4.8 at 3 a second
    EXPECT_FALSE(m.isMovingLeft || m.isMovingRight);
    // One frame at 3 a second is 0.06, so the tolerance allows the car to stop one step off the
    // exact lane.
    EXPECT_NEAR(m.transform().position().z, c.toZ, 0.07f);
    // Checked in every row, so a refused change must not leave a blinker on either.
    EXPECT_FALSE(TrafficWorld::Active(m, "light left"));
    EXPECT_FALSE(TrafficWorld::Active(m, "light right"));
}

// The rows go through the lanes from both sides. A change needs the target lane to run the
// player's way, a free space beside the car and a lane to go to. The inner lane at -1.2 refuses to
// go left in both layouts.
INSTANTIATE_TEST_SUITE_P(
    Table, TrafficLaneChange,
    ::testing::Values(
        // The road's layout: left oncoming, right with the player.
        LaneCase{"rightLaneChangesLeft", 3.6f, true, false, true, false, false, -1.2f},
        LaneCase{"rightLaneCannotGoFurtherRight", 3.6f, false, false, true, false, false, 3.6f},
        LaneCase{"innerLaneChangesRight", -1.2f, false, false, true, false, false, 3.6f},
        LaneCase{"innerLaneChangesRightWhenBothSidesRunWithThePlayer", -1.2f, false, true, true,
                 false, false, 3.6f},
        LaneCase{"innerLaneNeverIntoTheOncomingSide", -1.2f, true, false, true, false, false,
                 -1.2f},
        LaneCase{"innerLaneNeverLeftEvenWhenBothSidesRunWithThePlayer", -1.2f, true, true, true,
                 false, false, -1.2f},
        LaneCase{"aCarBesideBlocksTheChange", 3.6f, true, false, true, true, false, 3.6f},
        LaneCase{"aCarBesideBlocksARightChange", -1.2f, false, true, true, true, false, -1.2f},
        LaneCase{"oncomingNeverChanges", -6.0f, false, false, true, false, true, -6.0f},
        LaneCase{"farLeftLaneGoesRightWhenBothSidesRunWithThePlayer", -10.9f, false, true, true,
                 false, false, -6.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrafficLaneChange, TheBlinkerTogglesEveryQuarterSecondWhileTheChangeIsUnderWay) {
    TrafficWorld w;
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, 3.6f});
    engine::Rng().ForceInts({0, 1});
    engine::Rng().ForceFloats({0.2f});
    w.engine->Frame(kFrame);
    // This runs 103 frames, just past the 2 s wait, so the first sample falls in the first quarter
    // second of blinking.
    w.Run(2.05);
    ASSERT_TRUE(m.isMovingLeft);
    std::vector<bool> seen;
    // Six samples span about 1.3 s, less than the 1.6 s of the change, so the last one is still
    // taken while the car moves across.
    for (int i = 0; i < 6; ++i) {
        seen.push_back(TrafficWorld::Active(m, "light left"));
        // The step rounds to 0.26 s, close enough to the blinker's rhythm that each sample lands
        // in the next phase.
        w.Run(0.25);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false}));
}

// The draws are the ones that send an inner car right in the table above, so each case is held
// back by its own switch, flag or name alone.
TEST(TrafficLaneChange, NoneWithTheRemoteSwitchOffNorForObstaclesOrTheHarvester) {
    struct Case {
        const char* name;
        bool laneChangeOff, obstacle;
        const char* object;
    };
    for (const Case& c :
         {Case{"remoteOff", true, false, "Car(Clone)"}, Case{"obstacle", false, true, "Car(Clone)"},
          Case{"harvester", false, false, MoveObject::kHarvesterName}}) {
        SCOPED_TRACE(c.name);
        TrafficWorld w;
        if (c.laneChangeOff) {
            // Stored before the car is made, so that the switch is there when the car starts.
            engine::Prefs().SetString(MoveObject::kChangeLaneOffKey, "1");
        }
        MoveObject& m = w.Car(c.object, {-100, 0, -1.2f});
        m.isObstacleRoad = c.obstacle;
        w.spawner->leftSameDirection = true;
        engine::Rng().ForceInts({0, 0});
        engine::Rng().ForceFloats({0.2f});
        w.engine->Frame(kFrame);
        // Long enough for the 2 s wait and a whole change of 1.6 s, had one been allowed.
        w.Run(6);
        EXPECT_NEAR(m.transform().position().z, -1.2f, 1e-4f);
        EXPECT_EQ(MoveObject::counts.laneChanges, 0);
    }
}

// ---- The horn ray
TEST(TrafficHorn, AnOncomingCarHonksAndFlashesOnceAtWhatIsAhead) {
    // The car closes at 15 a second. From 45 apart it is 37.5 away after half a second, too far
    // for the ray, and about 30 away after one second, with the near face of the player's box one
    // unit closer still.
    TrafficWorld w;
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, -6});
    m.sameDirection = false;
    engine::Rng().ForceInts({1});
    w.Player({-55, 0, -6}); // 45 ahead of it, along +x
    w.engine->Frame(kFrame);
    w.Run(0.5); // its own box holds the ray's origin: no honk at itself
    EXPECT_EQ(w.Played("traffic_horn"), 0u);
    EXPECT_FALSE(TrafficWorld::Active(m, "light front"));
    w.Run(0.5); // 15 closer: within 30
    EXPECT_EQ(w.Played("traffic_horn"), 1u);
    EXPECT_TRUE(TrafficWorld::Active(m, "light front"));
    w.Run(0.3);
    EXPECT_FALSE(TrafficWorld::Active(m, "light front")) << "a flash of 0.25 s";
    // The player is still ahead, about 18 away, so silence here comes from the honk being used up
    // and not from an empty road.
    w.Run(0.5);
    EXPECT_EQ(w.Played("traffic_horn"), 1u) << "once per vehicle";
}

// The player stands 20 ahead in the car's own direction, well within 30 units, so the direction of
// travel is what keeps it quiet.
TEST(TrafficHorn, ACarWithThePlayerNeverHonks) {
    TrafficWorld w;
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, -1.2f});
    engine::Rng().ForceInts({1});
    w.Player({-120, 0, -1.2f});
    w.engine->Frame(kFrame);
    w.Run(1);
    EXPECT_EQ(w.Played("traffic_horn"), 0u);
    EXPECT_FALSE(m.blinkFront);
}

// ---- Contacts with the player
struct ContactCase {
    const char* name;
    bool demolition;
    // The player's speed on the gauge. A close pass pays above 65, not at 65.
    float roadSpeed;
    bool gameOverMeanwhile;
    int closePasses, destroyed;
    // Seconds from the first contact until the wreck is removed.
    float destroyAfter;
};

class TrafficContact : public ::testing::TestWithParam<ContactCase> {};

// The contact blows the car up at once, the points follow 0.1 s later, and the wreck goes after
// the row's delay. The steps below stop on either side of each of these moments.
TEST_P(TrafficContact, ExplodesAndPaysOnce) {
    const ContactCase& c = GetParam();
    TrafficWorld w;
    if (c.demolition) {
        // The mode is chosen through a preference, so it has to be stored before the car starts.
        engine::Prefs().SetString(MoveObject::kDemolitionKey, "dm");
    }
    // The fake hub answers with this speed for the whole case.
    w.hub->speed = c.roadSpeed;
    engine::Rng().ForceInts({1});
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, 3.6f});
    w.engine->Frame(kFrame);
    GameObject& bike = w.engine->CreateObject("Wheel");
    bike.SetTag("bike");
    GameObject& bike2 = w.engine->CreateObject("Body");
    bike2.SetTag("bike");
    // Two colliders of the player's vehicle, and a second bump.
    w.Touch(m, bike);
    w.Touch(m, bike2);
    // Set after the contact but before the points fall due, which shows that the game-over state
    // is read when paying and not when touching.
    w.traffic->gameOver = c.gameOverMeanwhile;
    w.Run(0.06);
    EXPECT_EQ(w.traffic->closePasses, 0) << "not before 0.1 s";
    // 0.12 s after the contact, just past the moment of paying. The third touch then finds a wreck
    // and must add nothing.
    w.Run(0.06);
    w.Touch(m, bike);
    w.Run(0.2);
    EXPECT_EQ(w.traffic->closePasses, c.closePasses);
    EXPECT_EQ(w.traffic->destroyed, c.destroyed);
    EXPECT_EQ(MoveObject::counts.closePasses, c.closePasses);
    EXPECT_EQ(MoveObject::counts.exploded, 1);
    // The wreck.
    EXPECT_TRUE(m.collisionStopEverything);
    EXPECT_EQ(m.rend->sharedMaterial().name(), "traffic_burnt");
    // The burnt look is the shared material itself. A copy per wreck would show up as an instance.
    EXPECT_FALSE(m.rend->sharedMaterial().isInstance());
    EXPECT_TRUE(TrafficWorld::Active(m, "Fire"));
    EXPECT_EQ(w.Played("traffic_explosion"), 1u);
    // The reference m dangles once the wreck is destroyed, so the object is watched through a
    // handle that can tell, and the position is copied out first.
    const engine::ObjectRef ref(&m.gameObject());
    const Vec3 at = m.transform().position();
    // 0.32 s have passed since the contact. For a delay of 1.5 s this runs 1.14 s and stops at
    // 1.46, and the 0.08 s below go on to 1.54, so the removal must fall in between.
    w.Run(c.destroyAfter - 0.32 - 0.04);
    ASSERT_TRUE(ref.alive());
    EXPECT_EQ(ref->transform().position(), at) << "a wreck does not move";
    w.Run(0.08);
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(w.traffic->closePasses, c.closePasses);
}

// 65 and 66 pin down the speed limit from both sides. In demolition a contact counts a car instead
// of a close pass, even at 100, and the wreck goes after 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    Table, TrafficContact,
    ::testing::Values(ContactCase{"raceFastPaysTheClosePass", false, 66, false, 1, 0, 1.5f},
                      ContactCase{"raceAt65PaysNothing", false, 65, false, 0, 0, 1.5f},
                      ContactCase{"raceCrashedMeanwhilePaysNothing", false, 100, true, 0, 0, 1.5f},
                      ContactCase{"demolitionCountsOneCar", true, 100, false, 0, 1, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrafficContact, OnlyThePlayersVehicleCountsAndNotTheRoad) {
    TrafficWorld w;
    // Well above 65, so a contact wrongly accepted would pay and be noticed.
    w.hub->speed = 100;
    engine::Rng().ForceInts({1});
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, 3.6f});
    w.engine->Frame(kFrame);
    GameObject& other = w.engine->CreateObject("Car(Clone)");
    GameObject& road = w.engine->CreateObject("road");
    // Tagged like the player's vehicle on purpose: the name "road" has to rule it out in spite of
    // the tag.
    road.SetTag("bike");
    w.Touch(m, other);
    w.Touch(m, road);
    w.Run(0.3);
    EXPECT_FALSE(m.collisionStopEverything);
    EXPECT_EQ(w.traffic->closePasses, 0);
}

// Unlike the cases built on Touch, the contacts here come from the physics, which may report both
// boxes and go on reporting while they press together.
TEST(TrafficContact, ThePlayersVehicleDrivingIntoACarMakesOneContactAndOneClosePass) {
    TrafficWorld w;
    w.hub->speed = 100;
    engine::Rng().ForceInts({1});
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, 3.6f});
    w.engine->Frame(kFrame);
    // A body with two colliders, both tagged "bike", driven into the car's side.
    GameObject& player = w.Object("Player", {-100, 0.8f, 7});
    player.SetTag("bike");
    auto& rb = player.AddComponent<engine::Rigidbody>();
    rb.SetUseGravity(false);
    player.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.4f, 1.8f});
    // A child of the player, so its box moves with the player's body and gives the car a second
    // "bike" collider to meet.
    GameObject& front = w.Object("Front", {-101, 0.8f, 7}, &player);
    front.SetTag("bike");
    front.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.4f, 1.8f});
    // The -10 along x keeps pace with the car, and the -20 along z covers the 3.4 units to its
    // lane in 0.17 s. That leaves time within the 0.4 s for the points to be paid.
    rb.SetVelocity({-10, 0, -20});
    w.Run(0.4);
    EXPECT_TRUE(m.stopMultipleCrash);
    EXPECT_EQ(w.traffic->closePasses, 1);
}

// A trigger reports an overlap on every physics step, not once on entry, so the vehicle itself has
// to remember that it has been counted.
TEST(TrafficContact, InsideATriggerBoxInDemolitionEveryStepCountsOneCarOnce) {
    TrafficWorld w;
    engine::Prefs().SetString(MoveObject::kDemolitionKey, "dm");
    engine::Prefs().SetString(MoveObject::kDemolitionColliderKey, "1");
    engine::Rng().ForceInts({1});
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, 3.6f});
    w.engine->Frame(kFrame);
    // Confirms that the preference turned the box into a trigger; without that the calls below
    // would prove nothing about this mode.
    ASSERT_TRUE(m.GetComponent<engine::Collider>()->isTrigger());
    GameObject& bike = w.engine->CreateObject("Body");
    bike.SetTag("bike");
    auto& c = bike.AddComponent<engine::BoxCollider>();
    for (int i = 0; i < 10; ++i) {
        m.OnTriggerStay(c);
    }
    EXPECT_EQ(w.traffic->destroyed, 1);
}

// ---- The height band
struct HeightCase {
    const char* name;
    // Height above the road surface, which lies at 0.
    float y;
    bool demolition;
    bool explodes;
};

class TrafficHeight : public ::testing::TestWithParam<HeightCase> {};

// Nobody touches the car here, so neither mode may credit the player with it.
TEST_P(TrafficHeight, OffTheRoadSurfaceItExplodesWithoutPoints) {
    const HeightCase& c = GetParam();
    TrafficWorld w;
    if (c.demolition) {
        engine::Prefs().SetString(MoveObject::kDemolitionKey, "dm");
    }
    engine::Rng().ForceInts({1});
    MoveObject& m = w.Car("Car(Clone)", {-100, c.y, 3.6f});
    w.engine->Frame(kFrame);
    // Longer than the 0.1 s a contact takes to pay, so missing points are not just points still to
    // come.
    w.Run(0.2);
    EXPECT_EQ(m.collisionStopEverything, c.explodes);
    EXPECT_EQ(MoveObject::counts.exploded, c.explodes ? 1 : 0);
    EXPECT_EQ(w.traffic->destroyed, 0);
    EXPECT_EQ(w.traffic->closePasses, 0);
}

// The limit itself counts as off the road: 0.049 stays, and 0.05 explodes whether up or down.
INSTANTIATE_TEST_SUITE_P(Table, TrafficHeight,
                         ::testing::Values(HeightCase{"onTheRoad", 0, false, false},
                                           HeightCase{"justWithin", 0.049f, false, false},
                                           HeightCase{"liftedTo005", 0.05f, false, true},
                                           HeightCase{"sunkTo005", -0.05f, false, true},
                                           HeightCase{"liftedInDemolition", 0.05f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Removal by distance
struct RemovalCase {
    const char* name;
    float offset; // x − player x
    bool removed;
};

class TrafficRemoval : public ::testing::TestWithParam<RemovalCase> {};

// The player drives towards -x, so a positive offset lies behind and a negative one ahead.
TEST_P(TrafficRemoval, GoesFifteenBehindOrThreeHundredTwentyAhead) {
    const RemovalCase& c = GetParam();
    TrafficWorld w;
    engine::Rng().ForceInts({1});
    // Away from zero, so that a check on the plain x instead of the distance to the player would
    // fail.
    w.hub->playerX = -500.0f;
    MoveObject& m = w.Car("Car(Clone)", {-500 + c.offset, 0, 3.6f});
    // Standing still like an obstacle. A driving car would move 0.2 in a frame and blur limits
    // tested to a hundredth.
    m.car = false;
    const engine::ObjectRef ref(&m.gameObject());
    w.engine->Frame(kFrame);
    w.engine->Frame(kFrame);
    EXPECT_EQ(!ref.alive(), c.removed);
    if (ref.alive()) {
        EXPECT_FLOAT_EQ(m.behindPlayer, c.offset);
    }
}

// Both limits are exclusive: exactly 15 behind or 320 ahead stays, a hundredth more is removed.
INSTANTIATE_TEST_SUITE_P(Table, TrafficRemoval,
                         ::testing::Values(RemovalCase{"justBehind", 15, false},
                                           RemovalCase{"pastFifteenBehind", 15.01f, true},
                                           RemovalCase{"farAhead", -320, false},
                                           RemovalCase{"pastThreeHundredTwentyAhead", -320.01f,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The named vehicles

// A seated rider figure with one ragdoll body below the vehicle.
engine::Rigidbody& Rider(TrafficWorld& w, MoveObject& m) {
    GameObject& rider = w.Object("Rider", m.transform().position(), &m.gameObject());
    // Switched off while it is put together, so that BikeAnimation starts with its figure and
    // traffic flag already set.
    rider.SetActive(false);
    GameObject& figure = w.Object("Figure", m.transform().position(), &rider);
    auto& limb = figure.AddComponent<engine::Rigidbody>();
    auto& seat = rider.AddComponent<BikeAnimation>();
    seat.player = &figure;
    seat.isTraffic = true;
    rider.SetActive(true);
    // The tests read the pose from this body: kinematic while seated, free to fall once limp.
    return limb;
}

TEST(TrafficNamed, TheHarvesterMovesToAnInnerLaneAndItsRiderGoesLimpInTheCrash) {
    struct Case {
        float z, toZ;
    };
    // An outer lane on either side is left for the inner one: -10.9 moves by 5 to -5.9, 3.6 by 4.8
    // to -1.2. At -6 it is already inside and stays.
    for (const Case& c : {Case{-10.9f, -5.9f}, Case{3.6f, -1.2f}, Case{-6.0f, -6.0f}}) {
        SCOPED_TRACE(c.z);
        TrafficWorld w;
        engine::Rng().ForceInts({1, 0});
        MoveObject& m = w.Car(MoveObject::kHarvesterName, {-100, 0, c.z});
        engine::Rigidbody& limb = Rider(w, m);
        w.engine->Frame(kFrame);
        EXPECT_TRUE(m.isHarvesterSF);
        // Already there after the first frame, so this is a jump at the start and not a lane
        // change driven over time.
        EXPECT_FLOAT_EQ(m.transform().position().z, c.toZ);
        EXPECT_TRUE(limb.isKinematic()) << "seated";
        m.RaceCrash();
        EXPECT_FALSE(limb.isKinematic()) << "limp";
    }
}

// Both cars carry the same rider and crash the same way, so the object's name alone makes the
// difference.
TEST(TrafficNamed, TheTractorsRiderGoesLimpAndAnotherCarsRiderStaysSeated) {
    for (const char* name : {MoveObject::kTractorName, "Car(Clone)"}) {
        SCOPED_TRACE(name);
        TrafficWorld w;
        engine::Rng().ForceInts({1, 0});
        MoveObject& m = w.Car(name, {-100, 0, 3.6f});
        engine::Rigidbody& limb = Rider(w, m);
        w.engine->Frame(kFrame);
        m.RaceCrash();
        EXPECT_EQ(!limb.isKinematic(), std::string(name) == MoveObject::kTractorName);
    }
}

TEST(TrafficNamed, TheRepaintPutsTheSecondColourInTheFirstSlotOfEachListedRenderer) {
    // A draw of 0 repaints, a draw of 1 leaves the tractor as it is.
    for (const int draw : {0, 1}) {
        SCOPED_TRACE(draw);
        TrafficWorld w;
        GameObject& t = w.Object(MoveObject::kTractorName, {-100, 0, 3.6f});
        auto& paint = t.AddComponent<color_tractor_traffic>();
        paint.tractor_2nd_color = engine::Material::Find("traffic_green");
        std::vector<engine::Renderer*> parts;
        for (const char* part : {"body", "roof", "rearLeft", "rearRight"}) {
            auto& r = w.Object(part, {}, &t).AddComponent<engine::MeshRenderer>();
            // Two slots, so the check can tell a change of the first from one that overwrites the
            // whole list. The glass must survive both draws.
            r.SetSharedMaterials(
                {engine::Material::Find("traffic_body"), engine::Material::Find("traffic_glass")});
            parts.push_back(&r);
        }
        paint.JD_body_Renderer = parts[0];
        paint.JD_roof_Renderer = parts[1];
        paint.JD_bl_tyl_Renderer = parts[2];
        paint.JD_bp_tyl_Renderer = parts[3];
        GameObject& roof = w.Object("JD_Roof", {}, &t);
        // The roof starts off and the bumper on. A repaint swaps the two, so an untouched tractor
        // and a repainted one differ in both.
        roof.SetActive(false);
        GameObject& bumper = w.Object("JD_zderzak", {}, &t);
        paint.JD_Roof = &roof;
        paint.JD_zderzak = &bumper;
        engine::Rng().ForceInts({draw});
        w.engine->Frame(kFrame);
        for (engine::Renderer* r : parts) {
            EXPECT_EQ(r->sharedMaterials()[0].name(), draw == 0 ? "traffic_green" : "traffic_body");
            EXPECT_EQ(r->sharedMaterials()[1].name(), "traffic_glass");
            // The second colour is put in as the shared material, without a copy for each tractor.
            EXPECT_FALSE(r->sharedMaterials()[0].isInstance());
        }
        EXPECT_EQ(roof.activeSelf(), draw == 0);
        EXPECT_EQ(bumper.activeSelf(), draw != 0);
    }
}

// ---- Lights by weather
TEST(TrafficLights, AtNightBothLightsAreOnAndTheFlashSwitchesTheBackLightOff) {
    TrafficWorld w;
    engine::Prefs().SetString(MoveObject::kNightKey, "1");
    MoveObject& m = w.Car("Car(Clone)", {-100, 0, -6});
    m.sameDirection = false;
    engine::Rng().ForceInts({1});
    w.engine->Frame(kFrame);
    EXPECT_TRUE(TrafficWorld::Active(m, "light front"));
    EXPECT_TRUE(TrafficWorld::Active(m, "light back"));
    EXPECT_FALSE(TrafficWorld::Active(m, "light left"));
    // Twenty ahead, well within the ray's 30, so the flash starts almost at once.
    w.Player({-80, 0, -6});
    w.Run(0.1);
    ASSERT_TRUE(m.blinkFront);
    // The flash of 0.25 s is over by now. At night the front light comes back on after it, while
    // the back light stays off.
    w.Run(0.3);
    EXPECT_FALSE(TrafficWorld::Active(m, "light back"));
    EXPECT_TRUE(TrafficWorld::Active(m, "light front"));
}

TEST(TrafficLights, ThePigAndBullCarsHaveNoLightsButTheirDustGoesOff) {
    TrafficWorld w;
    engine::Prefs().SetString(MoveObject::kRainKey, "1");
    MoveObject& m = w.Car(MoveObject::kPigCarName, {-100, 0, 3.6f});
    w.Object("DustParticle", {-100, 0, 3.6f}, &m.gameObject());
    engine::Rng().ForceInts({1});
    w.engine->Frame(kFrame);
    EXPECT_FALSE(TrafficWorld::Active(m, "DustParticle"));
    EXPECT_TRUE(TrafficWorld::Active(m, "light front")) << "left as the template has it";
    // The rig did give this vehicle light children, so the empty reference shows that it did not
    // take them up.
    EXPECT_EQ(m.backLights.get(), nullptr);
}

// Each place that switches a light has to cope with its absence: the start at night, the blinker,
// the flash and the crash. A missing check would stop the test by a crash of its own.
TEST(TrafficLights, ACarWithoutLightsChangesLaneFlashesAndRunsAtNight) {
    for (const bool oncoming : {false, true}) {
        SCOPED_TRACE(oncoming);
        TrafficWorld w;
        engine::Prefs().SetString(MoveObject::kNightKey, "1");
        MoveObject& m = w.Car("Car(Clone)", {-100, 0, oncoming ? -6.0f : 3.6f}, false);
        m.sameDirection = !oncoming;
        // The draws ask for a change to the left. The car at 3.6 takes it, while the oncoming one
        // ignores it and meets the player instead.
        engine::Rng().ForceInts({0, 1});
        engine::Rng().ForceFloats({0.2f});
        w.engine->Frame(kFrame);
        if (oncoming) {
            w.Player({-80.0f, 0, m.transform().position().z});
            // The gap shrinks from 20 to 12.5, within the ray's reach and without a contact.
            w.Run(0.5);
        } else {
            w.Run(5);
        }
        EXPECT_EQ(m.blinkFront, oncoming);
        EXPECT_EQ(MoveObject::counts.laneChanges, oncoming ? 0 : 1);
        // Called directly, as no contact happens in either case, and then run on for a few frames
        // with the lights still missing.
        m.RaceCrash();
        w.Run(0.1);
    }
}

// ---- The train queue
TEST(TrafficTrain, ASettledCarStopsAtTheStopperAndTheNextQueuesBehindIt) {
    TrafficWorld w;
    engine::Rng().ForceInts({1, 1});
    MoveObject& first = w.Car("Car(Clone)", {-100, 0, 3.6f});
    // The car has 10 units to go at 10 a second, so it is in the trigger by the end of the 1.2 s.
    w.StaticBox(MoveObject::kStopperName, {-110, 1, 0}, {2, 4, 20}, true);
    w.engine->Frame(kFrame);
    w.Run(1.2);
    ASSERT_TRUE(first.collisionStopEverything);
    // The tag marks a stopped car as part of the queue, and the second car below ends up with it
    // too.
    EXPECT_TRUE(first.gameObject().CompareTag(MoveObject::kStopTag));
    EXPECT_TRUE(first.GetComponent<engine::Rigidbody>()->isKinematic());
    const float stoppedAt = first.transform().position().x;
    w.Run(1);
    EXPECT_FLOAT_EQ(first.transform().position().x, stoppedAt);

    // Twelve behind the stopped car, clear of the queue, so it has to drive up to it and is not
    // taken for one spawned into it.
    MoveObject& second = w.Car("Car(Clone)", {stoppedAt + 12, 0, 3.6f});
    w.engine->Frame(kFrame);
    w.Run(1);
    const engine::ObjectRef ref(&second.gameObject());
    // Distinguishes queueing from vanishing, which is what happens to a car that appears inside
    // the queue.
    ASSERT_TRUE(ref.alive());
    EXPECT_TRUE(second.collisionStopEverything) << "queued behind the first";
    EXPECT_TRUE(second.gameObject().CompareTag(MoveObject::kStopTag));
}

TEST(TrafficTrain, ACarSpawnedIntoTheQueueOrTheCrossingVanishes) {
    TrafficWorld w;
    engine::Rng().ForceInts({1, 1});
    MoveObject& stopped = w.Car("Car(Clone)", {-100, 0, 3.6f});
    w.engine->Frame(kFrame);
    // Forms a queue of one directly, without a stopper in the world.
    stopped.StopForTrain();
    // Three units between the centres is less than a car's length, so it cannot be meant to drive
    // up and wait.
    MoveObject& fresh = w.Car("Car(Clone)", {-97, 0, 3.6f}); // overlapping the queue
    const engine::ObjectRef freshRef(&fresh.gameObject());
    w.StaticBox(MoveObject::kDestroyerName, {-200, 1, 0}, {6, 4, 20}, true);
    MoveObject& atCrossing = w.Car("Car(Clone)", {-200, 0, -1.2f});
    const engine::ObjectRef crossingRef(&atCrossing.gameObject());
    w.Run(0.1);
    EXPECT_FALSE(freshRef.alive());
    EXPECT_FALSE(crossingRef.alive());
}

// ---- Remote switches and the rebase
TEST(TrafficRebase, EveryLiveTrafficObjectMovesWithTheVehicleYAndZKept) {
    TrafficWorld w;
    GameObject& finder = w.engine->CreateObject("instantFinder");
    finder.AddComponent<instantFinder>();
    // Both cars lie ahead of this position, by 100 and 300, so neither is near the removal limit
    // of 320.
    w.hub->playerX = -3600.0f;
    engine::Rng().ForceInts({1, 1});
    MoveObject& driving = w.Car("Car(Clone)", {-3700, 0, 3.6f});
    w.engine->Frame(kFrame);
    MoveObject& fresh = w.Car("Car(Clone)", {-3900, 0, -6}); // made in the shift frame
    // The second car has had no frame yet and is counted already, so a shift at this moment cannot
    // miss it.
    EXPECT_EQ(MoveObject::Count(), 2u);
    const Vec3 a = driving.transform().position();
    VehicleHubs::roadFinder->StartFind_Cars();
    constexpr float kShift = VehicleControl::kFloatingOriginShift;
    // The shift takes effect within the call, with no frame in between, and changes x alone.
    EXPECT_EQ(driving.transform().position(), Vec3(a.x + kShift, a.y, a.z));
    EXPECT_EQ(fresh.transform().position(), Vec3(-3900 + kShift, 0, -6));
    // The player has to move by the same amount. Otherwise every distance to the player would be
    // off by the shift and the removal would go wrong.
    w.hub->playerX = -3600.0f + kShift;
    w.Run(0.1);
    // A jump this long must not be taken for a collision with whatever lies between the old place
    // and the new.
    EXPECT_FALSE(driving.collisionStopEverything) << "no contact on the way";
    EXPECT_FALSE(fresh.collisionStopEverything);
    engine::Destroy(&fresh.gameObject());
    w.engine->Frame(kFrame);
    // A destroyed vehicle leaves the list as well, so a later shift does not reach for an object
    // that is gone.
    EXPECT_EQ(MoveObject::Count(), 1u);
}

} // namespace
