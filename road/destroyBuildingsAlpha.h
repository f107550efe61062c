#pragma once
// Upkeep of a roadside building that fades in: created near the start
// (x at or past -295) it is shown at once with the plain "Mobile/Diffuse"
// shader; otherwise its own copy of the material fades from clear to opaque
// over one second, and on the first frame at full opacity the shader is
// swapped for the plain one. It measures its offset from the player every
// frame and destroys itself once more than 20 behind or 360 ahead, except
// while the driver lies crashed. On the farm map ("A_MainMap") the component
// removes itself. The material copy belongs to the building's renderer and
// goes with it. The live buildings are kept in a per-type set for the
// floating-origin rebase.
#include "engine/LiveSet.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"
#include "road/RoadObjectUpkeep.h"

class destroyBuildingsAlpha : public RoadObjectUpkeep,
                              public engine::LiveSet<destroyBuildingsAlpha> {
public:
    static constexpr const char* kTypeName = "destroyBuildingsAlpha";
    static void Describe(engine::Fields<destroyBuildingsAlpha>& /*f*/) {}

    static constexpr float kRemoveBehind = 20;
    static constexpr float kRemoveAhead = -360;
    // Buildings created at this x or nearer the start are shown at once.
    static constexpr float kShownAtOnceX = -295;
    static constexpr const char* kPlainShader = "Mobile/Diffuse";

    engine::Shader shader_mobile;
    float alpha = 0;
    float t = 0;
    engine::Ref<engine::Renderer> renderBuilding;
    engine::Color color;
    engine::Vec3 startPos;
    bool isAlphaBuildingOnStart = false;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
    void Start() override;
    void Update() override;

    // The floating-origin rebase: moved with the vehicle, +3600 on x.
    void ResetPos_FloatingPrecision();

private:
    // The fade is over and the plain shader is in place.
    bool faded_ = false;
};
