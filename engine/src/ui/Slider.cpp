/*
 * Keeps a slider's value within its limits and reports changes. Reads and writes both pass through
 * Constrain, so limits changed later apply without a new SetValue. Slide is the player's way in
 * and needs a reachable slider; SetValue does not.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "Widgets.h"
#include "engine/Log.h"
#include "engine/ui/UiRevision.h"

namespace engine::ui {

float Slider::Constrain(float v) const {
    float lo = minValue;
    float hi = maxValue;
    // One NaN limit collapses the range to 0..0.
    if (std::isnan(lo) || std::isnan(hi)) {
        lo = hi = 0;
    }
    if (hi < lo) {
        std::swap(lo, hi);
    }
    if (std::isnan(v)) {
        v = lo;
    }
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) {
        // With limits 0.4 and 3.6, a value of 3.6 rounds to 4 and is brought back to 3.
        v = Mathf::Clamp(std::round(v), std::ceil(lo), std::floor(hi));
    }
    return v;
}

float Slider::value() const {
    return Constrain(value_);
}

float Slider::normalizedValue() const {
    const float lo = std::min(minValue.get(), maxValue.get());
    const float hi = std::max(minValue.get(), maxValue.get());
    // Written as a negation so that NaN limits also end here, as does an empty range that would
    // divide by zero.
    if (!(hi > lo)) {
        return 0;
    }
    return (value() - lo) / (hi - lo);
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) {
        std::string line = "Slider ";
        line += name();
        line += ": a value that is not a number was refused";
        Log::Warning(line);
        return;
    }
    // The value as shown, not as stored: with 8 stored and the maximum lowered to 5, setting 5
    // raises no event.
    const float before = value();
    value_ = Constrain(v);
    if (value_ == before) {
        return;
    }
    NoteUiChanged();
    for (const MethodBinding& b : onValueChanged) {
        b.Invoke();
    }
    changed.Raise(value_);
}

bool Slider::Clickable() const {
    return detail::Reachable(*this, interactable);
}

bool Slider::Slide(float v) {
    if (!Clickable() || std::isnan(v)) {
        return false;
    }
    SetValue(v);
    return true;
}

} // namespace engine::ui
