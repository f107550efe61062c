// The hub's GIF recording: the scene's recorder records from the start of a
// run, and the GIF button's canvas goes while the hub leaves the scene or
// shows the remove-banner offer. The player's "GIF_OFF" setting stops all of it.
#include "engine/Engine.h"
#include "road/Manager.h"
#include "road/offCanvasGif.h"

namespace {
bool GifOff() {
    return engine::Prefs().HasKey(Manager::kGifOffKey);
}
} // namespace

void Manager::GifToggle() {
    if (engine::ui::GifRecorder* gif = gifRecorder.get(); gif != nullptr && !GifOff()) {
        gif->Toggle();
    }
}

void Manager::GifSave() {
    if (engine::ui::GifRecorder* gif = gifRecorder.get(); gif != nullptr && !GifOff()) {
        gif->Save();
    }
}

void Manager::GifShowButton() {
    if (engine::ui::GifRecorder* gif = gifRecorder.get(); gif != nullptr && !GifOff()) {
        gif->ShowButton();
    }
}

void Manager::GifCanvasOff() {
    if (offCanvasGif* canvas = offCanvasGif::Instance.get()) {
        canvas->Switch_off_canvas();
    }
}

void Manager::GifCanvasOn() {
    if (offCanvasGif* canvas = offCanvasGif::Instance.get(); canvas != nullptr && !GifOff()) {
        canvas->Switch_on_canvas();
    }
}
