/*
 * Drives one wheeled vehicle from player input to wheel torque, and takes it through crash and
 * resume. Each physics step turns stored inputs into accel, steer, brake and shift, picks a gear,
 * then passes over the wheels for brakes, grip and nitro. The wheel speeds sampled there give the
 * engine speed, from which motor torque and engine sound follow, so the order of these stages
 * matters. The frame update runs apart from this: it rebases the position on the long road, times
 * jumps on the farm, and uses one flag so that a crash and the return from it are each handled
 * once.
 */
#include "vehicles/VehicleControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "onfoot/OnFootState.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/VehicleHubs.h"
#include "vehicles/Vehicles.h"
#include "vehicles/stopTouchEvents.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
namespace Mathf = engine::Mathf;

namespace {

constexpr float kSpeedFactor = 2.7f;       // speed units per m/s
constexpr float kMaxWantedRPM = 5500;      // wheel-speed target at full throttle
constexpr float kRpmCap = 5500;            // engine speed above this ...
constexpr float kRpmAfterCap = 5200;       // ... falls back to this
constexpr float kHeaderDownLimit = 15;     // forward limit with the header down
constexpr float kNitroLimit = 300;         // forward limit while the nitro fires
constexpr float kPowerEngineLimit = 300;   // forward limit of the power engine
constexpr float kNitroMinSpeed = 50;       // the nitro works above this
constexpr float kIdleBrakeTorque = 1000;   // rolling brake without throttle
constexpr float kLimitBrakeTorque = 2000;  // brake at the speed limit
constexpr float kAirborneDownForce = 5000; // N, on the body per wheel in the air
constexpr float kMinSlipSum = 0.01f;       // friction divides by at least this
// The two indices are values of the setting "selectedCar", compared in Power_Engine_Setup.
constexpr int kPickupIndex = 2;
constexpr int kCabrioIndex = 7;

// Covers a fixed share of the remaining distance per call, so the speed of the change depends on
// how often it is called. A factor of 1 lands on the target; smaller ones only come near it, so
// code that needs an exact end value uses MoveTowards instead.
float Ease(float value, float target, float factor) {
    return value + (target - value) * factor;
}

// Slip, steering and engine speed are fed back from step to step, so a single NaN or infinity
// would otherwise stay in them for good.
float FiniteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Same order as the refs array in Awake; indices 0 and 1 are the front axle, 2 and 3 the back.
const char* const kWheelNames[VehicleControl::kWheelCount] = {"frontRight", "frontLeft",
                                                              "backRight", "backLeft"};

} // namespace

// Pairs each member with a string name. Renaming the C++ member does not change the string, so the
// two have to be kept in step by hand.
void VehicleControl::Describe(engine::Fields<VehicleControl>& f) {
    f.Field("controlMode", &VehicleControl::controlMode)
        .Field("activeControl", &VehicleControl::activeControl)
        .Field("car_lights", &VehicleControl::car_lights)
        .Field("car_lights_back", &VehicleControl::car_lights_back)
        .Field("carWheels", &VehicleControl::carWheels)
        .Field("carLights", &VehicleControl::carLights)
        .Field("carSounds", &VehicleControl::carSounds)
        .Field("carParticles", &VehicleControl::carParticles)
        .Field("carSetting", &VehicleControl::carSetting)
        .Method("ShiftUp", &VehicleControl::ShiftUp)
        .Method("ShiftDown", &VehicleControl::ShiftDown)
        .Method("HeaderDown_SpeedLimit", &VehicleControl::HeaderDown_SpeedLimit)
        .Method("HeaderDown_SpeedLimit_Off", &VehicleControl::HeaderDown_SpeedLimit_Off)
        .Method("CarLights_On", &VehicleControl::CarLights_On)
        .Method("StopPointEventsWhenCrash", &VehicleControl::StopPointEventsWhenCrash)
        .Method("StopPointEventsWhenCrash_Fix", &VehicleControl::StopPointEventsWhenCrash_Fix)
        .Method("AccelZero", &VehicleControl::AccelZero)
        .Method("StopAfterCrash", &VehicleControl::StopAfterCrash)
        .Method("UnStopAfterWatchVideo", &VehicleControl::UnStopAfterWatchVideo)
        .Method("Power_Engine_Setup", &VehicleControl::Power_Engine_Setup);
}

// ------------------------------------------------------------------ set-up

