/*
 * Moves the player between driving and walking, and looks after the vehicle he leaves. Exit finds
 * the selected vehicle, records its state, places the farmer beside it and starts a coroutine that
 * brakes and then parks it. Entering the same vehicle restores that state; entering or selecting
 * another one passes a vehicle that is still settling to a hand-off, which waits for it to be
 * parked. Meanwhile PollTarget finds the vehicle in reach and FallCheck rescues a farmer below
 * KillY. Endings by entering or selecting go through EndWalkCommon, which clears the shared
 * walking state and yields the walk's length.
 */
#include "onfoot/VehicleEnterExit.h"

#include <string>

#include "engine/DataAssets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/graphics/Projector.h"
#include "farm/carSelector.h"
#include "farm/mapManager.h"
#include "onfoot/FarmerAnimator.h"
#include "onfoot/FarmerCameraRig.h"
#include "onfoot/FarmerController.h"
#include "onfoot/FarmerPets.h"
#include "onfoot/FarmerPlanePass.h"
#include "onfoot/FarmerSkin.h"
#include "onfoot/FarmerSounds.h"
#include "onfoot/FarmerTorch.h"
#include "onfoot/LockedCarOffer.h"
#include "onfoot/OnFootAnalytics.h"
#include "onfoot/OnFootState.h"
#include "onfoot/OnFootUi.h"
#include "onfoot/VehicleSwitch.h"
#include "vehicles/AddCarSimulator.h"

namespace {

using engine::Vec3;

void SetActive(engine::GameObject* object, bool on) {
    if (object != nullptr && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void SetLayerRecursively(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::GameObject* child : object.children()) {
        SetLayerRecursively(*child, layer);
    }
}

// Null stands for an index outside the list. Otherwise the pointer leads into the list itself, so
// it must not be kept across a change of the list.
template <class T> T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size())
               ? &const_cast<T&>(list[static_cast<std::size_t>(index)])
               : nullptr;
}

void DeniedSound() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Car_Locked();
    }
}

} // namespace

void VehicleEnterExit::Awake() {
    Instance = engine::Ref<VehicleEnterExit>(this);
    locks_ = std::make_unique<VehicleLocks>(engine().settings());
    // The locks have to exist first, since the proximity check is built on them.
    proximity_ = std::make_unique<VehicleProximity>(*locks_);
    lockedOffer_ = engine::Ref<LockedCarOffer>(GetComponent<LockedCarOffer>());
}

// Records where each vehicle stands at the start, as the last resort when one has fallen and no
// ground is found at the place it was left. A slot without a body stays unrecorded.
void VehicleEnterExit::Start() {
    if (const AddCarSimulator* sim = AddCarSimulator::Instance.get()) {
        const std::size_t n = sim->rigidbodyObj.size();
        loadPositions_.assign(n, Vec3::zero());
        loadRotations_.assign(n, engine::Quat::identity());
        loadRecorded_.assign(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            if (const engine::Rigidbody* body = sim->rigidbodyObj[i].get()) {
                loadPositions_[i] = body->position();
                loadRotations_[i] = body->rotation();
                loadRecorded_[i] = true;
            }
        }
    }
    if (walkOnStart) {
        StartWalkOnFoot();
    }
}

void VehicleEnterExit::OnDisable() {
    // Pending hand-offs are completed at once, so no vehicle keeps the brake or the touch mode
    // they were holding.
    FinishHandOffs(nullptr);
}

void VehicleEnterExit::OnDestroy() {
    FinishHandOffs(nullptr);
    if (walkActive_) {
        // The scene ends during a walk.
        walkActive_ = false;
        if (FarmerPets* pets = farmerPets_.get()) {
            pets->End();
        }
        LogWalkEnd(static_cast<float>(engine().Now() - walkStart_), vehicleIndex_, "scene_change");
    }
    // Only the registered holder ends the walking state; one that has already been replaced must
    // not stop a walk run by its successor.
    if (Instance.get() == this) {
        // The walk ends with its scene: nothing of the next scene may take a
        // farmer-layer object for the walking farmer.
        OnFootState::EndWalk();
        Instance.reset();
    }
}

void VehicleEnterExit::StartWalkOnFoot() {
    engine::GameObject* shell = farmer.get();
    if (shell == nullptr) {
        engine::Log::Warning("OnFoot: no farmer to start on foot");
        return;
    }
    vehicleIndex_ = engine().settings().GetInt("selectedCar", 0);
    OnFootState::BeginWalk(0);
    // This has to follow BeginWalk(0), which sets the grace to none and would wipe it out.
    OnFootState::BeginExitGrace();
    HandSticksToFarmer();
    shell->SetActive(true);
    proximity_->Begin(vehicleIndex_);
}

