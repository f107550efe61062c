#pragma once
// A UI slider: a value within minValue..maxValue (rounded to whole numbers
// when wholeNumbers is set). Whenever the value changes (by the player or
// SetValue) the bindings set in scene data are called, then the listeners of
// `changed` with the new value; setting the value it already has calls
// nothing. A value read from scene data, or left outside the range by a
// change of the range, reads clamped. Bound methods take no argument: they
// read the slider's value().
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/ui/UiValue.h"

namespace engine::ui {

class Slider : public Component {
public:
    static constexpr const char* kTypeName = "Slider";
    static void Describe(Fields<Slider>& f) {
        f.Field("interactable", &Slider::interactable)
            .Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("value", &Slider::value_)
            .Field("onValueChanged", &Slider::onValueChanged);
    }

    Slider() = default;
    Slider(const Slider& o)
        : Component(o), interactable(o.interactable), minValue(o.minValue), maxValue(o.maxValue),
          wholeNumbers(o.wholeNumbers), onValueChanged(o.onValueChanged), value_(o.value_) {}

    UiValue<bool> interactable = true;
    // A range given the wrong way round is used as if its ends were swapped.
    UiValue<float> minValue = 0.0f;
    UiValue<float> maxValue = 1.0f;
    UiValue<bool> wholeNumbers = false;
    std::vector<MethodBinding> onValueChanged;
    Event<float> changed{"Slider.changed"};

    float value() const;
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    // From code: works on hidden sliders too. Not-a-number is refused (logged).
    void SetValue(float value);

    // True when the player can move it now.
    bool Clickable() const;
    // The player moves the handle to `value`. False when the slider is not
    // active in the hierarchy, disabled, not interactable, or `value` is not
    // a number.
    bool Slide(float value);

private:
    float Constrain(float v) const;
    float value_ = 0;
};

} // namespace engine::ui
