// The driving hub on the vehicle test ground: camera views and their key,
// the road yaw window, the gauges, the driving buttons' relay, the harvester
// buttons and the righting of a vehicle on its roof.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HubScene.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"

using engine::Quat;
using engine::Vec3;
using vehicle_test::HubScene;

namespace {

// The same index serves the selectedCar setting, bikeNumber and the scene's Body and Control
// lookups, so a test picks a vehicle and reads it back with one constant.
constexpr int kPickup = 2;

// Stops the driven vehicle's own step so that a test can set its speed and gear.
VehicleControl& Frozen(HubScene& s) {
    VehicleControl& v = *s.cam->carScript.get();
    // With its own step off, the speed and gear written by a test stay as set until the hub reads
    // them in the next frame. Callers run the scene for a second first, so that carScript is set.
    v.SetEnabled(false);
    return v;
}

} // namespace

// Each press must do three things together: step Switch, replace the stored key and set up the
// view's own gauges, clip plane and distance. The farm has one view more than the road, view 4
// with the long distance.
TEST(VehicleCameraViews, CameraButtonCyclesAndKeepsOneKey) {
    struct Row {
        bool farm;
        std::vector<int> views; // after each press
    };
    // Both rows press on past the wrap to 0: five presses on the road end at view 1, six on the
    // farm do the same. This shows that the cycle starts over properly and not just once.
    for (const Row& row : {Row{false, {1, 2, 3, 0, 1}}, Row{true, {1, 2, 3, 4, 0, 1}}}) {
        HubScene s;
        s.Frames(2);
        if (row.farm) {
            // The hub reads LevelName at the press, so overwriting it here is enough to select the
            // farm's longer cycle in the same scene.
            s.cam->LevelName = VehicleCamera::kFarmScene;
        }
        // Looked up once while the gauges are visible; the loop keeps using this pointer after
        // view 2 has hidden the object.
        engine::GameObject* gauges = s.e->Find("Speedometer");
        ASSERT_NE(gauges, nullptr);
        EXPECT_EQ(s.cam->Switch, 0);
        for (int view : row.views) {
            s.Button("CAMERA").Click();
            s.Frames(1);
            SCOPED_TRACE(testing::Message() << (row.farm ? "farm" : "road") << " view " << view);
            EXPECT_EQ(s.cam->Switch, view);
            const std::string marker = vehicle_test::Cat({"sw", std::to_string(view)});
            // The whole list is compared, so a key left from the former view fails the test: after
            // the second press only Switch_2=sw2 may remain, without Switch_1=sw1.
            EXPECT_EQ(s.ViewKeys(), std::vector<std::string>{vehicle_test::Cat(
                                        {"Switch_", std::to_string(view), "=", marker})});
            EXPECT_EQ(gauges->activeSelf(), view != 2);
            if (row.farm) {
                // View 2 pulls the near plane in to 0.2, and the press to view 3 has to put 0.5
                // back. The distance follows the same pattern one view later: long in view 4, the
                // start value again in view 0.
                EXPECT_FLOAT_EQ(s.cam->Cam_Moto->nearClipPlane, view == 2 ? 0.2f : 0.5f);
                EXPECT_FLOAT_EQ(s.cam->distance,
                                view == 4 ? s.cam->distance_long_value : s.cam->distance_onstart);
            } else {
                EXPECT_FLOAT_EQ(s.cam->Cam_Moto->nearClipPlane, 0.5f); // never changed on the road
            }
        }
    }
}

// The keys are written through the settings callback given to the scene, and the start view is
// read after the first frame. With no usable key the hub starts in view 0.
TEST(VehicleCameraViews, StoredKeyChoosesTheStartView) {
    struct Row {
        std::vector<std::string> keys;
        int view;
    };
    const Row rows[] = {
        {{}, 0},
        {{"Switch_3", "Switch_1"}, 1}, // the lowest number wins
        {{"Switch_2"}, 2},
        {{"Switch_4"}, 0}, // view 4 is not offered on the road
    };
    for (const Row& row : rows) {
        HubScene s([&](engine::Settings& prefs) {
            for (const std::string& k : row.keys) {
                // "Switch_" has seven characters, so substr(7) of "Switch_3" is "3" and the stored
                // value is "sw3", the same form that the button writes.
                prefs.SetString(k, vehicle_test::Cat({"sw", k.substr(7)}));
            }
        });
        s.Frames(1);
        EXPECT_EQ(s.cam->Switch, row.view) << (row.keys.empty() ? "none" : row.keys.front());
        // A lookup that finds nothing counts as hidden, so the row for view 2 holds whether or not
        // Find returns inactive objects.
        EXPECT_EQ(s.e->Find("Speedometer") != nullptr && s.e->Find("Speedometer")->activeSelf(),
                  row.view != 2);
    }
}

