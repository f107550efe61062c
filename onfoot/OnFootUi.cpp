/*
 * Keeps the HUD in line with the walking state by recomputing in Refresh, each frame, which
 * buttons show. OnWalkingStarted records and hides the driving elements and takes over the camera
 * button; OnWalkingEnded undoes both from what was recorded. Both end in Refresh, so the walking
 * state in OnFootState must already be changed when they are called. Letting go of the sticks and
 * the jump button runs through ResetInputs, either directly or by the inputReleased event.
 */
#include "onfoot/OnFootUi.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/graphics/Looks.h"
#include "onfoot/FarmerCameraRig.h"
#include "onfoot/FarmerJumpButton.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "vehicles/VehicleCamera.h"

namespace {

// Touches the object only on a change, since Refresh calls this every frame; a missing object is
// ignored.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

} // namespace

void OnFootUi::Awake() {
    Instance = engine::Ref<OnFootUi>(this);
    if (engine::GameObject* jump = buttonJump.get()) {
        jumpButtonScript_ = engine::Ref<FarmerJumpButton>(jump->GetComponent<FarmerJumpButton>());
    }
    // The handler captures this object, so OnDestroy has to remove it before the object goes.
    releaseHandler_ = OnFootState::inputReleased.Add([this] { ResetInputs(); }, this);
}

void OnFootUi::OnDestroy() {
    OnFootState::inputReleased.Remove(releaseHandler_);
    releaseHandler_ = 0;
    // Another HUD may have taken the slot since, and its handle must stay.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void OnFootUi::OnEnable() {
    Refresh();
}

void OnFootUi::Update() {
    Refresh();
}

void OnFootUi::OnDisable() {
    // A HUD switched off in mid-walk must not leave the camera button redirected or hidden. The
    // flags make a second undo from OnWalkingEnded do nothing.
    UndoCameraHandOver();
}

bool OnFootUi::MapOpen() const {
    const VehicleCamera* hub = VehicleCamera::Instance.get();
    const engine::Camera* map = hub != nullptr ? hub->Cam_Map.get() : nullptr;
    return map != nullptr && map->isActiveAndEnabled();
}

void OnFootUi::Refresh() {
    const bool map = MapOpen();
    if (OnFootState::IsWalking()) {
        const engine::GameObject* game = gameUi.get();
        const bool show = game != nullptr && game->activeInHierarchy() && !map;
        engine::GameObject* canvas = farmerCanvas.get();
        // Input is let go before the canvas is hidden, because ResetInputs skips sticks that are
        // no longer active in the hierarchy and a held direction would remain.
        if (!show && canvas != nullptr && canvas->activeSelf()) {
            OnFootState::ReleaseInput();
        }
        Show(canvas, show);
        Show(buttonExitCar.get(), false);
        Show(buttonJump.get(), !map);
        Show(buttonTorch.get(), torchWeather_ && !map);
        const double now = engine().time().realTime;
        // Between two polls the last answer keeps driving the enter and locked buttons.
        if (now >= nextRangeCheck_) {
            nextRangeCheck_ = now + RangeCheckInterval;
            VehicleEnterExit* holder = VehicleEnterExit::Instance.get();
            vehicleButton_ = holder != nullptr ? holder->PollTarget() : VehicleButton::None;
        }
        Show(buttonEnterCar.get(), !map && vehicleButton_ == VehicleButton::Enter);
        Show(buttonCarLocked.get(), !map && vehicleButton_ == VehicleButton::Locked);
    } else {
        Show(farmerCanvas.get(), false);
        Show(buttonEnterCar.get(), false);
        Show(buttonCarLocked.get(), false);
        Show(buttonJump.get(), false);
        Show(buttonTorch.get(), false);
        Show(buttonExitCar.get(), !map);
    }
}

