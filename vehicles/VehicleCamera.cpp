/*
 * Runs the camera that follows the selected vehicle and relays driving, harvester and machine
 * commands to it. Start reads the saved view and speed unit, then Target_Choose picks the followed
 * object and SwitchView_Choose resolves its VehicleControl, body and view points; the second step
 * reads what the first one set. LateUpdate refreshes the dashboard and places the camera, either
 * by chasing or at a fixed view point. Driving inputs that arrive before a vehicle is resolved are
 * held and handed over later. A coroutine rights overturned vehicles, and CameraFollow is a
 * separate follower that keeps its starting horizontal offset.
 */
#include "vehicles/VehicleCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "vehicles/Vehicles.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
namespace Mathf = engine::Mathf;

namespace {

// The followed vehicle's camera values by vehicle index.
struct CameraRow {
    // A pointer to member, so the static table holds no scene objects; CarOfIndex applies it to
    // its own instance.
    engine::ObjectRef VehicleCamera::*car;
    float distance;
    float height;
    float angle;
};

// Rows are ordered by the saved selectedCar index, not by the number in the field name: index 0
// follows car2 and index 1 follows car1. HeaderOf, PipeOf and TractorOf rely on the same indices,
// so moving a row means changing them too.
const CameraRow kCameraTable[VehicleCamera::kVehicleCount] = {
    {&VehicleCamera::car2, 8, 2.9f, 16.26f},      // Ursus
    {&VehicleCamera::car1, 7.99f, 3.88f, 22},     // Bizon
    {&VehicleCamera::car6, 7.81f, 2.4f, 11.18f},  // Pickup
    {&VehicleCamera::car4, 8.64f, 3.5f, 22.7f},   // CornHarv
    {&VehicleCamera::car5, 8, 2.9f, 16.26f},      // Backhoe
    {&VehicleCamera::car3, 8, 2.9f, 16.26f},      // JD
    {&VehicleCamera::car7, 7.69f, 2.42f, 15.1f},  // Modern
    {&VehicleCamera::car8, 7.81f, 2.4f, 11.18f},  // Cabrio
    {&VehicleCamera::car9, 8.59f, 2.69f, 24.27f}, // Class
};

// One vehicle's speed and gear text objects, with the word ValidateScene logs when either of them
// is missing.
struct DashboardRow {
    const char* word;
    engine::ObjectRef VehicleCamera::*speed;
    engine::ObjectRef VehicleCamera::*gear;
};

// Indexed by bikeNumber, so the rows must stay in the same vehicle order as kCameraTable.
const DashboardRow kDashboards[VehicleCamera::kVehicleCount] = {
    {"ursus", &VehicleCamera::speedometerTxt_ursus, &VehicleCamera::gearTxt_ursus},
    {"bizon", &VehicleCamera::speedometerTxt_bizon, &VehicleCamera::gearTxt_bizon},
    {"pickup", &VehicleCamera::speedometerTxt_pickup, &VehicleCamera::gearTxt_pickup},
    {"cornharv", &VehicleCamera::speedometerTxt_cornharv, &VehicleCamera::gearTxt_cornharv},
    {"backhoe", &VehicleCamera::speedometerTxt_backhoe, &VehicleCamera::gearTxt_backhoe},
    {"jd", &VehicleCamera::speedometerTxt_jd, &VehicleCamera::gearTxt_jd},
    {"modern", &VehicleCamera::speedometerTxt_modern, &VehicleCamera::gearTxt_modern},
    {"cabrio", &VehicleCamera::speedometerTxt_cabrio, &VehicleCamera::gearTxt_cabrio},
    {"class", &VehicleCamera::speedometerTxt_class, &VehicleCamera::gearTxt_class},
};

// Runs parallel to kCarFields: entry i names the field at entry i there. Both follow the field
// numbers, not the vehicle index.
const char* const kCarFieldNames[VehicleCamera::kVehicleCount] = {
    "car1", "car2", "car3", "car4", "car5", "car6", "car7", "car8", "car9"};
engine::ObjectRef VehicleCamera::*const kCarFields[VehicleCamera::kVehicleCount] = {
    &VehicleCamera::car1, &VehicleCamera::car2, &VehicleCamera::car3,
    &VehicleCamera::car4, &VehicleCamera::car5, &VehicleCamera::car6,
    &VehicleCamera::car7, &VehicleCamera::car8, &VehicleCamera::car9};

// Vehicle indices of the harvesters, matching their rows in kCameraTable. HeaderOf and PipeOf
// switch on them.
constexpr int kBizon = 1;
constexpr int kCornHarv = 3;
constexpr int kClass = 8;

constexpr float kCrashDrag = 5;
constexpr float kRightingForce = 500000;
// Seconds after a righting push during which RestCar refuses another one; LateUpdate counts them
// down.
constexpr float kRightingLock = 2;
// Seconds RestCar_Count waits before it checks which vehicles are on their roof.
constexpr double kRightingWait = 3;

// Settings key of a view, so view 2 gives "Switch_2". The saved view is found by the presence of
// its key; the stored marker string is not read back here.
std::string ViewKey(int view) {
    std::string k = "Switch_";
    k += std::to_string(view);
    return k;
}

std::string ViewMarker(int view) {
    std::string k = "sw";
    k += std::to_string(view);
    return k;
}

// Normalised linear interpolation along the shorter arc.
Quat Nlerp(const Quat& a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    // A quaternion and its negation describe the same rotation. A negative dot product means b is
    // the far one of the pair, so flipping its sign makes the blend take the shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) {
        b = Quat(-b.x, -b.y, -b.z, -b.w);
    }
    const Quat q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t);
    // Blending component by component shortens the result: halfway between two rotations 90
    // degrees apart the length is about 0.92. Normalising makes it a valid rotation again.
    return q.normalized();
}

// A critically damped spring toward `target` (no speed limit).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // A smoothTime of zero would divide by zero in the next step.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    // Worked case: current 10, target 0, velocity 0, smoothTime 1 and dt 0.5 give omega 2, change
    // 10 and temp 10, so output is 20 * 0.368, about 7.37, and velocity becomes about -7.37. The
    // caller must keep velocity between frames for the motion to stay smooth.
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Both sides true means the value rose past target, both false that it fell to it or past it.
    // Either way it is pinned to target and the spring stops. The dt test avoids 0 / 0 when time
    // stands still with current already at target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0.0f;
    }
    // A NaN or infinite value kept in velocity would spoil every later frame, so the spring
    // restarts at the target.
    if (!std::isfinite(output)) {
        velocity = 0;
        return target;
    }
    return output;
}