void VehicleControl::Awake() {
    // Each Awake overwrites this, so with several vehicles the last one to wake holds it.
    Instance = this;
    transformCache = gameObject();
    // A copy of a vehicle (Instantiate) builds its own wheels and effects.
    wheels = {};
    // If a copied handle stayed in Particle, WheelEffect would find it alive and drive the source
    // vehicle's effects instead of making new ones.
    Particle = {};
    particleSystems_ = {};
    particleSounds_ = {};
    engine::Settings& prefs = engine().settings();

    // Touch is the default: tilt is chosen only when "Steer_Tilt" is set and "Steer_Arrows" is
    // not. With both keys set, touch wins. A mode given by the field data is overwritten here.
    controlMode = (prefs.HasKey("Steer_Arrows") || !prefs.HasKey("Steer_Tilt")) ? ControlMode::touch
                                                                                : ControlMode::tilt;
    // The start pose. CheckIfCrashed_No takes the rotation and the y and z position from it when
    // it puts the vehicle back on the road.
    myRotationBike = transform().rotation();
    myPositionBike = transform().position();
    Power_Engine_Setup();
    // Must follow Power_Engine_Setup, so that a limit raised to 300 is part of the stored value.
    // FixedUpdate writes this value back on each step, and taken earlier it would undo the raise.
    LimitForwardSpeed_onStart = carSetting.LimitForwardSpeed;
    isDemolishionGamplay = prefs.HasKey("Demolishion_Gameplay");
    isCityGamplay = prefs.HasKey("City_Gameplay");
    // Rain counts as night too: the lights go on, and isNight keeps WheelEffect from switching its
    // particles on.
    if (prefs.HasKey("Weather_Night") || prefs.HasKey("Weather_Rain")) {
        isNight = true;
        CarLights_On();
    }
    // With an automatic gearbox ShiftUp and ShiftDown change only the gear number and never clear
    // NeutralGear, so a flag left on would hold the motor torque at 0.
    if (carSetting.automaticGear) {
        NeutralGear = false;
    }

    std::string who = "VehicleControl '";
    who += name();
    who += "': ";
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) {
        myRigidbody = rb;
    } else {
        engine::Log::Error(who + "no Rigidbody on the vehicle; it will not drive");
    }
    // One bad entry discards the whole list instead of being dropped, because a gear is known by
    // its position: removing an entry would move the higher gears down by one. The check also
    // replaces an empty list, which GearRatio could not index.
    std::vector<float> usable;
    for (float g : carSetting.gears) {
        if (std::isfinite(g)) {
            usable.push_back(g);
        }
    }
    if (usable.size() != carSetting.gears.size() || usable.empty()) {
        engine::Log::Error(who + "broken gear list; the default gears are used");
        carSetting.gears = CarSetting{}.gears;
    }

    const ConnectWheel& cw = carWheels.wheels;
    const engine::ObjectRef refs[kWheelCount] = {cw.frontRight, cw.frontLeft, cw.backRight,
                                                 cw.backLeft};
    for (int i = 0; i < kWheelCount; ++i) {
        const bool front = i < 2;
        GameObject* w = refs[i].get();
        // The slot keeps an empty collider handle, and the loops over the wheels skip such slots,
        // so the vehicle goes on with the wheels it has.
        if (w == nullptr) {
            engine::Log::Error(who + "wheel " + kWheelNames[i] + " is not set; it is left out");
            continue;
        }
        // Back wheels get a maximum steer angle of 0, so the shared steering code leaves them
        // straight without a special case.
        wheels[i] = SetWheelComponent(*w, front ? carSetting.maxSteerAngle : 0.0f,
                                      front ? cw.frontWheelDrive : cw.backWheelDrive);
    }
    // The rest angle is read once. FixedUpdate adds the steering turn to it and not to the current
    // angle, so the turn does not pile up from step to step.
    if (GameObject* s = carSetting.carSteer.get()) {
        steerCurAngle = s->transform().localEulerAngles();
    }

    const WheelSetting& ws = carWheels.setting;
    for (WheelComponent& w : wheels) {
        engine::WheelCollider* c = w.collider.get();
        if (c == nullptr) {
            continue;
        }
        c->SetSuspensionDistance(ws.Distance);
        // Read, changed and written back, so the spring values not named here stay as they were.
        engine::JointSpring spring = c->suspensionSpring();
        spring.spring = carSetting.springs;
        spring.damper = carSetting.dampers;
        c->SetSuspensionSpring(spring);
        c->SetRadius(ws.Radius);
        c->SetMass(ws.Weight);
        engine::WheelFrictionCurve fwd = c->forwardFriction();
        fwd.asymptoteValue = 5000;
        fwd.extremumSlip = 2;
        fwd.asymptoteSlip = 20;
        // A starting value only: WheelPass replaces the stiffness on both curves in each step with
        // one divided by the slip.
        fwd.stiffness = carSetting.stiffness;
        c->SetForwardFriction(fwd);
        engine::WheelFrictionCurve side = c->sidewaysFriction();
        side.asymptoteValue = 7500;
        side.asymptoteSlip = 2;
        side.stiffness = carSetting.stiffness;
        c->SetSidewaysFriction(side);
    }
}

// Builds the physics wheel as a separate object under the vehicle, not under the visible wheel, so
// rolling and steering the model does not turn the collider with it.
WheelComponent VehicleControl::SetWheelComponent(GameObject& wheel, float maxSteer, bool drive) {
    GameObject& o = engine().CreateObject(wheel.name() + "WheelCollider");
    // Parented before it is placed: the pose below is set in world space, and the local position
    // read at the end must be relative to the vehicle.
    o.SetParent(&gameObject());
    o.SetTag(gameObject().tag()); // a wheel touches as the vehicle does
    o.transform().SetPosition(wheel.transform().position());
    o.transform().SetEulerAngles(transform().eulerAngles());
    engine::WheelCollider& collider = o.AddComponent<engine::WheelCollider>();

    WheelComponent w;
    w.wheel = wheel;
    w.collider = collider;
    w.drive = drive;
    w.maxSteer = maxSteer;
    // The upper stop for the model's height in WheelPass. It is measured in the vehicle's frame
    // but compared with the model's local height, so the model's parent has to share that frame.
    w.pos_y = o.transform().localPosition().y;
    w.startPos = o.transform().localPosition();
    return w;
}

// Each key counts for one vehicle only: "PE_Hummer_On" with selectedCar 2 and "PE_Shelby_On" with
// 7. With just "PE_Hummer_On" set and vehicle 7 selected, the limit stays as it is.
void VehicleControl::Power_Engine_Setup() {
    const engine::Settings& prefs = engine().settings();
    const int selected = prefs.GetInt("selectedCar");
    if ((prefs.HasKey("PE_Hummer_On") && selected == kPickupIndex) ||
        (prefs.HasKey("PE_Shelby_On") && selected == kCabrioIndex)) {
        carSetting.LimitForwardSpeed = kPowerEngineLimit;
    }
}

void VehicleControl::CarLights_On() {
    if (GameObject* o = car_lights.get()) {
        o->SetActive(true);
    }
    if (GameObject* o = car_lights_back.get()) {
        o->SetActive(true);
    }
}

// ------------------------------------------------------------------ gearbox

float VehicleControl::GearRatio(int gear) const {
    // A gear outside the list gets the nearest end: with five ratios, gear 7 reads index 4 and
    // gear -1 reads index 0, the reverse ratio. The list must not be empty, or the upper bound
    // would be -1.
    const int last = static_cast<int>(carSetting.gears.size()) - 1;
    return carSetting.gears[static_cast<std::size_t>(std::clamp(gear, 0, last))];
}

