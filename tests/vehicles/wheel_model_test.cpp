// The nine vehicles on their wheels on a flat field, on the real physics
// world: at rest, in left and right turns, in their hardest stops; broken
// wheel set-ups in a prefab; the vehicle's own readings (ground, scrape).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "VehicleRig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "support/TestEngine.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/Vehicles.h"

using namespace engine;

namespace {

// Length of one frame in seconds, so 50 frames make a simulated second.
constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;

// One of the nine on a large flat field, touch-driven by the test.
struct Field {
    std::unique_ptr<Engine> e;
    GameObject* root = nullptr;
    VehicleControl* vc = nullptr;
    Rigidbody* rb = nullptr;
    // Members are built before the constructor body runs, so the capture exists when the engine is
    // made and the prefab loaded.
    LogCapture log;

    explicit Field(const std::string& word) {
        testing_support::RegisterTestComponents();
        vehicle_test::ResetHubs();
        e = testing_support::MakeEngine();
        GameObject& ground = e->CreateObject("Ground");
        ground.SetTag("terrain");
        // The box is 1 high, so lowering it by half puts its top at y = 0, the height the
        // vehicle's start position is measured from.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({6000, 1, 6000});
        root = e->LoadPrefab("vehicles/" + word);
        if (root == nullptr) {
            // ASSERT macros return from the function and cannot be used in a constructor, so the
            // failure is recorded this way; vc and rb stay null.
            ADD_FAILURE() << word << " did not load";
            return;
        }
        vc = root->GetComponent<VehicleControl>();
        rb = root->GetComponent<Rigidbody>();
        // Starts the wheels just above the ground, by 0.05, and the second of frames that follows
        // lets the vehicle drop onto them.
        root->transform().SetPosition({0, vc->carWheels.setting.Radius + 0.05f, 0});
        Run(1);
        // From here the tests drive by writing accelFwd, accelBack, steerAmount and brake
        // directly.
        vc->controlMode = ControlMode::touch;
    }
    // Calls each after every frame, so a test can sample the vehicle between frames. The frame
    // count is rounded, not cut off, so a quotient just under a whole number loses no frame: 3 s
    // gives 150 frames.
    template <class F> void Run(float seconds, F each) {
        const int n = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < n; ++i) {
            e->Frame(kStep);
            each();
        }
    }
    void Run(float seconds) {
        Run(seconds, [] {});
    }
    Vec3 position() const { return root->transform().position(); }
    // Wrapped so that turns to either side compare by sign: a heading of 330 degrees reads as -30.
    float yaw() const { return Mathf::WrapAngle180(root->transform().eulerAngles().y); }
    // Signed speed along the nose: negative when rolling backwards, and sideways sliding does not
    // count.
    float forwardSpeed() const { return Dot(rb->velocity(), root->transform().forward()); }
};

// Names each test instance after its vehicle instead of a number.
std::string WordOf(const ::testing::TestParamInfo<vehicles::VehicleInfo>& i) {
    return i.param.word;
}

class EachVehicle : public ::testing::TestWithParam<vehicles::VehicleInfo> {};

TEST_P(EachVehicle, StaysParkedOnFlatGround) {
    Field f(GetParam().word);
    f.Run(2); // settled
    const Vec3 start = f.position();
    float worst = 0;
    f.Run(60, [&] {
        const Vec3 d = f.position() - start;
        // Keeps the largest distance seen, so a vehicle that creeps away and comes back still
        // fails.
        worst = std::max(worst, std::sqrt(d.x * d.x + d.z * d.z));
    });
    EXPECT_LT(worst, 0.01f) << "moved " << worst << " m in 60 s";
}

// Each turn runs in a fresh Field with the same timing, so only the steering sign differs. The
// vehicle starts at x = 0, so mirrored paths have opposite yaw and x but equal z.
TEST_P(EachVehicle, LeftAndRightTurnsMirror) {
    struct Turn {
        float yaw;
        Vec3 position;
    };
    auto turn = [&](float steer) {
        Field f(GetParam().word);
        f.vc->accelFwd = 1;
        f.Run(4);
        f.vc->steerAmount = steer;
        f.Run(3);
        return Turn{f.yaw(), f.position()};
    };
    const Turn right = turn(1);
    const Turn left = turn(-1);
    // Without a real turn, two vehicles driving straight on would pass as mirrored; a positive yaw
    // also keeps the tolerance below positive.
    ASSERT_GT(right.yaw, 10);
    EXPECT_NEAR(right.yaw, -left.yaw, 0.01f * right.yaw);
    EXPECT_NEAR(right.position.x, -left.position.x, 0.01f * std::fabs(right.position.x) + 0.02f);
    EXPECT_NEAR(right.position.z, left.position.z, 0.01f * std::fabs(right.position.z) + 0.02f);
}

