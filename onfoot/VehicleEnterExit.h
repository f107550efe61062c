#pragma once
// The farm's on-foot holder: the driver steps out of the vehicle he drives
// (the exit button), walks as the farmer and gets into the vehicle he left
// or another one in reach (the enter button). It knows the farmer shell,
// which vehicles he may enter and which one he has in reach, and where he is
// put down beside a vehicle. Its object may be authored inactive: the scene
// gate activates it when the on-foot mode is on.
//
// The vehicle left behind is braked every physics step (its steering set to
// touch, so that it reads the braked inputs rather than keys or tilt) until
// it has been calm for 0.5 s, then parked: controller off, body kinematic,
// inputs cleared, steering mode back. A farmer who falls below the world is
// put back beside his vehicle; a second fall within 5 s puts him into it.
//
// Walking into another vehicle hands the left one, when it is still
// settling, to the game's vehicle switch, which parks every vehicle but the
// driven one 0.5 s after the switch; until then (2 s at most) it is braked.
//
// `walkOnStart` (scene data of test grounds) starts the scene with the
// farmer on foot where the shell stands, as if he had just left the vehicle
// "selectedCar".
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Joystick.h"
#include "onfoot/ExitPoseSearch.h"
#include "onfoot/VehicleLocks.h"
#include "onfoot/VehicleProximity.h"
#include "vehicles/VehicleControl.h"

class FarmerAnimator;
class FarmerPets;
class FarmerTorch;
class FarmerSkin;
class LockedCarOffer;

class VehicleEnterExit : public engine::Component {
public:
    static constexpr const char* kTypeName = "VehicleEnterExit";
    static void Describe(engine::Fields<VehicleEnterExit>& f) {
        f.Field("farmer", &VehicleEnterExit::farmer)
            .Field("walkOnStart", &VehicleEnterExit::walkOnStart)
            .Field("moveStick", &VehicleEnterExit::moveStick)
            .Field("turnStick", &VehicleEnterExit::turnStick)
            .Method("Exit", &VehicleEnterExit::Exit)
            .Method("EnterFromButton", &VehicleEnterExit::EnterFromButton)
            .Method("LockedButton", &VehicleEnterExit::LockedButton)
            .Method("TorchButton", &VehicleEnterExit::TorchButton);
    }

    // The chest is this far above the farmer's feet.
    static constexpr float ChestHeight = 0.9f;
    // The HUD asks for the vehicle in reach at most this often (real time).
    static constexpr float PollInterval = 0.1f;

    static constexpr float KillY = -10;
    static constexpr float RepeatSeconds = 5;
    static constexpr float CarJumpSpeedKmh = 20;
    static constexpr float KvtSwitchWait = 1;
    static constexpr float CalmSeconds = 0.5f;
    static constexpr float CalmSpeedSqr = 0.04f;
    static constexpr float CalmSpinSqr = 0.09f;
    static constexpr float FellBelowDistance = 80;
    static constexpr float KvtParkTimeout = 2;
    // The ground queries of the put-back: from this far above, this long.
    static constexpr float GroundQueryUp = 2;
    static constexpr float GroundQueryLength = 300;
    // A put-back vehicle floats this far above its half height over the ground.
    static constexpr float PutBackClearance = 0.3f;
    // The landed test's ray below the centre of mass.
    static constexpr float LandedRayLength = 2;
    static constexpr float MetresPerSecondToKmh = 3.6f;

    static inline engine::Ref<VehicleEnterExit> Instance;

    // The farmer shell: an inactive copy of the farmer template in the scene.
    engine::ObjectRef farmer;
    bool walkOnStart = false;
    // The walking HUD's move stick and turn pad, handed to the farmer when
    // his walk starts (the HUD's own sticks take precedence).
    engine::Ref<engine::ui::Joystick> moveStick;
    engine::Ref<engine::ui::Joystick> turnStick;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- Leaving
    // The exit button: steps out of the vehicle "selectedCar". Nothing when
    // the mode is off or he already walks.
    void Exit();

    // ---- Entering
    void EnterFromButton();
    void LockedButton();
    void TorchButton();
    // After a granted trial: false at once when he is not walking; else
    // enters `target` and answers whether he no longer walks.
    bool EnterAfterOffer(int target);
    // Ends a walk before the vehicle choice activates another vehicle
    // (the vehicle he left: as entering it). Nothing while nobody walks;
    // IsWalking is false when it returns.
    static void EndWalkForSelect(int selectedVehicleIndex);

    // ---- Proximity
    engine::Vec3 ChestPoint() const;
    // None unless the farmer walks; else what to offer for the vehicle in reach.
    VehicleButton PollTarget();
    // The locked vehicle in reach, or -1.
    int LockedTargetInReach() const;
    bool IsUnlocked(int index) const { return locks_->IsEnterable(index); }
    // Enterable for the rest of the scene, on the farm's vehicle choice too.
    void GrantFarmTrial(int index);

