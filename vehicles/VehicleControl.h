#pragma once
// The driving controller of a vehicle: one on the root of every drivable
// vehicle, beside its Rigidbody. At creation it builds the four wheel
// colliders from the wheel transforms and applies the tuning; every physics
// step it turns the inputs into wheel commands (gearbox, speed limits,
// brakes and tyre slip, nitro, engine speed and torque, steering), moves the
// wheel models, runs the wheel effects, finds a farm vehicle on its roof and
// blends the engine sounds.
//
// Wheels are in the order front right, front left, back right, back left.
// `speed` is the body's velocity magnitude times 2.7.
#include <array>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleRecords.h"

class VehicleControl : public engine::Component {
public:
    static constexpr const char* kTypeName = "VehicleControl";
    static void Describe(engine::Fields<VehicleControl>& f);

    // The last vehicle created (on the farm not necessarily the driven one).
    static inline engine::Ref<VehicleControl> Instance;

    static constexpr int kWheelCount = 4;
    static constexpr int kEfficiencySteps = 22;

    ControlMode controlMode = ControlMode::simple; // replaced at creation
    bool activeControl = false;                    // inputs are read only while set
    engine::Vec3 playerPosStatic;
    float playerPosXstatic = 0;
    engine::Quat myRotationBike; // spawn rotation
    engine::Vec3 myPositionBike; // spawn position
    engine::Vec3 afterCrashPos;
    engine::ObjectRef car_lights;      // front lights, on at night
    engine::ObjectRef car_lights_back; // rear lights, on at night
    CarWheels carWheels;
    CarLights carLights;
    CarSounds carSounds;
    CarParticles carParticles;
    CarSetting carSetting;
    bool carOnTheRoof = false;
    bool brake = false;
    bool grounded = true;
    float curTorque = 100;
    float powerShift = 100; // nitro reserve, 0..100
    bool shift = false;     // nitro input
    bool crash = false;
    float speed = 0;
    int currentGear = 0; // index into carSetting.gears; 0 is reverse
    bool NeutralGear = true;
    float motorRPM = 0;
    bool Backward = false;
    float accelFwd = 0;    // touch throttle
    float accelBack = 0;   // touch reverse
    float steerAmount = 0; // touch or tilt steering target

    // The shift of the endless road's floating origin, on x.
    static constexpr float kFloatingOriginShift = 3600;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // The frame state: floating origin, air time, crash edge and resume.
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // Creates the collider object of one wheel at the wheel's position.
    WheelComponent SetWheelComponent(engine::GameObject& wheel, float maxSteer, bool drive);
    // The power engine of the pickup and the cabrio (a limit of 300).
    void Power_Engine_Setup();
    void CarLights_On();
    // Gear changes; refused within 1 s of an up-shift or 0.1 s of a down-shift.
    void ShiftUp();
    void ShiftDown();
    // The harvester's header lowered and raised.
    void HeaderDown_SpeedLimit() { headerDown_speed = true; }
    void HeaderDown_SpeedLimit_Off() { headerDown_speed = false; }

    // ---- Releasing the inputs and the crash
    // Lets go of every driving input (and of the walking sticks); on the farm
    // of all nine vehicles through the touch-release component.
    void StopPointEventsWhenCrash();
    // The five inputs of this vehicle zeroed, nothing else.
    void StopPointEventsWhenCrash_Fix();
    void AccelZero();
    void StopAfterCrash();
    void UnStopAfterWatchVideo();
    // The crash edge (once per crash) and the resume after it.
    void CheckIfCrashed_Yes();
    void CheckIfCrashed_No();

    // ---- Readings of the working state (HUD, tests).
    float steerValue() const { return steer; }
    float accelValue() const { return accel; }
    float slipValue() const { return slip; }
    float slip2Value() const { return slip2; }
    float wantedRpmValue() const { return wantedRPM; }
    float pitchValue() const { return Pitch; }
    float shiftDelayValue() const { return shiftDelay; }
    float shiftTimeValue() const { return shiftTime; }
    float limitForwardSpeedOnStart() const { return LimitForwardSpeed_onStart; }
    bool nitroUsable() const { return shifmotor; }
    // The nitro-unavailable notice was the last one sent.
    bool nitroUnavailableNotified() const { return NOSenabled; }
    bool headerDown() const { return headerDown_speed; }
    bool night() const { return isNight; }
    bool cityGameplay() const { return isCityGamplay; }
    bool demolitionGameplay() const { return isDemolishionGamplay; }
    bool crashCheckArmed() const { return stopCheckCrash; }
    bool groundedLatch() const { return doOnce; }
    float crashX() const { return myPositionBikeX; }
    const WheelComponent& wheel(int index) const { return wheels.at(index); }
    engine::ObjectRef wheelEffect(int index) const { return Particle.at(index); }
    engine::Rigidbody* body() const { return myRigidbody.get(); }

private:
    float GearRatio(int gear) const;
    void ReadInputs(float dt);
    void AutomaticGearbox();
    void SendNitroNotice(bool available);
    void WheelPass(float dt, float& rpmSum, int& rpmCount);
    void Nitro(float dt);
    void EaseNitroFlames(float target, float factor);
    void WheelEffect(int index, const engine::WheelHit& hit, const engine::Vec3& wheelPosition);
    void ApplyTorqueAndSteering();
    void RoofAndScrape();
    void EngineSound();
    void FloatingOrigin();
    void AirTime();

    engine::ObjectRef transformCache;
    bool NOSenabled = false;
    float myPositionBikeX = 0;
    bool stopCheckCrash = false;
    bool isDemolishionGamplay = false;
    bool isCityGamplay = false;
    float LimitForwardSpeed_onStart = 0;
    bool headerDownSpeedLimit = false;
    bool isNight = false;
    bool headerDown_speed = false;
    bool doOnce = false;
    float steer = 0;
    float accel = 0;
    bool shifmotor = false;
    float lastSpeed = -10;
    std::array<float, kEfficiencySteps> efficiencyTable = {
        0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f, 1.0f, 0.95f, 0.8f,
        0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f,  0.05f};
    float efficiencyTableStep = 250;
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;
    float shiftDelay = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    float slip = 0;
    float slip2 = 0;
    std::array<engine::ObjectRef, kWheelCount> Particle;
    engine::Vec3 steerCurAngle;
    engine::Ref<engine::Rigidbody> myRigidbody;
    std::array<WheelComponent, kWheelCount> wheels;
    // The wheel effects' particle system and sound, beside `Particle`.
    std::array<engine::Ref<engine::ParticleSystem>, kWheelCount> particleSystems_;
    std::array<engine::Ref<engine::AudioSource>, kWheelCount> particleSounds_;
    bool reportedNoBody_ = false;
};
