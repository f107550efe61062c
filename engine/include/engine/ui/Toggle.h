#pragma once
// A UI toggle (a check box). A click flips it; a click on a toggle that is
// not active in the hierarchy, disabled or not interactable does nothing.
// Whenever the on flag changes (by a click or SetIsOn) the bindings set in
// scene data are called, then the listeners of `changed`; setting the value
// it already has calls nothing. Bound methods take no argument: they read
// the toggle's isOn().
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/ui/UiValue.h"

namespace engine::ui {

class Toggle : public Component {
public:
    static constexpr const char* kTypeName = "Toggle";
    static void Describe(Fields<Toggle>& f) {
        f.Field("interactable", &Toggle::interactable)
            .Field("isOn", &Toggle::isOn_)
            .Field("onValueChanged", &Toggle::onValueChanged);
    }

    Toggle() = default;
    Toggle(const Toggle& o)
        : Component(o), interactable(o.interactable), onValueChanged(o.onValueChanged),
          isOn_(o.isOn_) {}

    UiValue<bool> interactable = true;
    std::vector<MethodBinding> onValueChanged;
    Event<bool> changed{"Toggle.changed"};

    bool isOn() const { return isOn_; }
    // From code: works on hidden toggles too.
    void SetIsOn(bool on);

    // True when a click would do something now.
    bool Clickable() const;
    // The player's click: flips the flag. Returns whether the toggle took it.
    bool Click();

    // The text shown with the toggle (its first text below it), or "".
    std::string Label() const;

private:
    bool isOn_ = false;
};

} // namespace engine::ui