// The strongest deceleration over any quarter second, in g, while `press` stops the
// vehicle from its speed after 8 s of full throttle.
float HardestStop(Field& f, const std::function<void()>& press) {
    f.vc->accelFwd = 1;
    f.Run(8);
    // The gas is let go before press runs, so the stop is measured on the chosen pedal alone.
    f.vc->accelFwd = 0;
    press();
    // The first sample is taken before any braking frame, so the window can include the first bite
    // of the brakes.
    std::vector<float> speeds{f.forwardSpeed()};
    f.Run(12, [&] { speeds.push_back(f.forwardSpeed()); });
    constexpr std::size_t kWindow = 12; // about a quarter of a second
    float worst = 0;
    for (std::size_t i = kWindow; i < speeds.size(); ++i) {
        // Skips windows that begin at a standstill or in reverse. The held reverse pedal can drive
        // the vehicle backwards after the stop, and that gain in speed would otherwise count as
        // braking.
        if (speeds[i - kWindow] > 0.5f) {
            // Speed lost over 12 frames, or 0.24 s, divided by gravity: from 10 to 7.6 m/s is 2.4
            // / 0.24 = 10 m/s², about 1.02 g.
            worst = std::max(worst, (speeds[i - kWindow] - speeds[i]) /
                                        (static_cast<float>(kWindow) * kStep) / kG);
        }
    }
    return worst;
}

// Full throttle from rest for 40 s on the flat: the speed the gauge shows,
// the gear, the time to 50.
TEST_P(EachVehicle, TopSpeedGearsAndZeroToFifty) {
    Field f(GetParam().word);
    f.vc->accelFwd = 1;
    float t = 0, zeroTo50 = -1, top = 0;
    int topGear = 0;
    f.Run(40, [&] {
        t += kStep;
        // The -1 marks 50 as not reached yet, so only the first crossing is stored; a vehicle that
        // never gets there keeps -1 and fails the last check.
        if (zeroTo50 < 0 && f.vc->speed >= 50) {
            zeroTo50 = t;
        }
        top = std::max(top, f.vc->speed);
        topGear = std::max(topGear, f.vc->currentGear);
    });
    std::printf("| %s | %.0f | %.0f | %d | %.1f s |\n", GetParam().word, top,
                f.vc->carSetting.LimitForwardSpeed, topGear, zeroTo50);
    EXPECT_LE(top, f.vc->carSetting.LimitForwardSpeed + 0.5f);
    EXPECT_GT(zeroTo50, 0);
}

// Each pedal gets its own block and its own Field, so the second stop starts from a new vehicle
// and not from the state the first one left. The lower bound catches brakes that hardly work, the
// upper one stops harder than tyres could plausibly give.
TEST_P(EachVehicle, HardestStopsArePlausible) {
    {
        Field f(GetParam().word);
        const float g = HardestStop(f, [&] { f.vc->brake = true; });
        std::printf("%s: hardest stop on the brake %.2f g\n", GetParam().word, g);
        EXPECT_LE(g, 1.35f) << "brake";
        EXPECT_GE(g, 0.5f) << "brake";
        EXPECT_LT(f.forwardSpeed(), 0.5f);
    }
    {
        Field f(GetParam().word);
        const float g = HardestStop(f, [&] { f.vc->accelBack = -1; });
        std::printf("%s: hardest stop on the reverse pedal %.2f g\n", GetParam().word, g);
        EXPECT_LE(g, 1.35f) << "reverse pedal";
        EXPECT_GE(g, 0.5f) << "reverse pedal";
    }
}

// Takes its vehicles from kVehicles, so an entry added there is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Nine, EachVehicle, ::testing::ValuesIn(vehicles::kVehicles), WordOf);

// ---------------------------------------------------------------- broken set-ups

struct BrokenCase {
    // Goes into both the test's name and the temporary file's name, so it must be unique among the
    // cases and made of letters, digits or underscores.
    const char* name;
    const char* pointer; // JSON pointer into the prefab's first object's components
    double value;
    const char* field;   // the field named in the error
};

class BrokenWheelSetUp : public ::testing::TestWithParam<BrokenCase> {};

