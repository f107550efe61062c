/*
 * Turns clicks and presses on a button into calls: the bound methods run first, then the event is
 * raised. Clicks and presses need a reachable button, while a release needs only an earlier press,
 * remembered in held_.
 */
#include "engine/ui/Button.h"

#include "Widgets.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace detail {
std::string FirstText(const Component& c) {
    for (Text* t : c.gameObject().GetComponentsInChildren<Text>(false)) {
        // An enabled text ends the search even when its string is empty.
        if (t->enabled()) {
            return t->text;
        }
    }
    return {};
}
} // namespace detail

bool Button::Clickable() const {
    return detail::Reachable(*this, interactable);
}

bool Button::Click() {
    if (!Clickable()) {
        return false;
    }
    for (const MethodBinding& b : onClick) {
        b.Invoke();
    }
    clicked.Raise();
    return true;
}

bool Button::PointerDown() {
    if (!Clickable()) {
        return false;
    }
    // Set before the handlers run, so a release made from inside one is accepted.
    held_ = true;
    for (const MethodBinding& b : onPointerDown) {
        b.Invoke();
    }
    pointerDown.Raise();
    return true;
}

bool Button::PointerUp() {
    // Reachability is not asked here: a button that became non-interactable during a press must
    // still release.
    if (!held_) {
        return false;
    }
    // Cleared first, so a handler that disables the button cannot cause a second release.
    held_ = false;
    for (const MethodBinding& b : onPointerUp) {
        b.Invoke();
    }
    pointerUp.Raise();
    return true;
}

void Button::OnDisable() {
    // A hidden pedal is released, as a lifted finger would be.
    if (held_) {
        PointerUp();
    }
}

std::string Button::Label() const {
    return detail::FirstText(*this);
}

} // namespace engine::ui
