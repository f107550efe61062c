#pragma once
// The rider of a vehicle. In the race it detects the crash with a box cast
// ahead of the vehicle, throws the rider off as a ragdoll (and raises the
// vehicle's `crash`), and seats him again once nothing has been hit for
// `RestTime` seconds and the road run is not over. In each animation pass of
// the rider's animator it pins the hands and feet to the vehicle's IK points
// (`ikActive`), or else lets go of the right hand.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/Collider.h"
#include "vehicles/VehicleControl.h"

struct IKPointsClass {
    engine::ObjectRef rightHand, leftHand, rightFoot, leftFoot;

    static void Describe(engine::Fields<IKPointsClass>& f) {
        f.Field("rightHand", &IKPointsClass::rightHand)
            .Field("leftHand", &IKPointsClass::leftHand)
            .Field("rightFoot", &IKPointsClass::rightFoot)
            .Field("leftFoot", &IKPointsClass::leftFoot);
    }
};

class BikeAnimation : public engine::Component {
public:
    static constexpr const char* kTypeName = "BikeAnimation";
    static void Describe(engine::Fields<BikeAnimation>& f) {
        f.Field("ikActive", &BikeAnimation::ikActive)
            .Field("RestTime", &BikeAnimation::RestTime)
            .Field("IKPoints", &BikeAnimation::IKPoints)
            .Field("myBike", &BikeAnimation::myBike)
            .Field("player", &BikeAnimation::player)
            .Field("eventPoint", &BikeAnimation::eventPoint)
            .Field("crashSound", &BikeAnimation::crashSound)
            .Field("myLayerMask", &BikeAnimation::myLayerMask)
            .Field("partOfMoto", &BikeAnimation::partOfMoto)
            .Field("isTraffic", &BikeAnimation::isTraffic)
            .Method("_disableRagdoll", &BikeAnimation::_disableRagdoll);
    }

    static constexpr float kCrashSpeed = 8; // the crash test ignores slower hits

    engine::Ref<engine::Animator> animator;
    bool ikActive = false;
    float RestTime = 0.25f;
    IKPointsClass IKPoints;
    engine::ObjectRef myBike;
    engine::ObjectRef player;
    engine::ObjectRef eventPoint;
    engine::Ref<engine::AudioSource> crashSound;
    int myLayerMask = 0;
    engine::Ref<VehicleControl> BikeScript;
    engine::Vec3 myPosition;
    engine::Quat myRotation;
    float timer = 0;
    engine::Ref<engine::Collider> partOfMoto;
    bool updateStop = false;
    bool RaceMode = false;
    std::string LevelName;
    bool isGarage = false;
    bool isTraffic = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // true turns the ragdoll on (bodies simulated, colliders on), false off.
    void DisableRagdoll(bool active);
    // The ragdoll on and the animator off (a traffic driver thrown out).
    void _disableRagdoll();
    // The rider's IK pass (the animator calls it in each of its updates).
    void OnAnimatorIK(engine::Animator& rider);

private:
    void SetAnimator(bool on);
    std::uint64_t ikPassId_ = 0;
};

// Makes a rider's ragdoll bodies kinematic and its colliders enabled at creation.
class ragdollDisable : public engine::Component {
public:
    static constexpr const char* kTypeName = "ragdollDisable";
    static void Describe(engine::Fields<ragdollDisable>& f) {
        f.Field("player", &ragdollDisable::player);
    }

    engine::ObjectRef player;

    void Awake() override;
};