// Spoils one value in a copy of the working Pickup prefab, so the load can fail only on that
// field. The load must return null, log an error naming the file and the field, and leave no
// vehicle in the scene.
TEST_P(BrokenWheelSetUp, IsAnErrorAtLoad) {
    const BrokenCase& c = GetParam();
    std::ifstream in(testing_support::AssetDir() / "prefabs/vehicles/Pickup.json");
    nlohmann::json j = nlohmann::json::parse(in);
    // Find the component holding the field on the root object.
    bool set = false;
    for (auto& comp : j["objects"][0]["components"]) {
        nlohmann::json& fields = comp["fields"];
        const nlohmann::json::json_pointer p(c.pointer);
        // Indexing a JSON value by pointer creates a missing field, so without this check the
        // value would also be added to components that do not have it.
        if (fields.contains(p)) {
            fields[p] = c.value;
            set = true;
        }
    }
    ASSERT_TRUE(set) << c.pointer;
    const auto file = std::filesystem::temp_directory_path() /
                      (std::string("broken-") + c.name + "-" + std::to_string(::getpid()) + ".json");
    {
        // The stream has a block of its own so that the file is flushed and closed before the
        // prefab is loaded.
        std::ofstream out(file);
        out << j.dump(1);
    }
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    LogCapture log;
    EXPECT_EQ(e->LoadPrefab(file.string()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.filename().string())) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.field)) << log.Dump();
    // The wording depends on which check rejects the value, so any one of the three messages will
    // do.
    EXPECT_TRUE((log.Contains(LogLevel::Error, "must be greater than 0") ||
                     log.Contains(LogLevel::Error, "must be a finite number above 0") ||
                     log.Contains(LogLevel::Error, "expected a finite number"))) << log.Dump();
    EXPECT_TRUE(e->FindObjectsOfType<VehicleControl>(true).empty());
    std::filesystem::remove(file);
}

// JSON cannot hold infinity, so InfiniteMass uses 1e300, a valid double far above the largest
// float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Prefab, BrokenWheelSetUp,
    ::testing::Values(BrokenCase{"ZeroMass", "/mass", 0, "/mass"},
                      BrokenCase{"NegativeMass", "/mass", -2200, "/mass"},
                      BrokenCase{"InfiniteMass", "/mass", 1e300, "/mass"},
                      BrokenCase{"ZeroRadius", "/carWheels/setting/Radius", 0, "/Radius"},
                      BrokenCase{"NegativeRadius", "/carWheels/setting/Radius", -0.4, "/Radius"},
                      BrokenCase{"ZeroTravel", "/carWheels/setting/Distance", 0, "/Distance"},
                      BrokenCase{"NegativeTravel", "/carWheels/setting/Distance", -0.2,
                                 "/Distance"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- own readings

TEST(VehicleReadings, NotGroundedWithoutWheels) {
    vehicle_test::Rig r;
    r.Steps(2);
    // Shows that the reading was true with wheels, so the false one at the end comes from their
    // removal.
    ASSERT_TRUE(r.vc->grounded);
    for (int i = 0; i < 4; ++i) {
        r.e->Destroy(r.vc->wheel(i).collider.get());
    }
    r.pin = false;
    r.Steps(2);
    EXPECT_FALSE(r.vc->grounded);
}

// With two vehicles in the scene, the one made first scrapes and slows down. Its own step must
// clear its own flag and sound, even though another vehicle was loaded after it.
TEST(VehicleReadings, TheStepEndsItsOwnScrapeNotTheLastVehicles) {
    vehicle_test::Rig r; // the Pickup, made first
    GameObject* other = r.e->LoadPrefab("vehicles/Ursus");
    ASSERT_NE(other, nullptr);
    other->transform().SetPosition({20, 0, 0});
    auto* mine = r.vc->GetComponent<VehicleDamage>();
    auto* theirs = other->GetComponent<VehicleDamage>();
    r.Steps(1);
    GameObject& barrier = r.e->CreateObject("Barrier");
    barrier.SetTag("barieraLewa");
    barrier.AddComponent<BoxCollider>();
    // The collision is filled in by hand and passed straight to OnCollisionEnter, so no physical
    // contact with the barrier is needed.
    Collision touch;
    touch.gameObject = &barrier;
    touch.root = &barrier;
    touch.transform = &barrier.transform();
    touch.collider = barrier.GetComponent<Collider>();
    mine->LvlName = "Desert";
    r.vc->speed = 50;
    mine->OnCollisionEnter(touch);
    // Confirms that the scrape began; otherwise the checks after the slowdown would pass without
    // testing anything.
    ASSERT_TRUE(mine->isCollidingScratch);
    r.speed = 20; // slows down below 30
    r.Steps(1);
    EXPECT_FALSE(mine->isCollidingScratch);
    EXPECT_FALSE(mine->scratchSound->isPlaying());
    // The other vehicle never touched the barrier, so its flag must have stayed clear throughout.
    EXPECT_FALSE(theirs->isCollidingScratch);
}

} // namespace
