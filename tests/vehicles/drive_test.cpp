// The Bizon combine driven on the flat field of the DriveTest scene, on the
// real physics world, by the keys a player uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/Vehicles.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

class ContactCounter : public Component {
public:
    int enters = 0;
    void OnCollisionEnter(const Collision& /*collision*/) override { ++enters; }
};

struct Drive {
    std::unique_ptr<Engine> e;
    VehicleControl* vc = nullptr;
    Rigidbody* rb = nullptr;
    ContactCounter* contacts = nullptr;
    LogCapture log;
    int steps = 0;

    Drive() {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        if (!e->LoadSceneNow("DriveTest")) {
            ADD_FAILURE() << "DriveTest did not load";
            return;
        }
        GameObject* root = e->Find("HARVESTER");
        vc = root->GetComponent<VehicleControl>();
        rb = root->GetComponent<Rigidbody>();
        contacts = &root->AddComponent<ContactCounter>();
    }
    void Key(const char* key, bool down) { e->input().QueueKey(key, down); }
    // Runs physics steps; `each` sees the state after every step.
    template <class F> void Run(float seconds, F each) {
        const int n = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < n; ++i) {
            e->Frame(kStep);
            ++steps;
            each();
        }
    }
    void Run(float seconds) {
        Run(seconds, [] {});
    }
    float yaw() const { return Mathf::WrapAngle180(rb->transform().eulerAngles().y); }
    Vec3 position() const { return rb->transform().position(); }
};

} // namespace

TEST(VehicleDrive, SettlesOnTheGroundWithoutTouchingIt) {
    Drive d;
    ASSERT_NE(d.vc, nullptr);
    d.Run(2);
    EXPECT_EQ(d.vc->controlMode, ControlMode::simple); // the keyboard drives
    EXPECT_EQ(d.contacts->enters, 0);
    EXPECT_EQ(AudioSystem::Of(*d.e).log().Count("vehicle_crash"), 0u);
    EXPECT_TRUE(d.vc->grounded);
    EXPECT_LT(d.vc->speed, 0.1f);
    EXPECT_NEAR(d.position().y, d.vc->carWheels.setting.Radius, 0.05f);
    EXPECT_EQ(d.log.CountLevel(LogLevel::Error), 0u) << d.log.Dump();
    EXPECT_EQ(d.log.CountLevel(LogLevel::Warning), 0u) << d.log.Dump();
}

TEST(VehicleDrive, AcceleratesThroughTheGearsAndBrakesToAStop) {
    Drive d;
    ASSERT_NE(d.vc, nullptr);
    d.Run(1);
    d.Key("Up", true);
    std::vector<std::pair<int, int>> shifts; // (step, new gear)
    int gear = d.vc->currentGear;
    float top = 0;
    const float limit = d.vc->carSetting.LimitForwardSpeed;
    d.Run(30, [&] {
        if (d.vc->currentGear != gear) {
            gear = d.vc->currentGear;
            shifts.emplace_back(d.steps, gear);
        }
        top = std::max(top, d.vc->speed);
    });
    ASSERT_EQ(shifts.size(), 5u) << "gear " << gear;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        EXPECT_EQ(shifts[i].second, static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_GE((shifts[i].first - shifts[i - 1].first) * kStep, 1.0f - 1e-4f)
                << "up-shift " << i;
        }
    }
    EXPECT_LE(top, limit + 0.5f);
    EXPECT_GT(d.vc->speed, limit - 5);
    EXPECT_GT(d.position().z, 300);
    EXPECT_LT(std::fabs(d.position().x), 1.0f) << "drives straight";
    EXPECT_EQ(d.contacts->enters, 0);

    d.Key("Up", false);
    d.Key("Space", true);
    int stopped = -1;
    d.Run(20, [&] {
        if (stopped < 0 && d.vc->speed < 0.3f) {
            stopped = d.steps;
        }
    });
    ASSERT_GE(stopped, 0) << "speed " << d.vc->speed;
    EXPECT_LT(d.vc->speed, 0.3f);
    EXPECT_TRUE(d.vc->carLights.BrakeLights.at(0)->activeSelf());
    EXPECT_EQ(d.vc->currentGear, 1);
    EXPECT_EQ(d.contacts->enters, 0);
}

