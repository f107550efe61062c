/*
 * Holds an on/off state and reports real changes to the bound methods, then to the event.
 */
#include "engine/ui/Toggle.h"

#include "Widgets.h"
#include "engine/ui/UiRevision.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    // Stored before the handlers run, so they read the new state and setting it again returns at
    // once.
    isOn_ = on;
    NoteUiChanged();
    for (const MethodBinding& b : onValueChanged) {
        b.Invoke();
    }
    changed.Raise(on);
}

bool Toggle::Clickable() const {
    return detail::Reachable(*this, interactable);
}

bool Toggle::Click() {
    if (!Clickable()) {
        return false;
    }
    SetIsOn(!isOn_);
    return true;
}

std::string Toggle::Label() const {
    return detail::FirstText(*this);
}

} // namespace engine::ui
