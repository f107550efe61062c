#pragma once
// The quit confirmation's answer: ends the game. The hub opens and closes
// the panel (Open_Quit_Panel, Exit_Quit_Panel; the back key on the start
// panel opens it). Headless, the engine ends its loop at the end of the
// frame, after the frame's calls have run; the settings are already durable.
#include "engine/Component.h"
#include "engine/Reflection.h"

class QuitPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "QuitPanel";
    static void Describe(engine::Fields<QuitPanel>& f) { f.Method("quit", &QuitPanel::quit); }

    void quit();
};