// Aims at the equivalent of target nearest to current, so the turn takes the short way: from 350
// toward 10 the spring heads for 370. The result can therefore lie outside 0..360.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    return SmoothDamp(current, current + Mathf::DeltaAngle(current, target), velocity, smoothTime,
                      dt);
}

} // namespace

// Registers fields and methods under string names. The strings are independent of the C++ names,
// so renaming a member does not change the name it is registered under.
void VehicleCamera::Describe(engine::Fields<VehicleCamera>& f) {
    f.Field("target", &VehicleCamera::target)
        .Field("targetObj", &VehicleCamera::targetObj)
        .Field("car1", &VehicleCamera::car1)
        .Field("car2", &VehicleCamera::car2)
        .Field("car3", &VehicleCamera::car3)
        .Field("car4", &VehicleCamera::car4)
        .Field("car5", &VehicleCamera::car5)
        .Field("car6", &VehicleCamera::car6)
        .Field("car7", &VehicleCamera::car7)
        .Field("car8", &VehicleCamera::car8)
        .Field("car9", &VehicleCamera::car9)
        .Field("smooth", &VehicleCamera::smooth)
        .Field("distance", &VehicleCamera::distance)
        .Field("distance_long_value", &VehicleCamera::distance_long_value)
        .Field("distance_onstart", &VehicleCamera::distance_onstart)
        .Field("height", &VehicleCamera::height)
        .Field("Angle", &VehicleCamera::Angle)
        .Field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
        .Field("CarUI", &VehicleCamera::CarUI)
        .Field("SpeedometerGUI", &VehicleCamera::SpeedometerGUI)
        .Field("speedometerTxt", &VehicleCamera::speedometerTxt)
        .Field("gearTxt", &VehicleCamera::gearTxt)
        .Field("kmh", &VehicleCamera::kmh)
        .Field("mph", &VehicleCamera::mph)
        .Field("Cam_Map", &VehicleCamera::Cam_Map)
        .Field("Cam_Moto", &VehicleCamera::Cam_Moto)
        .Field("rotSound", &VehicleCamera::rotSound)
        .Field("horn_car", &VehicleCamera::horn_car)
        .Field("speedometerTxt_bizon", &VehicleCamera::speedometerTxt_bizon)
        .Field("speedometerTxt_ursus", &VehicleCamera::speedometerTxt_ursus)
        .Field("speedometerTxt_pickup", &VehicleCamera::speedometerTxt_pickup)
        .Field("speedometerTxt_cornharv", &VehicleCamera::speedometerTxt_cornharv)
        .Field("speedometerTxt_backhoe", &VehicleCamera::speedometerTxt_backhoe)
        .Field("speedometerTxt_jd", &VehicleCamera::speedometerTxt_jd)
        .Field("speedometerTxt_modern", &VehicleCamera::speedometerTxt_modern)
        .Field("speedometerTxt_cabrio", &VehicleCamera::speedometerTxt_cabrio)
        .Field("speedometerTxt_class", &VehicleCamera::speedometerTxt_class)
        .Field("gearTxt_bizon", &VehicleCamera::gearTxt_bizon)
        .Field("gearTxt_ursus", &VehicleCamera::gearTxt_ursus)
        .Field("gearTxt_pickup", &VehicleCamera::gearTxt_pickup)
        .Field("gearTxt_cornharv", &VehicleCamera::gearTxt_cornharv)
        .Field("gearTxt_backhoe", &VehicleCamera::gearTxt_backhoe)
        .Field("gearTxt_jd", &VehicleCamera::gearTxt_jd)
        .Field("gearTxt_modern", &VehicleCamera::gearTxt_modern)
        .Field("gearTxt_cabrio", &VehicleCamera::gearTxt_cabrio)
        .Field("gearTxt_class", &VehicleCamera::gearTxt_class)
        .Field("_touchcamera", &VehicleCamera::_touchcamera)
        .Field("headerController_Bizon", &VehicleCamera::headerController_Bizon)
        .Field("headerController_CornHarv", &VehicleCamera::headerController_CornHarv)
        .Field("headerController_Class", &VehicleCamera::headerController_Class)
        .Field("pipeController_Bizon", &VehicleCamera::pipeController_Bizon)
        .Field("pipeController_CornHarv", &VehicleCamera::pipeController_CornHarv)
        .Field("pipeController_Class", &VehicleCamera::pipeController_Class)
        .Method("Target_Choose", &VehicleCamera::Target_Choose)
        .Method("SwitchView_Choose", &VehicleCamera::SwitchView_Choose)
        .Method("Speedometer_Choose", &VehicleCamera::Speedometer_Choose)
        .Method("CameraSwitch", &VehicleCamera::CameraSwitch)
        .Method("CameraCrash", &VehicleCamera::CameraCrash)
        .Method("CameraAfterCrash", &VehicleCamera::CameraAfterCrash)
        .Method("MapCam", &VehicleCamera::MapCam)
        .Method("MapCam_Off", &VehicleCamera::MapCam_Off)
        .Method("Horn_Car", &VehicleCamera::Horn_Car)
        .Method("Up_Harvester_Header", &VehicleCamera::Up_Harvester_Header)
        .Method("Down_Harvester_Header", &VehicleCamera::Down_Harvester_Header)
        .Method("Open_Pipe_Harvester", &VehicleCamera::Open_Pipe_Harvester)
        .Method("Close_Pipe_Harvester", &VehicleCamera::Close_Pipe_Harvester)
        .Method("Up_Harvester_Header_Force", &VehicleCamera::Up_Harvester_Header_Force)
        .Method("Close_Pipe_Harvester_Force", &VehicleCamera::Close_Pipe_Harvester_Force)
        .Method("PreventFromOpenPipeAndHeader", &VehicleCamera::PreventFromOpenPipeAndHeader)
        .Method("Release_Digger", &VehicleCamera::Release_Digger)
        .Method("Machine_Attached_Prasa_Classic", &VehicleCamera::Machine_Attached_Prasa_Classic)
        .Method("Machine_Attached_Prasa_Backhoe", &VehicleCamera::Machine_Attached_Prasa_Backhoe)
        .Method("Machine_Attached_Prasa_JD", &VehicleCamera::Machine_Attached_Prasa_JD)
        .Method("Machine_Attached_Prasa_Modern", &VehicleCamera::Machine_Attached_Prasa_Modern)
        .Method("Machine_Attached_Przyczepa_Classic",
                &VehicleCamera::Machine_Attached_Przyczepa_Classic)
        .Method("Machine_Attached_Przyczepa_Backhoe",
                &VehicleCamera::Machine_Attached_Przyczepa_Backhoe)
        .Method("Machine_Attached_Przyczepa_JD", &VehicleCamera::Machine_Attached_Przyczepa_JD)
        .Method("Machine_Attached_Przyczepa_Modern",
                &VehicleCamera::Machine_Attached_Przyczepa_Modern)
        .Method("Machine_Attached_Cysterna_Classic",
                &VehicleCamera::Machine_Attached_Cysterna_Classic)
        .Method("Machine_Attached_Cysterna_Backhoe",
                &VehicleCamera::Machine_Attached_Cysterna_Backhoe)
        .Method("Machine_Attached_Cysterna_JD", &VehicleCamera::Machine_Attached_Cysterna_JD)
        .Method("Machine_Attached_Cysterna_Modern",
                &VehicleCamera::Machine_Attached_Cysterna_Modern)
        .Method("Machine_Attached_Plug_Classic", &VehicleCamera::Machine_Attached_Plug_Classic)
        .Method("Machine_Attached_Plug_Backhoe", &VehicleCamera::Machine_Attached_Plug_Backhoe)
        .Method("Machine_Attached_Plug_JD", &VehicleCamera::Machine_Attached_Plug_JD)
        .Method("Machine_Attached_Plug_Modern", &VehicleCamera::Machine_Attached_Plug_Modern)
        .Method("Machine_Detached_Prasa", &VehicleCamera::Machine_Detached_Prasa)
        .Method("Machine_Detached_Przyczepa", &VehicleCamera::Machine_Detached_Przyczepa)
        .Method("Machine_Detached_Cysterna", &VehicleCamera::Machine_Detached_Cysterna)
        .Method("Machine_Detached_Plug", &VehicleCamera::Machine_Detached_Plug)
        .Method("Set_Detach_Button", &VehicleCamera::Set_Detach_Button)
        .Method("CheckAndDetachMachine", &VehicleCamera::CheckAndDetachMachine)
        .Method("Cam_Car_On", &VehicleCamera::Cam_Car_On)
        .Method("Cam_Car_Off", &VehicleCamera::Cam_Car_Off)
        .Method("Wait_Before_SmoothCam", &VehicleCamera::Wait_Before_SmoothCam)
        .Method("VehicleListDebug", &VehicleCamera::VehicleListDebug);
}