// Each stick is chosen on its own: the HUD's if it has one, otherwise the one set on this
// component. The callers do this before switching the shell on, so the controller has its sticks
// from its first step.
void VehicleEnterExit::HandSticksToFarmer() {
    engine::GameObject* shell = farmer.get();
    FarmerController* c = shell != nullptr ? shell->GetComponent<FarmerController>() : nullptr;
    if (c == nullptr) {
        return;
    }
    const OnFootUi* ui = OnFootUi::Instance.get();
    c->moveStick = ui != nullptr && ui->joystick ? ui->joystick : moveStick;
    c->turnStick = ui != nullptr && ui->turnJoystick ? ui->turnJoystick : turnStick;
}

void VehicleEnterExit::Update() {
    if (OnFootUi::Instance.get() != nullptr) {
        return; // the HUD polls
    }
    const double now = engine().time().realTime;
    // A negative lastPoll_ means that no poll has run yet, so the first one is not held back.
    if (lastPoll_ >= 0 && now - lastPoll_ < PollInterval) {
        return;
    }
    lastPoll_ = now;
    PollTarget();
}

void VehicleEnterExit::FixedUpdate() {
    FallCheck();
}

// ------------------------------------------------------------------ leaving

bool VehicleEnterExit::ResolveVehicle() {
    const AddCarSimulator* sim = AddCarSimulator::Instance.get();
    if (sim == nullptr) {
        return false;
    }
    const int index = engine().settings().GetInt("selectedCar");
    const auto* vc = At(sim->vehicleControlObj, index);
    const auto* rb = At(sim->rigidbodyObj, index);
    const auto* driver = At(sim->citizenObj, index);
    const auto* sounds = At(sim->soundsObj, index);
    const auto* front = At(sim->lightsFrontObj, index);
    const auto* back = At(sim->lightsBackObj, index);
    // Each of the six lists must have an entry at this index, but only the vehicle control and the
    // body must really exist. Driver, sounds and lights may be empty, and later steps skip them.
    if (vc == nullptr || rb == nullptr || driver == nullptr || sounds == nullptr ||
        front == nullptr || back == nullptr || vc->get() == nullptr || rb->get() == nullptr) {
        return false;
    }
    // The members change only after the checks above, so a failed attempt keeps the data of the
    // previous vehicle whole.
    vehicleIndex_ = index;
    vc_ = *vc;
    rb_ = *rb;
    driver_ = *driver;
    sounds_ = *sounds;
    lightsFront_ = *front;
    lightsBack_ = *back;
    return PrepareExitPose(index, search_);
}

// Relies on PrepareExitPose having filled search_ for the vehicle. It also keeps the half height
// the search found, which OnGroundAt and SettleThenPark need later to set the vehicle on the
// ground.
bool VehicleEnterExit::FindExitPose(Vec3& position, engine::Quat& rotation) {
    search_.farmer = farmer;
    search_.FindExitPose(position, rotation);
    vehicleHalfHeight_ = search_.vehicleHalfHeight;
    return true;
}

// Prepares the farmer object once and reuses it for later walks. Components already on it are kept
// and missing ones are added. False means only that there is no farmer object.
bool VehicleEnterExit::EnsureFarmer() {
    engine::GameObject* shell = farmer.get();
    if (shell == nullptr) {
        return false;
    }
    if (farmerReady_) {
        return true;
    }
    shell->SetName("FarmerShell");
    SetLayerRecursively(*shell, OnFootState::FarmerLayer);
    for (engine::Projector* p : shell->GetComponentsInChildren<engine::Projector>(true)) {
        // Sets bit 24 in the mask and leaves the other bits alone, so the farmer's own projectors
        // leave out his layer.
        p->ignoreLayers |= 1 << OnFootState::FarmerLayer;
    }
    // He stays switched off until Exit has set his pose, skin and sticks.
    SetActive(shell, false);
    farmerBody_ = engine::Ref<engine::Rigidbody>(shell->GetComponent<engine::Rigidbody>());
    if (shell->GetComponent<FarmerController>() == nullptr) {
        shell->AddComponent<FarmerController>();
    }
    FarmerAnimator* anim = shell->GetComponent<FarmerAnimator>();
    if (anim == nullptr) {
        anim = &shell->AddComponent<FarmerAnimator>();
    }
    farmerAnim_ = engine::Ref<FarmerAnimator>(anim);
    const std::shared_ptr<const FarmerData> data =
        engine::DataAssets::Of(engine()).Load<FarmerData>(FarmerData::ResourceName);
    // Missing data does not stop the walk: the skin and the sounds are given the null pointer and
    // the setup goes on.
    if (data == nullptr) {
        engine::Log::Warning(
            "OnFoot: no Resources/FarmerData.asset (Vornak > OnFoot > Build farmer data)");
    }
    FarmerSkin* skin = shell->GetComponent<FarmerSkin>();
    if (skin == nullptr) {
        skin = &shell->AddComponent<FarmerSkin>();
    }
    skin->data = data;
    farmerSkin_ = engine::Ref<FarmerSkin>(skin);
    FarmerSounds* sounds = shell->GetComponent<FarmerSounds>();
    if (sounds == nullptr) {
        sounds = &shell->AddComponent<FarmerSounds>();
    }
    sounds->data = data;
    FarmerTorch* torch = shell->GetComponent<FarmerTorch>();
    if (torch == nullptr) {
        torch = &shell->AddComponent<FarmerTorch>();
    }
    farmerTorch_ = engine::Ref<FarmerTorch>(torch);
    FarmerPets* pets = shell->GetComponent<FarmerPets>();
    if (pets == nullptr) {
        pets = &shell->AddComponent<FarmerPets>();
    }
    farmerPets_ = engine::Ref<FarmerPets>(pets);
    if (shell->GetComponent<FarmerPlanePass>() == nullptr) {
        shell->AddComponent<FarmerPlanePass>();
    }
    farmerReady_ = true;
    return true;
}

