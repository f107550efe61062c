/*
 * Logs the player's choice, then asks the engine to quit.
 */
#include "garage/panels/QuitPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"

void QuitPanel::quit() {
    engine::Log::Info("garage: the player quits the game");
    engine::Application::Quit();
}
