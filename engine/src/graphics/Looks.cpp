/*
 * Implements camera layer culling, the main camera lookup, and the engine-wide render and quality
 * settings. Those settings live in the GraphicsSystem: a SceneRenderSettings component overwrites
 * the render values when it wakes, and the free functions read and write the same storage through
 * the current engine. Cull distances are checked both when set from code and when the camera
 * wakes, and a distance of 0 stands for the far clip plane.
 */
#include "engine/graphics/Looks.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Device.h"

#include <cmath>

namespace engine {

const std::vector<std::string>& EnumNames<LightType>::names() {
    static const std::vector<std::string> names = {"Spot", "Directional", "Point", "Area"};
    return names;
}

const std::vector<std::string>& EnumNames<CameraClearFlags>::names() {
    static const std::vector<std::string> names = {"Skybox", "SolidColor", "Depth", "Nothing"};
    return names;
}

int Camera::pixelWidth() const {
    return Device::Of(engine()).screenWidth();
}

int Camera::pixelHeight() const {
    return Device::Of(engine()).screenHeight();
}

// The result has kLayerCount entries even when the stored list is empty or shorter; layers without
// a stored value read 0.
std::vector<float> Camera::layerCullDistances() const {
    std::vector<float> out(kLayerCount, 0.0f);
    for (std::size_t i = 0; i < layerCullDistances_.size() && i < kLayerCount; ++i) {
        out[i] = layerCullDistances_[i];
    }
    return out;
}

namespace {
// What is wrong with a list of cull distances ("" when nothing).
std::string CullDistancesProblem(const std::vector<float>& distances) {
    if (distances.size() > Camera::kLayerCount) {
        return std::to_string(distances.size()) + " distances for 32 layers";
    }
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // Written as a negated >= so that NaN is refused too; a plain "< 0" test would let it
        // through. Infinity is caught by the second test.
        if (!(distances[i] >= 0) || !std::isfinite(distances[i])) {
            return "layer " + std::to_string(i) + " gets " + std::to_string(distances[i]);
        }
    }
    return {};
}
} // namespace

// The whole list is checked before anything is stored, so a refused list changes nothing. A
// shorter list is accepted and padded with zeros: {10, 0, 50} limits layers 0 and 2 and leaves the
// others at the far clip plane. An empty list resets them all.
bool Camera::SetLayerCullDistances(std::vector<float> distances) {
    const std::string problem = CullDistancesProblem(distances);
    if (!problem.empty()) {
        Log::Warning("Camera " + gameObject().name() + ": cull distances refused (" + problem +
                     "); they stay as they were");
        return false;
    }
    distances.resize(kLayerCount, 0.0f);
    layerCullDistances_ = std::move(distances);
    return true;
}

// Applies the setter's rules to a list that is already in the field. There is no earlier good list
// to fall back on here, so a bad one is cleared, which makes CullDistance return farClipPlane for
// each layer.
void Camera::Awake() {
    if (layerCullDistances_.empty()) {
        return;
    }
    const std::string problem = CullDistancesProblem(layerCullDistances_);
    if (!problem.empty()) {
        Log::Error("Camera " + gameObject().name() +
                   ": the scene's layerCullDistances are not up to 32 distances of 0 or more (" +
                   problem + "); every layer is drawn up to the far clip plane");
        layerCullDistances_.clear();
        return;
    }
    layerCullDistances_.resize(kLayerCount, 0.0f);
}

// With farClipPlane 1000 and distances {50, 0}, layer 0 gives 50, layer 1 gives 1000 because 0
// means unset, and layer -1 gives 1000 because it is out of range.
float Camera::CullDistance(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= kLayerCount ||
        static_cast<std::size_t>(layer) >= layerCullDistances_.size()) {
        return farClipPlane;
    }
    const float d = layerCullDistances_[static_cast<std::size_t>(layer)];
    return d > 0 && std::isfinite(d) ? d : farClipPlane;
}

// Returns the first match in the order FindObjectsOfType yields, or null when no active camera has
// the tag. The search is repeated on each call, so keep the result when it is needed often.
Camera* Camera::main() {
    for (Camera* c : Engine::Current().FindObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled() && !c->gameObject().destroying() &&
            c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

// The values are copied once, so with several of these components the last to wake wins, and later
// edits to this component's fields are not carried over here.
void SceneRenderSettings::Awake() {
    RenderSettingsValues& rs = GraphicsSystem::Of(engine()).renderSettings;
    rs.skybox = skybox;
    rs.ambientLight = ambientLight;
    rs.fog = fog;
    rs.fogColor = fogColor;
    rs.fogStartDistance = fogStartDistance;
    rs.fogEndDistance = fogEndDistance;
}

namespace {
// Going through GraphicsSystem::Of creates the system on first use, so the accessors below work
// even before a component has asked for it.
RenderSettingsValues& Look() {
    return GraphicsSystem::Of(Engine::Current()).renderSettings;
}
} // namespace

namespace RenderSettings {
Material skybox() {
    return Look().skybox;
}
void SetSkybox(Material material) {
    Look().skybox = std::move(material);
}
Color ambientLight() {
    return Look().ambientLight;
}
void SetAmbientLight(Color color) {
    Look().ambientLight = color;
}
bool fog() {
    return Look().fog;
}
void SetFog(bool on) {
    Look().fog = on;
}
Color fogColor() {
    return Look().fogColor;
}
void SetFogColor(Color color) {
    Look().fogColor = color;
}
float fogStartDistance() {
    return Look().fogStartDistance;
}
void SetFogStartDistance(float distance) {
    Look().fogStartDistance = distance;
}
float fogEndDistance() {
    return Look().fogEndDistance;
}
void SetFogEndDistance(float distance) {
    Look().fogEndDistance = distance;
}
} // namespace RenderSettings

namespace QualitySettings {
int GetQualityLevel() {
    return GraphicsSystem::Of(Engine::Current()).qualityLevel;
}

// An out-of-range level is clamped with a warning instead of refused: -1 becomes 0.
void SetQualityLevel(int level, bool applyExpensiveChanges) {
    GraphicsSystem& g = GraphicsSystem::Of(Engine::Current());
    const int clamped = Mathf::Clamp(level, 0, kLevelCount - 1);
    if (clamped != level) {
        std::string line = "QualitySettings: level ";
        line += std::to_string(level);
        line += " is outside 0..";
        line += std::to_string(kLevelCount - 1);
        line += "; using ";
        line += std::to_string(clamped);
        Log::Warning(line);
    }
    g.qualityLevel = clamped;
    // Overwritten by each call, even one that leaves the level unchanged.
    g.lastQualityChangeWasExpensive = applyExpensiveChanges;
}

bool lastChangeWasExpensive() {
    return GraphicsSystem::Of(Engine::Current()).lastQualityChangeWasExpensive;
}
} // namespace QualitySettings

} // namespace engine