void VehicleEnterExit::Exit() {
    if (!OnFootState::IsEnabled() || OnFootState::IsWalking()) {
        return;
    }
    if (farmer.get() == nullptr) {
        engine::Log::Warning("OnFoot: FarmerShell prefab is not assigned");
        return;
    }
    // Everything that can refuse the exit comes before the vehicle is touched, so a refusal leaves
    // the player driving as before.
    if (!ResolveVehicle()) {
        return;
    }
    VehicleControl& vehicle = *vc_.get();
    engine::Rigidbody& body = *rb_.get();
    // Taken before braking, because the speed at the moment of leaving decides which way the
    // farmer's animation begins.
    const Vec3 velocity = body.velocity();
    if (!EnsureFarmer()) {
        return;
    }
    Vec3 pose;
    engine::Quat facing;
    FindExitPose(pose, facing);

    // This pose is the reference for the rest of the walk: the settling vehicle is measured
    // against it and put back to it after a fall.
    exitPos_ = body.position();
    exitRot_ = body.rotation();
    // What was on is remembered, so that entering again does not, for example, switch on lights
    // that were off when he left.
    driverWas_ = driver_.get() != nullptr && driver_.get()->activeSelf();
    soundsWas_ = sounds_.get() != nullptr && sounds_.get()->activeSelf();
    lightsFrontWas_ = lightsFront_.get() != nullptr && lightsFront_.get()->activeSelf();
    lightsBackWas_ = lightsBack_.get() != nullptr && lightsBack_.get()->activeSelf();

    // An older hand-off of this vehicle must finish before SwapToTouchControl. Otherwise the touch
    // mode it left in place would be saved as the player's own mode, and its end would later
    // release the brake.
    FinishHandOffs(&vehicle);
    // A pedal or steering button still held goes first, so that nothing
    // drives the vehicle once it is left.
    vehicle.StopPointEventsWhenCrash();
    Brake(vehicle);
    SwapToTouchControl();
    SetActive(driver_.get(), false);
    SetActive(sounds_.get(), false);
    SetActive(lightsFront_.get(), false);
    SetActive(lightsBack_.get(), false);

    FarmerCameraRig::Ensure();
    engine::GameObject& shell = *farmer.get();
    shell.transform().SetPosition(pose);
    shell.transform().SetRotation(facing);
    if (FarmerSkin* skin = farmerSkin_.get()) {
        skin->Apply(FarmerSkin::ChosenSkin(engine().settings()));
    }
    // The grace starts before the shell is switched on, so trigger volumes around the vehicle do
    // not take him for a walker as he appears.
    OnFootState::BeginExitGrace();
    HandSticksToFarmer();
    shell.SetActive(true);
    // The body is set as well as the transform, and its speeds are cleared, because the same shell
    // may still carry motion from an earlier walk.
    if (engine::Rigidbody* fb = farmerBody_.get()) {
        fb->SetIsKinematic(false);
        fb->SetPosition(pose);
        fb->SetRotation(facing);
        fb->SetVelocity(Vec3::zero());
        fb->SetAngularVelocity(Vec3::zero());
    }
    if (FarmerAnimator* anim = farmerAnim_.get()) {
        anim->BeginWalk(velocity.magnitude() * MetresPerSecondToKmh > CarJumpSpeedKmh);
    }
    if (FarmerPets* pets = farmerPets_.get()) {
        pets->Begin();
    }
    // SetWalking is used rather than BeginWalk, which would overwrite the grace begun above. It
    // must come before OnWalkingStarted, whose Refresh reads the walking state.
    OnFootState::SetWalking(true);
    walkStart_ = engine().Now();
    walkActive_ = true;
    torchLogged_ = false;
    proximity_->Begin(vehicleIndex_);
    if (OnFootUi* ui = OnFootUi::Instance.get()) {
        ui->OnWalkingStarted();
    }
    OnFootAnalytics::WalkStart(vehicleIndex_);
    // An earlier settling coroutine is stopped first, so that two never work on the vehicle
    // members at once.
    StopSettling();
    settleRoutine_ = StartCoroutine(SettleThenPark());
}

// ------------------------------------------------------------------ the left vehicle

void VehicleEnterExit::Brake(VehicleControl& vehicle) {
    vehicle.accelFwd = 0;
    vehicle.accelBack = 0;
    vehicle.steerAmount = 0;
    vehicle.shift = false;
    vehicle.brake = true;
}

