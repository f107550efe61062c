#include "onfoot/VehicleEnterExit.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "onfoot/FarmerController.h"
#include "onfoot/OnFootState.h"
#include "vehicles/AddCarSimulator.h"

void VehicleEnterExit::Awake() {
    Instance = engine::Ref<VehicleEnterExit>(this);
    locks_ = std::make_unique<VehicleLocks>(engine().settings());
    proximity_ = std::make_unique<VehicleProximity>(*locks_);
}

void VehicleEnterExit::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void VehicleEnterExit::Start() {
    if (walkOnStart) {
        StartWalkOnFoot();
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
    OnFootState::BeginExitGrace();
    shell->SetActive(true);
    if (FarmerController* c = shell->GetComponent<FarmerController>()) {
        c->moveStick = moveStick;
        c->turnStick = turnStick;
    }
    proximity_->Begin(vehicleIndex_);
}

void VehicleEnterExit::Update() {
    const double now = engine().time().realTime;
    if (lastPoll_ >= 0 && now - lastPoll_ < PollInterval) {
        return;
    }
    lastPoll_ = now;
    vehicleButton_ = PollTarget();
}

void VehicleEnterExit::EndWalkForSelect(int selectedVehicleIndex) {
    if (!OnFootState::IsWalking()) {
        return;
    }
    std::string line = "VehicleEnterExit: walk ended for vehicle ";
    line += std::to_string(selectedVehicleIndex);
    engine::Log::Info(line);
    OnFootState::EndWalk();
    if (VehicleEnterExit* self = Instance.get()) {
        self->vehicleIndex_ = -1;
        self->vehicleButton_ = VehicleButton::None;
    }
}

bool VehicleEnterExit::ShellExists() const {
    return farmer.get() != nullptr;
}

engine::Vec3 VehicleEnterExit::ChestPoint() const {
    const engine::GameObject* shell = farmer.get();
    return shell != nullptr ? shell->transform().position() + engine::Vec3::up() * ChestHeight
                            : engine::Vec3::zero();
}

VehicleButton VehicleEnterExit::PollTarget() {
    if (!OnFootState::IsWalking() || !ShellExists()) {
        return VehicleButton::None;
    }
    return proximity_->Poll(ChestPoint());
}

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
    search.wheels.clear();
    for (engine::WheelCollider* w :
         vc->gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) {
        search.wheels.emplace_back(w);
    }
    search.bodyColliders = VehicleProximity::CollectBodyColliders(vc->gameObject(), driver);
    search.farmer = farmer;
    return true;
}
