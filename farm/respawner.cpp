/*
 * Sets reloadRequested before asking for the load, so later player entries return early.
 */
#include "farm/respawner.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "farm/zoneTriggers.h"

void respawner::OnTriggerEnter(engine::Collider& other) {
    if (reloadRequested || !zone_triggers::IsPlayer(other)) {
        return;
    }
    reloadRequested = true;
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}
