// Billboard placements: the switch table, the spawn offsets and the copies'
// upkeep, the frame display, the fit and the plane orientation.
#include <gtest/gtest.h>

#include "services/ServicesFixture.h"
#include "services/billboards/Billboards.h"
#include "vehicles/VehicleControl.h"

namespace services_test {
namespace {

// Adds nothing to ServicesFixture; it is the base for the switch, spawner and orientation fixtures
// and hosts the single tests on frames.
class Billboards : public ServicesFixture {};

// One row of the switch table: the settings keys to store before the scenes load, and whether both
// billboard groups should then remain active.
struct SwitchCase {
    const char* name;
    std::vector<const char*> keys;
    bool stays;
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}
class BillboardSwitch : public Billboards, public ::testing::WithParamInterface<SwitchCase> {};

// With the switch off, the component deactivates one group, depending on the scene: the race group
// in Desert, the farm group elsewhere. The other group stays active, which is why each expectation
// combines stays with the scene.
TEST_P(BillboardSwitch, KeepsOrRemovesTheLevelsBillboards) {
    for (const char* k : GetParam().keys) {
        settings().SetString(k, "x");
    }
    for (const char* scene : {"tests/services/empty", "Desert"}) {
        ASSERT_TRUE(e->LoadSceneNow(scene));
        engine::GameObject& farm = e->CreateObject("anzu_objs_farm");
        engine::GameObject& race = e->CreateObject("anzu_objs_race");
        auto& sw = e->CreateObject("anzu").AddComponent<anzu_enabler_rconf>();
        sw.anzu_objs_farm = farm;
        sw.anzu_objs_race = race;
        // The component is created with its references unset, so they are assigned before this
        // first frame lets it act.
        e->Frame();
        const bool desert = std::string(scene) == "Desert";
        EXPECT_EQ(farm.activeSelf(), GetParam().stays || desert) << scene;
        EXPECT_EQ(race.activeSelf(), GetParam().stays || !desert) << scene;
    }
}

// Either enabling key is enough by itself, and a disabling key wins over an enabling one. With no
// key at all the billboards are off.
const SwitchCase kSwitch[] = {
    {"NeitherSwitch", {}, false},
    {"FirstSwitch", {"RCONF_ANZU_ENABLED"}, true},
    {"SecondSwitch", {"RCONF_ANZU_ENABLED_1_34"}, true},
    {"BothSwitches", {"RCONF_ANZU_ENABLED", "RCONF_ANZU_ENABLED_1_34"}, true},
    {"SwitchWithMemoryDisabler", {"RCONF_ANZU_ENABLED", "RCONF_ANZU_DISABLER_MEM"}, false},
    {"SwitchWithOldSystemDisabler", {"RCONF_ANZU_ENABLED_1_34", "DISABLE_ANZU_BELOW_API20"},
     false},
};
INSTANTIATE_TEST_SUITE_P(Cases, BillboardSwitch, ::testing::ValuesIn(kSwitch),
                         [](const auto& info) { return std::string(info.param.name); });

// Both group references are left unset. The test passes by getting through the frame, as there is
// no state to compare.
TEST_F(Billboards, MissingParentDoesNothing) {
    e->CreateObject("anzu").AddComponent<anzu_enabler_rconf>();
    e->Frame();
    SUCCEED();
}

// Sets up a vehicle, an adSpawner and five templates. Tests place the vehicle with MoveVehicle,
// call a spawn event and inspect the result through Copies.
class Spawner : public Billboards {
public:
    void SetUp() override {
        Billboards::SetUp();
        vehicle = &e->CreateObject("PICKUP").AddComponent<VehicleControl>();
        VehicleControl::Instance = vehicle;
        spawner = &e->CreateObject("adSpawner").AddComponent<adSpawner>();
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& t = e->CreateObject("adPlacement" + std::to_string(i + 1));
            // Each template gets its own height, 2.5 to 6.5, so the height of a copy tells which
            // template it was made from.
            t.transform().SetPosition({10, 2.5f + static_cast<float>(i), -7});
            templates.push_back(&t);
        }
        spawner->adPlacement1 = *templates[0];
        spawner->adPlacement2 = *templates[1];
        spawner->adPlacement3 = *templates[2];
        spawner->adPlacement4 = *templates[3];
        spawner->adPlacement5 = *templates[4];
        // Gives the new components a frame to start in, after the references are assigned and
        // before any test calls a spawn event.
        e->Frame();
    }
    // The vehicle's own step keeps its published x with its position.
    void MoveVehicle(float x) {
        vehicle->transform().SetPosition({x, 0, 0});
        vehicle->playerPosXstatic = x;
    }
    // Copies are recognised by their spawnedAdUpkeep component. Objects already marked for
    // destruction are left out, since they can still be listed until the engine removes them.
    std::vector<engine::GameObject*> Copies() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : e->AllObjects()) {
            if (o->GetComponent<spawnedAdUpkeep>() != nullptr && !o->destroying()) {
                out.push_back(o);
            }
        }
        return out;
    }
    VehicleControl* vehicle = nullptr;
    adSpawner* spawner = nullptr;
    std::vector<engine::GameObject*> templates;
};

