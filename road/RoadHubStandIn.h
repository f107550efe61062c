#pragma once
// A stand-in for the road hub on test grounds without the race's hub: it
// publishes the current vehicle's speed and position to the road world and
// counts the coin bonuses it is asked to pay.
#include "engine/Reflection.h"
#include "road/RoadSpawnerHub.h"

class RoadHubStandIn : public engine::Component, public RoadSpawnerHub {
public:
    static constexpr const char* kTypeName = "RoadHubStandIn";
    static void Describe(engine::Fields<RoadHubStandIn>& /*f*/) {}

    int coinsPaid = 0;

    void Awake() override;
    void OnDestroy() override;

    float bikeSpeedScroll() const override;
    std::optional<float> PlayerPosX() const override;
    bool PlayerCrashed() const override;
    void AddPoints_Coins() override { ++coinsPaid; }
    int CoinsPaid() const override { return coinsPaid; }
};
