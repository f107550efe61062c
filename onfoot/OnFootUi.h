#pragma once
// The walking HUD of the farm: while the farmer walks, the driving HUD's
// elements listed in `drivingElements` go away (each gets its own active
// state back when the walk ends) and the farmer's controls show: the move
// stick and the turn pad (an invisible drag area), the jump button, the
// torch button at night or in rain (as at the exit), and the enter or the
// locked button for the vehicle in reach (asked at most every 0.1 s of real
// time). The farmer's controls show only while the gameplay HUD `gameUi` is
// up and the map view is closed; when they go, the farmer's input is let go.
// While driving only the exit button shows.
//
// The driving HUD's camera button cycles the walking camera's views while he
// walks: its scene call to the driving camera is switched off for the walk
// and this HUD's own call takes its place (a button without that scene call
// is hidden for the walk, with a warning).
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "onfoot/VehicleProximity.h"

class FarmerJumpButton;

class OnFootUi : public engine::Component {
public:
    static constexpr const char* kTypeName = "OnFootUi";
    static void Describe(engine::Fields<OnFootUi>& f) {
        f.Field("gameUi", &OnFootUi::gameUi)
            .Field("farmerCanvas", &OnFootUi::farmerCanvas)
            .Field("joystick", &OnFootUi::joystick)
            .Field("turnJoystick", &OnFootUi::turnJoystick)
            .Field("buttonExitCar", &OnFootUi::buttonExitCar)
            .Field("buttonEnterCar", &OnFootUi::buttonEnterCar)
            .Field("buttonCarLocked", &OnFootUi::buttonCarLocked)
            .Field("buttonJump", &OnFootUi::buttonJump)
            .Field("buttonTorch", &OnFootUi::buttonTorch)
            .Field("buttonCamera", &OnFootUi::buttonCamera)
            .Field("drivingElements", &OnFootUi::drivingElements);
    }

    // The scene call's state given back after the walk: on at run time.
    static constexpr engine::MethodBinding::CallState CameraCallStateInScene =
        engine::MethodBinding::CallState::RuntimeOnly;
    static constexpr float RangeCheckInterval = 0.1f;

    static inline engine::Ref<OnFootUi> Instance;

    engine::ObjectRef gameUi;
    engine::ObjectRef farmerCanvas;
    engine::Ref<engine::ui::Joystick> joystick;
    engine::Ref<engine::ui::Joystick> turnJoystick;
    engine::ObjectRef buttonExitCar, buttonEnterCar, buttonCarLocked, buttonJump, buttonTorch;
    engine::Ref<engine::ui::Button> buttonCamera;
    std::vector<engine::ObjectRef> drivingElements;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnWalkingStarted();
    void OnWalkingEnded();

    VehicleButton vehicleButton() const { return vehicleButton_; }
    bool torchWeather() const { return torchWeather_; }
    bool cameraRedirected() const { return cameraRedirected_; }
    bool cameraHiddenByUs() const { return cameraHiddenByUs_; }
    // The driving elements are away (between the walk's start and end).
    bool drivingStored() const { return stored_; }

private:
    void Refresh();
    bool MapOpen() const;
    void HandCameraOver();
    void UndoCameraHandOver();
    void ResetInputs();
    static void CycleCameraView();

    std::vector<bool> storedStates_;
    bool stored_ = false;
    VehicleButton vehicleButton_ = VehicleButton::None;
    double nextRangeCheck_ = 0;
    engine::Ref<FarmerJumpButton> jumpButtonScript_;
    bool torchWeather_ = false;
    bool cameraRedirected_ = false;
    int cameraCallIndex_ = -1;
    bool cameraHiddenByUs_ = false;
    engine::HandlerId cameraListener_ = 0;
    engine::HandlerId releaseHandler_ = 0;
};