// ------------------------------------------------------------------ start

void VehicleCamera::Awake() {
    // Both static references are overwritten, so the last VehicleCamera to wake is the one that
    // other code reaches.
    Instance = this;
    VehicleHubs::driving = this;
    transformCache = gameObject();
    // Drops whatever was registered earlier, so a vehicle has to call RegisterVehicle after this
    // point to be considered for righting.
    vehicle_list.clear();
}

void VehicleCamera::Start() {
    engine::Settings& prefs = engine().settings();
    LevelName = engine().activeScene().name;
    ValidateScene();

    // The first key found wins, and with no key saved the view is 0.
    int view = 0;
    for (int n = 0; n < kViewCount; ++n) {
        if (prefs.HasKey(ViewKey(n))) {
            view = n;
            break;
        }
    }
    // View 4 is the long chase that CameraSwitch offers only on the farm. The saved key stays in
    // place, so the farm comes back in view 4 unless another view is chosen in between.
    if (view == 4 && !onFarm()) {
        view = 0;
    }
    Switch = view;
    // View 2 needs a nearer clip plane than the 0.5 that CameraSwitch sets for the other farm
    // views.
    if (view == 2 && onFarm()) {
        SetNearClip(0.2f);
    }
    ShowSpeedometer(view != 2);

    // The presence of the key selects miles, whatever its value. The kmh and mph factors are
    // fields, and ShowCarUI multiplies the speed by the chosen one.
    if (prefs.HasKey("MPH")) {
        speedUnit = mph;
        // The variant with the line break goes to the dashboard text, the one with a space to the
        // CarUI text.
        speedUnitString = "\nMPH";
        speedUnitStringNoEnter = " MPH";
    } else {
        speedUnit = kmh;
        speedUnitString = "\nKM/H";
        speedUnitStringNoEnter = " KM/H";
    }

    Target_Choose();
    SwitchView_Choose();
    audioSourceCam = GetComponent<engine::AudioSource>();
}

// Only reports and changes nothing. The names are gathered first so that a single error line lists
// all gaps, for example "car3, jd".
void VehicleCamera::ValidateScene() {
    std::string missing;
    auto note = [&missing](const char* what) {
        if (!missing.empty()) {
            missing += ", ";
        }
        missing += what;
    };
    for (int i = 0; i < kVehicleCount; ++i) {
        if (!(this->*kCarFields[i]).alive()) {
            note(kCarFieldNames[i]);
        }
    }
    // Dashboards are checked on the farm only, because in other scenes LateUpdate looks its two
    // texts up by object name.
    if (onFarm()) {
        for (const DashboardRow& row : kDashboards) {
            // The null test on each reference must come before its GetComponent call; the
            // short-circuit keeps a missing object from being dereferenced.
            if ((this->*row.speed).get() == nullptr ||
                (this->*row.speed)->GetComponent<engine::ui::Text>() == nullptr ||
                (this->*row.gear).get() == nullptr ||
                (this->*row.gear)->GetComponent<engine::ui::Text>() == nullptr) {
                note(row.word);
            }
        }
    }
    if (!missing.empty()) {
        std::string line = "VehicleCamera: scene references missing (";
        line += missing;
        line += "); the vehicles behind them are not followed";
        engine::Log::Error(line);
    }
}

// ------------------------------------------------------------------ vehicle choice

