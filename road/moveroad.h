#pragma once
// Keeps a road piece under the player: every frame, unless the driver has
// crashed, the piece stands 10 units behind the vehicle's last recorded x.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "vehicles/VehicleHubs.h"

class moveroad : public engine::Component, public RoadFollower {
public:
    static constexpr const char* kTypeName = "moveroad";
    static void Describe(engine::Fields<moveroad>&) {}

    static constexpr float kBehindPlayer = 10;

    // The last piece created.
    static inline engine::Ref<moveroad> Instance;

    bool userCrash = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void SetUserCrash(bool crashed) override { userCrash = crashed; }
};
