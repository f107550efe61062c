/*
 * Hands the camera on the same object one cull distance per layer, once at start.
 */
#include "farm/cameraCull.h"

#include <vector>

#include "engine/Log.h"
#include "engine/graphics/Looks.h"

void cameraCull::Start() {
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (cam == nullptr) {
        engine::Log::Warning("cameraCull on \"" + name() + "\" has no camera: nothing culled");
        return;
    }
    // Zero stands for the far clip plane, so only layers in the table are shortened.
    std::vector<float> distances(engine::Camera::kLayerCount, 0.0f);
    for (const auto& [layer, distance] : kLayerDistances) {
        distances[static_cast<std::size_t>(layer)] = static_cast<float>(distance);
    }
    cam->SetLayerCullDistances(std::move(distances));
}
