// What a vehicle sets up when it is created, and the nine vehicle prefabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VehicleRig.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/Vehicles.h"

using namespace engine;
using vehicle_test::Rig;

namespace {
// Builds the settings callback for a rig. The keys are captured by value because the callback runs
// after this function has returned. The stored text does not matter: other tests store different
// text under Weather_Night and City_Gameplay with the same effect. A negative selectedCar leaves
// that setting unwritten.
std::function<void(Engine&)> Keys(std::vector<std::string> keys, int selectedCar = -1) {
    return [keys, selectedCar](Engine& e) {
        for (const auto& k : keys) {
            e.settings().SetString(k, "x");
        }
        if (selectedCar >= 0) {
            e.settings().SetInt("selectedCar", selectedCar);
        }
    };
}
} // namespace

// Tilt is chosen only when its key stands alone. With no key, or with both keys set, the vehicle
// uses touch, so the arrows key wins over the tilt key.
TEST(VehicleSetup, ControlModeFromTheSteeringKeys) {
    struct Row {
        std::vector<std::string> keys;
        ControlMode mode;
    };
    const std::vector<Row> rows = {
        {{}, ControlMode::touch},
        {{"Steer_Arrows"}, ControlMode::touch},
        {{"Steer_Tilt"}, ControlMode::tilt},
        {{"Steer_Arrows", "Steer_Tilt"}, ControlMode::touch},
    };
    for (const Row& row : rows) {
        // Each row needs a new rig because the keys are handed over when the vehicle is created.
        Rig r("vehicles/Pickup", Keys(row.keys));
        EXPECT_EQ(r.vc->controlMode, row.mode) << row.keys.size() << " keys";
    }
}

// The higher limit needs both the vehicle's own key and the matching selected index. The pickup
// goes from 200 to 300 with the Hummer key and index 2, but stays at 200 with index 5 or with the
// Shelby key. The cabrio goes from 220 to 300 with the Shelby key and index 7.
TEST(VehicleSetup, PowerEngineOnlyForItsOwnVehicle) {
    struct Row {
        const char* prefab;
        const char* key;
        int selected;
        float limit;
    };
    const std::vector<Row> rows = {
        {"vehicles/Pickup", "PE_Hummer_On", 2, 300}, {"vehicles/Pickup", "PE_Hummer_On", 5, 200},
        {"vehicles/Pickup", "PE_Shelby_On", 2, 200}, {"vehicles/Cabrio", "PE_Shelby_On", 7, 300},
        {"vehicles/Cabrio", "PE_Hummer_On", 7, 220}, {"vehicles/Cabrio", "Other_Key", 7, 220},
    };
    for (const Row& row : rows) {
        Rig r(row.prefab, Keys({row.key}, row.selected));
        EXPECT_FLOAT_EQ(r.vc->carSetting.LimitForwardSpeed, row.limit) << row.prefab << row.key;
        // The start value must already include the power engine, because it is what the limit
        // returns to after the header is raised or the nitro runs out.
        EXPECT_FLOAT_EQ(r.vc->limitForwardSpeedOnStart(), row.limit);
        // The limit survives the steps.
        r.Steps(3);
        EXPECT_FLOAT_EQ(r.vc->carSetting.LimitForwardSpeed, row.limit) << row.prefab << row.key;
    }
}

// Rain alone does not count as night: the third row sets the rain key and still expects night to
// be false. Both light objects follow the night flag.
TEST(VehicleSetup, ModeAndWeatherKeys) {
    struct Row {
        std::vector<std::string> keys;
        bool night, city, demolition;
    };
    const std::vector<Row> rows = {
        {{}, false, false, false},
        {{"Weather_Night"}, true, false, false},
        {{"Weather_Rain", "City_Gameplay"}, true, true, false},
        {{"Demolishion_Gameplay"}, false, false, true},
    };
    for (const Row& row : rows) {
        Rig r("vehicles/Pickup", Keys(row.keys));
        EXPECT_EQ(r.vc->night(), row.night);
        EXPECT_EQ(r.vc->cityGameplay(), row.city);
        EXPECT_EQ(r.vc->demolitionGameplay(), row.demolition);
        EXPECT_EQ(r.vc->car_lights->activeSelf(), row.night);
        EXPECT_EQ(r.vc->car_lights_back->activeSelf(), row.night);
    }
}

