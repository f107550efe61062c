#pragma once
// What the road's scenery, coins and their upkeep need of the road hub
// (`Manager`). The hub implements this interface and registers itself in
// `RoadHubs::spawnerHub` when it is created (and clears it when it goes);
// the road world reaches the hub only through that liveness-checked handle,
// so without a hub nothing is paid and nothing is spawned ahead of a player.
#include <optional>

#include "engine/Handles.h"

class RoadSpawnerHub {
public:
    virtual ~RoadSpawnerHub() = default;
    // The road world's published speed (`ScrollTexture::bikeSpeedScroll`):
    // the followed vehicle's `speed`, refreshed every frame.
    virtual float bikeSpeedScroll() const = 0;
    // `playerPosXstatic` of the current vehicle; empty when there is none.
    virtual std::optional<float> PlayerPosX() const = 0;
    // The current vehicle's driver has crashed (`crash`); false without one.
    virtual bool PlayerCrashed() const = 0;
    // Pays the coin bonus (+10 points, the coin effect and the score flash).
    virtual void AddPoints_Coins() = 0;
    // Coin bonuses paid since the scene started.
    virtual int CoinsPaid() const = 0;
};

// The handle itself lives with the road's other hubs.
#include "road/RoadHubs.h"
