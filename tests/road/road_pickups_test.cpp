// Coins and the pickup's load: a coin spins and pays once to the player's
// vehicle only; animals lost on the way are counted and take their group
// with them at the sixth chick or the second pig; a building copy goes once
// it lies too far from the player, except while the driver lies crashed.
#include <gtest/gtest.h>

#include "RoadRig.h"
#include "engine/physics/PhysicsFixture.h"
#include "road/animalDestroy.h"
#include "road/animalsRelease.h"
#include "road/coinScript.h"

namespace {

using engine::Vec3;

// ---- Coins
struct CoinWorld : physics_test::World {
    road_test::FakeRoadHub* hub = nullptr;
    engine::GameObject* coin = nullptr;

    // The component types are registered before objects are made from them. The hub and the coin
    // then stand ready, and a test adds only the vehicle that touches the coin.
    CoinWorld() {
        engine::RegisterPhysicsComponents();
        road::RegisterWorldComponents();
        hub = &engine->CreateObject("RoadHub").AddComponent<road_test::FakeRoadHub>();
        coin = &StaticBox("coinPrefab(Clone)", {0, 1.7f, 0}, {1.5f, 1.5f, 1.5f}, true);
        coin->AddComponent<coinScript>();
    }

    // A body (its root tagged `rootTag`) with two colliders on child objects
    // tagged `partTag`, both inside the coin's volume from its first step.
    engine::GameObject& Vehicle(const std::string& rootTag, const std::string& partTag) {
        engine::GameObject& root = Object("Vehicle", {0, 1.7f, 0});
        root.SetTag(rootTag);
        auto& rb = root.AddComponent<engine::Rigidbody>();
        // Without gravity the body stays at the coin's height of 1.7 instead of dropping out of it
        // during the steps.
        rb.SetUseGravity(false);
        // The parts are 0.4 wide and centred at -0.3 and 0.3, so they span -0.5 to -0.1 and 0.1 to
        // 0.5. Both lie inside the coin's reach of 0.75 to each side and do not touch each other.
        for (float x : {-0.3f, 0.3f}) {
            engine::GameObject& part = Object(x < 0 ? "Body" : "Cabin", {x, 1.7f, 0}, &root);
            part.SetTag(partTag);
            part.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
        }
        return root;
    }
    engine::GameObject& Vehicle(const std::string& tag) { return Vehicle(tag, tag); }
};

TEST(Coin, PaysOnceWhenTwoCollidersOfThePlayerEnterInOneStep) {
    CoinWorld w;
    w.Vehicle("bike");
    // The id is taken while the coin still exists. Afterwards Get returns null for it, whereas the
    // pointer in the world could no longer be used.
    const engine::ObjectId coin = w.coin->id();
    w.Steps(5);
    // Two colliders entered, but the coin pays 1 and not 2.
    EXPECT_EQ(w.hub->coins, 1);
    EXPECT_EQ(w.engine->Get(coin), nullptr);
}

TEST(Coin, TrafficAndAnimalsLeaveItInPlace) {
    // Each tag gets a world of its own, so a coin taken under one tag cannot affect the next.
    for (const char* tag : {"Untagged", "police", "Grass"}) {
        CoinWorld w;
        w.Vehicle(tag);
        w.Steps(5);
        EXPECT_EQ(w.hub->coins, 0) << tag;
        EXPECT_NE(w.engine->Get(w.coin->id()), nullptr) << tag;
    }
}

TEST(Coin, OnlyAColliderObjectTaggedBikeCollectsIt) {
    // A collider on an untagged object of a body tagged "bike" (something
    // carried or attached) is not the vehicle.
    CoinWorld w;
    // The root carries the tag and its two collider objects do not. The coin has to judge the
    // collider's own object, not the body it belongs to.
    w.Vehicle("bike", "Untagged");
    w.Steps(5);
    EXPECT_EQ(w.hub->coins, 0);
    EXPECT_NE(w.engine->Get(w.coin->id()), nullptr);
}

TEST(Coin, ACollectedCoinWithoutAHubStillGoes) {
    CoinWorld w;
    // The pointer is cleared after the world has built its fake hub, so there is no hub to credit
    // when the vehicle reaches the coin.
    RoadHubs::spawnerHub = nullptr;
    w.Vehicle("bike");
    const engine::ObjectId coin = w.coin->id();
    w.Steps(3);
    EXPECT_EQ(w.engine->Get(coin), nullptr);
}

TEST(Coin, SpinsSeventyFiveDegreesASecondAboutTheVertical) {
    CoinWorld w;
    w.Steps(1); // Start
    const Vec3 before = w.coin->transform().forward();
    // Fifty frames of 0.02 seconds make one second, so the expected turn is the speed itself, 75
    // degrees.
    for (int i = 0; i < 50; ++i) {
        w.engine->Frame(0.02f);
    }
    const Vec3 after = w.coin->transform().forward();
    // The angle comes from the dot product of the two forward directions. Rounding can push that
    // product slightly past 1, where acos gives no number, hence the clamp. The result has no
    // sign, so the direction of the spin is not checked.
    const float turned = std::acos(std::clamp(engine::Dot(before, after), -1.0f, 1.0f)) * engine::kRad2Deg;
    EXPECT_NEAR(turned, 75, 0.1f);
    // A forward direction that stays level means the coin turned about the vertical axis and did
    // not tilt.
    EXPECT_NEAR(after.y, 0, 1e-5f);
}

// ---- Building upkeep
struct UpkeepCase {
    // Used as the test's name, where GoogleTest allows no dots or minus signs; hence "20Point5".
    const char* name;
    // Positive means the player has passed the building and negative means it is still ahead, as
    // the player drives towards smaller x.
    float offset; // x − player x
    bool crashed;
    bool removed;
};

class UpkeepTest : public ::testing::TestWithParam<UpkeepCase> {};

TEST_P(UpkeepTest, RemovedBeyondTheLimits) {
    const UpkeepCase& c = GetParam();
    road_test::Rig rig;
    // The player stands far from the origin, so only the difference between the two positions can
    // give the right answer. With an offset of 20.5 the building is at x = -979.5.
    rig.hub->playerX = -1000.0f;
    rig.hub->crashed = c.crashed;
    const engine::ObjectId b = rig.engine->Instantiate(*rig.spawner->objects[0].get(),
                                                    Vec3(-1000 + c.offset, 0, 19), engine::Quat()).id();
    rig.engine->Frame(0.02f);
    rig.engine->Frame(0.02f);
    // The comparison works both ways: a building within the limits must stay just as one beyond
    // them must go.
    EXPECT_EQ(rig.engine->Get(b) == nullptr, c.removed);
}

// The cases close in on the limits from both sides: between 19.5 and 20.5 once passed, and between
// 399 and 400.5 ahead. The last two lie beyond them but are kept because of the crash.
INSTANTIATE_TEST_SUITE_P(Limits, UpkeepTest,
                         ::testing::Values(UpkeepCase{"PassedBy20Point5", 20.5f, false, true},
                                           UpkeepCase{"PassedBy19Point5", 19.5f, false, false},
                                           UpkeepCase{"Ahead399", -399, false, false},
                                           UpkeepCase{"Ahead400Point5", -400.5f, false, true},
                                           UpkeepCase{"PassedWhileCrashed", 20.5f, true, false},
                                           UpkeepCase{"FarAheadWhileCrashed", -500, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Upkeep, AKeptBuildingGoesOnceTheCrashIsOver) {
    road_test::Rig rig;
    rig.hub->crashed = true;
    const engine::ObjectId b =
        rig.engine->Instantiate(*rig.spawner->objects[0].get(), Vec3(30, 0, 19), engine::Quat()).id();
    rig.engine->Frame(0.02f);
    rig.engine->Frame(0.02f);
    // The building must have survived the crash first; otherwise its absence at the end could come
    // from an earlier removal.
    ASSERT_NE(rig.engine->Get(b), nullptr);
    rig.hub->crashed = false;
    // One frame after the crash flag falls is enough, so the distance has to be checked again and
    // not just once at the start.
    rig.engine->Frame(0.02f);
    EXPECT_EQ(rig.engine->Get(b), nullptr);
}

TEST(Upkeep, WithoutAVehicleNothingIsRemoved) {
    road_test::Rig rig;
    // An empty playerX stands for a missing vehicle. If it were read as 0, the building at x = 500
    // would count as long passed and be removed.
    rig.hub->playerX.reset();
    const engine::ObjectId b =
        rig.engine->Instantiate(*rig.spawner->objects[0].get(), Vec3(500, 0, 19), engine::Quat()).id();
    rig.engine->Frame(0.02f);
    rig.engine->Frame(0.02f);
    EXPECT_NE(rig.engine->Get(b), nullptr);
}

// ---- The pickup's load
struct Load {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine();
    animalsRelease* release = nullptr;
    engine::GameObject* chicks = nullptr;
    engine::GameObject* pigs = nullptr;

    // The scene name picks the JSON file to load, car goes into the store as the selected vehicle,
    // and draw is the forced random number: 1 gives chicks and 0 gives pigs.
    Load(const char* scene, int car, int draw) {
        road::RegisterWorldComponents();
        engine::RegisterPhysicsComponents();
        EXPECT_TRUE(engine->LoadSceneNow(
            (testing_support::AssetDir() / "tests/road/animals" / (std::string(scene) + ".json"))
                .string()));
        engine->settings().SetInt("selectedCar", car);
        chicks = &Group("Chicks", 8);
        pigs = &Group("Pigs", 4);
        chicksId = chicks->id();
        pigsId = pigs->id();
        engine::GameObject& holder = engine->CreateObject("Load");
        // The holder stays inactive while the component is added and filled in. It wakes only once
        // the groups, the vehicle and the random draw are all in place, so it cannot start with
        // half of its data.
        holder.SetActive(false);
        release = &holder.AddComponent<animalsRelease>();
        release->animals_chicks = chicks;
        release->animals_pigs = pigs;
        // Forcing the draw makes the choice of animal repeatable; it has to be set before the
        // holder wakes.
        engine->random().ForceInts({draw});
        holder.SetActive(true);
        engine->Frame(0.02f);
    }

    // A group starts inactive, so one that is active later was switched on by the component under
    // test. With 8 chicks and 4 pigs there are more animals than the 6 and 2 losses that end a
    // group.
    engine::GameObject& Group(const char* name, int animals) {
        engine::GameObject& g = engine->CreateObject(name);
        g.SetActive(false);
        for (int i = 0; i < animals; ++i) {
            engine->CreateObject(std::string(name) + std::to_string(i)).SetParent(&g, false);
        }
        return g;
    }

    // The pointer only tells which stored id to look up and is not followed, so the question can
    // be asked after the group has gone. Any object other than the chicks is taken to be the pigs.
    bool Alive(const engine::GameObject* o) const {
        const engine::ObjectId id = o == chicks ? chicksId : pigsId;
        return engine->Get(id) != nullptr;
    }
    engine::ObjectId chicksId;
    engine::ObjectId pigsId;

    // The losses are reported directly and within one frame, without falling animals. The frame
    // afterwards lets a removal take effect before a test looks.
    void Lose(int n) {
        for (int i = 0; i < n; ++i) {
            release->CountAnimals();
        }
        engine->Frame(0.02f);
    }
};

TEST(PickupLoad, ChicksGoWithTheSixthLoss) {
    Load load("Desert", 2, 1);
    EXPECT_TRUE(load.chicks->activeSelf());
    EXPECT_FALSE(load.pigs->activeSelf());
    EXPECT_TRUE(load.release->isChick);
    // Five losses keep the group and the sixth takes it, so the limit is pinned from both sides.
    load.Lose(5);
    EXPECT_TRUE(load.Alive(load.chicks));
    load.Lose(1);
    EXPECT_FALSE(load.Alive(load.chicks));
    EXPECT_EQ(load.release->animalNumber, 6);
}

TEST(PickupLoad, PigsGoWithTheSecondLoss) {
    Load load("Desert", 2, 0);
    EXPECT_TRUE(load.pigs->activeSelf());
    EXPECT_FALSE(load.chicks->activeSelf());
    EXPECT_TRUE(load.release->isPig);
    // The limit for pigs is 2: the first loss leaves the group in place and the second removes it.
    load.Lose(1);
    EXPECT_TRUE(load.Alive(load.pigs));
    load.Lose(1);
    EXPECT_FALSE(load.Alive(load.pigs));
}

TEST(PickupLoad, OtherVehiclesCarryNoAnimals) {
    // A draw that would give chicks on vehicle 2 is forced here too, so only the vehicle number
    // can keep the groups hidden.
    for (int car : {0, 1, 3, 8}) {
        Load load("Desert", car, 1);
        EXPECT_FALSE(load.chicks->activeSelf()) << car;
        EXPECT_FALSE(load.pigs->activeSelf()) << car;
    }
}

TEST(PickupLoad, TheMenuShowsAGroupWithoutCounting) {
    Load load("Garage", 5, 0);
    EXPECT_TRUE(load.pigs->activeSelf());
    EXPECT_FALSE(load.release->isPig);
    // Seven losses exceed both limits, 6 for chicks and 2 for pigs. Both groups survive because in
    // this scene isPig stays false although the pigs are shown.
    load.Lose(7);
    EXPECT_TRUE(load.Alive(load.pigs));
    EXPECT_TRUE(load.Alive(load.chicks));
}

TEST(PickupLoad, OtherScenesShowNothing) {
    // Vehicle and draw are those of the chick test above; only the scene differs.
    Load load("Other", 2, 1);
    EXPECT_FALSE(load.chicks->activeSelf());
    EXPECT_FALSE(load.pigs->activeSelf());
}

// An animal that falls off: counted once when it lands on the grass or
// against a barrier, and removed.
struct FallWorld : physics_test::World {
    FallWorld() {
        engine::RegisterPhysicsComponents();
        road::RegisterWorldComponents();
    }
    // The component sits on the same object as the rigid body, so that object is what has to
    // disappear after landing.
    engine::GameObject& Animal(Vec3 at) {
        engine::Rigidbody& rb = BoxBody("Chick", at, {0.3f, 0.3f, 0.3f}, 0.5f);
        rb.gameObject().AddComponent<animalDestroy>();
        return rb.gameObject();
    }
};

TEST(LostAnimal, LandingOnTheGrassOrABarrierCountsOnce) {
    for (const char* tag : {"Grass", "barieraLewa", "barieraPrawa"}) {
        FallWorld w;
        w.StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50}).SetTag(tag);
        engine::GameObject& loadObject = w.engine->CreateObject("Load");
        // No animal groups are assigned, since only the counter matters here.
        animalsRelease& release = loadObject.AddComponent<animalsRelease>();
        // One step lets the load start before the animals are dropped.
        w.Steps(1);
        const engine::ObjectId a = w.Animal({0, 1, 0}).id();
        // The second animal falls three units to the side, so the two land separately. A total of
        // 2 then means one count for each, however many contacts a landing brings.
        const engine::ObjectId b = w.Animal({3, 1, 0}).id();
        w.Steps(60);
        EXPECT_EQ(release.animalNumber, 2) << tag;
        EXPECT_EQ(w.engine->Get(a), nullptr) << tag;
        EXPECT_EQ(w.engine->Get(b), nullptr) << tag;
    }
}

TEST(LostAnimal, TheRoadKeepsItAndNoLoadIsHarmless) {
    FallWorld w;
    w.StaticBox("road", {0, -0.5f, 0}, {50, 1, 50}).SetTag("street");
    // The road reaches from z = -25 to 25 and the grass from 30 to 50, so they do not meet and
    // each animal lands on one surface only.
    w.StaticBox("Grass", {0, -0.5f, 40}, {50, 1, 20}).SetTag("Grass");
    const engine::ObjectId onRoad = w.Animal({0, 1, 0}).id();
    const engine::ObjectId onGrass = w.Animal({0, 1, 40}).id();
    w.Steps(60); // no animalsRelease in the scene
    EXPECT_NE(w.engine->Get(onRoad), nullptr);
    // The animal on the grass goes even though there is no load to report it to.
    EXPECT_EQ(w.engine->Get(onGrass), nullptr);
}

} // namespace
