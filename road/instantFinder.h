#pragma once
// The road scene's object finder: at the floating-origin shift the vehicle
// asks it to rebase every live roadside building (faded-in ones too),
// traffic object and barrier segment. Each
// finding step walks the per-type set of live copies, so a shift costs the
// number of live road objects, not the number of objects in the scene.
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "vehicles/VehicleHubs.h"

class instantFinder : public engine::Component, public RoadObjectFinder {
public:
    static constexpr const char* kTypeName = "instantFinder";
    static void Describe(engine::Fields<instantFinder>& /*f*/) {}

    static inline engine::Ref<instantFinder> Instance;

    void Awake() override;
    void OnDestroy() override;

    void StartFind() override;
    void StartFind_Cars() override;
    void StartFind_Buildings_Alpha() override;
    void StartFind_Bariery() override;
    void StartFind_AdSpawners() override {}
};
