#pragma once
// The credits roll, opened from the settings panel; the hub's
// Exit_Credits_Panel (its back button and the back key) returns to the
// settings panel. The roll itself is scene data.
#include "engine/Component.h"
#include "engine/Reflection.h"

class CreditsPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "CreditsPanel";
    static void Describe(engine::Fields<CreditsPanel>& f) {
        f.Method("Open_Credits_Panel", &CreditsPanel::Open_Credits_Panel);
    }

    void Open_Credits_Panel();
};
