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

// The road hub (`Manager`): the run's crash and the cool-driver bonus of the
// floating-origin shift; its game-over flag holds the thrown rider down.
class RoadRunHub {
public:
    virtual ~RoadRunHub() = default;
    virtual void Crash() = 0;
    virtual void CoolDriverFake() = 0;
    virtual bool GameOver() const = 0;
    virtual void ClearGameOver() = 0;
};

// The road's object finder (`instantFinder`): rebases the road objects after
// a floating-origin shift.
class RoadObjectFinder {
public:
    virtual ~RoadObjectFinder() = default;
    virtual void StartFind() = 0;
    virtual void StartFind_Cars() = 0;
    virtual void StartFind_Buildings_Alpha() = 0;
    virtual void StartFind_Bariery() = 0;
    virtual void StartFind_AdSpawners() = 0;
};

// The road's environment spawner (`EnvironmentSpawner`).
class RoadEnvironmentSpawner {
public:
    virtual ~RoadEnvironmentSpawner() = default;
    virtual void CleanSpawnerFor_FloatPrecision() = 0;
};

// The road follower's crash flag (`userCrash`) and the ground scroll's stop
// (`stopScrollCrash`).
class RoadFollower {
public:
    virtual ~RoadFollower() = default;
    virtual void SetUserCrash(bool crashed) = 0;
};
class RoadGroundScroll {
public:
    virtual ~RoadGroundScroll() = default;
    virtual void SetStopScrollCrash(bool stop) = 0;
};

// The farm hub's air-time timer (`mapManager`).
class FarmAirTime {
public:
    virtual ~FarmAirTime() = default;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
};

struct VehicleHubs {
    static inline engine::Ref<RoadNitroNotices> road;
    static inline engine::Ref<FarmNitroNotices> farm;
    static inline engine::Ref<DrivingHub> driving;
    static inline engine::Ref<TrailerCover> trailerCover;
    static inline engine::Ref<RoadRunHub> roadRun;
    static inline engine::Ref<RoadObjectFinder> roadFinder;
    static inline engine::Ref<RoadEnvironmentSpawner> roadSpawner;
    static inline engine::Ref<RoadFollower> roadFollower;
    static inline engine::Ref<RoadGroundScroll> groundScroll;
    static inline engine::Ref<FarmAirTime> farmAirTime;
};
