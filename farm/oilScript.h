#pragma once
// The oil field: the barrels on the ground with oil pouring, and the barrels
// loaded onto the trailer waiting to be sold at the oil market (10 per load;
// the market empties it). The load lives for one farm scene.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "farm/FarmHubs.h"

class oilScript : public engine::Component, public FarmOilTrailer {
public:
    static constexpr const char* kTypeName = "oilScript";
    static void Describe(engine::Fields<oilScript>& f);

    static constexpr std::int32_t kBarrelsPerLoad = 10;

    static inline engine::Ref<oilScript> Instance;
    // Barrels on the trailer, not yet sold.
    static inline std::int32_t oilScore = 0;

    engine::ObjectRef barrels_ground;
    engine::ObjectRef barrels_przyczepa;
    engine::ObjectRef oil_pour;
    engine::ObjectRef trigger_barrelsDialog;
    // A trailer stands at the barrels (checkerTrailerOil).
    bool isTrailerConnected = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Barrels_Ground_On();
    void Barrels_Ground_Off();
    void Barrels_Przyczepa_On();
    void Barrels_Przyczepa_Off() override;
    void Oil_Pouring_On();
    void Oil_Pouring_Off();
    void Trigger_Main_Collider();
    void Trailer_Connected();
    void Trailer_Disconnected();
    void oilScore_Update();
};