GameObject* VehicleCamera::CarOfIndex(int vehicleIndex) const {
    // The index comes from stored settings and can hold any number. Callers must also expect null
    // for a valid index whose scene object is missing.
    if (vehicleIndex < 0 || vehicleIndex >= kVehicleCount) {
        return nullptr;
    }
    return (this->*kCameraTable[vehicleIndex].car).get();
}

// Reads the saved index and copies that vehicle's camera values. With selectedCar 3 the camera
// follows car4 at distance 8.64, height 3.5 and angle 22.7.
void VehicleCamera::Target_Choose() {
    bikeNumber = engine().settings().GetInt("selectedCar");
    GameObject* chosen = CarOfIndex(bikeNumber);
    if (chosen != nullptr) {
        const CameraRow& row = kCameraTable[bikeNumber];
        targetObj = chosen;
        distance = row.distance;
        // Remembers the short chase distance, because view 4 overwrites distance and CameraSwitch
        // needs this value to return to view 0.
        distance_onstart = row.distance;
        height = row.height;
        Angle = row.angle;
    } else {
        // An index outside 0..8 (or an unwired vehicle) keeps the scene's
        // own target and distance.
        distance_onstart = distance;
    }
    target = targetObj;
    // Has to follow the assignments above: in view 4 on the farm the long distance replaces the
    // one just taken from the table.
    CheckIfSwitch4OnSelectCar();
}

void VehicleCamera::CheckIfSwitch4OnSelectCar() {
    if (onFarm() && Switch == 4) {
        distance = distance_long_value;
    }
}

// Resolves the components of the current target. After a change of vehicle it must run after
// Target_Choose, or inputs, dashboard and view points stay with the previous vehicle.
void VehicleCamera::SwitchView_Choose() {
    GameObject* t = target.get();
    VehicleControl* vc = t != nullptr ? t->GetComponent<VehicleControl>() : nullptr;
    if (vc == nullptr) {
        engine::Log::Error("VehicleCamera: the followed object has no VehicleControl");
        // With carScript cleared, ShowCarUI does nothing and the driving relays go back to holding
        // their inputs, so nothing reaches the vehicle followed before.
        carScript.reset();
        myRigidbody.reset();
        cameraSwitchView.clear();
        return;
    }
    carScript = vc;
    HandOverEarlyInputs(*vc);
    myRigidbody = vc->GetComponent<engine::Rigidbody>();
    cameraSwitchView = vc->carSetting.cameraSwitchView;
    // Too few points is reported but not fatal, since LateUpdate checks the slot before it uses
    // it.
    if (cameraSwitchView.size() < static_cast<std::size_t>(kViewPoints)) {
        std::string line = "VehicleCamera: vehicle '";
        line += vc->name();
        line += "' has fewer than 3 camera view points; the missing views keep the camera";
        engine::Log::Error(line);
    }
}

// Picks the texts by bikeNumber, so Target_Choose must have run. A bad index leaves the current
// texts alone, while a missing object or component sets its text to null, which ShowCarUI skips.
void VehicleCamera::Speedometer_Choose() {
    if (bikeNumber < 0 || bikeNumber >= kVehicleCount) {
        return;
    }
    const DashboardRow& row = kDashboards[bikeNumber];
    GameObject* s = (this->*row.speed).get();
    GameObject* g = (this->*row.gear).get();
    speedometerTxt = s != nullptr ? s->GetComponent<engine::ui::Text>() : nullptr;
    gearTxt = g != nullptr ? g->GetComponent<engine::ui::Text>() : nullptr;
}

// ------------------------------------------------------------------ views

void VehicleCamera::SetNearClip(float metres) {
    if (engine::Camera* c = Cam_Moto.get()) {
        c->nearClipPlane = metres;
    }
}

void VehicleCamera::ShowSpeedometer(bool shown) {
    if (GameObject* g = SpeedometerGUI.get()) {
        g->SetActive(shown);
    }
}

// Leaves one view key in the settings: choosing view 3 writes "Switch_3" and deletes the others.
// Start depends on this, because it stops at the first key it finds.
void VehicleCamera::SetView(int view) {
    Switch = view;
    engine::Settings& prefs = engine().settings();
    for (int n = 0; n < kViewCount; ++n) {
        if (n == view) {
            prefs.SetString(ViewKey(n), ViewMarker(n));
        } else {
            prefs.DeleteKey(ViewKey(n));
        }
    }
}

// On the farm the views cycle 0, 1, 2, 3, 4 and back to 0; elsewhere view 3 goes straight back to
// 0. A negative Switch leaves everything as it is, so the button does nothing.
void VehicleCamera::CameraSwitch() {
    const int b = Switch;
    if (b < 0) {
        return;
    }
    int next = 0;
    if (onFarm()) {
        switch (b) {
        case 0:
            next = 1;
            SetNearClip(0.5f);
            break;
        case 1:
            next = 2;
            SetNearClip(0.2f);
            break;
        case 2:
            next = 3;
            SetNearClip(0.5f);
            break;
        case 3:
            next = 4;
            // View 4 runs the same chase code as view 0, only from farther away; distance is what
            // tells them apart.
            distance = distance_long_value;
            SetNearClip(0.5f);
            break;
        // Reached from view 4, so the distance of the chosen vehicle must be put back here.
        default:
            next = 0;
            distance = distance_onstart;
            SetNearClip(0.5f);
            break;
        }
    } else {
        next = b < 3 ? b + 1 : 0;
    }
    // The speedometer group is hidden in view 2 only, the same rule Start applies to the saved
    // view.
    ShowSpeedometer(next != 2);
    SetView(next);
}

// While isCrashedCar is set, LateUpdate still refreshes the dashboard but leaves the camera where
// it is.
void VehicleCamera::CameraCrash() {
    isCrashedCar = true;
    SetDragToHigh();
    if (Switch == 2 || Switch == 3) {
        // Assigned directly and not through SetView, so the saved key still names the view from
        // before the crash. CameraAfterCrash reads that key to go back.
        Switch = 4;
    }
}

void VehicleCamera::CameraAfterCrash() {
    isCrashedCar = false;
    SetDragToZero();
    // Tells a view 4 forced by the crash from one the player chose: "Switch_2" or "Switch_3" still
    // being saved means it was forced. With neither key present the view stays 4.
    if (Switch == 4) {
        const engine::Settings& prefs = engine().settings();
        if (prefs.HasKey("Switch_2")) {
            Switch = 2;
        } else if (prefs.HasKey("Switch_3")) {
            Switch = 3;
        }
    }
}

