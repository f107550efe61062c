#include "road/moveroad.h"

#include "vehicles/VehicleControl.h"

void moveroad::Awake() {
    Instance = this;
    VehicleHubs::roadFollower = engine::Ref<RoadFollower>(this);
}

void moveroad::OnDestroy() {
    if (Instance.get() == this) {
        Instance = {};
    }
}

void moveroad::Update() {
    const VehicleControl* vehicle = VehicleControl::Instance.get();
    if (userCrash || vehicle == nullptr) {
        return; // no vehicle on the road: this frame has nothing to follow
    }
    engine::Vec3 p = transform().position();
    p.x = vehicle->playerPosXstatic + kBehindPlayer;
    transform().SetPosition(p);
}
