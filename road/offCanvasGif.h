#pragma once
// The canvas of the GIF button on the road: the hub switches it off at a
// restart, on the way back to the menu and while the remove-banner offer is
// open, and on again when that offer closes.
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Image.h"

class offCanvasGif : public engine::Component {
public:
    static constexpr const char* kTypeName = "offCanvasGif";
    static void Describe(engine::Fields<offCanvasGif>& f);

    // The last one created.
    static inline engine::Ref<offCanvasGif> Instance;

    engine::ObjectRef canvasGif;
    engine::Ref<engine::ui::Image> _canvasRenderer;

    void Awake() override;

    // Hides `canvasGif` and disables `_canvasRenderer`.
    void Switch_off_canvas();
    // Shows `canvasGif` and enables `_canvasRenderer`.
    void Switch_on_canvas();

private:
    void Switch(bool on);
};
