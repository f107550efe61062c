#pragma once
// A harvester's unloading pipe: swung out over 2 s, it pours 50 grain
// objects at 4 a second from a full tank and adds the load to the unsold
// grain of that crop; swung back over 2 s. At most three pours between two
// market sales.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "vehicles/FarmMachineHubs.h"

class koszenieScript;

class pipeController : public engine::Component, public HarvesterPipe {
public:
    static constexpr const char* kTypeName = "pipeController";
    static void Describe(engine::Fields<pipeController>& f);

    static constexpr float kMoveRate = 0.5f;
    static constexpr float kOpenAngle = 90;
    static constexpr int kGrainPerPour = 50;
    static constexpr float kPourPeriod = 0.25f;
    // A pour releases grain only while fewer than this many were started.
    static constexpr int kPourLimit = 4;
    static constexpr int kLoadPerPour = 200;
    static constexpr int kLoadPerPourHelper = 400;
    static constexpr int kRiceLoadPerPour = 300;
    static constexpr int kRiceLoadPerPourHelper = 600;
    static constexpr const char* kFarmScene = "A_MainMap";
    static constexpr const char* kFirstPourKey = "FirstTime_PipeRelease";
    static constexpr const char* kFirstPourValue = "ftpr";
    static constexpr const char* kSilentPipeName = "rura";

    static inline engine::Ref<pipeController> Instance;
    static inline float t = 0;
    // The unsold loads (kg) and the pours since the last reset.
    static inline std::int32_t ziarno_wheat_score = 0;
    static inline std::int32_t ziarno_corn_score = 0;
    static inline std::int32_t ziarno_rice_score = 0;
    static inline std::int32_t iterator_performance_counter = 0;

    bool isOpen = false;
    bool isClosed = false;
    bool _pipeOpen = false;
    bool _pipeClosed = true;
    float valueDown = 0;
    std::string LvlName;
    engine::Ref<engine::AudioSource> _audioS;
    engine::AudioClip liftRotatorSound;
    engine::ObjectRef ziarnoPrefab;
    engine::ObjectRef ziarnoTransformPos;
    engine::ObjectRef ziarnoParent;
    engine::ObjectRef ziarnoPrefab_Rice;
    engine::ObjectRef ziarnoTransformPos_Rice;
    engine::ObjectRef ziarnoParent_Rice;
    int countera = 0;
    engine::Ref<koszenieScript> koszenieScript_bizon;
    engine::Ref<koszenieScript> koszenieScript_corn;
    engine::Ref<koszenieScript> koszenieScript_class;
    int carnbr = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void PipeOpen() override;
    void PipeClosed() override;
    void PipeClosed_Force() override;
    void Invoke_Release_Ziarno();
    void Invoke_Release_Ziarno_Rice();

    static void ResetLoads();
    static void ResetProcessState();

private:
    void SetSwing(float angle);
    void StartPour();
    // One grain object; true when the tick may go on.
    bool Pour(const char* method, const engine::ObjectRef& prefab, const engine::ObjectRef& at,
              const engine::ObjectRef& parent);
    void AfterPour();
};
