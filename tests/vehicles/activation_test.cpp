// Activation of the chosen vehicle among the nine parked ones, and the
// release of every driving input, on the vehicle test ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HubScene.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "startup/firebase_init_kvt.h"

using vehicle_test::HubScene;

namespace {

// Each list holds vehicle indices in ascending order. Comparing a whole list with {i} therefore
// checks that vehicle i is on and that the other eight are off.
struct Census {
    std::vector<int> drivers, sounds, controllers, simulated, frontLights;
};

// Drivers, sounds and lights are read from the simulator's own tables, controllers and bodies from
// the vehicles themselves. The simulator must exist and its tables must have nine entries.
// activeSelf reads an object's own flag, whatever the state of its parents.
Census Count(const HubScene& s) {
    const AddCarSimulator& sim = *AddCarSimulator::Instance.get();
    Census c;
    for (int j = 0; j < 9; ++j) {
        const auto u = static_cast<std::size_t>(j);
        if (sim.citizenObj[u]->activeSelf()) {
            c.drivers.push_back(j);
        }
        if (sim.soundsObj[u]->activeSelf()) {
            c.sounds.push_back(j);
        }
        if (s.Control(j).enabled()) {
            c.controllers.push_back(j);
        }
        // A parked vehicle's body is kinematic, so a body that is not counts as simulated.
        if (!s.Body(j).isKinematic()) {
            c.simulated.push_back(j);
        }
        if (sim.lightsFrontObj[u]->activeSelf()) {
            c.frontLights.push_back(j);
        }
    }
    return c;
}

} // namespace

// Activation has two steps: driver and sound switch at once, controllers and bodies 0.5 s later.
// The first check comes at 0.4 s, between the two, when all nine controllers are still enabled as
// loaded; the second comes at 0.6 s, after both.
TEST(VehicleActivation, EachIndexDrivesExactlyOneVehicle) {
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(testing::Message() << "selectedCar " << i);
        // The capture starts before the scene is built, so errors logged while loading count as
        // well.
        engine::LogCapture log;
        HubScene s([&](engine::Settings& prefs) { prefs.SetInt("selectedCar", i); });
        s.Seconds(0.4);
        Census c = Count(s);
        EXPECT_EQ(c.drivers, std::vector<int>{i});
        EXPECT_EQ(c.sounds, std::vector<int>{i});
        EXPECT_EQ(c.controllers, all) << "the second step waits 0.5 s";
        s.Seconds(0.2);
        c = Count(s);
        EXPECT_EQ(c.controllers, std::vector<int>{i});
        EXPECT_EQ(c.simulated, std::vector<int>{i});
        EXPECT_EQ(s.cam->carScript.get(), &s.Control(i));
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << log.Dump();
    }
}

TEST(VehicleActivation, LevelStartEventOnlyWhenAnalyticsIsReady) {
    struct Row {
        int selected;
        bool ready;
        std::vector<std::string> events;
    };
    // The valid indices are 0 to 8, so 9 is the first one past the end: it must activate nothing
    // and send no event even with analytics ready.
    const Row rows[] = {
        {3, true, {"gamemode_farm_start_newcorny"}},
        {3, false, {}},
        {9, true, {}},
    };
    for (const Row& row : rows) {
        // The flag is static and outlives each engine, so every row sets it before loading, and
        // the test puts it back to false at the end.
        firebase_init_kvt::SetAnalyticsReady(row.ready);
        HubScene s([&](engine::Settings& prefs) { prefs.SetInt("selectedCar", row.selected); });
        s.Seconds(0.6);
        std::vector<std::string> events;
        for (const std::string& e : sdk::SdkHost::Of(*s.e).analyticsStandIn().eventNames()) {
            // rfind from position 0 tests for a prefix, so other analytics events sent during
            // start-up do not disturb the comparison.
            if (e.rfind("gamemode_farm_start_", 0) == 0) {
                events.push_back(e);
            }
        }
        EXPECT_EQ(events, row.events) << row.selected << " ready " << row.ready;
        if (row.selected == 9) { // nothing activated: the scene as loaded
            EXPECT_EQ(Count(s).controllers.size(), 9u);
            EXPECT_EQ(Count(s).drivers, std::vector<int>{});
        }
    }
    firebase_init_kvt::SetAnalyticsReady(false);
}

