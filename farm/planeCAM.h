#pragma once
// The plane ride. Its component sits on the boarding volume beside the
// parked plane: the player's vehicle (or the walking farmer) entering it
// boards the plane and the flight starts along its route (the plane's path
// follower); leaving the ride lets the plane fly on. The eject button
// crashes it: the follower is removed, the plane's body falls under physics
// with a push forward, and the plane cannot be boarded again in this scene.
//   plane_collision   on the plane: a touch by anything but the player's
//                     vehicle or the walking farmer sounds the crash, the
//                     first also lights the fire. The walking farmer's
//                     module finds the plane through it.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerEntries.h"
#include "onfoot/OnFootHubs.h"

class CarPath;

class planeCAM : public engine::Component {
public:
    static constexpr const char* kTypeName = "planeCAM";
    static void Describe(engine::Fields<planeCAM>& f);

    static constexpr float kEjectImpulse = 10000;

    engine::ObjectRef CamMoto;
    engine::ObjectRef CamPlane;
    engine::ObjectRef UI_ButtonsSteering;
    engine::Ref<CarPath> _carPathScript;
    engine::ObjectRef button_Plane;
    engine::ObjectRef button_eject;
    engine::ObjectRef auraParticle;
    engine::Ref<engine::AudioSource> planeSoundGlobal;
    engine::AudioClip plane_engineoff;
    engine::Ref<engine::Rigidbody> rbPlane;
    engine::Ref<engine::Animator> _animator;
    engine::ObjectRef _transformPlane;
    engine::ObjectRef _NodeParents;
    engine::ObjectRef lightsPlane;
    bool isPlaneOn = false;
    bool crash = false;

    void OnTriggerEnter(engine::Collider& other) override;

    void Plane_On();
    void Plane_Off();
    void Plane_Start();
    void Plane_Stop();
    void Plane_Eject();

private:
    engine::TriggerEntries entries_;
};

class plane_collision : public engine::Component, public FarmPlane {
public:
    static constexpr const char* kTypeName = "plane_collision";
    static void Describe(engine::Fields<plane_collision>& f);

    engine::Ref<engine::AudioSource> planeS;
    engine::AudioClip plane_crash;
    engine::ObjectRef particleFire;
    bool doOnce = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // FarmPlane: flying once its path follower is enabled, or gone.
    engine::GameObject& PlaneObject() override { return gameObject(); }
    bool Flying() const override;
};
