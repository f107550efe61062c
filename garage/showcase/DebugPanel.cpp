/*
 * Button handlers for debug builds that show or hide one panel, append to a label and log a random
 * draw.
 */
#include "garage/showcase/DebugPanel.h"

#ifndef NDEBUG
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "garage/GarageUi.h"

void vuxoDebug::Open_Debug_Panel() {
    garage_ui::SetActive(debugPanel, true);
}

void vuxoDebug::Exit_Debug_Panel() {
    garage_ui::SetActive(debugPanel, false);
}

void vuxoDebug::Test_Text_Field() {
    if (engine::ui::Text* text = debugText.get()) {
        // The log gets the text as it was before this press, while the label itself grows by one
        // line per press.
        engine::Log::Info(text->text + "\nnew_line");
        text->text += "\nnew_line!";
    }
}

void testPropability::Button_prob() {
    const float v = engine::Rng().Range(0.0f, 1.0f);
    engine::Log::Info(v > 0 && v <= 0.5f ? "0-0.5" : "> 0.5");
}
#endif