TEST(VehicleActivation, LightsOnlyAtNightOrInRain) {
    // The empty string stands for a clear day: no weather key is written at all.
    for (const char* weather : {"Weather_Rain", "Weather_Night", ""}) {
        HubScene s([&](engine::Settings& prefs) {
            prefs.SetInt("selectedCar", 5);
            if (*weather != '\0') {
                prefs.SetString(weather, "on");
            }
        });
        // One frame is enough, as the lights switch with the first step and do not wait for the
        // delayed one.
        s.Frames(1);
        const Census c = Count(s);
        if (*weather != '\0') {
            EXPECT_EQ(c.frontLights, std::vector<int>{5}) << weather;
        } else {
            EXPECT_TRUE(c.frontLights.empty()) << "clear day keeps the scene's lights (off)";
        }
    }
}

// A second change does not cancel the delayed step of the first. The Pickup is chosen at 0 s and
// the Cabrio at 0.2 s, so their second steps fall due at 0.5 s and 0.7 s. The checks at about 0.3,
// 0.56 and 0.76 s see controllers 8, then 2, then 7, while the driver is already 7 at the first of
// them.
TEST(VehicleActivation, ChangeWithinHalfASecondLetsTheLaterDecide) {
    HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", 8); });
    s.Seconds(1);
    AddCarSimulator& sim = *AddCarSimulator::Instance.get();
    sim.Car_Pickup();
    s.Seconds(0.2);
    sim.Car_Cabrio();
    s.Seconds(0.1);
    Census c = Count(s);
    EXPECT_EQ(c.drivers, std::vector<int>{7});
    EXPECT_EQ(c.controllers, std::vector<int>{8}) << "the old vehicle still runs";
    s.Seconds(0.25); // the Pickup's second step
    EXPECT_EQ(Count(s).controllers, std::vector<int>{2});
    s.Seconds(0.2); // then the Cabrio's
    c = Count(s);
    EXPECT_EQ(c.controllers, std::vector<int>{7});
    EXPECT_EQ(c.simulated, std::vector<int>{7});
}

// Frames go on running at time scale 0, but the delayed activation and the righting wait count
// scaled time, so 5 s of frames bring neither closer. After the scale returns to 1, 0.6 s
// completes the activation and a further 2.6 s ends the righting wait.
TEST(VehicleActivation, PauseFreezesTheTimedSteps) {
    HubScene s([](engine::Settings& prefs) {
        prefs.SetInt("selectedCar", 1);
        prefs.SetString("City_Gameplay", "on");
    });
    s.Seconds(1);
    engine::Time::SetTimeScale(0);
    AddCarSimulator::Instance->Car_JD();
    VehicleControl& jd = s.Control(5);
    s.cam->RestartCar(); // a righting wait
    // Both positions are taken after the pause begins and compared exactly, so even a small drift
    // of the camera or the running vehicle fails the test.
    const engine::Vec3 cam = s.cam->transform().position();
    const engine::Vec3 bizon = s.Body(1).position();
    s.Seconds(5);
    EXPECT_FALSE(jd.enabled());
    EXPECT_TRUE(s.Control(1).enabled());
    EXPECT_TRUE(s.cam->stopMassRest);
    EXPECT_EQ(s.cam->transform().position(), cam);
    EXPECT_EQ(s.Body(1).position(), bizon);
    engine::Time::SetTimeScale(1);
    s.Seconds(0.6);
    EXPECT_TRUE(jd.enabled());
    EXPECT_FALSE(s.Control(1).enabled());
    s.Seconds(2.6);
    EXPECT_FALSE(s.cam->stopMassRest);
}

TEST(VehicleActivation, BrokenTablesAreReportedOnce) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    engine::LogCapture log;
    engine::GameObject& o = e->CreateObject("Sim");
    AddCarSimulator& sim = o.AddComponent<AddCarSimulator>();
    e->Frame(0.02f);
    EXPECT_EQ(log.Count("AddCarSimulator: broken vehicle tables"), 1u) << log.Dump();
    sim.Car_Class(); // nothing to switch, nothing breaks
    // The 0.6 s frame passes the 0.5 s wait and the next frame gives a due second step the chance
    // to run. The count below then matches the component's name alone, so a differently worded
    // second message would show too.
    e->Frame(0.6f);
    e->Frame(0.02f);
    EXPECT_EQ(log.Count("AddCarSimulator"), 1u);
}

