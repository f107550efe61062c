#pragma once
// The road world's speed and the scrolling ground. Every frame it publishes
// the followed vehicle's speed for the whole road (`bikeSpeedScroll`, and
// `bikeSpeedScrollScore` for the score) and slides the ground materials'
// texture by speed and heading. The followed vehicle is the slot of the
// stored vehicle index (vehicle-index order is not slot order, see
// kSlotOfVehicle).
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "vehicles/VehicleHubs.h"

class VehicleControl;

class ScrollTexture : public engine::Component, public RoadGroundScroll {
public:
    static constexpr const char* kTypeName = "ScrollTexture";
    static void Describe(engine::Fields<ScrollTexture>& f);
    // Before the road's readers of the published speed.
    static constexpr int kExecutionOrder = -100;

    static constexpr float kScrollFactor = 0.025f;
    static constexpr float kScoreSpeedThreshold = 50;
    // The slot (moto1 = 1 ... moto9 = 9) that vehicle index 0..8 is in.
    static constexpr std::array<int, 9> kSlotOfVehicle = {2, 1, 6, 4, 5, 3, 7, 8, 9};

    static inline float scrollSpeed = 0;
    static inline bool stopScrollCrash = false;
    static inline float bikeSpeedScroll = 0;
    static inline float bikeSpeedScrollScore = 0;
    static void ResetProcessState();

    std::vector<engine::Material> materials;
    engine::Ref<VehicleControl> _vehicleControl;
    // Kept within [0, 1): the texture repeats, and a wrapped offset keeps
    // its precision on an endless run.
    float offsetX = 0;
    engine::ObjectRef targetObject;
    engine::ObjectRef moto1, moto2, moto3, moto4, moto5, moto6, moto7, moto8, moto9;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void SetStopScrollCrash(bool stop) override { stopScrollCrash = stop; }

    // The slot object of vehicle index 0..8; an empty reference otherwise.
    engine::ObjectRef SlotOfVehicle(int index) const;
};