// Unlike Brake, this also lets the brake go, leaving the vehicle ready for its next driver.
void VehicleEnterExit::ClearInputs(VehicleControl& vehicle) {
    vehicle.accelFwd = 0;
    vehicle.accelBack = 0;
    vehicle.steerAmount = 0;
    vehicle.shift = false;
    vehicle.brake = false;
}

// Brings the vehicle to a full stop and takes it out of the simulation. The speeds are cleared
// while the body is still dynamic; one that is already kinematic is not given any.
void VehicleEnterExit::Park(VehicleControl& vehicle, engine::Rigidbody& body) {
    vehicle.SetEnabled(false);
    if (!body.isKinematic()) {
        body.SetVelocity(Vec3::zero());
        body.SetAngularVelocity(Vec3::zero());
    }
    body.SetIsKinematic(true);
}

void VehicleEnterExit::SwapToTouchControl() {
    VehicleControl* v = vc_.get();
    // The flag keeps a second call from saving touch as the mode to return to.
    if (v == nullptr || controlModeSwapped_) {
        return;
    }
    controlModeWas_ = v->controlMode;
    v->controlMode = ControlMode::touch;
    controlModeSwapped_ = true;
}

void VehicleEnterExit::RestoreControlMode() {
    if (!controlModeSwapped_) {
        return;
    }
    // Cleared even if the vehicle is gone, so its mode cannot be written to the next vehicle.
    controlModeSwapped_ = false;
    if (VehicleControl* v = vc_.get()) {
        v->controlMode = controlModeWas_;
    }
}

void VehicleEnterExit::ApplyParked() {
    // Dropping the handle marks the settling as over, which HandOffToKvt relies on. This often
    // runs inside that very coroutine, so the coroutine is not stopped here but returns by itself.
    settleRoutine_ = {};
    VehicleControl* v = vc_.get();
    engine::Rigidbody* b = rb_.get();
    if (v == nullptr || b == nullptr) {
        return;
    }
    ClearInputs(*v);
    RestoreControlMode();
    Park(*v, *b);
}

// One of three signs is enough: the vehicle lies on its roof, a wheel touches the ground, or a
// short ray down from the centre of mass hits something other than the vehicle. The ray covers a
// vehicle resting on its side.
bool VehicleEnterExit::IsLanded() {
    VehicleControl* v = vc_.get();
    engine::Rigidbody* b = rb_.get();
    if (v == nullptr || b == nullptr) {
        return false;
    }
    if (v->carOnTheRoof) {
        return true;
    }
    for (const auto& w : search_.wheels) {
        if (const engine::WheelCollider* wheel = w.get(); wheel != nullptr && wheel->isGrounded()) {
            return true;
        }
    }
    engine::RaycastHit hit;
    return search_.RayDownNotVehicle(b->worldCenterOfMass(), LandedRayLength,
                                     engine::Physics::kAllLayers, hit);
}

void VehicleEnterExit::StopSettling() {
    if (settleRoutine_.valid()) {
        StopCoroutine(settleRoutine_);
        settleRoutine_ = {};
    }
}

// Finds the height at which the vehicle's centre should stand over a place. With ground at height
// 2 and a half height of 1, the result is 3 plus PutBackClearance. Without ground, or with ground
// below KillY, it returns false and leaves the position untouched.
bool VehicleEnterExit::OnGroundAt(Vec3 from, Vec3& position) {
    engine::RaycastHit hit;
    if (!search_.RayDownNotVehicle(from + Vec3::up() * GroundQueryUp, GroundQueryLength,
                                   engine::Physics::kAllLayers, hit) ||
        hit.point.y < KillY) {
        return false;
    }
    position = hit.point + Vec3::up() * (vehicleHalfHeight_ + PutBackClearance);
    return true;
}

