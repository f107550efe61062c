/*
 * Ties the start-up chain to the engine: one call makes its component types known and installs a
 * hook, and that hook clears the statics they share, so one process start inherits nothing from
 * the one before.
 */
#include "startup/Startup.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "services/ads/CMP.h"
#include "startup/GDPRboot.h"
#include "startup/GameLauncherCounter.h"
#include "startup/StartupHubs.h"
#include "startup/firebase_init_kvt.h"
#include "startup/gdpr_script.h"
#include "startup/memoryCheck.h"
#include "startup/splash_screen.h"

namespace startup {

void StartProcess() {
    splash_screen::ResetProcessState();
    GDPRboot::ResetProcessState();
    GameLauncherCounter::ResetProcessState();
    firebase_init_kvt::SetAnalyticsReady(false);
    // The handles stay empty until the menu's components register themselves again.
    StartupHubs::menu.reset();
    StartupHubs::dailyReward.reset();
    StartupHubs::gameModeOrder.reset();
}

void RegisterComponents() {
    engine::RegisterComponent<splash_screen>();
    engine::RegisterComponent<GDPRboot>();
    engine::RegisterComponent<GameLauncherCounter>();
    engine::RegisterComponent<memoryCheck>();
    engine::RegisterComponent<gdpr_script>();
    engine::RegisterComponent<firebase_init_kvt>();
    engine::RegisterComponent<CMP_Button>();
    // The engine argument is ignored because StartProcess touches only statics.
    engine::Engine::AddProcessStartHook("startup", [](engine::Engine&) { StartProcess(); });
}

} // namespace startup
