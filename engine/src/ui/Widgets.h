#pragma once
// Helpers shared by the UI widgets.
#include <string>

#include "engine/Component.h"

namespace engine::ui::detail {

// The player can reach the widget: it is enabled, its object active in the
// hierarchy, and it is interactable.
inline bool Reachable(const Component& c, bool interactable) {
    return interactable && c.enabled() && !c.destroyed() && c.gameObject().activeInHierarchy();
}

// The first enabled text below the widget's object (itself included), or "".
std::string FirstText(const Component& c);

} // namespace engine::ui::detail