void VehicleControl::ShiftUp() {
    const auto now = static_cast<float>(engine().timeSinceLevelLoad());
    const int last = static_cast<int>(carSetting.gears.size()) - 1;
    // shiftDelay is shared with ShiftDown, so a recent change in either direction holds back the
    // next one. A refused call changes nothing and is not remembered.
    if (now < shiftDelay || currentGear >= last) {
        return;
    }
    // Neutral has no number of its own: it is gear 0 with NeutralGear set, while gear 0 without
    // the flag is reverse. A manual gearbox therefore needs two calls from reverse to first.
    if (carSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (!NeutralGear) {
        NeutralGear = true; // reverse to neutral
    } else {
        NeutralGear = false; // neutral to first
        currentGear = 1;
    }
    // EngineSound counts this down by 0.1 per step, so for about 15 steps the low and high engine
    // sounds are held at an even mix.
    shiftTime = 1.5f;
    shiftDelay = now + 1.0f;
}

void VehicleControl::ShiftDown() {
    const auto now = static_cast<float>(engine().timeSinceLevelLoad());
    // Gear 0 without the neutral flag is reverse, the lowest position. A manual gearbox that
    // passes this test in gear 0 is therefore in neutral.
    if (now < shiftDelay || (currentGear <= 0 && !NeutralGear)) {
        return;
    }
    if (carSetting.automaticGear) {
        if (currentGear <= 0) {
            return; // an automatic gearbox has no neutral below reverse
        }
        --currentGear;
    } else if (currentGear <= 0) {
        NeutralGear = false; // neutral to reverse
        currentGear = 0;
    } else if (currentGear == 1) {
        currentGear = 0; // first to neutral
        NeutralGear = true;
    } else {
        --currentGear;
    }
    shiftTime = 2.0f;
    // Much shorter than the one second after an upshift, so several downshifts can follow each
    // other quickly while braking.
    shiftDelay = now + 0.1f;
}

// The pedal cases for reverse and first come before the engine-speed rules. Above speed 5 they do
// nothing, so pulling back in first gear brakes the vehicle and only engages reverse once it is
// slow.
void VehicleControl::AutomaticGearbox() {
    if (!carSetting.automaticGear) {
        return;
    }
    if (currentGear == 0 && accel > 0) {
        if (speed < 5) {
            ShiftUp();
        }
    } else if (currentGear == 1 && accel < 0) {
        if (speed < 5) {
            ShiftDown();
        }
    } else if (motorRPM > carSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < carSetting.shiftDownRPM && currentGear > 1) {
        ShiftDown();
    }
}

// ------------------------------------------------------------------ the step

void VehicleControl::FixedUpdate() {
    engine::Rigidbody* rb = myRigidbody.get();
    if (rb == nullptr) {
        // The flag limits the error to one line per vehicle; without it the log would get a line
        // on each physics step.
        if (!reportedNoBody_) {
            reportedNoBody_ = true;
            std::string line = "VehicleControl '";
            line += name();
            line += "': the vehicle has no Rigidbody; the step does nothing";
            engine::Log::Error(line);
        }
        return;
    }
    const float dt = engine().time().fixedDeltaTime;

    // Speed, and the tyre slip kicked by a sudden drop of speed.
    speed = FiniteOr(rb->velocity().magnitude() * kSpeedFactor, 0.0f);
    // lastSpeed still holds the previous step's value here, so it may be updated only afterwards.
    // A drop from 90 to 70 in one step sets slip to 6, and WheelPass then cuts the grip
    // accordingly.
    if (speed < lastSpeed - 10 && slip < 10) {
        slip = lastSpeed / 15;
    }
    lastSpeed = speed;
    // Fades the slip from contact with another vehicle: a full 10 takes about 100 steps. While it
    // is above 2, steering also responds slowly.
    slip2 = Mathf::MoveTowards(slip2, 0, 0.1f);
    rb->SetCenterOfMass(carSetting.shiftCentre);

    ReadInputs(dt);
    if (!carWheels.wheels.frontWheelDrive && !carWheels.wheels.backWheelDrive) {
        accel = 0;
    }
    // Full steer turns the steering wheel model by 25 degrees about its own z axis, against the
    // sign of steer.
    if (GameObject* s = carSetting.carSteer.get()) {
        s->transform().SetLocalEulerAngles(steerCurAngle + Vec3(0, 0, steer * -25.0f));
    }
    // Has to see the pedal before it may be turned round for reverse below. Afterwards a held back
    // pedal would read as forward, and the gearbox would shift out of reverse at low speed.
    AutomaticGearbox();

    // Forward limit: the header's, else the one after set-up.
    if (headerDown_speed) {
        carSetting.LimitForwardSpeed = kHeaderDownLimit;
        // Tells Nitro, which runs later in the same step, not to write the start limit over this
        // one when it is not firing.
        headerDownSpeedLimit = true;
    } else {
        carSetting.LimitForwardSpeed = LimitForwardSpeed_onStart;
    }

    // Whether the nitro can be used, told to the hub when it changes.
    if (speed < kNitroMinSpeed || !shifmotor) {
        if (!NOSenabled) {
            SendNitroNotice(false);
            NOSenabled = true;
        }
    } else if (NOSenabled) {
        SendNitroNotice(true);
        NOSenabled = false;
    }

    // Reversing: below 100 in reverse the pedal works the other way round.
    if (speed < 1) {
        Backward = true;
    }
    if (currentGear != 0) {
        Backward = false;
    }
    // With a reverse ratio of -10 the bound is 100. A back pedal of -1 becomes 1 and draws torque,
    // which the negative ratio turns backwards; a forward pedal becomes -1 and brakes. A ratio of
    // 0 or more would make the test fail at any speed.
    if (currentGear == 0 && Backward && speed < GearRatio(0) * -10.0f) {
        accel = -accel;
    }

    // Uses accel after the turn above, so backing up with the pedal held does not light the brake
    // lights, while pressing forward in reverse does.
    const bool brakeLightsOn = brake || accel < 0;
    for (const engine::ObjectRef& o : carLights.BrakeLights) {
        if (GameObject* g = o.get()) {
            g->SetActive(brakeLightsOn);
        }
    }
    const bool reverseLightsOn = speed > 2 && currentGear == 0;
    for (const engine::ObjectRef& o : carLights.ReverseLights) {
        if (GameObject* g = o.get()) {
            g->SetActive(reverseLightsOn);
        }
    }

    // Moves a tenth of the way to the pedal's target per step: at full throttle from 0 it goes to
    // 550, then 1045, towards 5500. ApplyTorqueAndSteering gives no torque to a wheel turning
    // faster than this.
    wantedRPM = 0.9f * wantedRPM + 0.1f * kMaxWantedRPM * accel;

    float rpmSum = 0;
    int rpmCount = 0;
    WheelPass(dt, rpmSum, rpmCount);

    // Engine speed from the drive wheels.
    if (rpmCount > 1) {
        rpmSum /= static_cast<float>(rpmCount);
    }
    if (crash) {
        motorRPM = 0;
        currentGear = 0;
        if (auto* s = carSounds.IdleEngine.get()) {
            s->volume = 1;
        }
        if (auto* s = carSounds.LowEngine.get()) {
            s->volume = 0;
        }
        if (auto* s = carSounds.HighEngine.get()) {
            s->volume = 0;
        }
    } else {
        // Smoothed engine speed: at 1000, with wheels at 300 rpm and a ratio of 10, the target is
        // 3000 and the result 950 + 150 = 1100. The absolute value is needed because the reverse
        // ratio is negative.
        motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(rpmSum * GearRatio(currentGear));
        if (!std::isfinite(motorRPM)) {
            motorRPM = 0;
        }
        // Falling back below the cap, not onto it, makes the engine speed swing between 5200 and
        // 5500 when it is held at the top.
        if (motorRPM > kRpmCap) {
            motorRPM = kRpmAfterCap;
        }
    }

    // Comes after the wheel pass because it needs curTorque from Nitro and the motorRPM worked out
    // above, and because its brake at the speed limit must override the brake torque set there.
    ApplyTorqueAndSteering();
    RoofAndScrape();
    EngineSound();
}

// Turns the stored inputs into this step's controls. In tilt and touch mode brake and shift stay
// as other code left them; they are read here only in simple mode. Switching activeControl off
// clears the controls but not the stored pedals, which count again once it is back on.
void VehicleControl::ReadInputs(float dt) {
    if (!activeControl) {
        shift = false;
        steer = 0;
        accel = 0;
        brake = false;
        return;
    }
    const engine::Input& input = engine().input();
    switch (controlMode) {
    case ControlMode::tilt:
        // The forward pedal wins when both are held.
        accel = accelFwd != 0 ? accelFwd : accelBack;
        // The tilt is scaled by speed, so a standing vehicle does not steer: a tilt of 0.5 at
        // speed 100 with a step of 0.02 s gives 1.0.
        steerAmount = input.acceleration().x * speed * dt;
        steer = Mathf::MoveTowards(steer, FiniteOr(steerAmount, 0.0f), 0.07f);
        break;
    case ControlMode::touch:
        // At most 0.07 per step, so going from straight to full lock takes about 15 steps even
        // when the button jumps at once.
        steer = Mathf::MoveTowards(steer, FiniteOr(steerAmount, 0.0f), 0.07f);
        accel = accelFwd != 0 ? accelFwd : accelBack;
        break;
    case ControlMode::simple:
        accel = 0;
        brake = false;
        shift = false;
        if (carWheels.wheels.frontWheelDrive || carWheels.wheels.backWheelDrive) {
            steer = Mathf::MoveTowards(steer, input.GetAxis("Horizontal"), 0.2f);
            accel = input.GetAxis("Vertical");
            brake = input.GetButton("Jump");
            shift = input.GetKey("Shift");
        }
        break;
    default: // no input source: nothing drives
        shift = false;
        steer = 0;
        accel = 0;
        brake = false;
        break;
    }
    steer = FiniteOr(steer, 0.0f);
    accel = FiniteOr(accel, 0.0f);
}

// The farm is told only when there is no road hub. With neither, the notice is lost, and the
// caller's latch changes all the same.
void VehicleControl::SendNitroNotice(bool available) {
    if (RoadNitroNotices* road = VehicleHubs::road.get()) {
        if (available) {
            road->NOSEnabled();
        } else {
            road->NOSDisabled();
        }
    } else if (FarmNitroNotices* farm = VehicleHubs::farm.get()) {
        if (available) {
            farm->WheelieEnabledMap();
        } else {
            farm->WheelieDisabledMap();
        }
    }
}

// Runs brakes, grip, nitro and the visible model for each wheel and collects the drive wheels'
// speeds. slip and w_rotate belong to the vehicle, not to a wheel, so they change several times
// per step and a later wheel works with what an earlier one left.
void VehicleControl::WheelPass(float dt, float& rpmSum, int& rpmCount) {
    const Vec3 up = transform().up();
    // Converts world distances into the vehicle's local units further down; a scale of 0 or a
    // broken one counts as 1 to keep the division valid.
    const float scaleX = transform().localScale().x;
    const float upScale = scaleX != 0 && std::isfinite(scaleX) ? scaleX : 1.0f;

    // Without a wheel nothing touches the ground.
    bool anyWheel = false;
    for (int i = 0; i < kWheelCount; ++i) {
        WheelComponent& w = wheels[static_cast<std::size_t>(i)];
        engine::WheelCollider* col = w.collider.get();
        if (col == nullptr) {
            continue;
        }
        anyWheel = true;
        const float rpm = FiniteOr(col->rpm(), 0.0f);
        const bool backWheel = i >= 2;

        // Engine sample.
        if (w.drive) {
            // In neutral, or when braking in reverse or first, the engine follows the pedal
            // instead of the wheels, so it can rev while the vehicle stands.
            if (NeutralGear || (brake && currentGear < 2)) {
                rpmSum += accel * carSetting.idleRPM;
            } else {
                rpmSum += rpm;
            }
            ++rpmCount;
        }

        // Brakes and slip.
        if ((brake && backWheel) || accel < 0) {
            wantedRPM = 0;
            if (accel > 0) {
                // Throttle against the brake drives slip towards 5, so the back end loosens: from
                // 1 at full throttle it goes to 1.04 in one pass. Without throttle it only tends
                // to 1.
                slip += Mathf::Clamp(accel * 0.01f, 0.0f, 1.0f) * (5 - slip);
            } else if (speed > 1) {
                slip += (1 - slip) * 0.002f;
            } else {
                slip += (1 - slip) * 0.02f;
            }
            col->SetBrakeTorque(carSetting.brakePower);
            // Puts the model back to the last angle stored by a freely rolling wheel, so that a
            // braked wheel looks locked.
            w.rotation = w_rotate;
        } else if (!brake && accel >= 0) {
            col->SetBrakeTorque(accel == 0 || NeutralGear ? kIdleBrakeTorque : 0.0f);
            // Above 100 the target grows with steering, from 1 to 2 at full lock, so hard turns at
            // speed cost grip. At rest it is 0.01, which lets the friction rise until the vehicle
            // holds its place.
            const float target = speed > 100 ? std::fabs(steer) + 1 : speed > 0 ? 1.5f : 0.01f;
            slip = Ease(slip, target, 0.02f);
            w_rotate = w.rotation;
        }
        slip = FiniteOr(slip, 1.0f);

        // Friction, softened by the slip. The sum is 0 on the first step with
        // the brake held (a front wheel then gets neither branch above).
        const float slipSum = std::max(slip + slip2, kMinSlipSum);
        // With slip at 1.5 and no recent contact the tyre keeps two thirds of its stiffness; a
        // hard hit that adds a slip2 of 10 leaves less than a tenth.
        const float grip = carSetting.stiffness / slipSum;
        engine::WheelFrictionCurve fwd = col->forwardFriction();
        fwd.asymptoteValue = 5000;
        fwd.extremumSlip = 2;
        fwd.asymptoteSlip = 20;
        fwd.stiffness = grip;
        col->SetForwardFriction(fwd);
        engine::WheelFrictionCurve side = col->sidewaysFriction();
        side.stiffness = grip;
        side.extremumSlip = std::fabs(steer) + 0.2f;
        col->SetSidewaysFriction(side);

        // The nitro runs once per wheel, so four times per step.
        Nitro(dt);

        // Wheel model: roll and displayed steer.
        w.rotation = Mathf::Repeat(FiniteOr(w.rotation + dt * rpm * 360.0f / 60.0f, 0.0f), 360);
        w.rotation2 = FiniteOr(Ease(w.rotation2, col->steerAngle(), 0.1f), 0.0f);
        GameObject* model = w.wheel.get();
        if (model != nullptr) {
            model->transform().SetLocalRotation(Quat::Euler(w.rotation, w.rotation2, 0));
        }

        // Ground.
        engine::WheelHit hit;
        if (col->GetGroundHit(hit)) {
            const Vec3 modelPosition =
                model != nullptr ? model->transform().position() : col->transform().position();
            WheelEffect(i, hit, modelPosition);
            if (model != nullptr) {
                Vec3 lp = model->transform().localPosition();
                // d is the height of the model's centre above the contact point. The model moves
                // by the difference to the radius: with radius 0.4, d 0.5 and a local height of
                // 0.1 it goes down to 0. It never rises above its start height.
                const float d = Dot(modelPosition - hit.point, up) / upScale;
                const float y = Mathf::Clamp(lp.y - (d - col->radius()), -10.0f, w.pos_y);
                lp.y = std::isfinite(y) ? y : w.pos_y;
                model->transform().SetLocalPosition(lp);
            }
            grounded = true;
        } else {
            grounded = false;
            if (engine::ParticleSystem* ps = particleSystems_[static_cast<std::size_t>(i)].get()) {
                ps->emission.enabled = false;
            }
            if (model != nullptr) {
                Vec3 lp = model->transform().localPosition();
                // A wheel in the air hangs at the full length of the suspension.
                lp.y = w.startPos.y - carWheels.setting.Distance;
                model->transform().SetLocalPosition(lp);
            }
            // Counted per wheel, so four wheels in the air add 20000 N and shorten jumps. The body
            // is used without a null test because FixedUpdate returns early when there is none.
            myRigidbody->AddForce(Vec3(0, -kAirborneDownForce, 0));
        }
    }
    if (!anyWheel) {
        grounded = false;
    }
}

// powerShift is the charge, from 0 to 100. With four wheels it drains by 40 a second, so a full
// charge lasts 2.5 s, and refills by 20 a second. An empty charge clears shifmotor, and the nitro
// stays locked until the charge is above 90 again, about 4.5 s later.
void VehicleControl::Nitro(float dt) {
    const float flameFactor = Mathf::Clamp(10 * dt, 0.0f, 1.0f);
    engine::AudioSource* sound = carSounds.nitro.get();
    if (shift && currentGear >= 1 && speed > kNitroMinSpeed && shifmotor &&
        std::fabs(steer) < 0.2f) {
        if (powerShift == 0) {
            shifmotor = false;
        }
        powerShift = Mathf::MoveTowards(powerShift, 0, 10 * dt);
        if (sound != nullptr) {
            sound->volume = Ease(sound->volume, 1, flameFactor);
            if (!sound->isPlaying()) {
                sound->Play();
            }
        }
        // Lasts only as long as this branch keeps running, since FixedUpdate resets the limit at
        // the start of each step.
        carSetting.LimitForwardSpeed = kNitroLimit;
        // On an empty charge the torque is already back to normal, in the one call that remains
        // before the lock takes hold.
        curTorque = powerShift > 0 ? carSetting.shiftPower : carSetting.carPower;
        EaseNitroFlames(powerShift > 0 ? 50.0f : 0.0f, flameFactor);
    } else {
        if (powerShift > 90) {
            shifmotor = true;
        }
        if (!headerDownSpeedLimit) {
            carSetting.LimitForwardSpeed = LimitForwardSpeed_onStart;
        }
        if (sound != nullptr) {
            sound->volume = Mathf::MoveTowards(sound->volume, 0, 2 * dt);
            // The comparison with 0 works because MoveTowards lands exactly on its target; an
            // eased volume would only come near it and the sound would keep playing.
            if (sound->volume == 0 && sound->isPlaying()) {
                sound->Stop();
            }
        }
        powerShift = Mathf::MoveTowards(powerShift, 100, 5 * dt);
        curTorque = carSetting.carPower;
        EaseNitroFlames(0, flameFactor);
    }
}

void VehicleControl::EaseNitroFlames(float target, float factor) {
    engine::ParticleSystem* p1 = carParticles.shiftParticle1.get();
    engine::ParticleSystem* p2 = carParticles.shiftParticle2.get();
    engine::ParticleSystem* p3 = carParticles.shiftParticle3.get();
    if (p1 != nullptr) {
        p1->emission.rateOverTime = Ease(p1->emission.rateOverTime, target, factor);
    }
    if (p2 != nullptr) {
        const float rate = Ease(p2->emission.rateOverTime, target, factor);
        p2->emission.rateOverTime = rate;
        if (p3 != nullptr) {
            p3->emission.rateOverTime = rate; // the third flame follows the second
        }
    } else if (p3 != nullptr) {
        p3->emission.rateOverTime = Ease(p3->emission.rateOverTime, target, factor);
    }
}

// Makes the wheel's skid effect on its first ground contact, or again if the old one has been
// destroyed, and then decides whether it emits and sounds. Without a prefab there is neither smoke
// nor skid sound.
void VehicleControl::WheelEffect(int index, const engine::WheelHit& hit,
                                 const Vec3& wheelPosition) {
    GameObject* prefab = carParticles.brakeParticlePerfab.get();
    if (prefab == nullptr) {
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    if (!Particle[slot].alive()) {
        GameObject& copy = engine().Instantiate(*prefab, &gameObject());
        copy.SetName("WheelParticle");
        copy.transform().SetPosition(wheelPosition);
        copy.SetActive(true);
        engine::AudioSource& audio = copy.AddComponent<engine::AudioSource>();
        audio.playOnAwake = false;
        audio.maxDistance = 50;
        audio.spatialBlend = 1;
        audio.dopplerLevel = 5;
        audio.rolloffMode = engine::AudioRolloffMode::Custom;
        Particle[slot] = copy;
        particleSystems_[slot] = copy.GetComponent<engine::ParticleSystem>();
        particleSounds_[slot] = audio;
    }
    engine::ParticleSystem* ps = particleSystems_[slot].get();
    engine::AudioSource* audio = particleSounds_[slot].get();

    const float sideSlip = std::fabs(hit.sidewaysSlip);
    bool dusty = false;
    if (hit.collider != nullptr) {
        const GameObject& ground = hit.collider->gameObject();
        // The loop does not stop at a match, so when two entries share a tag, the later one sets
        // the colour and the dust flag.
        for (const HitGround& g : carSetting.hitGround) {
            if (!ground.CompareTag(g.tag)) {
                continue;
            }
            if ((brake || sideSlip > 0.5f) && speed > 1 && audio != nullptr) {
                audio->clip = g.brakeSound;
            }
            if (ps != nullptr) {
                ps->startColor = g.brakeColor;
            }
            dusty = g.grounded;
        }
    }

    auto emit = [ps](bool on) {
        if (ps != nullptr) {
            ps->emission.enabled = on;
        }
    };
    // The order decides: dust while rolling, then off without a skid, then off near standstill.
    // The last case is reached only with the brake held or side slip above 0.6; there a back wheel
    // always skids, a front wheel only with a negative accel. A front wheel with the brake held
    // and the pedal forward matches nothing and keeps its last state.
    if (dusty && speed > 5 && !brake && !isNight) {
        emit(true);
    } else if (!brake && sideSlip <= 0.6f) {
        emit(false);
    } else if (speed <= 1) {
        emit(false);
    } else if (accel < 0 || ((brake || sideSlip > 0.6f) && index >= 2)) {
        if (audio != nullptr) {
            audio->volume = 1; // full volume (the audio layer takes 0..1)
            if (!audio->isPlaying()) {
                audio->Play();
            }
        }
        if (!isNight) {
            emit(true);
        }
    }
}

void VehicleControl::ApplyTorqueAndSteering() {
    // The table is indexed by engine speed in steps of efficiencyTableStep; speeds beyond either
    // end use the first or last entry.
    const int k =
        vehicles::FloorToIntClamped(motorRPM / efficiencyTableStep, 0, kEfficiencySteps - 1);
    const float torque =
        curTorque * GearRatio(currentGear) * efficiencyTable[static_cast<std::size_t>(k)];
    const float maxSteerAngle = carSetting.maxSteerAngle;

    for (WheelComponent& w : wheels) {
        engine::WheelCollider* col = w.collider.get();
        if (col == nullptr) {
            continue;
        }
        if (w.drive) {
            // This is how a part-pressed pedal holds a speed: a wheel already turning faster than
            // wantedRPM gets no torque.
            if (std::fabs(col->rpm()) > std::fabs(wantedRPM)) {
                col->SetMotorTorque(0);
            } else if (brake || accel == 0 || NeutralGear) {
                col->SetMotorTorque(0);
            } else if ((speed < carSetting.LimitForwardSpeed && currentGear > 0) ||
                       (speed < carSetting.LimitBackwardSpeed && currentGear == 0)) {
                // Adding 0.9 of the previous torque builds the force up gradually: a torque of 100
                // gives 100, 190, 271 and so on towards 1000. Because the value feeds itself, a
                // broken one is replaced by 0 here.
                col->SetMotorTorque(FiniteOr(torque + 0.9f * col->motorTorque(), 0.0f));
            } else {
                col->SetMotorTorque(0);
                // WheelPass has set the brake torque to 0 for a pressed throttle earlier in this
                // step. It does so again on the next one, so the brake lasts only while the
                // vehicle is at its limit.
                col->SetBrakeTorque(kLimitBrakeTorque);
            }
        }
        // With the brake held, or soon after contact with another vehicle, the wheels turn only 2%
        // of the way per step, so steering feels heavy.
        if (brake || slip2 > 2) {
            col->SetSteerAngle(Ease(col->steerAngle(), steer * w.maxSteer, 0.02f));
        } else {
            // Less lock at speed: with a maximum angle of 25, speed 100 divides by 4 and full
            // steer gives 6.25 degrees; up to speed 25 the full angle is used. The test for more
            // than 1 keeps the lower clamp bound below the upper one and rules out a division by
            // 0.
            const float divisor =
                maxSteerAngle > 1 ? Mathf::Clamp(speed / maxSteerAngle, 1.0f, maxSteerAngle) : 1.0f;
            col->SetSteerAngle(steer * w.maxSteer / divisor);
        }
    }
}

// City play checks only for a vehicle on its side or roof; the other modes only end the scraping
// effects at speed 30 or below.
void VehicleControl::RoofAndScrape() {
    if (isCityGamplay) {
        if (grounded || speed >= 1) {
            carOnTheRoof = false;
            return;
        }
        // Angles run from 0 to 360, so a slight lean of -10 reads as 350. Wrapped to -180..180 it
        // stays under the bound of 70.
        const float roll = Mathf::WrapAngle180(transform().eulerAngles().z);
        if (std::fabs(roll) > 70) {
            carOnTheRoof = true;
            if (DrivingHub* hub = VehicleHubs::driving.get()) {
                // Called on each step while the vehicle lies there, so the hub has to cope with
                // repeated requests.
                hub->RestartCar();
            }
        } else {
            carOnTheRoof = false;
        }
        return;
    }
    if (speed <= 30) {
        if (VehicleDamage* damage = GetComponent<VehicleDamage>();
            damage != nullptr && damage->isCollidingScratch) {
            damage->StopScratchParticle();
            damage->StopScratchSound();
        }
    }
}

void VehicleControl::EngineSound() {
    const CarSetting& s = carSetting;
    // At idleRPM the pitch is 1.2 and at shiftUpRPM 2.2. With 500 and 4000 as those two, 2250 rpm
    // gives 1.7. Equal settings can give 0 divided by 0, which the next line turns into 1.
    Pitch = Mathf::Clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
    Pitch = FiniteOr(Pitch, 1.0f);
    shiftTime = Mathf::MoveTowards(shiftTime, 0, 0.1f);
    engine::AudioSource* idle = carSounds.IdleEngine.get();
    engine::AudioSource* low = carSounds.LowEngine.get();
    engine::AudioSource* high = carSounds.HighEngine.get();
    auto ease = [](engine::AudioSource* a, float target, float factor) {
        if (a != nullptr) {
            a->volume = Ease(a->volume, target, factor);
        }
    };
    // The clamp returns its lower bound exactly, so this comparison catches an engine at or near
    // standstill.
    if (Pitch == 1) {
        ease(idle, 1, 0.1f);
        ease(low, 0.5f, 0.1f);
        ease(high, 0, 0.1f);
        return;
    }
    // The idle sound fades as the pitch rises; its target reaches 0 at a pitch of 1.8.
    ease(idle, 1.8f - Pitch, 0.1f);
    // PitchDelay is the previous pitch, so the high sound takes over while the engine speeds up or
    // the throttle is pressed, but not before the pause after a gear change has run out.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
        ease(low, 0, 0.2f);
        ease(high, 1, 0.1f);
    } else {
        ease(low, 0.5f, 0.1f);
        ease(high, 0.5f, 0.2f);
    }
    if (high != nullptr) {
        high->pitch = Pitch;
    }
    if (low != nullptr) {
        low->pitch = Pitch;
    }
    PitchDelay = Pitch;
}

// ------------------------------------------------------------------ contacts

void VehicleControl::OnCollisionEnter(const engine::Collision& collision) {
    VehicleControl* other =
        collision.root != nullptr ? collision.root->GetComponent<VehicleControl>() : nullptr;
    if (other == nullptr || other == this) {
        return;
    }
    // The lost grip goes to the vehicle that was hit, not to this one. The cap of 10 means its
    // steering is slow for about 80 steps, until slip2 has faded to 2.
    other->slip2 = std::min(FiniteOr(collision.relativeVelocity.magnitude(), 0.0f), 10.0f);
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        const Vec3 w = rb->angularVelocity();
        // Halves the spin and reverses it about x and z, so the hit tips the vehicle back instead
        // of over: (2, 4, -2) becomes (-1, 2, 1).
        rb->SetAngularVelocity(Vec3(w.x * -0.5f, w.y * 0.5f, w.z * -0.5f));
        Vec3 v = rb->velocity();
        v.y *= 0.5f;
        rb->SetVelocity(v);
    }
}

