// The vehicle in reach of the walking farmer and which vehicles he may enter.
#include <array>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "onfoot/VehicleLocks.h"
#include "onfoot/VehicleProximity.h"
#include "support/TestEngine.h"

using engine::Vec3;

namespace {

// A bare engine with nine vehicle slots, where a null slot is a vehicle that is not there. The
// order of the members matters: the locks are built from the engine's settings and the proximity
// from the locks, and they are destroyed in reverse.
struct Yard {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine();
    VehicleLocks locks{engine->settings()};
    VehicleProximity proximity{locks};
    std::array<engine::GameObject*, 9> roots{};
    std::array<engine::GameObject*, 9> drivers{};

    Yard() { engine->Frame(0); }
    // The index is both the slot and part of the name. It must be 0 to 8, since the array access
    // is unchecked.
    engine::GameObject& Vehicle(int index, Vec3 pos) {
        engine::GameObject& o = engine->CreateObject("Vehicle" + std::to_string(index));
        o.transform().SetPosition(pos);
        roots[static_cast<std::size_t>(index)] = &o;
        return o;
    }
    // Call it after the vehicles are made, because it hands over the slots as they are then. The
    // frame runs first so that new objects have been through the engine once. With -1 no vehicle
    // counts as the one just left.
    void Begin(int exited = -1) {
        engine->Frame(0.02f);
        proximity.Begin(exited, roots, drivers);
    }
};

} // namespace