// Runs once per physics step after an exit until the vehicle can be parked. It first gives a
// control that is still off some time to come on, then brakes until the vehicle has been calm long
// enough or has dropped too far. Entering or handing off stops it from outside.
engine::Task VehicleEnterExit::SettleThenPark() {
    const double begun = engine().Now();
    while (vc_.get() != nullptr && !vc_.get()->enabled() &&
           engine().Now() - begun < KvtSwitchWait) {
        co_await engine::WaitForFixedUpdate{};
    }
    if (vc_.get() == nullptr || rb_.get() == nullptr) {
        settleRoutine_ = {};
        co_return;
    }
    // A control that never came on, or a body that is already kinematic, has nothing to settle.
    if (!vc_.get()->enabled() || rb_.get()->isKinematic()) {
        ApplyParked();
        co_return;
    }
    float calm = 0;
    while (vc_.get() != nullptr && rb_.get() != nullptr) {
        VehicleControl& v = *vc_.get();
        engine::Rigidbody& b = *rb_.get();
        // Braking is repeated on every step, so an input written in between does not last.
        Brake(v);
        const bool landed = IsLanded();
        // Ground contact is required because a vehicle at the top of a bounce is also almost still
        // for a moment.
        if (b.velocity().sqrMagnitude() < CalmSpeedSqr &&
            b.angularVelocity().sqrMagnitude() < CalmSpinSqr && landed) {
            // The calm steps must follow one another: with a step of 0.02 s, 25 in a row add up to
            // 0.5 s, and a single restless one starts again from 0.
            calm += engine().time().fixedDeltaTime;
            if (calm >= CalmSeconds) {
                ApplyParked();
                co_return;
            }
        } else {
            calm = 0;
        }
        // The vehicle has rolled off an edge or sunk through the ground. It returns to the ground
        // under its exit pose, or to the exit pose itself if the ray finds none, and is parked
        // without further waiting.
        if (b.position().y < exitPos_.y - FellBelowDistance) {
            engine::RaycastHit hit;
            Vec3 target = exitPos_;
            if (search_.RayDownNotVehicle(exitPos_ + Vec3::up() * GroundQueryUp, GroundQueryLength,
                                          engine::Physics::kAllLayers, hit)) {
                target = hit.point + Vec3::up() * (vehicleHalfHeight_ + PutBackClearance);
            }
            b.SetVelocity(Vec3::zero());
            b.SetAngularVelocity(Vec3::zero());
            b.SetPosition(target);
            b.SetRotation(exitRot_);
            v.transform().SetPosition(target);
            v.transform().SetRotation(exitRot_);
            ApplyParked();
            co_return;
        }
        co_await engine::WaitForFixedUpdate{};
    }
    // The loop ends here only when the vehicle or its body is gone, so this call merely drops the
    // coroutine handle.
    ApplyParked();
}

// ------------------------------------------------------------------ falls

void VehicleEnterExit::FallCheck() {
    engine::GameObject* shell = farmer.get();
    const engine::Rigidbody* fb = farmerBody_.get();
    if (!walkActive_ || !OnFootState::IsWalking() || shell == nullptr || fb == nullptr ||
        !shell->activeInHierarchy() || fb->position().y >= KillY) {
        return;
    }
    const double now = engine().Now();
    // A teleport counts as a repeat only if it belongs to this walk and is recent, so a fall in an
    // earlier walk does not force him into the vehicle.
    const bool repeat = lastTeleport_ >= walkStart_ && now - lastTeleport_ < RepeatSeconds;
    lastTeleport_ = now;
    OnFootAnalytics::WalkTeleport(vehicleIndex_, "fall");
    engine::Log::Info("OnFoot: he fell out of the world (walk_teleport, reason fall)");
    // The vehicle goes first, because both outcomes below depend on it: he is placed beside it or
    // put into it.
    PutVehicleBackIfFallen();
    if (!repeat) {
        TeleportBesideVehicle();
        return;
    }
    engine::Log::Warning(
        "OnFoot: he fell again right after a teleport; he is put into the vehicle");
    if (vc_.get() != nullptr && rb_.get() != nullptr) {
        EnterInternal();
    } else {
        // Nothing left to get into: the walk ends all the same.
        LogWalkEnd(EndWalkCommon(), vehicleIndex_, "enter");
    }
}

// Tries three places in turn: the ground under the exit pose, the ground under the pose recorded
// at the start, and that recorded pose itself. If the first fails and nothing was recorded, the
// vehicle stays where it is.
void VehicleEnterExit::PutVehicleBackIfFallen() {
    engine::Rigidbody* b = rb_.get();
    if (b == nullptr || b->position().y >= KillY) {
        return;
    }
    Vec3 target;
    engine::Quat rotation = exitRot_;
    if (!OnGroundAt(exitPos_, target)) {
        const std::size_t i = static_cast<std::size_t>(vehicleIndex_);
        if (vehicleIndex_ < 0 || i >= loadRecorded_.size() || !loadRecorded_[i]) {
            return;
        }
        if (!OnGroundAt(loadPositions_[i], target)) {
            target = loadPositions_[i];
        }
        rotation = loadRotations_[i];
    }
    // A parked vehicle is kinematic and has no speeds to clear; one still settling would carry its
    // fall on into the new place.
    if (!b->isKinematic()) {
        b->SetVelocity(Vec3::zero());
        b->SetAngularVelocity(Vec3::zero());
    }
    b->SetPosition(target);
    b->SetRotation(rotation);
    b->transform().SetPosition(target);
    b->transform().SetRotation(rotation);
    // The new place becomes the exit pose, otherwise a settling vehicle would be compared with the
    // old height and could count as fallen again.
    exitPos_ = target;
    exitRot_ = rotation;
}

