#pragma once
// The rectangle of a UI element: its position relative to its anchors and
// its size, in canvas units. Sibling order decides the drawing order: later
// siblings are drawn on top of earlier ones (and listed after them).
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine::ui {

class RectTransform : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    static void Describe(Fields<RectTransform>& f) {
        f.Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    }

    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Drawn on top of its siblings / below them.
    void SetAsLastSibling() { transform().SetAsLastSibling(); }
    void SetAsFirstSibling() { transform().SetAsFirstSibling(); }
    int GetSiblingIndex() const { return transform().GetSiblingIndex(); }
};

} // namespace engine::ui