TEST(VehicleDrive, SteersRightAndLeftAlike) {
    struct Turn {
        float yaw;
        Vec3 position;
    };
    auto turn = [](const char* key) {
        Drive d;
        d.Run(1);
        d.Key("Up", true);
        d.Run(4);
        d.Key(key, true);
        d.Run(3);
        return Turn{d.yaw(), d.position()};
    };
    const Turn right = turn("Right");
    const Turn left = turn("Left");
    EXPECT_GT(right.yaw, 20);
    EXPECT_GT(right.position.x, 5);
    EXPECT_NEAR(right.yaw, -left.yaw, 1.5f);
    EXPECT_NEAR(right.position.x, -left.position.x, 0.5f);
    EXPECT_NEAR(right.position.z, left.position.z, 0.5f);
}

TEST(VehicleDrive, ReversesAndComesBack) {
    Drive d;
    d.Run(1);
    d.Key("Down", true);
    float top = 0;
    d.Run(6, [&] { top = std::max(top, d.vc->speed); });
    EXPECT_EQ(d.vc->currentGear, 0);
    EXPECT_LT(d.position().z, -5);
    EXPECT_LE(top, d.vc->carSetting.LimitBackwardSpeed + 0.5f);
    EXPECT_TRUE(d.vc->carLights.ReverseLights.at(0)->activeSelf());
    // Forward while rolling back: the pedal brakes first, then drives.
    d.Key("Down", false);
    d.Key("Up", true);
    d.Run(8);
    EXPECT_GE(d.vc->currentGear, 1);
    EXPECT_GT(d.rb->velocity().z, 2);
}

TEST(VehicleDrive, HeaderDownHoldsTheSpeedNearFifteen) {
    Drive d;
    d.vc->HeaderDown_SpeedLimit();
    d.Run(1);
    d.Key("Up", true);
    float top = 0;
    d.Run(10, [&] { top = std::max(top, d.vc->speed); });
    EXPECT_LT(top, 16.5f);
    EXPECT_GT(d.vc->speed, 13);
}

TEST(VehicleDrive, NitroEmptiesInOneHundredTwentyFiveSteps) {
    Drive d;
    d.Run(1);
    d.Key("Up", true);
    d.Run(30, [&] {});
    ASSERT_GT(d.vc->speed, 60);
    ASSERT_TRUE(d.vc->nitroUsable());
    d.Key("Shift", true);
    int first = -1, locked = -1;
    float slowest = 1000;
    d.Run(4, [&] {
        if (first < 0 && d.vc->powerShift < 100) {
            first = d.steps;
        }
        if (first >= 0 && locked < 0) {
            slowest = std::min(slowest, d.vc->speed);
            if (!d.vc->nitroUsable()) {
                locked = d.steps;
            }
        }
    });
    ASSERT_GE(first, 0);
    ASSERT_GE(locked, 0);
    EXPECT_NEAR(locked - first, 125, 1);
    EXPECT_GT(slowest, 50);
    EXPECT_GT(d.vc->speed, d.vc->limitForwardSpeedOnStart()) << "the nitro lifts the limit";
}

// ---------------------------------------------------------------- replay

namespace {

// A fixed drive; the hash of every step's body state and driving state.
std::uint64_t ReplayHash() {
    Drive d;
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ b[i]) * 1099511628211ULL;
        }
    };
    auto each = [&] {
        const Vec3 p = d.rb->position();
        const Quat q = d.rb->rotation();
        const Vec3 v = d.rb->velocity();
        const Vec3 w = d.rb->angularVelocity();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
        mix(&v, sizeof v);
        mix(&w, sizeof w);
        mix(&d.vc->speed, sizeof d.vc->speed);
        mix(&d.vc->motorRPM, sizeof d.vc->motorRPM);
        mix(&d.vc->currentGear, sizeof d.vc->currentGear);
    };
    d.Run(1, each);
    d.Key("Up", true);
    d.Run(8, each);
    d.Key("Right", true);
    d.Run(2, each);
    d.Key("Right", false);
    d.Key("Shift", true);
    d.Run(2, each);
    d.Key("Shift", false);
    d.Key("Up", false);
    d.Key("Space", true);
    d.Run(3, each);
    d.Key("Space", false);
    d.Key("Down", true);
    d.Run(3, each);
    return h;
}