TEST(VehicleProximity, TargetKeepsItsPlaceUntilAnotherIsClearlyNearer) {
    Yard y;
    engine::GameObject& a = y.Vehicle(0, {3.0f, 0, 0});
    engine::GameObject& b = y.Vehicle(1, {0, 0, 3.2f});
    y.Begin();
    // The chest is at the origin and the vehicles have no colliders, so they are measured to their
    // roots and each position below is itself the distance.
    const Vec3 chest{};
    struct Step {
        const char* what;
        float a, b; // distances of vehicles 0 and 1
        int target;
    };
    // The steps form one sequence, each starting from the target the last one left. A vehicle is
    // picked up within 3.5, held up to 4, and gives way only to one more than 0.75 nearer: 3.3
    // against 2.8 is 0.5 and changes nothing, 3.6 against 2.8 is 0.8 and switches. Both limits
    // include their end value. The out-of-range step clears the target so that the tie is decided
    // without a holder.
    const Step steps[] = {
        {"both in range: the nearer", 3.0f, 3.2f, 0},
        {"the other is nearer, but not by 0.75", 3.3f, 2.8f, 0},
        {"the other is 0.8 nearer: switch", 3.6f, 2.8f, 1},
        {"the target at 3.9 stays", 3.3f, 3.9f, 1},
        {"and at 4.0", 3.6f, 4.0f, 1},
        {"beyond 4: dropped; nothing within 3.5", 3.6f, 4.01f, -1},
        {"only within 3.5 is picked up", 3.5f, 3.9f, 0},
        {"out of range", 4.5f, 4.5f, -1},
        {"a tie goes to the lower index", 2.0f, 2.0f, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        a.transform().SetPosition({s.a, 0, 0});
        b.transform().SetPosition({0, 0, s.b});
        // Poll is what updates the target; Target only reads the result.
        y.proximity.Poll(chest);
        EXPECT_EQ(y.proximity.Target(), s.target);
    }
}

TEST(VehicleProximity, MeasuresToTheBodyCollidersAndSkipsHiddenVehicles) {
    Yard y;
    engine::GameObject& boxCar = y.Vehicle(0, {10, 0, 0});
    // Half sizes are 1, 1 and 2, so from x = 13 the side at x = 11 is 2 away. At z = 4 the edge is
    // 2 away along both x and z, which gives the root of 8.
    boxCar.AddComponent<engine::BoxCollider>().SetSize({2, 2, 4});
    engine::GameObject& ballCar = y.Vehicle(1, {20, 0, 0});
    ballCar.AddComponent<engine::SphereCollider>().SetRadius(1.5f);
    engine::GameObject& pillCar = y.Vehicle(2, {30, 0, 0});
    auto& pill = pillCar.AddComponent<engine::CapsuleCollider>();
    pill.SetRadius(0.5f);
    pill.SetHeight(4);
    // Lays the capsule along z. With height 4 its tip is 2 from the centre, rounded ends included,
    // so a point at z = 4 is 2 away; sideways only the radius of 0.5 counts.
    pill.SetDirection(2);
    // The bounds start at z = 0, so the point at z = -1 is 1 away. Measured to the slanted face it
    // would be about 1.41.
    engine::GameObject& meshCar = y.Vehicle(3, {40, 0, 0});
    // A single slanted triangle: measured to its bounds, not to its face.
    meshCar.AddComponent<engine::MeshCollider>().SetMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 2}},
                                                         {0, 1, 2});
    y.Vehicle(4, {50, 0, 0});
    engine::GameObject& hidden = y.Vehicle(5, {60, 0, 0});
    hidden.AddComponent<engine::BoxCollider>();
    engine::GameObject& hiddenBare = y.Vehicle(6, {70, 0, 0});
    y.Begin();
    // Hidden only after Begin, so the vehicles were active when they were handed over and it is
    // the measuring that must notice the change.
    hidden.SetActive(false);
    hiddenBare.SetActive(false);
    struct Row {
        const char* what;
        int index;
        Vec3 point;
        // Anything farther than this is reported as OutOfRange and not with its distance: the box
        // side 2 away gives none with a limit of 1.5.
        float limit;
        float expected; // OutOfRange for none
    };
    const float none = VehicleProximity::OutOfRange;
    const Row rows[] = {
        {"box side", 0, {13, 0, 0}, 4, 2},
        {"box corner", 0, {13, 0, 4}, 4, std::sqrt(4.0f + 4.0f)},
        {"inside the box", 0, {10.5f, 0.2f, 1}, 4, 0},
        {"box beyond the limit", 0, {13, 0, 0}, 1.5f, none},
        {"sphere", 1, {20, 3.5f, 0}, 4, 2},
        {"capsule cap", 2, {30, 0, 4}, 4, 2},
        {"capsule side", 2, {30, 1.5f, 0.5f}, 4, 1},
        {"mesh: its bounds", 3, {40, 0, -1}, 4, 1},
        {"no colliders: the root", 4, {53, 0, 0}, 4, 3},
        {"no colliders beyond the limit", 4, {55, 0, 0}, 4, none},
        {"inactive vehicle", 5, {60, 2, 0}, 4, none},
        {"inactive vehicle without colliders", 6, {70, 1, 0}, 4, none},
        {"index out of range", 9, {0, 0, 0}, 4, none},
        {"negative index", -1, {0, 0, 0}, 4, none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const float d = y.proximity.Distance(r.index, r.point, r.limit);
        // OutOfRange is a marker and not a measured length, so it is compared exactly, without a
        // tolerance.
        if (r.expected == none) {
            EXPECT_EQ(d, none);
        } else {
            EXPECT_NEAR(d, r.expected, 1e-3f);
        }
    }
    // A hidden vehicle is never offered, even when the farmer stands at its root.
    EXPECT_EQ(y.proximity.Poll({70, 0.5f, 0}), VehicleButton::None);
    EXPECT_FALSE(y.proximity.IsInReach(5, {60, 0, 0}));
}

TEST(VehicleProximity, CollectsOnlyLiveSolidCollidersOutsideTheDriver) {
    Yard y;
    engine::GameObject& car = y.Vehicle(0, {0, 0, 0});
    car.AddComponent<engine::BoxCollider>();
    // The return type is spelled out because a plain auto would drop the reference and try to copy
    // the object.
    auto child = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& o = y.engine->CreateObject(name);
        o.SetParent(&car, false);
        return o;
    };
    child("Cab").AddComponent<engine::BoxCollider>();
    child("Trigger").AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    child("Disabled").AddComponent<engine::BoxCollider>().SetEnabled(false);
    engine::GameObject& hiddenPart = child("Hidden");
    hiddenPart.AddComponent<engine::BoxCollider>();
    hiddenPart.SetActive(false);
    engine::GameObject& driver = child("Driver");
    driver.AddComponent<engine::CapsuleCollider>();
    // A collider one level below the driver shows that his whole subtree is left out, not just his
    // own object.
    engine::GameObject& arm = y.engine->CreateObject("Arm");
    arm.SetParent(&driver, false);
    arm.AddComponent<engine::BoxCollider>();
    y.engine->Frame(0.02f);
    std::vector<std::string> names;
    for (const auto& c : VehicleProximity::CollectBodyColliders(car, &driver)) {
        names.push_back(c->gameObject().name());
    }
    // The order is checked too: the vehicle's own collider comes before those of its children.
    EXPECT_EQ(names, (std::vector<std::string>{"Vehicle0", "Cab"}));
    // The four are the vehicle, the cab, the driver and his arm. The trigger, the disabled
    // collider and the hidden part stay out whether or not a driver is given.
    EXPECT_EQ(VehicleProximity::CollectBodyColliders(car, nullptr).size(), 4u)
        << "without a driver figure its colliders count";
}

