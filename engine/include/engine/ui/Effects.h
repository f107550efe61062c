#pragma once
// Text effects. Each is switched on and off through the component's enabled
// flag.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine::ui {

// An outline around the text of the same object.
class Outline : public Component {
public:
    static constexpr const char* kTypeName = "Outline";
    static void Describe(Fields<Outline>& f) {
        f.Field("effectDistance", &Outline::effectDistance);
    }

    // Offset of the outline copies, in canvas units.
    Vec2 effectDistance{1, -1};
};

// A drop shadow under the graphic of the same object (the menus use it as a
// selection mark).
class Shadow : public Component {
public:
    static constexpr const char* kTypeName = "Shadow";
};

} // namespace engine::ui
