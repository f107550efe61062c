#pragma once
// A UI button. Clicks call the bindings set in scene data (a method of a
// component by name, from its type's method table), then the listeners added
// in code to `clicked`, each guarded: one that throws is logged and the
// others still run. A click on a button that is not active in the hierarchy,
// disabled or not interactable does nothing (menus keep hidden buttons for
// their bounds). Pointer down and up serve held buttons (pedals); a held
// button that is hidden or disabled is let go (its pointer-up runs).
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldCodecs.h"
#include "engine/ui/UiValue.h"

namespace engine::ui {

class Button : public Component {
public:
    static constexpr const char* kTypeName = "Button";
    static void Describe(Fields<Button>& f) {
        f.Field("interactable", &Button::interactable)
            .Field("onClick", &Button::onClick)
            .Field("onPointerDown", &Button::onPointerDown)
            .Field("onPointerUp", &Button::onPointerUp);
    }

    Button() = default;
    Button(const Button& o)
        : Component(o), interactable(o.interactable), onClick(o.onClick),
          onPointerDown(o.onPointerDown), onPointerUp(o.onPointerUp) {}

    UiValue<bool> interactable = true;
    std::vector<MethodBinding> onClick;
    std::vector<MethodBinding> onPointerDown;
    std::vector<MethodBinding> onPointerUp;

    Event<> clicked{"Button.clicked"};
    Event<> pointerDown{"Button.pointerDown"};
    Event<> pointerUp{"Button.pointerUp"};

    // True when a click would do something now.
    bool Clickable() const;
    // Each returns whether the button took the event.
    bool Click();
    bool PointerDown();
    bool PointerUp();
    bool held() const { return held_; }

    // The text shown on the button (its first text below it), or "".
    std::string Label() const;

    void OnDisable() override;

private:
    bool held_ = false;
};

} // namespace engine::ui