// Checks that set-up gives each wheel model a collider object of its own, and that the numbers
// from the vehicle's settings reach it. Wheel indices run front right, front left, back right,
// back left, an order the step tests rely on as well.
TEST(VehicleSetup, WheelCollidersFromTheWheelTransforms) {
    Rig r("vehicles/Bizon");
    VehicleControl& v = *r.vc;
    GameObject& root = v.gameObject();
    EXPECT_EQ(VehicleControl::Instance.get(), &v);
    EXPECT_EQ(v.myPositionBike, root.transform().position());
    EXPECT_FALSE(v.NeutralGear); // automatic gearbox
    const char* names[] = {"Wheel_FR", "Wheel_FL", "Wheel_BR", "Wheel_BL"};
    const CarSetting& s = v.carSetting;
    const WheelSetting& ws = v.carWheels.setting;
    for (int i = 0; i < 4; ++i) {
        const WheelComponent& w = v.wheel(i);
        ASSERT_TRUE(w.wheel.alive());
        EXPECT_EQ(w.wheel->name(), names[i]);
        WheelCollider* c = w.collider.get();
        ASSERT_NE(c, nullptr);
        GameObject& o = c->gameObject();
        EXPECT_EQ(o.name(), std::string(names[i]) + "WheelCollider");
        // The collider object hangs on the vehicle's root, beside the wheel model and not below
        // it, and starts at the model's position.
        EXPECT_EQ(o.parent(), &root);
        EXPECT_EQ(o.transform().position(), w.wheel->transform().position());
        // Both rest values are local to the root. The step later places the wheel models relative
        // to them.
        EXPECT_EQ(w.startPos, o.transform().localPosition());
        EXPECT_FLOAT_EQ(w.pos_y, o.transform().localPosition().y);
        // Bizon: front-wheel drive.
        EXPECT_EQ(w.drive, i < 2);
        EXPECT_FLOAT_EQ(w.maxSteer, i < 2 ? s.maxSteerAngle : 0.0f);
        EXPECT_FLOAT_EQ(c->suspensionDistance(), ws.Distance);
        EXPECT_FLOAT_EQ(c->suspensionSpring().spring, s.springs);
        EXPECT_FLOAT_EQ(c->suspensionSpring().damper, s.dampers);
        // Values that set-up does not choose must keep the struct's defaults. Comparing with a
        // fresh object, here and for the friction curves below, avoids repeating those defaults as
        // numbers.
        EXPECT_FLOAT_EQ(c->suspensionSpring().targetPosition, JointSpring{}.targetPosition);
        EXPECT_FLOAT_EQ(c->radius(), ws.Radius);
        EXPECT_FLOAT_EQ(c->mass(), ws.Weight);
        const WheelFrictionCurve f = c->forwardFriction();
        EXPECT_FLOAT_EQ(f.asymptoteValue, 5000);
        EXPECT_FLOAT_EQ(f.extremumSlip, 2);
        EXPECT_FLOAT_EQ(f.asymptoteSlip, 20);
        EXPECT_FLOAT_EQ(f.stiffness, s.stiffness);
        EXPECT_FLOAT_EQ(f.extremumValue, WheelFrictionCurve{}.extremumValue);
        // The sideways curve has its own asymptote of 7500 at slip 2, against 5000 at slip 20
        // forward. Both share the stiffness from the settings.
        const WheelFrictionCurve side = c->sidewaysFriction();
        EXPECT_FLOAT_EQ(side.asymptoteValue, 7500);
        EXPECT_FLOAT_EQ(side.asymptoteSlip, 2);
        EXPECT_FLOAT_EQ(side.stiffness, s.stiffness);
        EXPECT_FLOAT_EQ(side.extremumSlip, WheelFrictionCurve{}.extremumSlip);
    }
}

// Each new vehicle takes over the static Instance. Destroying the newest one leaves Instance null:
// it does not fall back to the Ursus, which still exists.
TEST(VehicleSetup, LastVehicleCreatedIsTheInstance) {
    Rig r("vehicles/Ursus");
    GameObject* second = r.e->LoadPrefab("vehicles/JD");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VehicleControl::Instance.get(), second->GetComponent<VehicleControl>());
    r.e->Destroy(second);
    r.e->Frame(0.02f);
    EXPECT_EQ(VehicleControl::Instance.get(), nullptr); // a handle, not a dangling pointer
}

TEST(VehicleSetup, BrokenVehicleDataIsLoggedAndSafe) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    LogCapture log;
    // A vehicle object without a body, with one wheel and no gears.
    GameObject& o = e->CreateObject("Broken");
    // Kept inactive while the fields are filled in, so set-up runs on activation and sees the
    // missing body, the missing wheels and the empty gear list together.
    o.SetActive(false);
    GameObject& wheel = e->CreateObject("Wheel");
    wheel.SetParent(&o);
    auto& v = o.AddComponent<VehicleControl>();
    v.carWheels.wheels.frontRight = wheel;
    v.carSetting.gears.clear();
    v.activeControl = true;
    o.SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no Rigidbody")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "wheel frontLeft is not set")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken gear list")) << log.Dump();
    // An empty gear list is replaced by the default one, so later gear lookups have entries to
    // read.
    EXPECT_EQ(v.carSetting.gears, CarSetting{}.gears);
    // Index 0 is the front right wheel, the one that was supplied, and still gets its collider
    // although the others are missing. Index 1 is the front left wheel named in the error above.
    EXPECT_TRUE(v.wheel(0).collider.alive());
    EXPECT_FALSE(v.wheel(1).collider.alive());
    for (int i = 0; i < 10; ++i) {
        e->Frame(0.02f);
    }
    EXPECT_EQ(log.Count("the step does nothing"), 1u); // said once, not every step

    // With a body, the three missing wheels are left out and the step runs.
    LogCapture log2;
    GameObject& o2 = e->CreateObject("OneWheel");
    o2.SetActive(false);
    // This vehicle has a body and keeps its default gears, so the missing wheels are the only
    // faults left to report.
    o2.AddComponent<Rigidbody>().SetUseGravity(false);
    GameObject& w2 = e->CreateObject("Wheel");
    w2.SetParent(&o2);
    auto& v2 = o2.AddComponent<VehicleControl>();
    v2.carWheels.wheels.backLeft = w2;
    v2.controlMode = ControlMode::touch;
    o2.SetActive(true);
    v2.activeControl = true;
    v2.accelFwd = 1;
    for (int i = 0; i < 10; ++i) {
        e->Frame(0.02f);
    }
    // One error for each of the three missing wheels and nothing else, so neither the set-up nor
    // the ten frames may add another.
    EXPECT_EQ(log2.CountLevel(LogLevel::Error), 3u) << log2.Dump();
    // Throttle at a standstill shifts from reverse to first, so gear 1 shows that the step really
    // ran with a single wheel.
    EXPECT_EQ(v2.currentGear, 1);
    EXPECT_TRUE(std::isfinite(v2.motorRPM));
}