void VehicleEnterExit::TeleportBesideVehicle() {
    engine::GameObject* shell = farmer.get();
    if (shell == nullptr) {
        return;
    }
    Vec3 pose;
    engine::Quat facing = exitRot_;
    // The search is prepared again because the vehicle may have moved or been put back since he
    // left it.
    if (vc_.get() != nullptr && PrepareExitPose(vehicleIndex_, search_)) {
        FindExitPose(pose, facing);
    } else if (!OnGroundAt(exitPos_, pose)) {
        // The vehicle is gone: where it was left, or where it stood at load.
        const std::size_t i = static_cast<std::size_t>(vehicleIndex_);
        pose = vehicleIndex_ >= 0 && i < loadRecorded_.size() && loadRecorded_[i]
                   ? loadPositions_[i]
                   : exitPos_;
    }
    // He gets a new grace, since he may land inside the same trigger volumes as after an ordinary
    // exit.
    OnFootState::BeginExitGrace();
    // The shell is off while it is moved, so the jump across the map does not happen to an active
    // object.
    shell->SetActive(false);
    shell->transform().SetPosition(pose);
    shell->transform().SetRotation(facing);
    shell->SetActive(true);
    if (engine::Rigidbody* fb = farmerBody_.get()) {
        fb->SetPosition(pose);
        fb->SetRotation(facing);
        fb->SetVelocity(Vec3::zero());
        fb->SetAngularVelocity(Vec3::zero());
    }
    if (FarmerAnimator* anim = farmerAnim_.get()) {
        anim->BeginWalk(false);
    }
    if (FarmerCameraRig* rig = FarmerCameraRig::Instance.get()) {
        rig->Snap();
    }
    // A stick still held from before the fall would otherwise walk him on from the new place.
    OnFootState::ReleaseInput();
}

// ------------------------------------------------------------------ entering

void VehicleEnterExit::EnterFromButton() {
    if (!OnFootState::IsWalking() || !ShellExists()) {
        return;
    }
    const int target = proximity_->Target();
    // The target comes from the last poll and he may have walked on since, so the distance is
    // measured again at the press.
    if (target < 0 || proximity_->Distance(target, ChestPoint(), VehicleProximity::KeepRange) >
                          VehicleProximity::KeepRange) {
        return;
    }
    if (target == vehicleIndex_) {
        EnterInternal();
    } else {
        EnterOther(target);
    }
}

// Takes down everything that belongs to a walk, whichever way it ends, and returns its length in
// seconds. It neither logs nor touches the vehicle, so the caller has to do both.
float VehicleEnterExit::EndWalkCommon() {
    if (FarmerAnimator* anim = farmerAnim_.get()) {
        anim->EndWalk();
    }
    if (FarmerTorch* torch = farmerTorch_.get()) {
        torch->Off();
    }
    if (FarmerPets* pets = farmerPets_.get()) {
        pets->End();
    }
    SetActive(farmer.get(), false);
    walkActive_ = false;
    // The state must change before the HUD is told, because OnWalkingEnded finishes with a Refresh
    // that has to see him driving.
    OnFootState::EndWalk();
    if (OnFootUi* ui = OnFootUi::Instance.get()) {
        ui->OnWalkingEnded();
    }
    vehicleButton_ = VehicleButton::None;
    return static_cast<float>(engine().Now() - walkStart_);
}

void VehicleEnterExit::EnterInternal() {
    if (!OnFootState::IsWalking() || vc_.get() == nullptr || rb_.get() == nullptr) {
        return;
    }
    // If the settling went on, it would brake and then park the vehicle under its new driver.
    StopSettling();
    RestoreControlMode();
    if (FarmerAnimator* anim = farmerAnim_.get()) {
        anim->EndWalk();
    }
    if (FarmerTorch* torch = farmerTorch_.get()) {
        torch->Off();
    }
    if (FarmerPets* pets = farmerPets_.get()) {
        pets->End();
    }
    SetActive(farmer.get(), false);
    SetActive(driver_.get(), driverWas_);
    SetActive(sounds_.get(), soundsWas_);
    SetActive(lightsFront_.get(), lightsFrontWas_);
    SetActive(lightsBack_.get(), lightsBackWas_);
    ClearInputs(*vc_.get());
    // A vehicle he returns to before it was parked is still live and needs no enabling.
    if (!vc_.get()->enabled() || rb_.get()->isKinematic()) {
        EnableVehicleNow();
    }
    const float seconds = EndWalkCommon();
    OnFootAnalytics::WalkEnterVehicle(vehicleIndex_);
    LogWalkEnd(seconds, vehicleIndex_, "enter");
}

void VehicleEnterExit::EnterOther(int target) {
    // All conditions are tested before the walk is ended, so a refusal leaves him walking and the
    // left vehicle untouched.
    if (vc_.get() == nullptr || rb_.get() == nullptr || !proximity_->CanEnter(target) ||
        !VehicleSwitch::CanRun(target)) {
        return;
    }
    // Two vehicles are reported: with 2 left and 5 entered, walk_enter_vehicle carries 5 and
    // walk_end carries 2.
    const int left = vehicleIndex_;
    const float seconds = EndWalkLeavingVehicle();
    VehicleSwitch::Run(target);
    StartCoroutine(VehicleSwitch::CamCarOffLater());
    OnFootAnalytics::WalkEnterVehicle(target);
    LogWalkEnd(seconds, left, "enter");
}

bool VehicleEnterExit::EnterAfterOffer(int target) {
    if (!OnFootState::IsWalking()) {
        return false;
    }
    EnterOther(target);
    // EnterOther refuses silently, so success is read from whether the walk has ended.
    return !OnFootState::IsWalking();
}

