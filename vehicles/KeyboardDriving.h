#pragma once
// Keyboard driving for a test ground: puts one vehicle into the `simple`
// control mode (arrow keys steer and drive, space brakes, shift fires the
// nitro) and shows its speed and gear in two UI texts.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"
#include "vehicles/VehicleControl.h"

class KeyboardDriving : public engine::Component {
public:
    static constexpr const char* kTypeName = "KeyboardDriving";
    static void Describe(engine::Fields<KeyboardDriving>& f) {
        f.Field("vehicle", &KeyboardDriving::vehicle)
            .Field("speedText", &KeyboardDriving::speedText)
            .Field("gearText", &KeyboardDriving::gearText);
    }

    engine::Ref<VehicleControl> vehicle;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Text> gearText;

    void Start() override;
    void Update() override;
};
