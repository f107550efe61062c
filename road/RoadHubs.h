#pragma once
// The handle through which the road world reaches the road hub. (The game
// service the hub reports to registers in services/games/GameServiceHubs.h.)
#include "engine/Handles.h"

class RoadSpawnerHub; // road/RoadSpawnerHub.h
class RoadTrafficHub; // road/RoadTrafficHub.h

struct RoadHubs {
    static inline engine::Ref<RoadSpawnerHub> spawnerHub;
    static inline engine::Ref<RoadTrafficHub> trafficHub;
};