// One row of the spawn table. event selects the method to call, templ is an index from 0 into
// templates, and offset is the distance ahead of the vehicle.
struct SpawnCase {
    const char* name;
    int event; // 0 16:9, 1 16:9 other side, 2 bridge, 3 shrink to fit
    int templ;
    float offset;
};
void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}
class SpawnOffsets : public Spawner, public ::testing::WithParamInterface<SpawnCase> {};

// Ahead means towards smaller x. With the vehicle at -5000 and an offset of 1400, the copy must
// stand at -6400, while y and z come from the template.
TEST_P(SpawnOffsets, CopyStandsThatFarAheadWithTheTemplatesHeight) {
    MoveVehicle(-5000);
    switch (GetParam().event) {
    case 0: spawner->SpawnAd_Event_16_9(); break;
    case 1: spawner->SpawnAd_Event_16_9_L(); break;
    case 2: spawner->SpawnAd_Event_Bridge(); break;
    default: spawner->SpawnAd_Event_S2F(); break;
    }
    const std::vector<engine::GameObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    const engine::Vec3 p = copies[0]->transform().position();
    EXPECT_FLOAT_EQ(p.x, -5000 - GetParam().offset);
    EXPECT_FLOAT_EQ(p.y, 2.5f + static_cast<float>(GetParam().templ));
    EXPECT_FLOAT_EQ(p.z, -7);
    // The template itself is moved to the spawn point too, away from the x of 10 it was given in
    // SetUp.
    EXPECT_FLOAT_EQ(templates[GetParam().templ]->transform().position().x,
                    -5000 - GetParam().offset);
}

// The index counts from 0, so ShrinkToFit with 4 uses adPlacement5 and expects a height of 2.5 + 4
// = 6.5.
const SpawnCase kSpawns[] = {
    {"SixteenNine", 0, 0, 1400},
    {"SixteenNineOtherSide", 1, 1, 1400},
    {"Bridge", 2, 2, 900},
    {"ShrinkToFit", 3, 4, 300},
};
INSTANTIATE_TEST_SUITE_P(Cases, SpawnOffsets, ::testing::ValuesIn(kSpawns),
                         [](const auto& info) { return std::string(info.param.name); });

// On the first lap the copy stands at -300 and the vehicle then moves to -600, leaving the copy
// 300 behind. The 1.2 seconds that follow give the copy's upkeep time to notice and remove it.
// Without that removal, 20 laps would leave 20 copies.
TEST_F(Spawner, CopiesLeftBehindRemoveThemselvesSoAnEndlessRunDoesNotGrow) {
    float x = 0;
    for (int lap = 0; lap < 20; ++lap) {
        MoveVehicle(x);
        spawner->SpawnAd_Event_S2F(); // 300 ahead
        x -= 600;
        MoveVehicle(x);
        RunFor(1.2);
    }
    // At most one, not zero, so the newest copy may still be waiting for its removal.
    EXPECT_LE(Copies().size(), 1u);
}

// The frame completes the destruction before the spawn call. The test does not clear
// VehicleControl::Instance, so the spawner has to cope with a vehicle that is gone.
TEST_F(Spawner, NoVehicleNoSpawn) {
    e->Destroy(&vehicle->gameObject());
    e->Frame();
    spawner->SpawnAd_Event_16_9();
    EXPECT_TRUE(Copies().empty());
}

