#include "onfoot/OnFoot.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "onfoot/FarmerAnimator.h"
#include "onfoot/FarmerCameraRig.h"
#include "onfoot/FarmerController.h"
#include "onfoot/FarmerJumpButton.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"

namespace onfoot {

void RegisterComponents() {
    engine::RegisterComponent<FarmerController>();
    engine::RegisterComponent<FarmerAnimator>();
    engine::RegisterComponent<FarmerCameraRig>();
    engine::RegisterComponent<FarmerJumpButton>();
    engine::RegisterComponent<VehicleEnterExit>();
    engine::Engine::AddProcessStartHook("onfoot", [](engine::Engine& e) { OnFootState::Init(e); });
}

void WriteState(engine::Engine& /*engine*/, nlohmann::json& state) {
    const VehicleEnterExit* holder = VehicleEnterExit::Instance.get();
    if (holder == nullptr) {
        return;
    }
    nlohmann::json o;
    o["walking"] = OnFootState::IsWalking();
    const engine::GameObject* shell = holder->farmer.get();
    if (shell != nullptr) {
        const engine::Vec3 p = shell->transform().position();
        o["position"] = {p.x, p.y, p.z};
    } else {
        o["position"] = nullptr;
    }
    const bool walking = OnFootState::IsWalking();
    o["inReach"] = walking ? holder->proximity().Target() : -1;
    static const char* const kButtons[] = {"none", "enter", "locked"};
    o["button"] = kButtons[walking ? static_cast<int>(holder->vehicleButton()) : 0];
    if (const FarmerController* c = FarmerController::Instance.get()) {
        o["grounded"] = c->Supported();
    }
    state["onFoot"] = o;
}

} // namespace onfoot
