#pragma once
// What the road hub needs of services that are not part of the road scene:
// the game service's leaderboard report. The game service implements this
// and registers itself here when it is created; the hub reaches it only
// through this liveness-checked handle, so without a game service the
// report is simply not made.
#include "engine/Handles.h"

// The game service (`GPautentication`).
class RoadGameService {
public:
    virtual ~RoadGameService() = default;
    // When signed in: reports the stored "bestDistance" × 100 (truncated to
    // an integer) to the distance leaderboard; otherwise nothing.
    virtual void UpdateLeaderboardsEndLevel_distance() = 0;
};

class RoadSpawnerHub; // road/RoadSpawnerHub.h

struct RoadHubs {
    static inline engine::Ref<RoadGameService> gameService;
    static inline engine::Ref<RoadSpawnerHub> spawnerHub;
};
