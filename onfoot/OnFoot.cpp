/*
 * Makes the on-foot components known to the engine and reports the mode's live situation as JSON.
 * WriteState starts from the VehicleEnterExit holder, takes the farmer, the reach and the offer
 * from it, and gets the controller and the vehicle list from their own singletons. Several fields
 * are left out when their source is absent, so a reader must not count on them.
 */
#include "onfoot/OnFoot.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "onfoot/FarmerAnimator.h"
#include "onfoot/FarmerCameraRig.h"
#include "onfoot/FarmerController.h"
#include "onfoot/FarmerJumpButton.h"
#include "onfoot/FarmerPets.h"
#include "onfoot/FarmerPlanePass.h"
#include "onfoot/FarmerSkin.h"
#include "onfoot/FarmerSounds.h"
#include "onfoot/FarmerTorch.h"
#include "onfoot/LockedCarOffer.h"
#include "onfoot/OnFootState.h"
#include "onfoot/OnFootUi.h"
#include "onfoot/VehicleEnterExit.h"
#include "vehicles/AddCarSimulator.h"

namespace onfoot {

void RegisterComponents() {
    engine::RegisterComponent<FarmerController>();
    engine::RegisterComponent<FarmerAnimator>();
    engine::RegisterComponent<FarmerCameraRig>();
    engine::RegisterComponent<FarmerJumpButton>();
    engine::RegisterComponent<VehicleEnterExit>();
    engine::RegisterComponent<FarmerSkin>();
    engine::RegisterComponent<FarmerSounds>();
    engine::RegisterComponent<FarmerTorch>();
    engine::RegisterComponent<FarmerPets>();
    engine::RegisterComponent<FarmerPlanePass>();
    engine::RegisterComponent<OnFootUi>();
    engine::RegisterComponent<LockedCarOffer>();
    // The lambda runs at process start, not during registration, and hands the engine to
    // OnFootState.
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
    // Off foot the reach is forced to -1 and the button to "none", whatever the holder still
    // keeps.
    o["inReach"] = walking ? holder->proximity().Target() : -1;
    // Indexed by the integer value of vehicleButton(), so the words must stay in the order of its
    // values.
    static const char* const kButtons[] = {"none", "enter", "locked"};
    o["button"] = kButtons[walking ? static_cast<int>(holder->vehicleButton()) : 0];
    if (const FarmerController* c = FarmerController::Instance.get()) {
        o["grounded"] = c->Supported();
    }
    // The vehicle he walked away from: parked (controller off, body
    // kinematic) or still being braked.
    if (const int left = holder->vehicleIndex(); left >= 0) {
        nlohmann::json v;
        v["index"] = left;
        v["settling"] = holder->settling();
        // The index is checked against the list first; one beyond its end gives a null control,
        // and then only `index` and `settling` are written.
        const AddCarSimulator* sim = AddCarSimulator::Instance.get();
        const VehicleControl* vc =
            sim != nullptr && static_cast<std::size_t>(left) < sim->vehicleControlObj.size()
                ? sim->vehicleControlObj[static_cast<std::size_t>(left)].get()
                : nullptr;
        const engine::Rigidbody* rb =
            vc != nullptr ? vc->GetComponent<engine::Rigidbody>() : nullptr;
        if (vc != nullptr && rb != nullptr) {
            const engine::Vec3 p = rb->position();
            // Both signs are needed: with the controller off but the body not yet kinematic, this
            // is still false.
            v["parked"] = !vc->enabled() && rb->isKinematic();
            v["position"] = {p.x, p.y, p.z};
        }
        o["leftVehicle"] = v;
    }
    if (shell != nullptr) {
        if (const FarmerTorch* torch = shell->GetComponent<FarmerTorch>()) {
            o["torch"] = torch->IsOn();
        }
    }
    if (const LockedCarOffer* offer = holder->GetComponent<LockedCarOffer>()) {
        // Follows State: Idle 0, Rv 1, Entering 2. A state added there needs its word here, or the
        // index runs past the array.
        static const char* const kStates[] = {"idle", "video", "entering"};
        o["offer"] = kStates[static_cast<int>(offer->state())];
    }
    state["onFoot"] = o;
}

} // namespace onfoot
