#pragma once
// What the vehicles need of the scene hubs. Each hub implements its interface
// and registers itself here when it is created; the vehicles reach the hubs
// only through these liveness-checked handles, so a scene without a hub
// simply has no receiver for that call.
#include "engine/Handles.h"

// The road hub (`Manager`): the nitro button's look.
class RoadNitroNotices {
public:
    virtual ~RoadNitroNotices() = default;
    virtual void NOSEnabled() = 0;
    virtual void NOSDisabled() = 0;
};

// The farm hub (`mapManager`): the nitro button's look on the farm.
class FarmNitroNotices {
public:
    virtual ~FarmNitroNotices() = default;
    virtual void WheelieEnabledMap() = 0;
    virtual void WheelieDisabledMap() = 0;
};

// The driving hub (`VehicleCamera`).
class DrivingHub {
public:
    virtual ~DrivingHub() = default;
    // Called every physics step while a farm vehicle lies on its roof.
    virtual void RestartCar() = 0;
    // The current vehicle's speed as the hub relays it to the machines.
    virtual float CarSpeedForMachines() const = 0;
};

// The trailer's hitch (`attachVehicle_przyczepa`): its cargo cover.
class TrailerCover {
public:
    virtual ~TrailerCover() = default;
    virtual void Cover_ON() = 0;
    virtual void Cover_OFF() = 0;
};

struct VehicleHubs {
    static inline engine::Ref<RoadNitroNotices> road;
    static inline engine::Ref<FarmNitroNotices> farm;
    static inline engine::Ref<DrivingHub> driving;
    static inline engine::Ref<TrailerCover> trailerCover;
};
