#pragma once
// The traffic spawner of the endless road (one per road scene, race and
// demolition). After a start wait it sends traffic in waves: at waits that
// follow the road speed it creates a copy of a random traffic template on
// one of four lanes ahead of the player, and decides whether the copy drives
// with the player or towards the player. What the copy does afterwards is
// the traffic vehicle's own business.
//
// The candidate lane point is drawn again while it equals the previous
// spawn's point (at a standstill the same lane is never used twice in a row)
// or while a live copy of this spawner or another live traffic object still
// stands on it (a player driving at traffic speed would otherwise stack
// copies on one point); after a
// bounded number of draws the spawn is skipped. A drawn wave size below 1
// counts as 1, and a wait that is not a finite number counts as the longest.
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

// What the spawner sets on a new traffic copy before its first frame; the
// traffic vehicle implements it on the copy's root.
class TrafficDirection {
public:
    virtual ~TrafficDirection() = default;
    // False makes the copy oncoming traffic.
    virtual void SetSameDirection(bool sameDirection) = 0;
};

class CarSpawner : public engine::Component {
public:
    static constexpr const char* kTypeName = "CarSpawner";
    static void Describe(engine::Fields<CarSpawner>& f);

    // The spawner of the scene; traffic vehicles read the direction flags
    // through it.
    static inline engine::Ref<CarSpawner> Instance;

    static constexpr int kLaneCount = 4;
    static constexpr float kWaitScale = 10;
    static constexpr float kLongestWait = 8;
    // Lanes below this z are the left side's, above kRightSideZ the right
    // side's; a lane in between always keeps the template's direction.
    static constexpr float kLeftSideZ = -2;
    static constexpr float kRightSideZ = 0;
    // The base-wait presets (max, min): demolition, then the two remote
    // traffic keys, a later one overwriting an earlier one.
    static constexpr float kDemolitionMaxWait = 10, kDemolitionMinWait = 5;
    static constexpr float kTraffic30PWait = 20;
    static constexpr float kTraffic50PWait = 30;
    static constexpr const char* kTraffic30PKey = "RCONF_RACE_TRAFFIC_30P";
    static constexpr const char* kTraffic50PKey = "RCONF_RACE_TRAFFIC_50P";
    // Draws of a lane point before a spawn is given up.
    static constexpr int kMaxLaneDraws = 16;
    // A live copy within this distance along the road and half a lane
    // across stands on a lane point.
    static constexpr float kOccupiedLength = 6;
    static constexpr float kOccupiedHalfWidth = 2.4f;

    // ---- Editor values
    bool leftSameDirection = false;
    bool rightSameDirection = true;
    float startSpawnWait = 2;
    int maxCarsPerWave = 5;
    int minCarsPerWave = 2;
    float maxCarSpawnWait = 25;
    float minCarSpawnWait = 10;
    engine::Vec3 carSpawnPos1, carSpawnPos2, carSpawnPos3, carSpawnPos4;
    std::vector<engine::ObjectRef> cars;

    // ---- State
    int carsPerWave = 0;
    engine::Vec3 randomPos;
    engine::Vec3 lastSpawnPos;

    void Awake() override;
    void Start() override;

    // The presets of the mode and the remote traffic keys.
    void ApplyPresets();
    // The wait after a spawn for a drawn base wait at a road speed:
    // draw × (1 / speed) × 10, at most 8 s; 8 s at a standstill and for a
    // result that is not a finite number.
    static float SpawnWait(float draw, float speed);
    // A wave size drawn from [min, max), at least 1.
    int DrawWaveSize();
    // One spawn at the player's x: true when a copy was created.
    bool SpawnOne(float playerX);
    // The lane point of lane 0..3.
    engine::Vec3 Lane(int lane) const;

    int created() const { return created_; }
    int LiveCount();

private:
    engine::Task Routine();
    bool Occupied(engine::Vec3 point);

    std::vector<engine::ObjectRef> live_;
    int created_ = 0;
};
