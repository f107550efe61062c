#pragma once
// The hitches of the four farm machines: the baler (`attachVehicle`, object
// "PRASA"), the trailer (`attachVehicle_przyczepa`, "Trailer_3"), the water
// tank (`attachVehicle_cysterna`, "CYSTERNA") and the plough
// (`attachVehicle_plug`, "PLUG"). Each sits on its machine, whose HitchJoint
// couples it to a tractor (Ursus 0, Backhoe 4, JD 5, Modern 6).
//
// A parked machine is kinematic with no connected body. A hitch (from the
// tractor's `hakScript`) couples it to that tractor, which must be the
// driven one; anything else leaves every flag as it was. While hitched the
// tractor's and the machine's colliders do not touch each other. A detach
// turns the machine kinematic and lets go of the tractor at once (so the
// tractor is never held by a machine that cannot move), but the machine
// counts as coupled (`isConnectedBody`) for 0.1 s more; then it is pushed one
// unit clear along its own axis and the two may touch again.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/FarmMachineHubs.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleHubs.h"

class VehicleControl;

namespace engine {
class Collider;
}

class attachVehicleBase : public engine::Component, public MachineHitch {
public:
    static constexpr double kReleaseDelay = 0.1; // seconds of game time
    static constexpr float kPushDistance = 1;    // units along the machine's own z

    bool isConnected = false;
    engine::ObjectRef touchedObject;             // the tractor
    engine::Ref<engine::Rigidbody> touchedObjectRb;
    engine::Ref<engine::Rigidbody> machineRb;
    int carNumber = -1;

    void Start() override;
    void OnDestroy() override;

    // The machine object's joint has a connected body (or lets go of it
    // within the release delay).
    bool isConnectedBody() const;
    // The tractor slot (Classic, Backhoe, JD, Modern) of a vehicle index;
    // -1 for vehicles that take no machine.
    static int TractorSlot(int vehicleIndex);
    // The vehicle index of a tractor's scene object name; -1 for others.
    static int TractorIndexOfName(const std::string& name);

    // Hitches to `tractor` when it is the driven vehicle, takes machines,
    // and this machine is free. True when it hitched.
    bool Hitch(VehicleControl& tractor);
    // The detach button's call; nothing while not hitched.
    void Detach() override;

protected:
    template <class T> static void DescribeHitch(engine::Fields<T>& f) {
        f.Field("isConnected", static_cast<bool T::*>(&T::isConnected))
            .Field("carNumber", static_cast<int T::*>(&T::carNumber));
    }
    virtual engine::GameObject* machineObject() const = 0;
    virtual VehicleCamera::Machine machineKind() const = 0;
    // +1: pushed forward after a detach, -1: backward.
    virtual float pushDirection() const = 0;
    // The machine's own parts (sound, lights, particles) at each step.
    virtual void OnHitched() {}
    virtual void OnHitchedLate() {}
    virtual void OnDetachStarted() {}
    virtual void OnDetached() {}
    virtual void HitchEvent() = 0;
    virtual void Register() = 0;
    virtual void Unregister() = 0;

private:
    engine::Task ReleaseLater();
    void IgnoreTractor(bool ignore);
    // The tractor's colliders set apart while hitched.
    std::vector<engine::Ref<engine::Collider>> ignoredTractor_;
    std::vector<engine::Ref<engine::Collider>> ignoredMachine_;
    bool releasing_ = false;
};

class attachVehicle : public attachVehicleBase {
public:
    static constexpr const char* kTypeName = "attachVehicle";
    static void Describe(engine::Fields<attachVehicle>& f);
    static inline engine::Ref<attachVehicle> Instance;

    engine::ObjectRef prasaObj;
    engine::Ref<engine::AudioSource> asor;

    void Awake() override;
    void Start() override;
    void Trigger_Prasa(VehicleControl& tractor) { Hitch(tractor); }
    void Detach_Vehicle_Prasa() { Detach(); }

protected:
    engine::GameObject* machineObject() const override { return prasaObj.get(); }
    VehicleCamera::Machine machineKind() const override { return VehicleCamera::Machine::Prasa; }
    float pushDirection() const override { return 1; }
    void OnHitched() override;
    void OnDetachStarted() override;
    void HitchEvent() override;
    void Register() override;
    void Unregister() override;
};

class attachVehicle_cysterna : public attachVehicleBase {
public:
    static constexpr const char* kTypeName = "attachVehicle_cysterna";
    static void Describe(engine::Fields<attachVehicle_cysterna>& f);
    static inline engine::Ref<attachVehicle_cysterna> Instance;
    // The tank is hitched (the watering field reads it).
    static inline bool cysternaConnected = false;

    engine::ObjectRef cysternaObj;
    engine::ObjectRef waterParticle;

    void Awake() override;
    void Start() override;
    void Trigger_Cysterna(VehicleControl& tractor) { Hitch(tractor); }
    void Detach_Vehicle_Cysterna() { Detach(); }

protected:
    engine::GameObject* machineObject() const override { return cysternaObj.get(); }
    VehicleCamera::Machine machineKind() const override {
        return VehicleCamera::Machine::Cysterna;
    }
    float pushDirection() const override { return -1; }
    void OnHitched() override;
    void OnHitchedLate() override;
    void OnDetachStarted() override;
    void HitchEvent() override;
    void Register() override;
    void Unregister() override;
};

class attachVehicle_plug : public attachVehicleBase {
public:
    static constexpr const char* kTypeName = "attachVehicle_plug";
    static void Describe(engine::Fields<attachVehicle_plug>& f);
    static inline engine::Ref<attachVehicle_plug> Instance;

    engine::ObjectRef plugObj;

    void Awake() override;
    void Trigger_Plug(VehicleControl& tractor) { Hitch(tractor); }
    void Detach_Vehicle_Plug() { Detach(); }

protected:
    engine::GameObject* machineObject() const override { return plugObj.get(); }
    VehicleCamera::Machine machineKind() const override { return VehicleCamera::Machine::Plug; }
    float pushDirection() const override { return 1; }
    void HitchEvent() override;
    void Register() override;
    void Unregister() override;
};

class attachVehicle_przyczepa : public attachVehicleBase, public TrailerCover {
public:
    static constexpr const char* kTypeName = "attachVehicle_przyczepa";
    static void Describe(engine::Fields<attachVehicle_przyczepa>& f);
    static inline engine::Ref<attachVehicle_przyczepa> Instance;

    engine::ObjectRef przyczepaObj;
    engine::ObjectRef coverPrzyczepy;
    engine::ObjectRef rearLights;

    void Awake() override;
    void Trigger_Przyczepa(VehicleControl& tractor) { Hitch(tractor); }
    void Detach_Vehicle_Przyczepa() { Detach(); }
    void Cover_ON() override;
    void Cover_OFF() override;

protected:
    engine::GameObject* machineObject() const override { return przyczepaObj.get(); }
    VehicleCamera::Machine machineKind() const override {
        return VehicleCamera::Machine::Przyczepa;
    }
    float pushDirection() const override { return -1; }
    void OnHitchedLate() override;
    void OnDetached() override;
    void HitchEvent() override;
    void Register() override;
    void Unregister() override;
};