void OnFootUi::OnWalkingStarted() {
    // The states share their index with drivingElements. A second call before OnWalkingEnded would
    // record the elements as hidden and lose their real states.
    storedStates_.assign(drivingElements.size(), false);
    for (std::size_t i = 0; i < drivingElements.size(); ++i) {
        if (engine::GameObject* e = drivingElements[i].get()) {
            storedStates_[i] = e->activeSelf();
            Show(e, false);
        }
    }
    stored_ = true;
    vehicleButton_ = VehicleButton::None;
    // Zero makes the Refresh below ask for the vehicle in reach at once.
    nextRangeCheck_ = 0;
    const engine::Settings& prefs = engine().settings();
    torchWeather_ = prefs.HasKey("Weather_Night") || prefs.HasKey("Weather_Rain");
    HandCameraOver();
    ResetInputs();
    Refresh();
}

void OnFootUi::OnWalkingEnded() {
    // Called directly because OnFootState::ReleaseInput does nothing once the walk is over.
    ResetInputs();
    UndoCameraHandOver();
    if (stored_) {
        for (std::size_t i = 0; i < drivingElements.size() && i < storedStates_.size(); ++i) {
            Show(drivingElements[i].get(), storedStates_[i]);
        }
    }
    storedStates_.clear();
    stored_ = false;
    Refresh();
}

void OnFootUi::CycleCameraView() {
    if (FarmerCameraRig* rig = FarmerCameraRig::Instance.get()) {
        rig->CycleView();
    }
}

void OnFootUi::HandCameraOver() {
    engine::ui::Button* button = buttonCamera.get();
    if (button == nullptr || cameraRedirected_ || cameraHiddenByUs_) {
        return;
    }
    for (std::size_t i = 0; i < button->onClick.size(); ++i) {
        engine::MethodBinding& call = button->onClick[i];
        // Both the method name and the target's type must match, so other calls on the same button
        // keep working during the walk.
        if (call.method == "CameraSwitch" && dynamic_cast<VehicleCamera*>(call.target.get())) {
            cameraCallIndex_ = static_cast<int>(i);
            call.state = engine::MethodBinding::CallState::Off;
            cameraListener_ = button->clicked.Add([] { CycleCameraView(); }, this);
            cameraRedirected_ = true;
            return;
        }
    }
    engine::Log::Warning(
        "OnFoot: ButtonCamera has no persistent CameraSwitch call; it is hidden while walking");
    // The flag is set only if the button was showing, so the undo does not reveal one that was
    // hidden before the walk.
    if (button->gameObject().activeSelf()) {
        button->gameObject().SetActive(false);
        cameraHiddenByUs_ = true;
    }
}

void OnFootUi::UndoCameraHandOver() {
    engine::ui::Button* button = buttonCamera.get();
    if (cameraRedirected_) {
        if (button != nullptr) {
            button->clicked.Remove(cameraListener_);
            // The index is checked again because the call list may have become shorter since the
            // hand-over.
            if (cameraCallIndex_ >= 0 &&
                static_cast<std::size_t>(cameraCallIndex_) < button->onClick.size()) {
                button->onClick[static_cast<std::size_t>(cameraCallIndex_)].state =
                    CameraCallStateInScene;
            }
        }
        // The records are cleared even when the button is gone, so the next walk can hand over
        // afresh.
        cameraListener_ = 0;
        cameraRedirected_ = false;
        cameraCallIndex_ = -1;
    }
    if (cameraHiddenByUs_) {
        if (button != nullptr) {
            button->gameObject().SetActive(true);
        }
        cameraHiddenByUs_ = false;
    }
}

void OnFootUi::ResetInputs() {
    for (engine::ui::Joystick* stick : {joystick.get(), turnJoystick.get()}) {
        if (stick != nullptr && stick->gameObject().activeInHierarchy()) {
            stick->Reset();
        }
    }
    if (FarmerJumpButton* jump = jumpButtonScript_.get()) {
        jump->CancelHold();
    }
}