// Vehicles 0 and 1 are open in each row. Another opens through its stored unlock key, through
// being the selected car, or through a farm trial. Selection alone does not open the pickup: index
// 2 stays locked while 5 opens.
TEST(VehicleLocks, WhoMayBeEntered) {
    struct Row {
        const char* what;
        std::vector<const char*> keys;
        int selectedCar;
        int farmTrial;
        std::array<bool, 9> enterable;
    };
    const Row rows[] = {
        {"nothing unlocked",
         {},
         0,
         -1,
         {true, true, false, false, false, false, false, false, false}},
        {"pickup and cabrio unlocked",
         {"Pickup_Unlocked", "Cabrio_Unlocked"},
         0,
         -1,
         {true, true, true, false, false, false, false, true, false}},
        {"menu trial of the JD",
         {},
         5,
         -1,
         {true, true, false, false, false, true, false, false, false}},
        {"the pickup selected is no trial",
         {},
         2,
         -1,
         {true, true, false, false, false, false, false, false, false}},
        {"farm trial of the Class",
         {},
         0,
         8,
         {true, true, false, false, false, false, false, false, true}},
        {"selected out of range",
         {},
         12,
         -1,
         {true, true, false, false, false, false, false, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto e = testing_support::MakeEngine();
        for (const char* k : r.keys) {
            // The key's presence is what unlocks here; the text stored under it is only a filler.
            e->settings().SetString(k, "x");
        }
        e->settings().SetInt("selectedCar", r.selectedCar);
        VehicleLocks locks(e->settings());
        // Most rows pass -1 here, which must open nothing, just like the 42 after it.
        locks.AddTrial(r.farmTrial);
        locks.AddTrial(42); // ignored
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(locks.IsEnterable(i), r.enterable[static_cast<std::size_t>(i)])
                << "index " << i;
        }
        // The indices just outside 0 to 8 must answer false.
        EXPECT_FALSE(locks.IsEnterable(-1));
        EXPECT_FALSE(locks.IsEnterable(9));
    }
}

TEST(VehicleProximity, OffersTheVehicleLeftAsEnterableAndOthersByTheirLocks) {
    Yard y;
    y.Vehicle(4, {0, 0, 2});
    y.Vehicle(7, {0, 0, -2});
    // The Backhoe has no unlock key and no trial here, so the Enter below can only come from its
    // being passed as the vehicle just left.
    y.Begin(4);
    EXPECT_EQ(y.proximity.Poll({0, 0, 1.5f}), VehicleButton::Enter) << "the Backhoe he just left";
    EXPECT_EQ(y.proximity.Target(), 4);
    y.Begin(4);
    // The chest is now 0.5 from vehicle 7 and 3.5 from vehicle 4, so the target is the Cabrio and
    // its own lock decides the button.
    EXPECT_EQ(y.proximity.Poll({0, 0, -1.5f}), VehicleButton::Locked) << "a locked Cabrio";
    // No new Begin follows: the proximity works on these same locks, so a trial granted during a
    // walk shows at the next poll.
    y.locks.AddTrial(7);
    EXPECT_EQ(y.proximity.Poll({0, 0, -1.5f}), VehicleButton::Enter) << "after a farm trial";
    // The nearer vehicle is 8 away, beyond the 4 at which a held target is dropped.
    EXPECT_EQ(y.proximity.Poll({0, 0, 10}), VehicleButton::None);
}
