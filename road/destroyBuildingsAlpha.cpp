/*
 * Start either shows the building at once or prepares a fade, which Update then advances before
 * its distance check. The fade runs on elapsed time alone, so it goes on without a player and
 * during a crash.
 */
#include "road/destroyBuildingsAlpha.h"

#include <algorithm>

#include "engine/Engine.h"
#include "road/RoadSpawnerHub.h"
#include "vehicles/VehicleControl.h"

void destroyBuildingsAlpha::Start() {
    if (engine::SceneManager::ActiveSceneName() == "A_MainMap") {
        engine::Destroy(this);
        return;
    }
    startPos = transform().position();
    shader_mobile = engine::Shader::Find(kPlainShader);
    renderBuilding = GetComponent<engine::Renderer>();
    engine::Renderer* r = renderBuilding.get();
    // Higher x is nearer the start: a building at -200 is shown at once, one at -400 fades in.
    if (transform().position().x >= kShownAtOnceX) {
        alpha = 1;
        isAlphaBuildingOnStart = true;
        if (r != nullptr && r->materialCount() > 0) {
            r->material().SetShader(shader_mobile);
        }
        return;
    }
    alpha = 0;
    if (r != nullptr && r->materialCount() > 0) {
        // Keeps the material's own red, green and blue, so the fade changes only the alpha.
        color = r->material().color();
    }
    color.a = 0;
}

void destroyBuildingsAlpha::Update() {
    if (!isAlphaBuildingOnStart && !faded_) {
        t += engine::Time::deltaTime();
        engine::Renderer* r = renderBuilding.get();
        // The exact comparison holds because clamp returns exactly 1 once t reaches 1. It tests
        // the alpha of the previous frame: full opacity is written first, and the shader is
        // swapped a frame later.
        if (alpha == 1) {
            if (r != nullptr && r->materialCount() > 0) {
                r->material().SetShader(shader_mobile);
            }
            faded_ = true;
        } else {
            alpha = std::clamp(t, 0.0f, 1.0f);
            color.a = alpha;
            if (r != nullptr && r->materialCount() > 0) {
                r->material().SetColor(color);
            }
        }
    }
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    // Empty without a hub as well, so past the return below hub is not null.
    const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt;
    if (!playerX) {
        return;
    }
    behindPlayer = transform().position().x - *playerX;
    if (hub->PlayerCrashed()) {
        return;
    }
    if (behindPlayer > kRemoveBehind || behindPlayer < kRemoveAhead) {
        engine::Destroy(&gameObject());
    }
}

void destroyBuildingsAlpha::ResetPos_FloatingPrecision() {
    ShiftWithOrigin();
    // startPos is a stored world position and must shift together with the object.
    startPos.x += VehicleControl::kFloatingOriginShift;
}