void VehicleControl::OnCollisionStay(const engine::Collision& collision) {
    VehicleControl* other =
        collision.root != nullptr ? collision.root->GetComponent<VehicleControl>() : nullptr;
    if (other != nullptr && other != this) {
        // Set again as long as the contact lasts, so the fade of about 50 steps starts only once
        // the vehicles part.
        other->slip2 = 5;
    }
}

// ------------------------------------------------------------------ frame state

void VehicleControl::Start() {
    if (engine().settings().HasKey("City_Gameplay")) {
        if (VehicleCamera* hub = VehicleCamera::Instance.get()) {
            hub->RegisterVehicle(*this);
        }
    }
}

void VehicleControl::Update() {
    // Runs first, so the position stored below is already in the rebased frame.
    FloatingOrigin();
    AirTime();
    if (crash) {
        CheckIfCrashed_Yes();
    } else {
        // Not updated during a crash, so it keeps the last position from before it.
        playerPosStatic = transform().position();
        playerPosXstatic = playerPosStatic.x;
        CheckIfCrashed_No();
    }
}

void VehicleControl::FloatingOrigin() {
    // The endless road is rebased by the road's own services; where there is
    // no road hub (the farm, test grounds) there is nothing to rebase with,
    // so the vehicle is not moved either.
    RoadRunHub* road = VehicleHubs::roadRun.get();
    if (road == nullptr || isDemolishionGamplay) {
        return;
    }
    const Vec3 p = transform().position();
    // The road runs towards negative x: with a shift of 3600, an x of -3605 becomes -5. The
    // negated test also leaves a NaN position alone.
    if (!(p.x <= -kFloatingOriginShift)) {
        return;
    }
    const Vec3 shifted(p.x + kFloatingOriginShift, p.y, p.z);
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        rb->SetPosition(shifted); // a teleport: the velocities are kept
    } else {
        transform().SetPosition(shifted);
    }
    // The stored crash place lives in the same frame of reference: a vehicle
    // that crashed just short of the shift and slid past it resumes at its
    // crash place, not 3600 ahead of the rebased road.
    afterCrashPos.x += kFloatingOriginShift;
    myPositionBikeX += kFloatingOriginShift;
    if (RoadObjectFinder* finder = VehicleHubs::roadFinder.get()) {
        finder->StartFind();
        finder->StartFind_Cars();
        finder->StartFind_Buildings_Alpha();
        finder->StartFind_Bariery();
        finder->StartFind_AdSpawners();
    }
    if (RoadEnvironmentSpawner* spawner = VehicleHubs::roadSpawner.get()) {
        spawner->CleanSpawnerFor_FloatPrecision();
    }
    // The handle is read again because the calls above run other objects' code, after which the
    // hub may no longer exist.
    if ((road = VehicleHubs::roadRun.get()) != nullptr) {
        road->CoolDriverFake();
    }
}