void VehicleCamera::SetDragToHigh() {
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        rb->SetDrag(kCrashDrag);
    }
}

void VehicleCamera::SetDragToZero() {
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        rb->SetDrag(0);
    }
}

void VehicleCamera::MapCam() {
    // The reference is typed as MapTouchCamera, so the cast is needed to reach SetEnabled on the
    // component. It yields null for an empty reference, and the step is skipped.
    if (auto* touch = dynamic_cast<engine::Component*>(_touchcamera.get())) {
        touch->SetEnabled(true);
    }
    // The map camera goes on before the driving camera goes off, so when both are set there is no
    // moment in between with neither enabled.
    if (engine::Camera* c = Cam_Map.get()) {
        c->SetEnabled(true);
    }
    if (engine::Camera* c = Cam_Moto.get()) {
        c->SetEnabled(false);
    }
    // Fog is a global render setting, so MapCam_Off has to turn it on again for driving.
    engine::RenderSettings::SetFog(false);
    // The pinch hint appears at each opening of the map until "Pinch_Done" exists in the settings.
    // This method only reads that key.
    if (!engine().settings().HasKey("Pinch_Done")) {
        if (MapPinchHint* pinch = FarmMachineHubs::pinch.get()) {
            pinch->Pinch_Show();
        }
    }
    if (VehicleControl* v = VehicleControl::Instance.get()) {
        v->StopPointEventsWhenCrash();
    }
    if (MapTouchCamera* touch = _touchcamera.get()) {
        touch->UpdateCameraPos();
    }
}

// Reverses MapCam: driving camera and fog come back, and the map camera and its touch control go
// off. Again one camera is enabled at each step, here by the order of the map's exit calls: the
// map camera is switched off first and the driving camera directly after, within the same call.
void VehicleCamera::MapCam_Off() {
    if (engine::Camera* c = Cam_Map.get()) {
        c->SetEnabled(false);
    }
    if (engine::Camera* c = Cam_Moto.get()) {
        c->SetEnabled(true);
    }
    if (auto* touch = dynamic_cast<engine::Component*>(_touchcamera.get())) {
        touch->SetEnabled(false);
    }
    engine::RenderSettings::SetFog(true);
    if (MapTouchCamera* touch = _touchcamera.get()) {
        touch->UpdateCameraPos();
    }
    if (FarmMapHub* map = FarmMachineHubs::map.get()) {
        map->ShowInterstitial_ExitMap();
    }
}

void VehicleCamera::rotationAudioSound() {
    engine::AudioSource* a = audioSourceCam.get();
    // LateUpdate can ask for a lane reset in successive frames; skipping while the source still
    // plays keeps the sound from piling up.
    if (a != nullptr && !a->isPlaying()) {
        a->PlayOneShot(rotSound);
    }
}

// Returns how far from the pivot the camera may sit. With distance 8, an obstacle hit at 3 gives 3
// and a free line gives 8; the ray is no longer than distance, so the result does not exceed it.
float VehicleCamera::AdjustLineOfSight(Vec3 pivot, Vec3 direction) const {
    engine::RaycastHit hit;
    // Trigger volumes are not obstacles: they never shorten the chase distance.
    if (engine::Physics::Raycast(pivot, direction, hit, distance, lineOfSightMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
        return hit.distance;
    }
    return distance;
}

// ------------------------------------------------------------------ every frame

void VehicleCamera::ShowCarUI() {
    const VehicleControl* v = carScript.get();
    if (v == nullptr) {
        return;
    }
    gearst = v->currentGear;
    // The clamp keeps an extreme speed from producing an unusable integer before it is turned into
    // text.
    const int shown = vehicles::FloorToIntClamped(v->speed * speedUnit, -100000, 100000);
    const std::string s = std::to_string(shown);
    if (engine::ui::Text* t = CarUI.speedText.get()) {
        std::string text = s;
        text += speedUnitStringNoEnter;
        t->text = std::move(text);
    }
    if (engine::ui::Text* t = speedometerTxt.get()) {
        std::string text = s;
        text += speedUnitString;
        t->text = std::move(text);
    }
    carSpeedForMachines = v->speed;
    // Gear text and isReverse are updated only for an automatic gearbox. Otherwise both keep the
    // values they had.
    if (!v->carSetting.automaticGear) {
        return;
    }
    std::string gear;
    // The threshold compares the raw speed, before the unit factor, so the display changes at the
    // same point in both units. Gear 2 at speed 30 shows "2", gear 0 at speed 30 shows "R", and at
    // speed 0.5 any gear shows "N".
    if (gearst >= 1 && v->speed > 1) {
        gear = std::to_string(gearst);
        isReverse = false;
    } else if (v->speed > 1) {
        gear = "R";
        isReverse = true;
    } else {
        gear = "N";
        isReverse = false;
    }
    if (engine::ui::Text* t = gearTxt.get()) {
        t->text = std::move(gear);
    }
}

// Puts the vehicle back in its starting lane without losing its place along x. From (120, 1, 9)
// with a stored position of (0, 0.5, 3) it goes to (120, 0.5, 3), turned to the stored rotation.
void VehicleCamera::ResetVehicleToSpawnLane() {
    VehicleControl* v = carScript.get();
    if (v == nullptr) {
        return;
    }
    const Vec3 now = v->transform().position();
    const Vec3 put(now.x, v->myPositionBike.y, v->myPositionBike.z);
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        rb->SetRotation(v->myRotationBike);
        rb->SetPosition(put);
        // Without clearing both velocities the body would carry its old motion on and could leave
        // the lane again at once.
        rb->SetVelocity(Vec3::zero());
        rb->SetAngularVelocity(Vec3::zero());
    } else {
        v->transform().SetRotation(v->myRotationBike);
        v->transform().SetPosition(put);
    }
    rotationAudioSound();
}

// Returns the first object with that name, or null. The fallback walks all objects in the scene,
// which is why LateUpdate calls this only in its first pass.
GameObject* VehicleCamera::FindIncludingHidden(std::string_view name) const {
    // The speedometer group may start hidden (view 2).
    if (GameObject* o = engine().Find(name)) {
        return o;
    }
    for (GameObject* o : engine().AllObjects(true)) {
        if (o->name() == name) {
            return o;
        }
    }
    return nullptr;
}

