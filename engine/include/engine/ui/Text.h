#pragma once
// A UI text. Rich-text tags ("<color=lime>") are part of the string. `text`
// reads and assigns like a std::string (UiValue.h).
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/ui/UiValue.h"

namespace engine::ui {

class Text : public Component {
public:
    static constexpr const char* kTypeName = "Text";
    static void Describe(Fields<Text>& f) {
        f.Field("text", &Text::text)
            .Field("color", &Text::color)
            .Field("fontSize", &Text::fontSize);
    }

    UiText text;
    Color color{1, 1, 1, 1};
    int fontSize = 14;
};

} // namespace engine::ui
