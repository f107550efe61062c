/*
 * Watches the segment's distance to the player and replaces it once it is far enough behind.
 */
#include "road/moveBariera.h"

#include "engine/Engine.h"
#include "road/EnvironmentSpawner.h"
#include "road/RoadSpawnerHub.h"

void moveBariera::Update() {
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt;
    if (!playerX) {
        return;
    }
    behindPlayer = transform().position().x - *playerX;
    // Player at -1000 and segment at -750 gives 250, past the limit; doOnce prevents a second
    // successor.
    if (behindPlayer > kRecycleBehind && !doOnce) {
        doOnce = true;
        if (EnvironmentSpawner* spawner = EnvironmentSpawner::Instance.get()) {
            spawner->SpawnBariera();
        }
        engine::Destroy(&gameObject());
    }
}