// doOnce is true while the vehicle counts as grounded, so the farm timer is started and stopped
// once per jump. The ray starts 0.5 above the vehicle's origin and reaches 4.5 below it, so lower
// hops are not timed. Hitting something tagged "bike" changes nothing in either direction.
void VehicleControl::AirTime() {
    FarmAirTime* farm = VehicleHubs::farmAirTime.get();
    if (farm == nullptr) {
        return;
    }
    engine::RaycastHit hit;
    // Ground is solid ground: trigger volumes under the vehicle do not count.
    const bool hitSomething = engine::Physics::Raycast(
        transform().position() + Vec3(0, 0.5f, 0), Vec3::down(), hit, 5,
        engine::Physics::kAllLayers, engine::QueryTriggerInteraction::Ignore);
    if (hitSomething) {
        const GameObject* struck = hit.collider != nullptr ? &hit.collider->gameObject() : nullptr;
        const GameObject* body = hit.rigidbody != nullptr ? &hit.rigidbody->gameObject() : nullptr;
        const bool vehicle = (struck != nullptr && struck->CompareTag("bike")) ||
                             (body != nullptr && body->CompareTag("bike"));
        if (!vehicle && !doOnce) {
            farm->StopTimer();
            doOnce = true;
        }
    } else if (doOnce) {
        farm->StartTimer();
        doOnce = false;
    }
}

