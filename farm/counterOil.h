#pragma once
// The oil field's rest after a sale: "OilTimer" holds its start while it
// runs; the field shows the countdown instead of barrels, and lays the
// barrels out again when it ends (JobWait).
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "farm/FarmHubs.h"
#include "farm/JobWait.h"

class counterOil : public engine::Component, public FarmOilCounter {
public:
    static constexpr const char* kTypeName = "counterOil";
    static void Describe(engine::Fields<counterOil>& f);

    static constexpr const char* kKey = "OilTimer";
    static constexpr float kTickSeconds = 1.0f;

    static inline engine::Ref<counterOil> Instance;

    bool startCOil = false;
    std::string livesTimerOil;
    int xMinutesOil = 0;
    int xSecondsOil = 0;
    const JobWait& wait() const { return wait_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartCounterOil() override;
    void ReadCounterOil();
    void ClockUpdateOil();

private:
    void Show();
    JobWait wait_{kKey, "counterOil"};
};
