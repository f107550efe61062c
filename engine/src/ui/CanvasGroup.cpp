/*
 * Holds a group's opacity and multiplies the opacities from an object up to its root.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRevision.h"

namespace engine::ui {

float CanvasGroup::alpha() const {
    // Clamped on reading too, whatever wrote the field.
    return Clamp01OrZero(alpha_);
}

void CanvasGroup::SetAlpha(float a) {
    const float alpha = Clamp01OrZero(a);
    // Compares the clamped value: setting 1.5 on a group at 1 changes nothing.
    if (alpha != alpha_) {
        alpha_ = alpha;
        NoteUiChanged();
    }
}

float CanvasGroup::CombinedAlpha(const GameObject& object) {
    float alpha = 1;
    // Two nested groups at 0.5 give 0.25. The climb ends early at 0, which no further factor could
    // raise.
    for (const GameObject* o = &object; o != nullptr && alpha > 0; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->destroyed()) {
                alpha *= g->alpha();
            }
        }
    }
    return alpha;
}

} // namespace engine::ui
