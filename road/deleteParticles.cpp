/*
 * Schedules the object's destruction once, in Start, with kLifetime as the delay.
 */
#include "road/deleteParticles.h"

#include "engine/Engine.h"

void deleteParticles::Start() {
    engine::Destroy(&gameObject(), kLifetime);
}