// Order per frame: look up the texts once, count down the righting lock, refresh the dashboard,
// then move the camera. Without a target none of this runs, so the righting lock stands still as
// well.
void VehicleCamera::LateUpdate() {
    GameObject* t = target.get();
    if (t == nullptr) {
        return;
    }
    // The flag is set below even when a text was not found, so the search and its error message
    // happen once and not in each frame.
    if (!stopMassFind) {
        if (onFarm()) {
            Speedometer_Choose();
        } else {
            GameObject* s = FindIncludingHidden("BikeSpeedometer");
            GameObject* g = FindIncludingHidden("BikeSpeedometer_Shift");
            speedometerTxt = s != nullptr ? s->GetComponent<engine::ui::Text>() : nullptr;
            gearTxt = g != nullptr ? g->GetComponent<engine::ui::Text>() : nullptr;
            if (!speedometerTxt.alive() || !gearTxt.alive()) {
                engine::Log::Error("VehicleCamera: no \"BikeSpeedometer\" or "
                                   "\"BikeSpeedometer_Shift\" text in the scene");
            }
        }
        stopMassFind = true;
    }
    const float dt = engine::Time::deltaTime();
    // MoveTowards stops at exactly 0 without passing it, and RestCar depends on that because it
    // tests restTime != 0.
    restTime = Mathf::MoveTowards(restTime, 0, dt);
    ShowCarUI();
    if (isCrashedCar) {
        return;
    }

    engine::Transform& cam =
        transformCache.get() != nullptr ? transformCache->transform() : transform();
    const engine::Transform& vehicle = t->transform();
    const float vehicleYaw = vehicle.eulerAngles().y;
    // Share of the remaining turn made in this frame: 0.1 at a dt of 0.02. The clamp matters for
    // frames longer than 0.2 seconds, which would otherwise turn past the goal.
    const float easing = Mathf::Clamp01(5 * dt);
    bool chase = false;

    // Off the farm the camera yaw must stay within 220..330, and leaving that band counts as
    // leaving the lane. The smoothed yaw is worked out in views 1 to 3 too, where it serves only
    // as this check and is not applied to the camera.
    if (!onFarm() && Switch >= 0 && Switch <= 3) {
        const float y = SmoothDampAngle(cam.eulerAngles().y, vehicleYaw, yVelocity, smooth, dt);
        bool snapped = false;
        // A yaw of 335 snaps to 310 and one of 215 to 230, while 300 passes. Both snap angles lie
        // inside the band, so the next frame starts from an allowed yaw.
        if (y > 330) {
            cam.SetEulerAngles(Vec3(Angle, 310, 0));
            snapped = true;
        } else if (y < 220) {
            cam.SetEulerAngles(Vec3(Angle, 230, 0));
            snapped = true;
        }
        if (snapped) {
            ResetVehicleToSpawnLane();
            // Views 1 to 3 end the frame here and return to their view point in the next one. View
            // 0 carries on, so that the chase camera is placed around the vehicle after its reset.
            if (Switch != 0) {
                return;
            }
            chase = true;
        } else if (Switch == 0) {
            cam.SetEulerAngles(Vec3(Angle, y, 0));
            chase = true;
        }
    } else if (Switch == 0 || Switch == 4) {
        // Takes only the yaw from the vehicle and the pitch from Angle, so a vehicle that tilts or
        // rolls on a slope does not tilt the picture.
        cam.SetRotation(Nlerp(cam.rotation(), Quat::Euler(Angle, vehicleYaw, 0), easing));
        chase = true;
    }

    if (!chase && Switch >= 1 && Switch <= 3) {
        // View 1 uses slot 0 and view 3 uses slot 2. A slot that is absent or whose object is gone
        // leaves the camera where it was.
        const auto slot = static_cast<std::size_t>(Switch - 1);
        GameObject* point = slot < cameraSwitchView.size() ? cameraSwitchView[slot].get() : nullptr;
        if (point != nullptr) {
            // The position is taken over at once and only the rotation is eased, so the camera
            // stays fixed to the vehicle while turns look soft.
            cam.SetPosition(point->transform().position());
            cam.SetRotation(Nlerp(cam.rotation(), point->transform().rotation(), easing));
        }
        return;
    }
    if (chase) {
        // The camera is moved back from a point above the vehicle along its own view axis, which
        // keeps that point in the centre. With the vehicle at the origin, height 2.9, distance 8
        // and no rotation it ends at (0, 2.9, -8). The rotation must be set before this, since the
        // direction comes from it.
        const Vec3 pivot = vehicle.position() + Vec3(0, height, 0);
        const Vec3 direction = cam.rotation() * Vec3(0, 0, -1);
        const float d = AdjustLineOfSight(pivot, direction);
        cam.SetPosition(pivot + direction * d);
    }
}

// ------------------------------------------------------------------ input relay

void VehicleCamera::CarAccelForward(float amount) {
    // Without a resolved vehicle the value is kept for HandOverEarlyInputs, and a newer one
    // replaces it. The other driving relays below follow the same pattern.
    if (VehicleControl* v = carScript.get()) {
        v->accelFwd = amount;
    } else {
        earlyInputs_.accelFwd = amount;
    }
}

void VehicleCamera::CarAccelBack(float amount) {
    if (VehicleControl* v = carScript.get()) {
        v->accelBack = amount;
    } else {
        earlyInputs_.accelBack = amount;
    }
}

void VehicleCamera::CarSteer(float amount) {
    if (VehicleControl* v = carScript.get()) {
        v->steerAmount = amount;
    } else {
        earlyInputs_.steerAmount = amount;
    }
}

void VehicleCamera::CarHandBrake(bool HBrakeing) {
    if (VehicleControl* v = carScript.get()) {
        v->brake = HBrakeing;
    } else {
        earlyInputs_.brake = HBrakeing;
    }
}

void VehicleCamera::CarShift(bool Shifting) {
    if (VehicleControl* v = carScript.get()) {
        v->shift = Shifting;
    } else {
        earlyInputs_.shift = Shifting;
    }
}

