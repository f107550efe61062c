#pragma once
// The farmhand's pick-up place: the hitched trailer's trigger entering it
// takes the farmhand on board (each pour then gives double) or sets him down.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

class pickPrzyczepa : public engine::Component {
public:
    static constexpr const char* kTypeName = "pickPrzyczepa";
    static void Describe(engine::Fields<pickPrzyczepa>& f);

    static constexpr const char* kDialogKey = "Dialog_TrailerHelperShown";
    static constexpr const char* kDialogValue = "diatrhs";

    static inline engine::Ref<pickPrzyczepa> Instance;

    engine::ObjectRef ludzikPrzyczepa;
    engine::ObjectRef ludzikSiedzacy;
    engine::ObjectRef dialog_Helper;
    bool isPicked = false;
    bool doOnce = false;
    bool isHelperActive = false;

    // The farmhand rides along (false without a pick-up place).
    static bool HelperActive() {
        const pickPrzyczepa* p = Instance.get();
        return p != nullptr && p->isHelperActive;
    }

    void Awake() override { Instance = this; }
    void OnTriggerEnter(engine::Collider& other) override;
    void Show_Dialog_Helper();

private:
    engine::TriggerEntries entries_;
};