// Two distances are in play: distance is the one in use, distance_onstart the followed vehicle's
// own. A vehicle change in view 4 must renew the second and leave the first alone.
TEST(VehicleCameraViews, VehicleChangeInFarViewKeepsTheFarDistance) {
    HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", 0); });
    s.Frames(2);
    s.cam->LevelName = VehicleCamera::kFarmScene;
    // Four switches from view 0 reach view 4, which exists only while LevelName is the farm scene.
    for (int i = 0; i < 4; ++i) {
        s.cam->CameraSwitch();
    }
    ASSERT_EQ(s.cam->Switch, 4);
    // Changing the setting does nothing by itself; Target_Choose reads it and moves the camera to
    // vehicle 8, whose own distance is 8.59.
    s.e->settings().SetInt("selectedCar", 8);
    s.cam->Target_Choose();
    EXPECT_FLOAT_EQ(s.cam->distance, s.cam->distance_long_value);
    EXPECT_FLOAT_EQ(s.cam->distance_onstart, 8.59f);
    s.cam->CameraSwitch(); // leaving view 4 restores the vehicle's own distance
    EXPECT_FLOAT_EQ(s.cam->distance, 8.59f);
    // An index outside 0..8 keeps the followed vehicle.
    s.e->settings().SetInt("selectedCar", 9);
    // Index 9 is the first one past the range. Both the target and its distance must stay, so the
    // equality with distance below still compares 8.59 with 8.59.
    const engine::ObjectRef before = s.cam->targetObj;
    s.cam->Target_Choose();
    EXPECT_EQ(s.cam->targetObj, before);
    EXPECT_FLOAT_EQ(s.cam->distance_onstart, s.cam->distance);
}

// On the road the camera yaw must stay inside a window. Leaving it turns the camera back inside,
// returns the vehicle to its lane and rotation, stops it and plays one sound, all within one
// LateUpdate.
TEST(VehicleCameraViews, RoadYawWindowPutsTheVehicleBack) {
    struct Row {
        int view;
        float yaw;
        float snapped; // camera yaw after the frame; < 0: no snap
    };
    // The rows sit one degree either side of the limits: 331 snaps to 310 while 329 is left alone,
    // and 219 snaps to 230 while 221 is left alone. The last row repeats the lower limit in view
    // 2.
    const Row rows[] = {
        {0, 331, 310}, {0, 329, -1}, {0, 219, 230}, {0, 221, -1}, {2, 200, 230},
    };
    for (const Row& row : rows) {
        HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", kPickup); });
        s.Seconds(1);
        VehicleControl& v = *s.cam->carScript.get();
        engine::Rigidbody& rb = s.Body(kPickup);
        SCOPED_TRACE(testing::Message() << "view " << row.view << " yaw " << row.yaw);
        // A clip with a known name is assigned so that the snap's sound can be counted in the
        // audio log.
        s.cam->rotSound = engine::AudioClip::Find("gear_switch");
        s.cam->Switch = row.view;
        s.cam->smooth = 0.0001f; // the damped yaw lands on the vehicle's yaw
        const Vec3 spawn = v.myPositionBike;
        // Moved on all three axes to tell them apart: after a snap, y and z return to the spawn
        // values while x, the distance driven, is kept.
        const Vec3 moved(spawn.x - 50, spawn.y + 0.3f, spawn.z + 4);
        rb.SetPosition(moved);
        rb.SetRotation(Quat::Euler(0, row.yaw, 0));
        rb.SetVelocity(Vec3(-5, 0, 1));
        // The camera starts at the vehicle's yaw, so damping has no way to go and the yaw tested
        // against the window is the row's own number.
        s.cam->transform().SetRotation(Quat::Euler(s.cam->Angle, row.yaw, 0));
        // Taken before LateUpdate, because the snap moves the vehicle and the check for view 2
        // needs the point from before that.
        const Vec3 viewPoint = s.cam->cameraSwitchView.at(1)->transform().position();
        // Only the difference counts, as the clip may already have been played while the scene
        // settled.
        const std::size_t soundsBefore = engine::AudioSystem::Of(*s.e).log().Count("gear_switch");
        // Called directly, without a frame: no physics step comes between the setup and the
        // checks, so the body's position and zero velocity can be compared closely.
        s.cam->LateUpdate();
        const float camYaw = s.cam->transform().eulerAngles().y;
        const std::size_t sounds =
            engine::AudioSystem::Of(*s.e).log().Count("gear_switch") - soundsBefore;
        if (row.snapped < 0) {
            EXPECT_NEAR(camYaw, row.yaw, 0.05f);
            EXPECT_EQ(sounds, 0u);
            // z still holds the moved value, which shows that the vehicle was not put back on its
            // lane.
            EXPECT_NEAR(rb.position().z, moved.z, 1e-3f);
            continue;
        }
        EXPECT_NEAR(camYaw, row.snapped, 0.01f);
        EXPECT_NEAR(rb.position().x, moved.x, 1e-3f);
        EXPECT_NEAR(rb.position().y, spawn.y, 1e-3f);
        EXPECT_NEAR(rb.position().z, spawn.z, 1e-3f);
        EXPECT_LT(engine::Angle(rb.rotation(), v.myRotationBike), 0.01f);
        EXPECT_EQ(rb.velocity().magnitude(), 0.0f);
        EXPECT_EQ(sounds, 1u);
        if (row.view == 2) { // the frame ends: the camera is not put at the view point
            EXPECT_GT((s.cam->transform().position() - viewPoint).magnitude(), 0.1f);
        }
    }
}

