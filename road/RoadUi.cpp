/*
 * Helpers for scene references that may be unset: each resolves the reference first, and the text
 * ones also need a Text component on that same object, not on a child.
 */
#include "road/RoadUi.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace road_ui {

void SetActive(const engine::ObjectRef& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

// An object that is switched on under a switched-off parent counts as inactive.
bool IsActive(const engine::ObjectRef& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
}

void SetText(const engine::ObjectRef& object, const std::string& value) {
    if (engine::GameObject* o = object.get()) {
        if (auto* t = o->GetComponent<engine::ui::Text>()) {
            t->text = value;
        }
    }
}

std::string TextOf(const engine::ObjectRef& object) {
    if (const engine::GameObject* o = object.get()) {
        if (const auto* t = o->GetComponent<engine::ui::Text>()) {
            return t->text;
        }
    }
    // A missing object or Text gives the same result as an empty label.
    return {};
}

void SetTextColor(const engine::ObjectRef& object, engine::Color color) {
    if (engine::GameObject* o = object.get()) {
        if (auto* t = o->GetComponent<engine::ui::Text>()) {
            t->color = color;
        }
    }
}

} // namespace road_ui