float VehicleEnterExit::EndWalkLeavingVehicle() {
    // The hand-off comes first, while the members still describe the vehicle being left.
    HandOffToKvt();
    return EndWalkCommon();
}

void VehicleEnterExit::LeaveForOtherVehicle() {
    if (!OnFootState::IsWalking() || vc_.get() == nullptr || rb_.get() == nullptr) {
        return;
    }
    LogWalkEnd(EndWalkLeavingVehicle(), vehicleIndex_, "car_select");
}

// Ends a running walk before a vehicle choice takes effect. Choosing the vehicle he left counts as
// getting in, and any other choice leaves it behind. Without a holder there is only the state to
// clear.
void VehicleEnterExit::EndWalkForSelect(int selectedVehicleIndex) {
    if (!OnFootState::IsWalking()) {
        return;
    }
    VehicleEnterExit* self = Instance.get();
    if (self == nullptr) {
        OnFootState::EndWalk();
        return;
    }
    if (selectedVehicleIndex == self->vehicleIndex_) {
        self->EnterInternal();
    } else {
        self->LeaveForOtherVehicle();
    }
    if (OnFootState::IsWalking() || self->walkActive_) {
        // The vehicle he left is gone: the walk ends all the same, or the
        // vehicle choice would switch vehicles under a walking farmer.
        self->LogWalkEnd(self->EndWalkCommon(), self->vehicleIndex_, "car_select");
    }
}

void VehicleEnterExit::EnableVehicleNow() {
    VehicleControl* v = vc_.get();
    engine::Rigidbody* b = rb_.get();
    // The vehicle comes alive only while it is still the selected one and no other is enabled, so
    // that two are not driven at the same time.
    if (v == nullptr || b == nullptr || !StillSelected() || !NoOtherVehicleEnabled()) {
        return;
    }
    v->SetEnabled(true);
    b->SetIsKinematic(false);
}

bool VehicleEnterExit::StillSelected() const {
    return engine().settings().GetInt("selectedCar") == vehicleIndex_;
}

bool VehicleEnterExit::NoOtherVehicleEnabled() const {
    const AddCarSimulator* sim = AddCarSimulator::Instance.get();
    // Without the simulator there is no list in which another vehicle could be enabled.
    if (sim == nullptr) {
        return true;
    }
    for (std::size_t i = 0; i < sim->vehicleControlObj.size(); ++i) {
        const VehicleControl* v = sim->vehicleControlObj[i].get();
        if (v != nullptr && static_cast<int>(i) != vehicleIndex_ && v->enabled()) {
            return false;
        }
    }
    return true;
}

void VehicleEnterExit::HandOffToKvt() {
    // A parked vehicle already has its inputs cleared and its control mode back, so there is
    // nothing to hand over.
    if (!settling()) {
        settleRoutine_ = {};
        return; // parked already
    }
    StopSettling();
    VehicleControl* v = vc_.get();
    if (v == nullptr || rb_.get() == nullptr) {
        return;
    }
    // Shared between the list and the coroutine, so the record stays valid for whichever of them
    // finishes it later.
    auto h = std::make_shared<HandOff>();
    h->index = vehicleIndex_;
    h->vehicle = vc_;
    h->body = rb_;
    h->restoreMode = controlModeSwapped_;
    h->modeWas = controlModeWas_;
    // The duty to restore the mode now lies with the hand-off. Leaving the flag set would make the
    // next exit skip saving its own vehicle's mode.
    controlModeSwapped_ = false;
    handOffs_.push_back(h);
    Brake(*v);
    StartCoroutine(WaitForKvtToPark(h));
}

// Keeps the left vehicle braked until it has been disabled and made kinematic elsewhere, and parks
// it here only after the timeout. Whichever way the wait ends, FinishHandOff clears the inputs and
// restores the mode.
engine::Task VehicleEnterExit::WaitForKvtToPark(std::shared_ptr<HandOff> h) {
    const double begun = engine().Now();
    bool otherSelected = false;
    // The hand-off starts before VehicleSwitch::Run, so the first look at the selection waits for
    // the next frame.
    co_await engine::NextFrame{};
    while (!h->done && h->vehicle.get() != nullptr && h->body.get() != nullptr) {
        const int selected = engine().settings().GetInt("selectedCar");
        // At first the old index may still be stored, and that alone does not mean the player came
        // back. Only a change away and back again does: 2, then 5, then 2 ends the wait.
        if (selected != h->index) {
            otherSelected = true;
        } else if (otherSelected) {
            break; // the player went back to this vehicle
        }
        VehicleControl& v = *h->vehicle.get();
        engine::Rigidbody& b = *h->body.get();
        if (v.enabled() || !b.isKinematic()) {
            if (engine().Now() - begun < KvtParkTimeout) {
                Brake(v);
                co_await engine::WaitForFixedUpdate{};
                continue;
            }
            // After the timeout a vehicle that is still selected is left live, since it may be the
            // one being driven.
            if (selected != h->index) {
                engine::Log::Warning("OnFoot: KVT did not park vehicle " +
                                     std::to_string(h->index) + " in time; it is parked here");
                Park(v, b);
            }
        }
        break;
    }
    FinishHandOff(*h);
}

