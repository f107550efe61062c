#pragma once
// Lights, cameras, the scene look (render settings) and the quality level.
//
// RenderSettings and QualitySettings belong to the current engine (they start
// at their defaults in every new engine). The render settings keep their
// values across scene loads; a scene that carries a SceneRenderSettings
// component sets them when that component wakes, so reloading such a scene
// brings its look back.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"
#include "engine/Math.h"
#include "engine/graphics/Assets.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };
template <> struct EnumNames<LightType> { static const std::vector<std::string>& names(); };

class Light : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    static void Describe(Fields<Light>& f) {
        f.Field("type", &Light::type)
            .Field("color", &Light::color)
            .Field("intensity", &Light::intensity);
    }

    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
};

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static void Describe(Fields<Camera>& f) {
        f.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("backgroundColor", &Camera::backgroundColor);
    }

    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f; // metres
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};

    // The first enabled camera on an active object tagged "MainCamera", in
    // scene order; nullptr when there is none. Valid for this frame only.
    static Camera* main();
};

// Scene data for the scene look: applied to RenderSettings when it wakes.
class SceneRenderSettings : public Component {
public:
    static constexpr const char* kTypeName = "SceneRenderSettings";
    static void Describe(Fields<SceneRenderSettings>& f) {
        f.Field("skybox", &SceneRenderSettings::skybox)
            .Field("ambientLight", &SceneRenderSettings::ambientLight)
            .Field("fog", &SceneRenderSettings::fog)
            .Field("fogColor", &SceneRenderSettings::fogColor)
            .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
            .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    }

    Material skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    void Awake() override;
};

namespace RenderSettings {
Material skybox();
void SetSkybox(Material material);
Color ambientLight();
void SetAmbientLight(Color color);
bool fog();
void SetFog(bool on);
Color fogColor();
void SetFogColor(Color color);
// Linear fog: none at the start distance, full at the end distance.
float fogStartDistance();
void SetFogStartDistance(float distance);
float fogEndDistance();
void SetFogEndDistance(float distance);
} // namespace RenderSettings

namespace QualitySettings {
inline constexpr int kLevelCount = 3; // 0 (lowest) .. 2 (highest, the start level)
int GetQualityLevel();
// A level outside 0..2 is clamped into it, with a warning.
void SetQualityLevel(int level, bool applyExpensiveChanges = true);
// Whether the last SetQualityLevel asked for the expensive changes.
bool lastChangeWasExpensive();
} // namespace QualitySettings

} // namespace engine
