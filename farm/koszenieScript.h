#pragma once
// A harvester's cutting trigger: crop objects entering it while the header is
// down are counted into the harvester's grain tank (full at 177) and removed;
// every fifth counted wheat object leaves a straw object for the baler.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

class headerController;

class koszenieScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "koszenieScript";
    static void Describe(engine::Fields<koszenieScript>& f);

    static constexpr int kTankFull = 177;
    static constexpr int kBand075 = 40;
    static constexpr int kBand05 = 91;
    static constexpr int kBand025 = 141;
    static constexpr int kStrawEvery = 5;
    // A counted crop object stays visible this long before it goes.
    static constexpr float kRemoveDelay = 0.5f;
    static constexpr const char* kFingerKey = "PointFingerHeader_Done";

    static inline engine::Ref<koszenieScript> Instance;

    engine::ObjectRef touchedObject;
    int klosAmount = 0;
    int klos_cornAmount = 0;
    int klos_classAmount = 0;
    std::string LvlName;
    int counter = 0;
    bool tankFull = false;
    bool tankFull_corn = false;
    bool tankFull_class = false;
    bool isRice = false;
    bool riceReady = false;
    engine::ObjectRef slomaPrefab;
    engine::ObjectRef slomaTransformPos;
    engine::ObjectRef slomaParent;
    engine::Ref<headerController> header_bizon;
    engine::Ref<headerController> header_corn;
    engine::Ref<headerController> header_class;
    bool shouldPointFinger = false;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void RiceReadyToHarvest() { riceReady = true; }
    void Tank_Empty();
    void Tank_Empty_Corn();
    void Tank_Empty_Class();
    void Status_Pipe_Bizon();
    void Status_Pipe_Corn();
    void Status_Pipe_Class();
    void Invoke_Release_Sloma();

private:
    void FingerStep();
    // One object into a tank: the count, the band shown, the tank flag.
    static void Count(int& amount, bool& full);
    static void Status(int amount, bool& full);
    // Takes the counted object out of every trigger's reach at once (its
    // colliders off), then destroys it after the removal delay.
    void Remove(engine::GameObject& crop);

    engine::TriggerEntries entries_;
};
