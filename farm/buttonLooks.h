#pragma once
// The two looks of a HUD button that changes when pressed (the harvester's
// header down / up, the pipe open / closed): bound beside the button's own
// call, it hides the pressed look and shows the other.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class buttonLooks : public engine::Component {
public:
    static constexpr const char* kTypeName = "buttonLooks";
    static void Describe(engine::Fields<buttonLooks>& f) {
        f.Field("pressedLook", &buttonLooks::pressedLook)
            .Field("nextLook", &buttonLooks::nextLook)
            .Method("Switch", &buttonLooks::Switch);
    }

    engine::ObjectRef pressedLook;
    engine::ObjectRef nextLook;

    void Switch();
};