// The function returns the free length from the pivot along a direction, at most the current
// distance. The pivot lies high up, and the first call, before the wall is made, gets the full
// distance.
TEST(VehicleCameraViews, LineOfSightShortensTheChase) {
    HubScene s;
    s.Frames(2);
    const Vec3 pivot(0, 50, 500);
    EXPECT_FLOAT_EQ(s.cam->AdjustLineOfSight(pivot, Vec3(0, 0, -1)), s.cam->distance);
    engine::GameObject& wall = s.e->CreateObject("Wall");
    // The wall is 1 deep with its centre at z 496.5, so its near face is at 497, exactly 3 from
    // the pivot.
    wall.transform().SetPosition(Vec3(0, 50, 500 - 3 - 0.5f));
    wall.AddComponent<engine::BoxCollider>().SetSize({4, 4, 1});
    engine::GameObject& trigger = s.e->CreateObject("Zone");
    // The trigger's near face is at z 499, only 1 from the pivot. A ray that counted triggers
    // would return 1 and not 3.
    trigger.transform().SetPosition(Vec3(0, 50, 500 - 1.5f));
    auto& zone = trigger.AddComponent<engine::BoxCollider>();
    zone.SetSize({4, 4, 1});
    zone.SetIsTrigger(true);
    // Set beyond the wall, so that the expected 3 comes from the hit and not from the distance
    // limit.
    s.cam->distance = 8;
    s.Frames(1);
    EXPECT_NEAR(s.cam->AdjustLineOfSight(pivot, Vec3(0, 0, -1)), 3.0f, 1e-3f);
}

// The hub shows the same speed in two layouts, a flat label and a dashboard with a line break, and
// picks the gear text beside them. The presence of the MPH key selects the unit.
TEST(VehicleCameraGauges, UnitsAndGearText) {
    struct Row {
        bool mph;
        float speed;
        int gear;
        const char* label;       // flat label
        const char* speedometer; // dashboard
        const char* gearText;
        bool reverse;
    };
    // 100 km/h is 62.1 mph and shows as 62. The speed 0.9 shows as 0, so the number is cut and not
    // rounded, and at that speed the gear text is N although gear 2 is set. Gear 0 at speed 5
    // gives R and the reverse flag.
    const Row rows[] = {
        {true, 100, 3, "62 MPH", "62\nMPH", "3", false},
        {false, 100, 3, "100 KM/H", "100\nKM/H", "3", false},
        {false, 0.9f, 2, "0 KM/H", "0\nKM/H", "N", false},
        {false, 5, 0, "5 KM/H", "5\nKM/H", "R", true},
    };
    for (const Row& row : rows) {
        HubScene s([&](engine::Settings& prefs) {
            if (row.mph) {
                prefs.SetString("MPH", "on");
            }
        });
        s.Seconds(1);
        VehicleControl& v = Frozen(s);
        v.speed = row.speed;
        v.currentGear = row.gear;
        s.Frames(1);
        SCOPED_TRACE(row.label);
        EXPECT_EQ(s.e->Find("Speed")->GetComponent<engine::ui::Text>()->text, row.label);
        EXPECT_EQ(s.e->Find("BikeSpeedometer")->GetComponent<engine::ui::Text>()->text,
                  row.speedometer);
        EXPECT_EQ(s.e->Find("BikeSpeedometer_Shift")->GetComponent<engine::ui::Text>()->text,
                  row.gearText);
        EXPECT_EQ(s.cam->isReverse, row.reverse);
        // The value for the machines stays in km/h even in the MPH row: 100 there, with 62 on the
        // label.
        EXPECT_EQ(s.cam->carSpeedForMachines, row.speed); // unscaled
    }
}

