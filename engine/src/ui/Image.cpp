/*
 * Keeps an image's colour channels and fill amount between 0 and 1, both when they are set and
 * when they are read.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine::ui {

float Clamp01OrZero(float v) {
    // 1.7 becomes 1 and -0.2 becomes 0; NaN is tested separately because it compares false with
    // any limit.
    return std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
}

namespace {
Color Clamped(Color c) {
    return {Clamp01OrZero(c.r), Clamp01OrZero(c.g), Clamp01OrZero(c.b), Clamp01OrZero(c.a)};
}
} // namespace

Color Image::color() const {
    return Clamped(color_);
}

void Image::SetColor(Color c) {
    color_ = Clamped(c);
}

void Image::SetAlpha(float a) {
    color_.a = Clamp01OrZero(a);
}

float Image::fillAmount() const {
    return Clamp01OrZero(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = Clamp01OrZero(amount);
}

} // namespace engine::ui
