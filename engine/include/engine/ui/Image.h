#pragma once
// A UI image: a sprite (an asset name), a tint colour and a fill amount. The
// colour's channels and the fill amount are kept within 0..1, whether set in
// code or in scene data (out-of-range values read clamped; a value that is
// not a number reads 0). Shown while the component is enabled and its
// object active.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine::ui {

class Image : public Component {
public:
    static constexpr const char* kTypeName = "Image";
    static void Describe(Fields<Image>& f) {
        f.Field("sprite", &Image::sprite)
            .Field("color", &Image::color_)
            .Field("fillAmount", &Image::fillAmount_);
    }

    std::string sprite;

    Color color() const;
    void SetColor(Color c);
    float alpha() const { return color().a; }
    // Keeps the colour, changes its alpha.
    void SetAlpha(float a);
    float fillAmount() const;
    void SetFillAmount(float amount);

private:
    Color color_{1, 1, 1, 1};
    float fillAmount_ = 1;
};

// Clamps to 0..1; not-a-number gives 0.
float Clamp01OrZero(float v);

} // namespace engine::ui
