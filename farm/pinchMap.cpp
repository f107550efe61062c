/*
 * Shows the pinch hint for a fixed time from a coroutine; Pinch_Show does not test the stored key
 * itself.
 */
#include "farm/pinchMap.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

void pinchMap::Awake() {
    Instance = this;
    FarmMachineHubs::pinch = this;
}

void pinchMap::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

void pinchMap::Pinch_Show() {
    StartCoroutine(PinchShow());
}

engine::Task pinchMap::PinchShow() {
    // Written before the wait, so quitting during the two seconds still counts as shown.
    engine().settings().SetString(kPinchDoneKey, kPinchDoneValue);
    if (engine::GameObject* hint = pinchObject.get()) {
        hint->SetActive(true);
    }
    co_await engine::WaitForSeconds(kShowSeconds);
    // Looked up again because the object may be gone after the wait.
    if (engine::GameObject* hint = pinchObject.get()) {
        hint->SetActive(false);
    }
}
