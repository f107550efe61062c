/*
 * Awake settles which copy survives through the static handle; Start then raises the stored count
 * by one and keeps the result in launchCount.
 */
#include "startup/GameLauncherCounter.h"

#include "engine/Engine.h"

void GameLauncherCounter::Awake() {
    if (GameLauncherCounter* survivor = Instance.get(); survivor != nullptr && survivor != this) {
        engine().Destroy(&gameObject());
        return;
    }
    engine().DontDestroyOnLoad(gameObject());
    Instance = this;
}

void GameLauncherCounter::Start() {
    engine::Settings& prefs = engine::Prefs();
    launchCount = prefs.GetInt(kLaunchesKey, 0) + 1;
    prefs.SetInt(kLaunchesKey, launchCount);
}
