/*
 * Destroys the direct children; removal waits, so the list holds during the loop.
 */
#include "farm/childDestroyer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

void childDestroyer::Destroy_Childs() {
    for (engine::GameObject* child : gameObject().children()) {
        engine::Engine::Current().Destroy(child);
    }
}
