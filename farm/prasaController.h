#pragma once
// The baler's intake: every eighth straw makes a bale (+20 kg of unsold hay),
// pushed out by the pusher; at most 8 bales wait for a sale. A baler that
// sits on a hitch (`attachVehicle`) takes straw only while hitched.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class prasaController : public engine::Component {
public:
    static constexpr const char* kTypeName = "prasaController";
    static void Describe(engine::Fields<prasaController>& f);

    static constexpr int kStrawPerBale = 8;
    static constexpr int kBaleLimit = 8;
    static constexpr std::int32_t kHayPerBale = 20;
    static constexpr float kStrawRemoveDelay = 0.3f;
    static constexpr float kPushRate = 0.75f;
    static constexpr float kPushStart = 3.162f;
    static constexpr float kPushEnd = 11.0f;

    static inline engine::Ref<prasaController> Instance;
    static inline std::int32_t ziarno_hay_score = 0;
    static inline std::int32_t iterator_hay_performance_counter = 0;

    engine::ObjectRef touchedObject;
    int snopekAmount = 0;
    bool isSnopek = false;
    engine::ObjectRef snopekPrefab;
    engine::ObjectRef snopekTransformPos;
    engine::ObjectRef snopekParent;
    engine::ObjectRef przesuwacz;
    float timePush = 0;
    float valuePush = kPushStart;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Invoke_Release_Snopek();

    static void ResetLoads() {
        ziarno_hay_score = 0;
        iterator_hay_performance_counter = 0;
    }

private:
    void SetPusher(float z);
};
