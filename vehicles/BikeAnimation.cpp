/*
 * Takes a rider through a crash and back with one countdown. Awake caches the controller, the
 * animator and the seated local pose, Start decides whether Update does anything, and Update
 * rearms `timer` on a cast hit and seats the rider when it reaches 0. `updateStop` is set while he
 * is seated, so that the throw and the reseating each happen once. The IK pass is called by the
 * animator, apart from Update. A second, independent component freezes ragdoll bodies once at
 * creation.
 */
#include "vehicles/BikeAnimation.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleHubs.h"

using engine::GameObject;
using engine::Vec3;

void BikeAnimation::Awake() {
    if (GameObject* bike = myBike.get()) {
        BikeScript = bike->GetComponent<VehicleControl>();
    }
    if (GameObject* p = player.get()) {
        animator = p->GetComponent<engine::Animator>();
        if (engine::Animator* a = animator.get()) {
            // The rider may outlive this component (thrown off into the world).
            engine::Ref<BikeAnimation> self(this);
            // The pass holds a checked handle instead of `this`, so a call after this component is
            // gone does nothing. The id is kept for OnDestroy, where 0 means that no pass was
            // added.
            ikPassId_ = a->AddIKPass([self](engine::Animator& rider) {
                if (BikeAnimation* me = self.get()) {
                    me->OnAnimatorIK(rider);
                }
            });
        }
        // Taken while the rider still sits as the scene placed him; Update restores exactly this
        // local pose.
        myPosition = p->transform().localPosition();
        myRotation = p->transform().localRotation();
    } else {
        engine::Log::Error("BikeAnimation: no rider object (player) is set");
    }
    DisableRagdoll(false);
}

void BikeAnimation::Start() {
    LevelName = engine().activeScene().name;
    RaceMode = engine().settings().HasKey("Race_Gameplay");
    // Traffic riders count as garage ones, so for both Update returns at once and OnDestroy leaves
    // the game-over state alone.
    isGarage = LevelName == "Garage" || isTraffic;
}

void BikeAnimation::SetAnimator(bool on) {
    if (engine::Animator* a = animator.get()) {
        a->SetEnabled(on);
    }
}

void BikeAnimation::DisableRagdoll(bool active) {
    GameObject* p = player.get();
    if (p == nullptr) {
        return;
    }
    for (engine::Rigidbody* rb : p->GetComponentsInChildren<engine::Rigidbody>(true)) {
        rb->SetIsKinematic(!active);
        rb->SetDrag(1);
        rb->SetAngularDrag(1);
    }
    for (engine::Collider* c : p->GetComponentsInChildren<engine::Collider>(true)) {
        c->SetEnabled(active);
    }
}

void BikeAnimation::_disableRagdoll() {
    DisableRagdoll(true);
    SetAnimator(false);
}

void BikeAnimation::Update() {
    if (isGarage) {
        return;
    }
    // MoveTowards stops at exactly 0, which the `timer == 0` test below relies on. With RestTime
    // 0.25 and steps of 0.1 s it goes 0.15, 0.05, 0.
    timer = engine::Mathf::MoveTowards(timer, 0, engine::Time::deltaTime());
    VehicleControl* bike = BikeScript.get();
    GameObject* p = player.get();
    GameObject* point = eventPoint.get();
    // Only a race crashes, and only above the crash speed: the cast is not
    // made otherwise (nine parked vehicles on the farm cast nothing).
    if (point != nullptr && bike != nullptr && RaceMode && bike->speed > kCrashSpeed) {
        engine::RaycastHit hit;
        // Trigger volumes (zones, pick-ups) are not obstacles the rider hits.
        const bool hits = engine::Physics::BoxCast(
            point->transform().position(), Vec3(1, 0.5f, 1), point->transform().forward(), hit,
            engine::Quat::identity(), 1.5f, myLayerMask, engine::QueryTriggerInteraction::Ignore);
        if (hits) {
            // The cast can hit in many frames of one crash; a parent is there only in the first,
            // so the sound and the unparenting are not repeated.
            if (p != nullptr && p->parent() != nullptr) {
                if (engine::AudioSource* s = crashSound.get()) {
                    s->Play();
                }
                p->SetParent(nullptr, true);
            }
            if (updateStop) {
                DisableRagdoll(true);
                SetAnimator(false);
                updateStop = false;
                bike->crash = true;
            }
            // Rearmed on each hit, so the rest time counts from the last frame that hit something.
            timer = RestTime;
        }
    }
    const RoadRunHub* road = VehicleHubs::roadRun.get();
    const bool gameOver = road != nullptr && road->GameOver();
    if (timer == 0 && !gameOver) {
        // `updateStop` starts false and `timer` at 0, so a first Update without a hit also passes
        // here and brings the rider into the seated state.
        if (!updateStop) {
            updateStop = true;
            DisableRagdoll(false);
            SetAnimator(true);
            GameObject* seat = bike != nullptr ? bike->carSetting.carMainBody.get() : nullptr;
            if (p != nullptr && seat != nullptr) {
                // The saved pose is relative to the seat, so the parenting comes first.
                p->SetParent(seat, false);
                p->transform().SetLocalPosition(myPosition);
                p->transform().SetLocalRotation(myRotation);
            }
            // Comes after DisableRagdoll(false), which turns off the colliders under the rider; in
            // the other order this one would end up disabled if it is among them.
            if (engine::Collider* c = partOfMoto.get()) {
                c->SetEnabled(true);
            }
        }
        if (bike != nullptr && bike->crash) {
            bike->crash = false;
        }
    }
}

void BikeAnimation::OnAnimatorIK(engine::Animator& rider) {
    using engine::AvatarIKGoal;
    if (!ikActive) {
        rider.SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        rider.SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
        return;
    }
    const struct {
        AvatarIKGoal goal;
        const engine::ObjectRef& point;
    } limbs[] = {
        {AvatarIKGoal::RightHand, IKPoints.rightHand},
        {AvatarIKGoal::LeftHand, IKPoints.leftHand},
        {AvatarIKGoal::RightFoot, IKPoints.rightFoot},
        {AvatarIKGoal::LeftFoot, IKPoints.leftFoot},
    };
    for (const auto& limb : limbs) {
        rider.SetIKPositionWeight(limb.goal, 1);
        rider.SetIKRotationWeight(limb.goal, 1);
        if (const GameObject* point = limb.point.get()) {
            rider.SetIKPosition(limb.goal, point->transform().position());
            rider.SetIKRotation(limb.goal, point->transform().rotation());
        }
    }
}

void BikeAnimation::OnDestroy() {
    if (engine::Animator* a = animator.get(); a != nullptr && ikPassId_ != 0) {
        a->RemoveIKPass(ikPassId_);
    }
    if (isGarage) {
        return;
    }
    if (RoadRunHub* road = VehicleHubs::roadRun.get()) {
        road->ClearGameOver();
    }
}

void ragdollDisable::Awake() {
    GameObject* p = player.get();
    if (p == nullptr) {
        return;
    }
    for (engine::Rigidbody* rb : p->GetComponentsInChildren<engine::Rigidbody>(true)) {
        rb->SetIsKinematic(true);
        std::string line = "ragdollDisable: ";
        line += rb->gameObject().name();
        line += " kinematic ";
        line += rb->isKinematic() ? "true" : "false";
        engine::Log::Info(line);
    }
    // Unlike after DisableRagdoll(false), the colliders are on here while the bodies are
    // kinematic.
    for (engine::Collider* c : p->GetComponentsInChildren<engine::Collider>(true)) {
        c->SetEnabled(true);
    }
}
