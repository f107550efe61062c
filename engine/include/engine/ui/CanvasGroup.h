#pragma once
// A canvas group fades its object and everything below it: the alpha of a
// group multiplies the alphas of the groups above it. The alpha is kept
// within 0..1 (scene data too; not a number reads 0). A disabled group counts
// as alpha 1.
//
// Fully faded UI (a combined alpha of 0) is not listed among the visible UI
// (UiSnapshot.h), but its buttons still take taps: a group only fades.
#include "engine/Component.h"
#include "engine/Reflection.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    static void Describe(Fields<CanvasGroup>& f) { f.Field("alpha", &CanvasGroup::alpha_); }

    float alpha() const;
    void SetAlpha(float a);

    // The product of the enabled groups' alphas on `object` and above it
    // (1 without any).
    static float CombinedAlpha(const GameObject& object);

private:
    float alpha_ = 1;
};

} // namespace engine::ui