std::string Hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

} // namespace

// Run by the test below in a second process.
TEST(VehicleReplay, ChildRun) {
    if (std::getenv("FARM_VEHICLE_REPLAY_CHILD") == nullptr) {
        GTEST_SKIP() << "runs only as the second process of VehicleReplay.SameRunInAnotherProcess";
    }
    std::printf("replay-hash:%s\n", Hex(ReplayHash()).c_str());
}

TEST(VehicleReplay, SameRunInAnotherProcess) {
    const std::string here = Hex(ReplayHash());
    EXPECT_EQ(Hex(ReplayHash()), here) << "the same process twice";

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string cmd = "FARM_VEHICLE_REPLAY_CHILD=1 '";
    cmd += self;
    cmd += "' --gtest_filter=VehicleReplay.ChildRun 2>/dev/null";
    const testing_support::ProcessRun child = testing_support::RunCommand(cmd);
    const std::string& out = child.out;
    EXPECT_EQ(child.status, 0) << out;
    const auto at = out.find("replay-hash:");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at + 12, 16), here);
}

// ---------------------------------------------------------------- all nine

TEST(VehicleDrive, EveryVehicleDrivesStraightTurnsAndStops) {
    for (const vehicles::VehicleInfo& info : vehicles::kVehicles) {
        SCOPED_TRACE(info.word);
        testing_support::RegisterTestComponents();
        auto e = testing_support::MakeEngine();
        LogCapture log;
        GameObject& ground = e->CreateObject("Ground");
        ground.SetTag("terrain");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({4000, 1, 4000});
        std::string prefab = "vehicles/";
        prefab += info.word;
        GameObject* root = e->LoadPrefab(prefab);
        ASSERT_NE(root, nullptr);
        auto* vc = root->GetComponent<VehicleControl>();
        auto* rb = root->GetComponent<Rigidbody>();
        auto& contacts = root->AddComponent<ContactCounter>();
        const float radius = vc->carWheels.setting.Radius;
        root->transform().SetPosition({0, radius + 0.05f, 0});
        auto run = [&](float seconds, auto each) {
            for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
                e->Frame(kStep);
                each();
            }
        };
        auto tilt = [&] {
            const Vec3 a = root->transform().eulerAngles();
            return std::max(std::fabs(Mathf::WrapAngle180(a.x)),
                            std::fabs(Mathf::WrapAngle180(a.z)));
        };
        run(1, [] {});
        vc->controlMode = ControlMode::touch;
        EXPECT_NEAR(root->transform().position().y, radius, 0.06f);
        EXPECT_LT(tilt(), 1.0f);

        vc->accelFwd = 1;
        float top = 0, worstTilt = 0;
        run(8, [&] {
            top = std::max(top, vc->speed);
            worstTilt = std::max(worstTilt, tilt());
        });
        EXPECT_GT(vc->speed, 25);
        EXPECT_LE(top, vc->carSetting.LimitForwardSpeed + 0.5f);
        EXPECT_LT(std::fabs(root->transform().position().x), 1.0f);
        EXPECT_LT(std::fabs(Mathf::WrapAngle180(root->transform().eulerAngles().y)), 2.0f);
        EXPECT_LT(worstTilt, 4.0f);
        EXPECT_GE(vc->currentGear, 2);

        // A full-lock turn at this speed keeps the wheels on the ground.
        vc->steerAmount = 1;
        const float yawBefore = root->transform().eulerAngles().y;
        run(3, [&] { worstTilt = std::max(worstTilt, tilt()); });
        EXPECT_GT(Mathf::DeltaAngle(yawBefore, root->transform().eulerAngles().y), 20.0f);
        EXPECT_LT(worstTilt, 20.0f);
        EXPECT_TRUE(vc->grounded);

        vc->steerAmount = 0;
        vc->accelFwd = 0;
        vc->brake = true;
        run(20, [] {});
        EXPECT_LT(vc->speed, 0.5f);
        EXPECT_LT(rb->velocity().magnitude(), 0.2f);
        EXPECT_EQ(contacts.enters, 0);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();
    }
}
