#pragma once
// The farm HUD's figures: the driven harvester's tank fill ("TANK n/177"),
// the unsold loads and the farm total. Texts change only when a figure does.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class koszenieScript;

class farmStatusPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "farmStatusPanel";
    static void Describe(engine::Fields<farmStatusPanel>& f);

    engine::ObjectRef tank_txt;
    engine::ObjectRef loads_txt;
    engine::ObjectRef totals_txt;
    engine::Ref<koszenieScript> koszenie_bizon;
    engine::Ref<koszenieScript> koszenie_corn;
    engine::Ref<koszenieScript> koszenie_class;

    void LateUpdate() override;
};