// One bad prefab is refused as a whole: loading returns null and leaves no vehicle behind in the
// scene. Both faults must be logged by the same load, so it does not stop reporting at the first.
TEST(VehicleSetup, BrokenPrefabFieldIsRefused) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    LogCapture log;
    EXPECT_EQ(e->LoadPrefab("tests/vehicles/broken_vehicle.json"), nullptr);
    EXPECT_TRUE(log.Contains("carSetting/gears/1")) << log.Dump();
    EXPECT_TRUE(log.Contains("unknown field 'wheelCount'")) << log.Dump();
    EXPECT_EQ(e->FindObjectOfType<VehicleControl>(true), nullptr);
}

// Every vehicle prefab: its scene object name and index, and the scene data
// the step uses.
TEST(VehiclePrefabs, NineVehiclesInIndexOrder) {
    // The position in kVehicles is itself under test: looking up the root's name must give back
    // the same index, so reordering the table or renaming a root object breaks this loop.
    for (std::size_t i = 0; i < vehicles::kVehicles.size(); ++i) {
        const vehicles::VehicleInfo& info = vehicles::kVehicles[i];
        std::string prefab = "vehicles/";
        prefab += info.word;
        // A new capture for each vehicle, opened before its rig, ties loading errors to the prefab
        // that caused them.
        LogCapture log;
        Rig r(prefab);
        ASSERT_NE(r.vc, nullptr) << prefab;
        GameObject& root = r.vc->gameObject();
        EXPECT_EQ(root.name(), info.sceneObject);
        EXPECT_EQ(vehicles::IndexOfSceneObject(root.name()), static_cast<int>(i));
        EXPECT_TRUE(root.CompareTag("bike"));
        EXPECT_TRUE(r.vc->activeControl);
        EXPECT_GT(r.vc->carSetting.maxSteerAngle, 0) << prefab;
        EXPECT_GE(r.vc->carSetting.gears.size(), 2u);
        // The gearbox treats index 0 as reverse and counts forward gears from 1, so the first
        // ratio has to be negative and at least one more must follow.
        EXPECT_LT(r.vc->carSetting.gears[0], 0) << prefab << ": reverse first";
        for (int w = 0; w < 4; ++w) {
            EXPECT_TRUE(r.vc->wheel(w).collider.alive()) << prefab;
        }
        const CarSounds& s = r.vc->carSounds;
        for (const auto* a : {&s.IdleEngine, &s.LowEngine, &s.HighEngine, &s.nitro}) {
            EXPECT_TRUE(a->alive()) << prefab;
        }
        EXPECT_TRUE(r.vc->carParticles.brakeParticlePerfab.alive());
        EXPECT_FALSE(r.vc->carParticles.brakeParticlePerfab->activeSelf()) << "a template";
        EXPECT_TRUE(r.vc->carParticles.shiftParticle1.alive());
        EXPECT_TRUE(r.vc->carParticles.shiftParticle2.alive());
        EXPECT_EQ(r.vc->carSetting.cameraSwitchView.size(), 3u);
        EXPECT_TRUE(r.vc->carSetting.carMainBody.alive());
        auto* damage = root.GetComponent<VehicleDamage>();
        ASSERT_NE(damage, nullptr);
        EXPECT_TRUE(damage->crashSound.alive() && damage->scratchSound.alive());
        EXPECT_TRUE(damage->particleLeft.alive() && damage->particleRight.alive());
        // 50 steps are one second of driving. Warnings count as failures too, so a prefab must run
        // without any message of either level.
        r.Steps(50);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << prefab << "\n" << log.Dump();
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u) << prefab << "\n" << log.Dump();
    }
    // A name outside the table, including an empty one, gives -1 instead of an index, so callers
    // must test the result before using it to index.
    EXPECT_EQ(vehicles::IndexOfSceneObject("TRACTOR"), -1);
    EXPECT_EQ(vehicles::IndexOfSceneObject(""), -1);
}