// Copies only inputs that were actually given. An empty optional leaves the vehicle's own value,
// while a stored 0 or false is still delivered, so a pedal pressed and released early does not
// stay down.
void VehicleCamera::HandOverEarlyInputs(VehicleControl& vehicle) {
    EarlyInputs& early = earlyInputs_;
    if (early.accelFwd) {
        vehicle.accelFwd = *early.accelFwd;
    }
    if (early.accelBack) {
        vehicle.accelBack = *early.accelBack;
    }
    if (early.steerAmount) {
        vehicle.steerAmount = *early.steerAmount;
    }
    if (early.brake) {
        vehicle.brake = *early.brake;
    }
    if (early.shift) {
        vehicle.shift = *early.shift;
    }
    // Emptied so that the next SwitchView_Choose does not replay old inputs on another vehicle.
    early = EarlyInputs{};
}

void VehicleCamera::Horn_Car() {
    if (engine::AudioSource* a = audioSourceCam.get()) {
        a->PlayOneShot(horn_car);
    }
}

// ------------------------------------------------------------------ harvester buttons

engine::Ref<HarvesterHeader> VehicleCamera::HeaderOf(int vehicleIndex) const {
    // Vehicles that are not harvesters get an empty reference, which turns the header buttons into
    // no-ops for them.
    switch (vehicleIndex) {
    case kBizon:
        return headerController_Bizon;
    case kCornHarv:
        return headerController_CornHarv;
    case kClass:
        return headerController_Class;
    default:
        return nullptr;
    }
}

engine::Ref<HarvesterPipe> VehicleCamera::PipeOf(int vehicleIndex) const {
    switch (vehicleIndex) {
    case kBizon:
        return pipeController_Bizon;
    case kCornHarv:
        return pipeController_CornHarv;
    case kClass:
        return pipeController_Class;
    default:
        return nullptr;
    }
}

// Needs a header in the hub in either case. In the road scene that header is moved directly;
// elsewhere the hub only acts as a gate and the selected vehicle's own header is moved. The other
// header and pipe buttons work the same way.
void VehicleCamera::Up_Harvester_Header() {
    HarvesterHeader* any = FarmMachineHubs::header.get();
    if (any == nullptr) {
        return;
    }
    if (LevelName == kRoadScene) {
        any->PutUp();
    } else if (HarvesterHeader* h = HeaderOf(bikeNumber).get()) {
        h->PutUp();
    }
}

void VehicleCamera::Down_Harvester_Header() {
    HarvesterHeader* any = FarmMachineHubs::header.get();
    if (any == nullptr) {
        return;
    }
    if (LevelName == kRoadScene) {
        any->PutDown();
    } else if (HarvesterHeader* h = HeaderOf(bikeNumber).get()) {
        h->PutDown();
    }
}

void VehicleCamera::Open_Pipe_Harvester() {
    HarvesterPipe* any = FarmMachineHubs::pipe.get();
    if (any == nullptr) {
        return;
    }
    if (LevelName == kRoadScene) {
        any->PipeOpen();
    } else if (HarvesterPipe* p = PipeOf(bikeNumber).get()) {
        p->PipeOpen();
    }
}

void VehicleCamera::Close_Pipe_Harvester() {
    HarvesterPipe* any = FarmMachineHubs::pipe.get();
    if (any == nullptr) {
        return;
    }
    if (LevelName == kRoadScene) {
        any->PipeClosed();
    } else if (HarvesterPipe* p = PipeOf(bikeNumber).get()) {
        p->PipeClosed();
    }
}

// Unlike the plain button there is no road scene case: the selected vehicle's own header is used
// in each scene, and a vehicle without one is left alone.
void VehicleCamera::Up_Harvester_Header_Force() {
    if (!FarmMachineHubs::header.alive()) {
        return;
    }
    if (HarvesterHeader* h = HeaderOf(bikeNumber).get()) {
        h->PutUpForce();
    }
}

void VehicleCamera::Close_Pipe_Harvester_Force() {
    if (!FarmMachineHubs::pipe.alive()) {
        return;
    }
    if (HarvesterPipe* p = PipeOf(bikeNumber).get()) {
        p->PipeClosed_Force();
    }
}

void VehicleCamera::PreventFromOpenPipeAndHeader() {
    Close_Pipe_Harvester_Force();
    Up_Harvester_Header_Force();
}

// Without a digger in the hub the drop is not reported either, so the report follows an actual
// release call.
void VehicleCamera::Release_Digger() {
    DiggerRelease* digger = FarmMachineHubs::digger.get();
    if (digger == nullptr) {
        return;
    }
    digger->ReleaseDigger();
    if (FarmMapHub* map = FarmMachineHubs::map.get()) {
        map->Firebase_Drop_Backhoe();
    }
}

// ------------------------------------------------------------------ machines

int VehicleCamera::TractorOf(int vehicleIndex) {
    // Turns a vehicle index into a column of machines_, so index 5 gives the JD column. Callers
    // must test for -1 before indexing, because cast to size_t it would become a huge number.
    switch (vehicleIndex) {
    case 0:
        return static_cast<int>(Tractor::Classic);
    case 4:
        return static_cast<int>(Tractor::Backhoe);
    case 5:
        return static_cast<int>(Tractor::JD);
    case 6:
        return static_cast<int>(Tractor::Modern);
    default:
        return -1;
    }
}

void VehicleCamera::MachineAttached(Machine m, Tractor t) {
    auto& row = machines_[static_cast<std::size_t>(m)];
    // Clearing the row first keeps a machine on one tractor at most: attaching it to JD after
    // Classic moves the mark and does not add a second one.
    row.fill(false);
    row[static_cast<std::size_t>(t)] = true;
}

void VehicleCamera::MachineDetached(Machine m) {
    machines_[static_cast<std::size_t>(m)].fill(false);
}

// Looks down the selected tractor's column and offers the button if any machine is marked there.
// For a vehicle without a column the button keeps its present state.
void VehicleCamera::Set_Detach_Button() {
    const int t = TractorOf(bikeNumber);
    if (t < 0) {
        return;
    }
    bool any = false;
    for (const auto& row : machines_) {
        any = any || row[static_cast<std::size_t>(t)];
    }
    if (FarmFunctionButtons* hud = FarmMachineHubs::functionButtons.get()) {
        if (any) {
            hud->Detach_Machine_Button_Activate();
        } else {
            hud->Detach_Machine_Button_Deactivate();
        }
    }
}