TEST_F(Billboards, FrameShowsWithLegsUnlessASkyscraper) {
    for (const char* name : {"billboard_farm_3", "billboard_skyscraper_1"}) {
        engine::GameObject& frameObj = e->CreateObject(name);
        auto& m = frameObj.AddComponent<mediaCheckerFarm_1_34>();
        engine::GameObject& main = e->CreateObject("main");
        engine::GameObject& legs = e->CreateObject("legs");
        // Both parts start inactive, so an active one later can be put down to Media_Checker.
        main.SetActive(false);
        legs.SetActive(false);
        m.billboard_main = main;
        m.billboard_legs = legs;
        m.Media_Checker();
        // The first call is made before a plane is assigned and must leave the frame hidden; the
        // same call succeeds once the plane exists.
        EXPECT_FALSE(main.activeSelf()) << "no ad plane: nothing";
        engine::GameObject& plane = e->CreateObject("plane");
        m.anzu_plane_obj = plane;
        m.Media_Checker();
        EXPECT_TRUE(main.activeSelf()) << name;
        // The object's own name decides about the legs: a name containing "skyscraper" shows the
        // main part without them.
        EXPECT_EQ(legs.activeSelf(), std::string(name).find("skyscraper") == std::string::npos)
            << name;
        m.Media_Checker_Off_Objects();
        // The whole frame object is destroyed, not just hidden, and the lookup by name finds it
        // gone after this frame.
        e->Frame();
        EXPECT_EQ(e->Find(name), nullptr);
    }
}

// Each axis is the plane's scale times 1.05, so (2, 1, 1) gives (2.1, 1.05, 1.05) and a later x of
// 4 gives 4.2.
TEST_F(Billboards, FrameFollowsThePlaneFivePercentLargerInGameTime) {
    engine::GameObject& plane = e->CreateObject("plane");
    plane.transform().SetLocalScale({2, 1, 1});
    auto& fit = e->CreateObject("frame").AddComponent<sizeForShrink2Fit>();
    fit.anzu_plane = plane;
    e->RunFor(0.12);
    engine::Vec3 s = fit.transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 2.1f);
    EXPECT_FLOAT_EQ(s.y, 1.05f);
    EXPECT_FLOAT_EQ(s.z, 1.05f);
    plane.transform().SetLocalScale({4, 2, 1});
    // The plane has already grown when time stops, so a frame that still followed it would reach
    // 4.2 during this second. Staying at 2.1 shows that the update waits on scaled time.
    e->time().timeScale = 0;
    e->RunFor(1);
    EXPECT_FLOAT_EQ(fit.transform().localScale().x, 2.1f) << "frozen while paused";
    e->time().timeScale = 1;
    e->RunFor(0.3);
    EXPECT_FLOAT_EQ(fit.transform().localScale().x, 4.2f);
}

// One row of the orientation table: the parent's name and yaw in degrees, and whether the plane
// should end up turned by half a circle relative to that parent.
struct RotateCase {
    const char* name;
    const char* parent;
    float yaw;
    bool turned;
};
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.name;
}
class PlaneOrientation : public Billboards, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(PlaneOrientation, TurnsOnlyOnAReversedCafeOrShop) {
    engine::GameObject& parent = e->CreateObject(GetParam().parent);
    parent.transform().SetRotation(engine::Quat::Euler(0, GetParam().yaw, 0));
    engine::GameObject& plane = e->CreateObject("anzu_plane");
    // Attached without keeping its world pose, so the local yaw starts at 0 whatever the parent's
    // yaw is, and any turn read below was made by rotateAnzuAd.
    plane.SetParent(&parent, false);
    plane.AddComponent<rotateAnzuAd>();
    e->Frame();
    const float y = plane.transform().localEulerAngles().y;
    if (GetParam().turned) {
        // Adding 360 and taking the remainder maps -180 and 180 to the same value, so either way
        // of writing a half turn passes.
        EXPECT_NEAR(std::fmod(y + 360.0f, 360.0f), 180.0f, 0.01f);
    } else {
        // An unturned plane may read as just above 0 or just below 360, so both ends are accepted.
        EXPECT_TRUE(std::fabs(y) < 0.01f || std::fabs(y - 360.0f) < 0.01f) << y;
    }
}

// Name and yaw must both match. The 180.004 row requires a tolerance in the yaw test, as an exact
// comparison with 180 would miss it.
const RotateCase kRotations[] = {
    {"ShopAt180", "Shop_A(Clone)", 180, true},
    {"CafeAt180", "Building_Cafe(Clone)", 180, true},
    {"CafeAtAHairFrom180", "Building_Cafe(Clone)", 180.004f, true},
    {"ShopAt0", "Shop_A(Clone)", 0, false},
    {"ShopAt90", "Shop_A(Clone)", 90, false},
    {"OtherBuildingAt180", "Shop_B(Clone)", 180, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlaneOrientation, ::testing::ValuesIn(kRotations),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace services_test