// With City_Gameplay set, one release call reaches all nine vehicles; without it, only the current
// VehicleControl::Instance is released and the other eight keep their inputs.
TEST(DrivingRelease, OnTheFarmAllNineAreReleased) {
    for (bool farm : {true, false}) {
        SCOPED_TRACE(farm ? "farm" : "road");
        HubScene s([&](engine::Settings& prefs) {
            if (farm) {
                prefs.SetString("City_Gameplay", "on");
            }
        });
        s.Frames(1);
        for (int j = 0; j < 9; ++j) {
            VehicleControl& v = s.Control(j);
            // All five inputs are set away from their rest values, so one that the release misses
            // is noticed.
            v.accelFwd = 1;
            v.accelBack = -1;
            v.steerAmount = 0.5f;
            v.shift = true;
            v.brake = true;
        }
        int released = 0;
        OnFootState::BeginWalk(0);
        // The notice has to come once per release call, not once per vehicle. The handler holds a
        // reference to a local variable and the event is static, so it is removed before the
        // variable goes out of scope.
        auto id = OnFootState::inputReleased.Add([&] { ++released; });
        VehicleControl::Instance->StopPointEventsWhenCrash();
        OnFootState::inputReleased.Remove(id);
        OnFootState::EndWalk();
        EXPECT_EQ(released, 1);
        for (int j = 0; j < 9; ++j) {
            const VehicleControl& v = s.Control(j);
            const bool expectReleased = farm || &v == VehicleControl::Instance.get();
            const bool isReleased =
                v.accelFwd == 0 && v.accelBack == 0 && v.steerAmount == 0 && !v.shift && !v.brake;
            EXPECT_EQ(isReleased, expectReleased) << "vehicle " << j;
        }
    }
}

TEST(DrivingRelease, MissingReferencesAreReportedAtLoad) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    engine::LogCapture log;
    engine::GameObject& o = e->CreateObject("Release");
    stopTouchEvents& all = o.AddComponent<stopTouchEvents>();
    e->Frame(0.02f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "stopTouchEvents: no controller wired for Ursus, Bizon"));
    all.CallAllVehicles(); // skips the missing ones
}

namespace {

// Has no behaviour of its own; the test reads just the enabled flag it inherits.
struct FakePart : engine::Component {};

} // namespace

// The part tables are indexed by harvester: Car_CornHarv leaves only slot 1 enabled and Car_Class
// only slot 2. No frame runs between a call and its check, so the parts must switch within the
// call itself and not in the delayed step.
TEST(VehicleActivation, HarvesterPartsFollowTheLastHarvester) {
    HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", 0); });
    s.Frames(1);
    AddCarSimulator& sim = *AddCarSimulator::Instance.get();
    std::vector<FakePart*> headers, pipes;
    for (int k = 0; k < 3; ++k) {
        engine::GameObject& o =
            s.e->CreateObject(vehicle_test::Cat({"Harvester", std::to_string(k)}));
        headers.push_back(&o.AddComponent<FakePart>());
        pipes.push_back(&o.AddComponent<FakePart>());
        // Slot k belongs to harvester k only if the loaded scene leaves both tables empty.
        sim.headerObj.emplace_back(*headers.back());
        sim.pipeObj.emplace_back(*pipes.back());
    }
    auto enabled = [](const std::vector<FakePart*>& parts) {
        std::vector<int> on;
        for (int k = 0; k < 3; ++k) {
            if (parts[static_cast<std::size_t>(k)]->enabled()) {
                on.push_back(k);
            }
        }
        return on;
    };
    sim.Car_CornHarv();
    EXPECT_EQ(enabled(headers), std::vector<int>{1});
    EXPECT_EQ(enabled(pipes), std::vector<int>{1});
    sim.Car_Class();
    EXPECT_EQ(enabled(headers), std::vector<int>{2});
    sim.Car_Pickup(); // a non-harvester leaves the Class's parts on
    EXPECT_EQ(enabled(headers), std::vector<int>{2});
    EXPECT_EQ(enabled(pipes), std::vector<int>{2});
}
