#pragma once
// The farm's on-foot holder: it knows the farmer shell, which vehicles the
// walking farmer may enter and which one he has in reach, and where he is
// put down beside a vehicle. Its object may be authored inactive: the scene
// gate activates it when the on-foot mode is on.
//
// `walkOnStart` (scene data of test grounds) starts the scene with the
// farmer on foot where the shell stands, as if he had just left the vehicle
// "selectedCar".
#include <memory>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/ui/Joystick.h"
#include "onfoot/ExitPoseSearch.h"
#include "onfoot/VehicleLocks.h"
#include "onfoot/VehicleProximity.h"

class VehicleEnterExit : public engine::Component {
public:
    static constexpr const char* kTypeName = "VehicleEnterExit";
    static void Describe(engine::Fields<VehicleEnterExit>& f) {
        f.Field("farmer", &VehicleEnterExit::farmer)
            .Field("walkOnStart", &VehicleEnterExit::walkOnStart)
            .Field("moveStick", &VehicleEnterExit::moveStick)
            .Field("turnStick", &VehicleEnterExit::turnStick);
    }

    // The chest is this far above the farmer's feet.
    static constexpr float ChestHeight = 0.9f;
    // The HUD asks for the vehicle in reach at most this often (real time).
    static constexpr float PollInterval = 0.1f;

    static inline engine::Ref<VehicleEnterExit> Instance;

    engine::ObjectRef farmer;
    bool walkOnStart = false;
    // The walking HUD's move stick and turn pad, handed to the farmer when
    // his walk starts.
    engine::Ref<engine::ui::Joystick> moveStick;
    engine::Ref<engine::ui::Joystick> turnStick;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Ends a walk before the vehicle choice activates another vehicle.
    // Nothing while nobody walks; IsWalking is false when it returns.
    static void EndWalkForSelect(int selectedVehicleIndex);

    engine::Vec3 ChestPoint() const;
    // None unless the farmer walks; else what to offer for the vehicle in reach.
    VehicleButton PollTarget();
    // The locked vehicle in reach, or -1.
    int LockedTargetInReach() const;
    bool IsUnlocked(int index) const { return locks_->IsEnterable(index); }
    void GrantFarmTrial(int index) { locks_->AddTrial(index); }

    // The last answer of the HUD's poll.
    VehicleButton vehicleButton() const { return vehicleButton_; }
    // The vehicle the farmer walked away from (-1 while driving).
    int vehicleIndex() const { return vehicleIndex_; }
    const VehicleProximity& proximity() const { return *proximity_; }
    VehicleProximity& proximity() { return *proximity_; }
    const VehicleLocks& locks() const { return *locks_; }

    // Fills the pose search with vehicle `index` of the farm's activation
    // component; false when that vehicle is missing.
    bool PrepareExitPose(int index, ExitPoseSearch& search) const;

private:
    bool ShellExists() const;
    void StartWalkOnFoot();

    std::unique_ptr<VehicleLocks> locks_;
    std::unique_ptr<VehicleProximity> proximity_;
    VehicleButton vehicleButton_ = VehicleButton::None;
    int vehicleIndex_ = -1;
    double lastPoll_ = -1;
};
