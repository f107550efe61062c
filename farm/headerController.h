#pragma once
// A harvester's cutting header: lowered and raised by the driving buttons
// over 2 s, its reel turning while it is down, the vehicle's forward speed
// limited from the lowering command to the raising command.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "vehicles/FarmMachineHubs.h"

class VehicleControl;

class headerController : public engine::Component, public HarvesterHeader {
public:
    static constexpr const char* kTypeName = "headerController";
    static void Describe(engine::Fields<headerController>& f);

    // Progress rate of a movement: 2 s from one end to the other.
    static constexpr float kMoveRate = 0.5f;

    static inline engine::Ref<headerController> Instance;
    // One progress shared by all headers: one harvester is active at a time.
    static inline float t = 0;

    float headerDown = 90;
    float headerUp = 55;
    engine::ObjectRef headerRotator;
    float rotatorSpeed = 0;
    bool isDown = false;
    bool isUp = false;
    bool _headerDown = false;
    bool _headerUp = true;
    float valueDown = 0;
    engine::Ref<engine::AudioSource> _audioS;
    engine::AudioClip liftRotatorSound;
    engine::Ref<VehicleControl> vehiclectr_bizon;
    engine::Ref<VehicleControl> vehiclectr_corn;
    engine::Ref<VehicleControl> vehiclectr_class;

    void Awake() override;
    void Update() override;

    void PutDown() override;
    void PutUp() override;
    void PutUpForce() override;
    void SetSpeed_Per_Vehicle_Down();
    void SetSpeed_Per_Vehicle_Up();

    static void ResetProcessState() { t = 0; }

private:
    void SetTilt(float angle);
    VehicleControl* CurrentVehicle() const;
};