    // The last answer of the HUD's poll.
    VehicleButton vehicleButton() const { return vehicleButton_; }
    // The vehicle the farmer walked away from (-1 before the first exit).
    int vehicleIndex() const { return vehicleIndex_; }
    const VehicleProximity& proximity() const { return *proximity_; }
    VehicleProximity& proximity() { return *proximity_; }
    const VehicleLocks& locks() const { return *locks_; }
    // The left vehicle is being braked until it is calm.
    bool settling() const { return settleRoutine_.valid() && IsRunning(settleRoutine_); }
    int pendingHandOffs() const { return static_cast<int>(handOffs_.size()); }
    bool walkActive() const { return walkActive_; }

    // Fills the pose search with vehicle `index` of the farm's activation
    // component; false when that vehicle is missing.
    bool PrepareExitPose(int index, ExitPoseSearch& search) const;

private:
    // A vehicle left while still settling, braked until the vehicle switch
    // has parked it.
    struct HandOff {
        int index = -1;
        engine::Ref<VehicleControl> vehicle;
        engine::Ref<engine::Rigidbody> body;
        bool restoreMode = false;
        ControlMode modeWas = ControlMode::touch;
        bool done = false;
    };

    bool ShellExists() const;
    void StartWalkOnFoot();
    bool ResolveVehicle();
    bool EnsureFarmer();
    void HandSticksToFarmer();
    bool FindExitPose(engine::Vec3& position, engine::Quat& rotation);

    // ---- The left vehicle
    static void Brake(VehicleControl& vehicle);
    static void ClearInputs(VehicleControl& vehicle);
    static void Park(VehicleControl& vehicle, engine::Rigidbody& body);
    void ApplyParked();
    void SwapToTouchControl();
    void RestoreControlMode();
    bool IsLanded();
    void StopSettling();
    engine::Task SettleThenPark();
    bool OnGroundAt(engine::Vec3 from, engine::Vec3& position);

    // ---- Falls
    void FallCheck();
    void PutVehicleBackIfFallen();
    void TeleportBesideVehicle();

    // ---- Entering
    void EnterInternal();
    void EnterOther(int target);
    void LeaveForOtherVehicle();
    float EndWalkLeavingVehicle();
    // Ends the walk whatever is left of the vehicle: the shell off, pets,
    // HUD, state. The seconds walked.
    float EndWalkCommon();
    void EnableVehicleNow();
    bool StillSelected() const;
    bool NoOtherVehicleEnabled() const;
    void HandOffToKvt();
    engine::Task WaitForKvtToPark(std::shared_ptr<HandOff> h);
    void FinishHandOff(HandOff& h);
    void FinishHandOffs(const VehicleControl* only);
    void LogWalkEnd(float seconds, int left, const char* reason);

    std::unique_ptr<VehicleLocks> locks_;
    std::unique_ptr<VehicleProximity> proximity_;
    VehicleButton vehicleButton_ = VehicleButton::None;
    int vehicleIndex_ = -1;
    double lastPoll_ = -1;

    // The vehicle left and what of it is remembered.
    engine::Ref<VehicleControl> vc_;
    engine::Ref<engine::Rigidbody> rb_;
    engine::ObjectRef driver_, sounds_, lightsFront_, lightsBack_;
    bool driverWas_ = false, soundsWas_ = false, lightsFrontWas_ = false, lightsBackWas_ = false;
    engine::Vec3 exitPos_;
    engine::Quat exitRot_ = engine::Quat::identity();
    float vehicleHalfHeight_ = 1;
    std::vector<engine::Vec3> loadPositions_;
    std::vector<engine::Quat> loadRotations_;
    std::vector<bool> loadRecorded_;
    ControlMode controlModeWas_ = ControlMode::touch;
    bool controlModeSwapped_ = false;
    engine::TaskRef settleRoutine_;
    std::vector<std::shared_ptr<HandOff>> handOffs_;

    // The walk.
    double walkStart_ = 0;
    bool walkActive_ = false;
    double lastTeleport_ = -1e300;
    bool torchLogged_ = false;
    bool farmerReady_ = false;
    engine::Ref<engine::Rigidbody> farmerBody_;
    engine::Ref<FarmerAnimator> farmerAnim_;
    engine::Ref<FarmerSkin> farmerSkin_;
    engine::Ref<FarmerTorch> farmerTorch_;
    engine::Ref<FarmerPets> farmerPets_;
    engine::Ref<LockedCarOffer> lockedOffer_;
    ExitPoseSearch search_;
};