TEST(VehicleCameraGauges, ManualGearboxLeavesTheGearText) {
    HubScene s;
    s.Seconds(1);
    VehicleControl& v = Frozen(s);
    // The same speed and gear give R and isReverse in the table above. With the automatic gearbox
    // off, the hub touches neither, so the text stays at N.
    v.carSetting.automaticGear = false;
    v.speed = 5;
    v.currentGear = 0;
    s.Frames(1);
    EXPECT_EQ(s.e->Find("BikeSpeedometer_Shift")->GetComponent<engine::ui::Text>()->text, "N");
    EXPECT_FALSE(s.cam->isReverse);
}

// During the hold Switch is 4, here a marker for the crash and not the farm's far view. The camera
// stops following, while the labels go on reading the vehicle.
TEST(VehicleCameraGauges, CrashHoldFreezesTheCameraButNotTheGauges) {
    HubScene s([](engine::Settings& prefs) { prefs.SetString("Switch_3", "sw3"); });
    s.Seconds(1);
    s.cam->CameraCrash();
    EXPECT_EQ(s.cam->Switch, 4);
    EXPECT_FLOAT_EQ(s.cam->myRigidbody->drag(), 5);
    const Vec3 held = s.cam->transform().position();
    VehicleControl& v = Frozen(s);
    v.speed = 40;
    // The vehicle is moved 10 away, so a camera that still followed it would leave its held
    // position within the three frames. The comparison is exact for that reason.
    s.Body(0).SetPosition(s.Body(0).position() + Vec3(-10, 0, 0));
    s.Frames(3);
    EXPECT_EQ(s.cam->transform().position(), held);
    EXPECT_EQ(s.e->Find("Speed")->GetComponent<engine::ui::Text>()->text, "40 KM/H");
    // Ending the hold has to undo both changes: the view returns to 3, and the drag to 0 so that
    // the vehicle can roll again.
    s.cam->CameraAfterCrash();
    EXPECT_EQ(s.cam->Switch, 3);
    EXPECT_FLOAT_EQ(s.cam->myRigidbody->drag(), 0);
}

