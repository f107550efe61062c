#include "onfoot/OnFootState.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"

bool OnFootState::IsWalker(const engine::Collider* collider) {
    return collider != nullptr && IsWalker(&collider->gameObject());
}

bool OnFootState::IsWalker(const engine::GameObject* object) {
    return graceStepsLeft <= 0 && IsFarmer(object);
}

bool OnFootState::IsFarmer(const engine::GameObject* object) {
    return walking_ && object != nullptr && object->layer() == kFarmerLayer;
}

void OnFootState::ReleaseInput() {
    if (walking_) {
        inputReleased.Raise();
    }
}

void OnFootState::BeginWalk(int graceSteps) {
    walking_ = true;
    graceStepsLeft = graceSteps;
}

void OnFootState::EndWalk() {
    walking_ = false;
    graceStepsLeft = 0;
}

void VehicleEnterExit::EndWalkForSelect(int selectedVehicleIndex) {
    if (!OnFootState::IsWalking()) {
        return;
    }
    std::string line = "VehicleEnterExit: walk ended for vehicle ";
    line += std::to_string(selectedVehicleIndex);
    engine::Log::Info(line);
    OnFootState::EndWalk();
}
