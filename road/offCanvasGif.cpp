/*
 * Switches a GIF canvas and its image together; both public methods, also registered by name, go
 * through Switch.
 */
#include "road/offCanvasGif.h"

#include "engine/GameObject.h"

void offCanvasGif::Describe(engine::Fields<offCanvasGif>& f) {
    f.Field("canvasGif", &offCanvasGif::canvasGif)
        .Field("_canvasRenderer", &offCanvasGif::_canvasRenderer);
    f.Method("Switch_off_canvas", &offCanvasGif::Switch_off_canvas)
        .Method("Switch_on_canvas", &offCanvasGif::Switch_on_canvas);
}

void offCanvasGif::Awake() {
    Instance = this;
}

void offCanvasGif::Switch_off_canvas() {
    Switch(false);
}

void offCanvasGif::Switch_on_canvas() {
    Switch(true);
}

void offCanvasGif::Switch(bool on) {
    // Each reference is checked separately, so a missing canvas does not keep the image from being
    // switched, and the reverse.
    if (engine::GameObject* canvas = canvasGif.get()) {
        canvas->SetActive(on);
    }
    if (engine::ui::Image* renderer = _canvasRenderer.get()) {
        renderer->SetEnabled(on);
    }
}