TEST(DrivingButtons, HeldButtonsDriveTheCurrentVehicle) {
    HubScene s([](engine::Settings& prefs) { prefs.SetInt("selectedCar", kPickup); });
    s.Seconds(1);
    VehicleControl& v = s.Control(kPickup);
    // The rows read from v while the buttons act on the hub's vehicle; if these were two objects,
    // every row would fail for the wrong reason.
    ASSERT_EQ(s.cam->carScript.get(), &v);
    struct Row {
        const char* button;
        // Reads the live field at each call. The flags are turned into 1 or 0, so that pedals,
        // steering and switches share one comparison.
        std::function<float()> read;
        float held;
    };
    // The sign is part of the contract: REVERSE gives -1 in its own field, while LEFT and RIGHT
    // write -1 and 1 into the same one.
    const Row rows[] = {
        {"GAS", [&] { return v.accelFwd; }, 1},
        {"REVERSE", [&] { return v.accelBack; }, -1},
        {"LEFT", [&] { return v.steerAmount; }, -1},
        {"RIGHT", [&] { return v.steerAmount; }, 1},
        {"BRAKE", [&] { return v.brake ? 1.0f : 0.0f; }, 1},
        {"NITRO", [&] { return v.shift ? 1.0f : 0.0f; }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        ASSERT_TRUE(s.Button(row.button).PointerDown());
        // Five frames without a new event show that the value lasts as long as the button is held.
        s.Frames(5);
        EXPECT_EQ(row.read(), row.held);
        ASSERT_TRUE(s.Button(row.button).PointerUp());
        // No frame runs after the release, so letting go must clear the input at once.
        EXPECT_EQ(row.read(), 0.0f);
    }
    // Held gas moves the vehicle; let go, it rolls out.
    s.Button("GAS").PointerDown();
    s.Seconds(2);
    EXPECT_GT(v.speed, 10);
    EXPECT_LT(v.transform().position().x, v.myPositionBike.x - 3); // it faces -x
    s.Button("GAS").PointerUp();
    EXPECT_EQ(v.accelFwd, 0);
    // The same through the keys.
    s.e->input().QueueKey("Left", true);
    // A queued key takes effect in the next frame, so a frame must run after both the press and
    // the release.
    s.Frames(1);
    EXPECT_EQ(v.steerAmount, -1);
    s.e->input().QueueKey("Left", false);
    s.Frames(1);
    EXPECT_EQ(v.steerAmount, 0);
}

namespace {

struct FakeHeader : engine::Component, HarvesterHeader {
    // Borrowed from Harvesters and null until its constructor sets it, so the fake must not be
    // called before that or after the list is gone.
    std::vector<std::string>* calls = nullptr;
    std::string who;
    void PutUp() override { calls->push_back(who + " up"); }
    void PutDown() override { calls->push_back(who + " down"); }
    void PutUpForce() override { calls->push_back(who + " up force"); }
};

// Writes to the same list as FakeHeader, so a test sees the order between pipe and header calls
// and not only within each.
struct FakePipe : engine::Component, HarvesterPipe {
    std::vector<std::string>* calls = nullptr;
    std::string who;
    void PipeOpen() override { calls->push_back(who + " open"); }
    void PipeClosed() override { calls->push_back(who + " close"); }
    void PipeClosed_Force() override { calls->push_back(who + " close force"); }
};

// The fakes keep a pointer to calls, so an instance must stay where it was built and outlive every
// button press that can reach them.
struct Harvesters {
    std::vector<std::string> calls;
    std::vector<FakeHeader*> headers;
    std::vector<FakePipe*> pipes;

    // One header and pipe per harvester; the last one is the static instance.
    explicit Harvesters(HubScene& s) {
        const char* names[] = {"bizon", "cornharv", "class"};
        for (const char* n : names) {
            engine::GameObject& o = s.e->CreateObject(n);
            auto& h = o.AddComponent<FakeHeader>();
            h.calls = &calls;
            h.who = n;
            auto& p = o.AddComponent<FakePipe>();
            p.calls = &calls;
            p.who = n;
            headers.push_back(&h);
            pipes.push_back(&p);
            FarmMachineHubs::header = h;
            FarmMachineHubs::pipe = p;
        }
        // On the farm these fields decide which harvester answers. On the road the static instance
        // set last in the loop answers instead, which is the "class" pair.
        s.cam->headerController_Bizon = *headers[0];
        s.cam->headerController_CornHarv = *headers[1];
        s.cam->headerController_Class = *headers[2];
        s.cam->pipeController_Bizon = *pipes[0];
        s.cam->pipeController_CornHarv = *pipes[1];
        s.cam->pipeController_Class = *pipes[2];
    }
};

} // namespace

TEST(HarvesterButtons, ReachTheCurrentHarvestersParts) {
    struct Row {
        const char* scene;
        int vehicle;
        std::vector<std::string> calls; // after up, down, open, close
    };
    // On the farm bikeNumber selects the parts: 1, 3 and 8 have their own header and pipe. The
    // Desert row uses vehicle 2, which gets nothing on the farm, to show that the road ignores the
    // number.
    const Row rows[] = {
        {"A_MainMap", 1, {"bizon up", "bizon down", "bizon open", "bizon close"}},
        {"A_MainMap", 3, {"cornharv up", "cornharv down", "cornharv open", "cornharv close"}},
        {"A_MainMap", 8, {"class up", "class down", "class open", "class close"}},
        {"A_MainMap", 2, {}}, // the Pickup has no header
        {"Desert", 2, {"class up", "class down", "class open", "class close"}}, // the one instance
    };
    for (const Row& row : rows) {
        HubScene s;
        s.Frames(1);
        Harvesters h(s);
        s.cam->LevelName = row.scene;
        s.cam->bikeNumber = row.vehicle;
        s.cam->Up_Harvester_Header();
        s.cam->Down_Harvester_Header();
        s.cam->Open_Pipe_Harvester();
        s.cam->Close_Pipe_Harvester();
        EXPECT_EQ(h.calls, row.calls) << row.scene << " vehicle " << row.vehicle;
    }
}

TEST(HarvesterButtons, ForcedResetAndMissingParts) {
    HubScene s;
    s.Frames(1);
    {
        Harvesters h(s);
        s.cam->LevelName = "Desert"; // the forced variants have no road branch
        s.cam->bikeNumber = 1;
        s.cam->Cam_Car_On();
        EXPECT_TRUE(s.cam->isCarCamChooseOn);
        // The pipe is closed before the header is raised, and vector equality fixes that order.
        EXPECT_EQ(h.calls, (std::vector<std::string>{"bizon close force", "bizon up force"}));
        h.calls.clear();
        s.cam->bikeNumber = 2;
        s.cam->PreventFromOpenPipeAndHeader();
        EXPECT_TRUE(h.calls.empty());
        s.cam->Cam_Car_Off();
        EXPECT_FALSE(s.cam->isCarCamChooseOn);
        // Without the static instances the buttons are silent.
        FarmMachineHubs::header.reset();
        // The hub's own fields still point at live fakes for vehicle 1, so the silence below can
        // only come from the missing static instances. They are needed on the farm too, even
        // though the fields choose the target.
        FarmMachineHubs::pipe.reset();
        s.cam->bikeNumber = 1;
        s.cam->LevelName = VehicleCamera::kFarmScene;
        s.cam->Up_Harvester_Header();
        s.cam->Open_Pipe_Harvester();
        s.cam->Up_Harvester_Header_Force();
        EXPECT_TRUE(h.calls.empty());
    }
}

namespace {

// One type plays the hitch, the detach button and the map. Only Detach records a name, since four
// hitches exist side by side while the button and the map are single services.
struct FakeFarm : engine::Component, MachineHitch, FarmFunctionButtons, FarmMapHub {
    std::vector<std::string>* calls = nullptr;
    std::string who;
    void Detach() override { calls->push_back(who + " detach"); }
    void Detach_Machine_Button_Activate() override { calls->push_back("button on"); }
    void Detach_Machine_Button_Deactivate() override { calls->push_back("button off"); }
    void AudioMap_Plop() override { calls->push_back("plop"); }
    void Firebase_Drop_Backhoe() override { calls->push_back("drop backhoe"); }
    void ShowInterstitial_ExitMap() override { calls->push_back("exit map"); }
};

} // namespace

TEST(MachineFlags, DetachButtonAndDispatch) {
    HubScene s;
    s.Frames(1);
    std::vector<std::string> calls;
    const char* kinds[] = {"baler", "trailer", "tank", "plough"};
    // Pointers to the static references, in the same order as kinds, let the loop assign all four
    // hitches by index.
    engine::Ref<MachineHitch>* hubs[] = {&FarmMachineHubs::baler, &FarmMachineHubs::trailer,
                                         &FarmMachineHubs::tank, &FarmMachineHubs::plough};
    for (int i = 0; i < 4; ++i) {
        auto& f = s.e->CreateObject(kinds[i]).AddComponent<FakeFarm>();
        f.calls = &calls;
        f.who = kinds[i];
        *hubs[i] = f;
        // Overwritten on each pass, so the last object made serves as button and map for the whole
        // test.
        FarmMachineHubs::functionButtons = f;
        FarmMachineHubs::map = f;
    }
    VehicleCamera& c = *s.cam;
    // Ursus with the trailer.
    c.bikeNumber = 0;
    c.Machine_Attached_Przyczepa_Classic();
    c.Set_Detach_Button();
    c.CheckAndDetachMachine();
    // Set_Detach_Button only shows the button. The press then plays the sound first and detaches
    // second.
    EXPECT_EQ(calls, (std::vector<std::string>{"button on", "plop", "trailer detach"}));
    // Baler and plough on the JD: baler first, the plough on the next press.
    calls.clear();
    c.bikeNumber = 5;
    c.Machine_Attached_Plug_Classic();
    c.Machine_Attached_Plug_JD();
    // Attaching the plough to the JD takes it away from the Classic: a machine belongs to one
    // tractor at a time.
    EXPECT_FALSE(c.machine(VehicleCamera::Machine::Plug, VehicleCamera::Tractor::Classic));
    c.Machine_Attached_Prasa_JD();
    c.CheckAndDetachMachine();
    // The fake hitch reports nothing back, so the test makes the call that clears the flag. After
    // it the next press goes on to the plough.
    c.Machine_Detached_Prasa();
    c.CheckAndDetachMachine();
    c.Machine_Detached_Plug();
    // With both flags cleared nothing is left to detach, and the same method that showed the
    // button now hides it.
    c.Set_Detach_Button();
    EXPECT_EQ(calls, (std::vector<std::string>{"plop", "baler detach", "plop", "plough detach",
                                               "button off"}));
    // The Cabrio takes no machines: the sound only, no button change.
    calls.clear();
    c.bikeNumber = 7;
    c.Set_Detach_Button();
    c.CheckAndDetachMachine();
    EXPECT_EQ(calls, std::vector<std::string>{"plop"});
}

namespace {

// The Pickup upside down, still, just above the ground.
void PutOnRoof(HubScene& s, int index) {
    engine::Rigidbody& rb = s.Body(index);
    // Raised before it is turned, so the inverted body drops onto its roof instead of starting
    // inside the ground.
    rb.SetPosition(rb.position() + Vec3(0, 1.5f, 0));
    // Yaw 270 keeps it facing -x along the road; the roll of 180 puts it upside down.
    rb.SetRotation(Quat::Euler(0, 270, 180));
    rb.SetVelocity(Vec3::zero());
    rb.SetAngularVelocity(Vec3::zero());
}

float Roll(const engine::Rigidbody& rb) {
    // Wrapping first makes both directions count alike: an angle of 350 becomes -10 and gives 10,
    // while a vehicle on its roof gives about 180.
    return std::fabs(engine::Mathf::WrapAngle180(rb.rotation().eulerAngles().z));
}

} // namespace

// The controller reports the roof, the hub waits three seconds and then pushes. After that
// restTime holds a rest that runs down to 0.
TEST(Righting, PushesTheVehicleOnItsRoofAfterThreeSeconds) {
    HubScene s([](engine::Settings& prefs) {
        prefs.SetString("City_Gameplay", "on");
        prefs.SetInt("selectedCar", kPickup);
    });
    s.Seconds(1);
    ASSERT_EQ(s.cam->vehicle_list.size(), 9u);
    PutOnRoof(s, kPickup);
    engine::Rigidbody& rb = s.Body(kPickup);
    // Lands on its roof and starts calling for help every step.
    int frames = 0;
    // The fall takes an unknown number of frames; the limit of 200 ends the loop if the roof is
    // never reported, and the assertion after it then fails.
    while (!s.Control(kPickup).carOnTheRoof && frames < 200) {
        s.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(s.Control(kPickup).carOnTheRoof);
    ASSERT_TRUE(s.cam->stopMassRest);
    // The waits of 2.8 and 0.4 seconds bracket the push: nothing at 2.8, upright by 3.2. restTime
    // is still above 1.5 there because the rest began only moments before.
    s.Seconds(2.8);
    EXPECT_GT(Roll(rb), 100) << "no push before 3 s";
    EXPECT_EQ(s.cam->restTime, 0);
    s.Seconds(0.4);
    EXPECT_GT(s.cam->restTime, 1.5f);
    EXPECT_LT(Roll(rb), 30) << "the push turns it upright";
}

TEST(Righting, PushesOnlyTheExaminedDynamicVehicle) {
    HubScene s([](engine::Settings& prefs) {
        prefs.SetString("City_Gameplay", "on");
        prefs.SetInt("selectedCar", 0);
    });
    s.Seconds(1);
    // The Pickup is on its roof while the Ursus is driven.
    VehicleControl& pickup = s.Control(kPickup);
    // A vehicle that is not driven is parked, so its controller and its dynamic body are both
    // switched on: one to report the roof, the other to be movable.
    pickup.SetEnabled(true);
    s.Body(kPickup).SetIsKinematic(false);
    PutOnRoof(s, kPickup);
    s.Control(0).SetEnabled(false); // the driven one stays still
    const Quat ursusBefore = s.Body(0).rotation();
    s.Seconds(3.3);
    EXPECT_LT(Roll(s.Body(kPickup)), 30);
    // The driven vehicle must hardly turn, which shows that the push goes to the vehicle that was
    // examined and not to the selected one.
    EXPECT_LT(engine::Angle(s.Body(0).rotation(), ursusBefore), 0.5f);

    // A parked (kinematic) vehicle is never pushed, even when its
    // controller runs and finds it on its roof.
    s.Seconds(2.5);
    s.Body(kPickup).SetIsKinematic(true);
    PutOnRoof(s, kPickup);
    s.Frames(2);
    ASSERT_TRUE(pickup.carOnTheRoof);
    // The pause before this let the rest from the first push run out. A rest still running could
    // itself hold back the push and hide what is tested here.
    ASSERT_EQ(s.cam->restTime, 0);
    s.Seconds(3.5);
    EXPECT_GT(Roll(s.Body(kPickup)), 100);
    EXPECT_EQ(s.cam->restTime, 0);
}

namespace {

// Stands for the touch camera, the pinch hint and the map in one list. The two empty methods are
// required by the interface but play no part in this test.
struct FakeMap : engine::Component, MapTouchCamera, MapPinchHint, FarmMapHub {
    std::vector<std::string> calls;
    void UpdateCameraPos() override { calls.push_back("update"); }
    void Pinch_Show() override { calls.push_back("pinch"); }
    void AudioMap_Plop() override {}
    void Firebase_Drop_Backhoe() override {}
    void ShowInterstitial_ExitMap() override { calls.push_back("exit map"); }
};

} // namespace

TEST(VehicleCameraViews, MapViewSwapsCamerasAndReleasesTheInputs) {
    HubScene s;
    s.Frames(1);
    engine::GameObject& mapObject = s.e->CreateObject("MapCamera");
    engine::Camera& mapCam = mapObject.AddComponent<engine::Camera>();
    // Both start switched off, so finding them enabled later proves that MapCam did it.
    mapCam.SetEnabled(false);
    FakeMap& map = mapObject.AddComponent<FakeMap>();
    map.SetEnabled(false);
    s.cam->Cam_Map = mapCam;
    s.cam->_touchcamera = map;
    FarmMachineHubs::pinch = map;
    FarmMachineHubs::map = map;
    // As if gas were held when the map opens. The map has to clear it, or the vehicle would drive
    // on unseen.
    VehicleControl::Instance->accelFwd = 1;
    s.cam->MapCam();
    EXPECT_TRUE(mapCam.enabled());
    EXPECT_TRUE(map.enabled());
    EXPECT_FALSE(s.cam->Cam_Moto->enabled());
    EXPECT_FALSE(engine::RenderSettings::fog());
    EXPECT_EQ(VehicleControl::Instance->accelFwd, 0);
    s.cam->MapCam_Off();
    EXPECT_FALSE(mapCam.enabled());
    EXPECT_FALSE(map.enabled());
    EXPECT_TRUE(s.cam->Cam_Moto->enabled());
    EXPECT_TRUE(engine::RenderSettings::fog());
    // Opening gives the pinch hint and an update, closing gives an update and the exit call. The
    // second opening below, with Pinch_Done stored, confirms the split: it leaves only the update.
    EXPECT_EQ(map.calls, (std::vector<std::string>{"pinch", "update", "update", "exit map"}));
    s.e->settings().SetString("Pinch_Done", "done");
    map.calls.clear();
    s.cam->MapCam();
    EXPECT_EQ(map.calls, std::vector<std::string>{"update"});
}

namespace {

// Records the release and the map's report in one list, so that their order can be checked.
struct FakeDigger : engine::Component, DiggerRelease, FarmMapHub {
    std::vector<std::string> calls;
    void ReleaseDigger() override { calls.push_back("release"); }
    void AudioMap_Plop() override {}
    void Firebase_Drop_Backhoe() override { calls.push_back("drop backhoe"); }
    void ShowInterstitial_ExitMap() override {}
};

} // namespace

TEST(DrivingHubTasks, DiggerSmoothCamAndVehicleListDebug) {
    HubScene s([](engine::Settings& prefs) { prefs.SetString("City_Gameplay", "on"); });
    s.Frames(1);
    FakeDigger& digger = s.e->CreateObject("Digger").AddComponent<FakeDigger>();
    FarmMachineHubs::map = digger;
    s.cam->Release_Digger(); // no bucket: nothing
    EXPECT_TRUE(digger.calls.empty());
    // Until now only the map was set, so the earlier call shows that a missing digger also stops
    // the report to the map.
    FarmMachineHubs::digger = digger;
    s.cam->Release_Digger();
    EXPECT_EQ(digger.calls, (std::vector<std::string>{"release", "drop backhoe"}));

    s.cam->Wait_Before_SmoothCam(); // road: nothing
    EXPECT_FALSE(s.cam->isCarCamChooseOn);
    s.cam->LevelName = VehicleCamera::kFarmScene;
    s.cam->Wait_Before_SmoothCam();
    EXPECT_TRUE(s.cam->isCarCamChooseOn);
    // The flag must still be on at 0.45 s and off by 0.55 s, which places the delay of the task
    // between the two.
    s.Seconds(0.45);
    EXPECT_TRUE(s.cam->isCarCamChooseOn);
    s.Seconds(0.1);
    EXPECT_FALSE(s.cam->isCarCamChooseOn);

    // Capturing starts before the call, so a line logged too early would be caught by the zero
    // count at 1.9 s. By 2.1 s there must be nine lines, one for each vehicle in the list.
    engine::LogCapture log;
    s.cam->VehicleListDebug();
    s.Seconds(1.9);
    EXPECT_EQ(log.Count("vehicle_list "), 0u);
    s.Seconds(0.2);
    EXPECT_EQ(log.Count("vehicle_list "), 9u);
    EXPECT_TRUE(log.Contains("vehicle_list TRACTOR_CLASSIC"));
}

TEST(CameraFollowTest, KeepsItsOffsetOnXAndZ) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    engine::GameObject& target = e->CreateObject("Target");
    target.transform().SetPosition(Vec3(10, 0, 5));
    engine::GameObject& follower = e->CreateObject("Follower");
    follower.transform().SetPosition(Vec3(12, 30, 1));
    follower.AddComponent<CameraFollow>().target = target;
    // The first frame lets the follower take its offset while the target is still in place: 2 on x
    // and -4 on z.
    e->Frame(0.02f);
    target.transform().SetPosition(Vec3(-40, 7, 25));
    e->Frame(0.02f); // 40 % of the way
    // The goal on x is -40 + 2 = -38, which is 50 from 12. One frame covers 40 % of that, 20, and
    // ends at -8.
    EXPECT_NEAR(follower.transform().position().x, 12 - 0.4f * 50, 1e-3f);
    for (int i = 0; i < 60; ++i) {
        e->Frame(0.02f);
    }
    EXPECT_NEAR(follower.transform().position().x, -38, 1e-3f);
    // The follower keeps its own height although the target rose to 7, while z settles at 25 - 4 =
    // 21.
    EXPECT_NEAR(follower.transform().position().y, 30, 1e-6f);
    EXPECT_NEAR(follower.transform().position().z, 21, 1e-3f);
}