void VehicleCamera::CheckAndDetachMachine() {
    // Played before the tractor check, so a press is heard even when there is nothing to detach.
    if (FarmMapHub* map = FarmMachineHubs::map.get()) {
        map->AudioMap_Plop();
    }
    const int t = TractorOf(bikeNumber);
    if (t < 0) {
        return;
    }
    // The order must match the Machine values, since m indexes both this array and the rows of
    // machines_.
    const engine::Ref<MachineHitch>* hitches[4] = {
        &FarmMachineHubs::baler, &FarmMachineHubs::trailer, &FarmMachineHubs::tank,
        &FarmMachineHubs::plough};
    for (std::size_t m = 0; m < machines_.size(); ++m) {
        // The lowest machine index wins when several are marked for this tractor. The mark itself
        // is cleared by MachineDetached, not in this loop.
        if (machines_[m][static_cast<std::size_t>(t)]) {
            if (MachineHitch* hitch = hitches[m]->get()) {
                hitch->Detach();
            }
            return; // one machine per press
        }
    }
}

// ------------------------------------------------------------------ righting

void VehicleCamera::RegisterVehicle(VehicleControl& vehicle) {
    // Stores a reference without owning the vehicle, so code that walks the list has to test each
    // entry for null.
    vehicle_list.emplace_back(vehicle);
}

// Starts one delayed righting pass. Calls made while a pass is waiting are dropped, not queued.
void VehicleCamera::RestartCar() {
    if (!gameObject().activeInHierarchy() || stopMassRest) {
        return;
    }
    StartCoroutine(RestCar_Count());
}

engine::Task VehicleCamera::RestCar_Count() {
    if (stopMassRest) {
        co_return;
    }
    // Set before the wait, so that repeated calls during these seconds do not start further
    // passes.
    stopMassRest = true;
    co_await engine::WaitForSeconds(kRightingWait);
    // Copied after the wait, so vehicles registered meanwhile are included, and changes to the
    // list during the loop cannot disturb it.
    const std::vector<engine::Ref<VehicleControl>> listed = vehicle_list;
    for (const engine::Ref<VehicleControl>& ref : listed) {
        VehicleControl* v = ref.get();
        // Tested after the wait, so a vehicle that has rolled back onto its wheels by itself is
        // left alone. The first push sets restTime, which makes RestCar turn down other overturned
        // vehicles in the same pass.
        if (v != nullptr && v->carOnTheRoof && v->enabled()) {
            RestCar(*v);
        }
        stopMassRest = false;
    }
    // An empty list must not keep the wait locked for good.
    stopMassRest = false;
}

// Rights the followed vehicle directly, without the wait and without checking that it lies on its
// roof.
void VehicleCamera::RestCar() {
    if (VehicleControl* v = carScript.get()) {
        RestCar(*v);
    }
}

void VehicleCamera::RestCar(VehicleControl& vehicle) {
    if (restTime != 0) {
        return;
    }
    // The push goes to the vehicle that was found on its roof, and only to
    // a simulated body: a parked (kinematic) vehicle is never pushed.
    engine::Rigidbody* rb = vehicle.GetComponent<engine::Rigidbody>();
    if (rb == nullptr || rb->isKinematic()) {
        return;
    }
    rb->AddForce(Vec3(0, kRightingForce, 0));
    // The vehicle is set level and takes the camera's heading, so in a chase view it comes up
    // facing roughly the way the player is looking.
    const float yaw = transformCache.get() != nullptr ? transformCache->transform().eulerAngles().y
                                                      : transform().eulerAngles().y;
    rb->MoveRotation(Quat::Euler(0, yaw, 0));
    restTime = kRightingLock;
}

// Stays on until Cam_Car_Off is called. Pipe and header are folded by the forced calls, which do
// nothing for vehicles that are not harvesters.
void VehicleCamera::Cam_Car_On() {
    isCarCamChooseOn = true;
    Close_Pipe_Harvester_Force();
    Up_Harvester_Header_Force();
}

void VehicleCamera::Cam_Car_Off() {
    isCarCamChooseOn = false;
}

void VehicleCamera::Wait_Before_SmoothCam() {
    if (onFarm()) {
        StartCoroutine(HandleSmoothCamOnStart());
    }
}

// Does the same as Cam_Car_On but switches the flag off by itself after half a second.
engine::Task VehicleCamera::HandleSmoothCamOnStart() {
    isCarCamChooseOn = true;
    Close_Pipe_Harvester_Force();
    Up_Harvester_Header_Force();
    co_await engine::WaitForSeconds(0.5);
    isCarCamChooseOn = false;
}

void VehicleCamera::VehicleListDebug() {
    StartCoroutine(VehicleListDebugTask());
}

engine::Task VehicleCamera::VehicleListDebugTask() {
    // The delay lets vehicles register first, so the log shows the list as it stands two seconds
    // after the call.
    co_await engine::WaitForSeconds(2);
    for (const engine::Ref<VehicleControl>& ref : vehicle_list) {
        if (const VehicleControl* v = ref.get()) {
            std::string line = "vehicle_list ";
            line += v->name();
            engine::Log::Info(line);
        }
    }
}

// ------------------------------------------------------------------ CameraFollow

void CameraFollow::Start() {
    // Takes the offset from the placement in the scene: with the camera at x 10 and the target at
    // x 4, XOffset is 6 and is kept from then on.
    if (GameObject* t = target.get()) {
        const Vec3 own = transform().position();
        const Vec3 to = t->transform().position();
        XOffset = own.x - to.x;
        ZOffset = own.z - to.z;
    }
}

void CameraFollow::Update() {
    GameObject* t = target.get();
    if (t == nullptr) {
        return;
    }
    const Vec3 own = transform().position();
    const Vec3 to = t->transform().position();
    // Keeps the camera's own y, so the target going up or down does not move it vertically.
    const Vec3 goal(to.x + XOffset, own.y, to.z + ZOffset);
    // Covers 40 percent of the gap in a frame of 0.02 seconds. From 0.05 seconds on the clamp
    // gives 1, so a slow frame lands on the goal and not beyond it.
    transform().SetPosition(
        engine::Lerp(own, goal, Mathf::Clamp(20 * engine::Time::deltaTime(), 0.0f, 1.0f)));
}
