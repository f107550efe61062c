#include "engine/graphics/Looks.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Graphics.h"

namespace engine {

const std::vector<std::string>& EnumNames<LightType>::names() {
    static const std::vector<std::string> names = {"Spot", "Directional", "Point", "Area"};
    return names;
}

Camera* Camera::main() {
    for (Camera* c : Engine::Current().FindObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled() && !c->gameObject().destroying() &&
            c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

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
    g.lastQualityChangeWasExpensive = applyExpensiveChanges;
}

bool lastChangeWasExpensive() {
    return GraphicsSystem::Of(Engine::Current()).lastQualityChangeWasExpensive;
}
} // namespace QualitySettings

} // namespace engine