// Runs its work once per record, whether the coroutine or FinishHandOffs gets here first. The
// caller must hold its own shared pointer, because the erase below drops the list's.
void VehicleEnterExit::FinishHandOff(HandOff& h) {
    if (h.done) {
        return;
    }
    h.done = true;
    std::erase_if(handOffs_, [&h](const std::shared_ptr<HandOff>& p) { return p.get() == &h; });
    if (VehicleControl* v = h.vehicle.get()) {
        ClearInputs(*v);
        if (h.restoreMode) {
            v->controlMode = h.modeWas;
        }
    }
}

void VehicleEnterExit::FinishHandOffs(const VehicleControl* only) {
    // Works on a copy because FinishHandOff erases from the list. Going from newest to oldest
    // means that, were two pending for one vehicle, the mode saved first would be written last. A
    // null filter finishes them all.
    const std::vector<std::shared_ptr<HandOff>> pending = handOffs_;
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (only == nullptr || (*it)->vehicle.get() == only) {
            FinishHandOff(**it);
        }
    }
}

void VehicleEnterExit::TorchButton() {
    FarmerTorch* torch = farmerTorch_.get();
    if (!OnFootState::IsWalking() || torch == nullptr) {
        return;
    }
    torch->Toggle();
    // Reported once per walk, however often he toggles the torch; Exit clears the flag.
    if (torch->IsOn() && !torchLogged_) {
        torchLogged_ = true;
        OnFootAnalytics::WalkTorch(vehicleIndex_);
    }
}

void VehicleEnterExit::LockedButton() {
    LockedCarOffer* offer = lockedOffer_.get();
    if (OnFootState::IsOfferEnabled() && offer != nullptr && offer->IsSetUp()) {
        offer->Tap();
        return;
    }
    DeniedSound();
}

void VehicleEnterExit::LogWalkEnd(float seconds, int left, const char* reason) {
    OnFootAnalytics::WalkEnd(seconds, left, reason);
}

// ------------------------------------------------------------------ proximity

bool VehicleEnterExit::ShellExists() const {
    return farmer.get() != nullptr;
}

engine::Vec3 VehicleEnterExit::ChestPoint() const {
    const engine::GameObject* shell = farmer.get();
    return shell != nullptr ? shell->transform().position() + engine::Vec3::up() * ChestHeight
                            : engine::Vec3::zero();
}

// Called by the HUD, or by Update when there is no HUD. Poll also settles which target the enter
// and locked actions use afterwards.
VehicleButton VehicleEnterExit::PollTarget() {
    vehicleButton_ = !OnFootState::IsWalking() || !ShellExists() ? VehicleButton::None
                                                                 : proximity_->Poll(ChestPoint());
    return vehicleButton_;
}

// Returns the polled target only if it is locked and still within KeepRange at this moment;
// otherwise -1.
int VehicleEnterExit::LockedTargetInReach() const {
    if (!OnFootState::IsWalking() || !ShellExists()) {
        return -1;
    }
    const int target = proximity_->Target();
    if (target < 0 || proximity_->CanEnter(target)) {
        return -1;
    }
    return proximity_->Distance(target, ChestPoint(), VehicleProximity::KeepRange) <=
                   VehicleProximity::KeepRange
               ? target
               : -1;
}

void VehicleEnterExit::GrantFarmTrial(int index) {
    locks_->AddTrial(index);
    if (carSelector* cars = carSelector::Instance.get()) {
        cars->GrantFarmTrial(index);
    }
}

// Fills a search with the vehicle's parts without running it. Only the vehicle control is
// required, and the driver may be null. Call it again before a new search, as the colliders and
// wheels are gathered afresh.
bool VehicleEnterExit::PrepareExitPose(int index, ExitPoseSearch& search) const {
    const AddCarSimulator* sim = AddCarSimulator::Instance.get();
    if (sim == nullptr || index < 0 || index >= static_cast<int>(sim->vehicleControlObj.size())) {
        return false;
    }
    const VehicleControl* vc = sim->vehicleControlObj[static_cast<std::size_t>(index)].get();
    if (vc == nullptr) {
        return false;
    }
    engine::GameObject* driver = static_cast<std::size_t>(index) < sim->citizenObj.size()
                                     ? sim->citizenObj[static_cast<std::size_t>(index)].get()
                                     : nullptr;
    search.vehicle = engine::ObjectRef(&vc->gameObject());
    search.driver = engine::ObjectRef(driver);
    search.frontLeft = vc->carWheels.wheels.frontLeft;
    search.frontRight = vc->carWheels.wheels.frontRight;
    // The search is reused between walks, so the wheels of the previous vehicle must go; IsLanded
    // reads this list too.
    search.wheels.clear();
    for (engine::WheelCollider* w :
         vc->gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) {
        search.wheels.emplace_back(w);
    }
    search.bodyColliders = VehicleProximity::CollectBodyColliders(vc->gameObject(), driver);
    search.farmer = farmer;
    return true;
}
