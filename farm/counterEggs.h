#pragma once
// The eggs' rest after the tenth egg: "EggsTimer" holds its start while it
// runs; the map shows the countdown instead of eggs, and lays all eggs out
// again when it ends (JobWait).
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "farm/JobWait.h"

class counterEggs : public engine::Component {
public:
    static constexpr const char* kTypeName = "counterEggs";
    static void Describe(engine::Fields<counterEggs>& f);

    static constexpr const char* kKey = "EggsTimer";
    static constexpr float kTickSeconds = 1.0f;

    static inline engine::Ref<counterEggs> Instance;

    bool startCEggs = false;
    std::string livesTimerEggs;
    int xMinutesEggs = 0;
    int xSecondsEggs = 0;
    const JobWait& wait() const { return wait_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartCounterEggs();
    void ReadCounterEggs();
    void ClockUpdateEggs();

private:
    void Show();
    JobWait wait_{kKey, "counterEggs"};
};