// stopCheckCrash is true while a crash has yet to be handled. The first frame of a crash clears
// it, so the hubs hear of each crash once; CheckIfCrashed_No sets it again on the return.
void VehicleControl::CheckIfCrashed_Yes() {
    if (!stopCheckCrash) {
        return;
    }
    if (RoadFollower* follower = VehicleHubs::roadFollower.get()) {
        follower->SetUserCrash(true);
    }
    stopCheckCrash = false;
    if (RoadGroundScroll* scroll = VehicleHubs::groundScroll.get()) {
        scroll->SetStopScrollCrash(true);
    }
    if (RoadRunHub* road = VehicleHubs::roadRun.get()) {
        road->Crash();
    }
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        cam->CameraCrash();
    }
    afterCrashPos = transform().position();
    // The resume place is worked out from this x.
    myPositionBikeX = afterCrashPos.x;
}

// Does its work once at the start of a road run and once after each crash ends. The vehicle is put
// 30 further along the road than the stored x, so a crash at -200 resumes at -230, with height,
// lane and rotation as they were in Awake.
void VehicleControl::CheckIfCrashed_No() {
    // The start placement and the resume belong to a road run; a scene
    // without the road hub (the farm, test grounds) keeps its vehicle where
    // the scene put it.
    if (isCityGamplay || stopCheckCrash || !VehicleHubs::roadRun.alive()) {
        return;
    }
    // Takes off the drag that StopAfterCrash may have set, which would otherwise hold the vehicle
    // at its new place.
    UnStopAfterWatchVideo();
    const Vec3 put(myPositionBikeX - 30, myPositionBike.y, myPositionBike.z);
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        rb->SetPosition(put);
        rb->SetRotation(myRotationBike);
    } else {
        transform().SetPosition(put);
        transform().SetRotation(myRotationBike);
    }
    if (RoadFollower* follower = VehicleHubs::roadFollower.get()) {
        follower->SetUserCrash(false);
    }
    stopCheckCrash = true;
    if (RoadGroundScroll* scroll = VehicleHubs::groundScroll.get()) {
        scroll->SetStopScrollCrash(false);
    }
}

void VehicleControl::StopPointEventsWhenCrash() {
    OnFootState::ReleaseInput();
    StopPointEventsWhenCrash_Fix();
    if (isCityGamplay) {
        if (stopTouchEvents* all = stopTouchEvents::Instance.get()) {
            all->CallAllVehicles();
        }
    }
}

void VehicleControl::StopPointEventsWhenCrash_Fix() {
    accelFwd = 0;
    accelBack = 0;
    steerAmount = 0;
    shift = false;
    brake = false;
}

// The back pedal is left as it is. In tilt and touch mode the brake stays on until other code
// releases it.
void VehicleControl::AccelZero() {
    accel = 0;
    accelFwd = 0;
    brake = true;
}

// The huge drag holds the body almost still without making it kinematic; UnStopAfterWatchVideo
// lifts it again.
void VehicleControl::StopAfterCrash() {
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        rb->SetDrag(10000);
    }
    accelFwd = 0;
    accelBack = 0;
}

void VehicleControl::UnStopAfterWatchVideo() {
    if (engine::Rigidbody* rb = myRigidbody.get()) {
        // Sets the drag to 0, not to the value from before the stop, so a vehicle set up with its
        // own drag loses it here.
        rb->SetDrag(0);
    }
}
