#pragma once
// Lights, cameras, the scene look (render settings) and the quality level.
//
// RenderSettings and QualitySettings belong to the current engine (they start
// at their defaults in every new engine). The render settings keep their
// values across scene loads; a scene that carries a SceneRenderSettings
// component sets them when that component wakes, so reloading such a scene
// brings its look back.
#include <cstddef>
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

// What a camera clears its picture to before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
template <> struct EnumNames<CameraClearFlags> { static const std::vector<std::string>& names(); };

// A camera. It covers the whole screen, so its pixel size is the device's
// screen size (Device.h). Per-layer cull distances: scene data
// "layerCullDistances" (up to 32 metres by layer, layer 0 first; 0 or a
// missing entry means the far clip plane); an object on layer n is drawn up
// to CullDistance(n). Scene data with more than 32 distances or one below 0
// is an error line when the camera wakes, and all its distances become 0.
class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static void Describe(Fields<Camera>& f) {
        f.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("clearFlags", &Camera::clearFlags)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("layerCullDistances", &Camera::layerCullDistances_);
    }
    static constexpr std::size_t kLayerCount = 32;

    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f; // metres
    float farClipPlane = 1000;  // metres
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height, in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0}; // the solid colour

    // The screen's size in pixels.
    int pixelWidth() const;
    int pixelHeight() const;

    // The 32 cull distances (0: the far clip plane).
    std::vector<float> layerCullDistances() const;
    // Takes up to 32 distances (the rest become 0); a longer list, or a
    // distance below 0 or not a number, is refused with a warning and the
    // distances stay as they were.
    bool SetLayerCullDistances(std::vector<float> distances);
    // How far objects on `layer` are drawn: its cull distance, or the far clip
    // plane when that is 0 (or the layer is outside 0..31).
    float CullDistance(int layer) const;

    // The first enabled camera on an active object tagged "MainCamera", in
    // scene order; nullptr when there is none. Valid for this frame only.
    static Camera* main();

    void Awake() override;

private:
    std::vector<float> layerCullDistances_;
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
