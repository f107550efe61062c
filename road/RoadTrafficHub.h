#pragma once
// What the road's traffic needs of the road hub (`Manager`): the close-pass
// bonus in the race, the destroyed-cars count in demolition and whether the
// run is over. The hub registers itself in `RoadHubs::trafficHub` when it is
// created; traffic reaches it only through that liveness-checked handle, so
// without a hub nothing is paid.
#include "road/RoadHubs.h"

class RoadTrafficHub {
public:
    virtual ~RoadTrafficHub() = default;
    // Pays the close-pass bonus (+20 points, the text and the score flash).
    virtual void AddPoints_ClosePass() = 0;
    // Counts one destroyed car of the demolition round.
    virtual void AddPoints_Demolishion() = 0;
    // The run has crashed and not been revived.
    virtual bool GameOver() const = 0;
};
