#pragma once
// What the levels need of the game service (`GPautentication`): the race's
// report of a new best distance. The game service implements this and
// registers itself here when it is created (and clears the handle when it
// goes); the levels reach it only through this liveness-checked handle, so
// a scene without a game service simply makes no report.
#include "engine/Handles.h"

class RoadGameService {
public:
    virtual ~RoadGameService() = default;
    // When signed in: reports the stored "bestDistance" × 100 (truncated to
    // an integer) to the distance leaderboard; otherwise nothing.
    virtual void UpdateLeaderboardsEndLevel_distance() = 0;
};

struct GameServiceHubs {
    static inline engine::Ref<RoadGameService> road;
};
