#pragma once
// The walking HUD's jump button: a press jumps at once, and a button held
// down jumps again every 0.5 s (so a held button gives the ground jump and
// the air jump). Only the touch that holds it lets it go. While held its
// image is fully opaque; let go, it takes back its own alpha.
//
// Scene data binds the button's pointer down and up to PointerDown and
// PointerUp (the terminal's single touch, pointer 0).
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Image.h"

class FarmerJumpButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerJumpButton";
    static void Describe(engine::Fields<FarmerJumpButton>& f) {
        f.Method("PointerDown", &FarmerJumpButton::PointerDown)
            .Method("PointerUp", &FarmerJumpButton::PointerUp)
            .Method("CancelHold", &FarmerJumpButton::CancelHold);
    }

    static constexpr float RepeatInterval = 0.5f;
    static constexpr float PressedAlpha = 1.0f;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void OnPointerDown(int pointerId);
    void OnPointerUp(int pointerId);
    void PointerDown() { OnPointerDown(0); }
    void PointerUp() { OnPointerUp(0); }
    void CancelHold();
    // The farmer's jump, when a farmer walks.
    static void Press();

    bool held() const { return held_; }
    float idleAlpha() const { return idleAlpha_; }

private:
    void SetAlpha(float alpha);

    engine::Ref<engine::ui::Image> image_;
    float idleAlpha_ = 0.25f;
    bool held_ = false;
    int pointerId_ = -1;
    float timer_ = 0;
};
