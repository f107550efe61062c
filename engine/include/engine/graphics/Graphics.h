#pragma once
// The engine's graphics facilities, headless: nothing is drawn, and every
// setting and playback state can be read back.
//   Assets.h          asset tables (materials, meshes, sprites, clips, textures)
//   Renderer.h        MeshRenderer, SkinnedMeshRenderer and their materials
//   Looks.h           Light, Camera, RenderSettings, QualitySettings
//   Animator.h        Animator (state machine) and Animation (clip player)
//   ParticleSystem.h  ParticleSystem
//   Projector.h       Projector (blob shadows) and its ignored layers
//
// The graphics system of an engine (GraphicsSystem::Of) keeps the render
// settings and the quality level, and advances animators, clip players and
// particle systems once per frame, in the systems' end of the frame (after
// every Update and LateUpdate), by the frame's game delta (scaled: at a time
// scale of 0 their clocks stand still, though an animator still takes the
// transitions whose conditions hold). Each kind is advanced in the order the
// components woke; components that are disabled, on inactive objects or on
// objects being destroyed are skipped.
#include <vector>

#include "engine/Engine.h"
#include "engine/Handles.h"
#include "engine/graphics/Assets.h"

namespace engine {

class Animator;
class Animation;
class ParticleSystem;

// The scene look: sky, ambient light and linear fog.
struct RenderSettingsValues {
    Material skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
};

class GraphicsSystem : public EngineSystem {
public:
    explicit GraphicsSystem(Engine& engine) : engine_(engine) {}
    // The graphics system of `engine`, created on first use.
    static GraphicsSystem& Of(Engine& engine);

    void EndFrame() override;

    // Components join once (at Awake) and leave when destroyed.
    void Track(Animator& animator);
    void Track(Animation& animation);
    void Track(ParticleSystem& particles);

    RenderSettingsValues renderSettings;
    int qualityLevel = 2;
    bool lastQualityChangeWasExpensive = true;

private:
    template <class T> void Advance(std::vector<ComponentId>& list, float dt);

    Engine& engine_;
    std::vector<ComponentId> animators_;
    std::vector<ComponentId> animations_;
    std::vector<ComponentId> particles_;
};

// Registers Animator, Animation, ParticleSystem, MeshRenderer,
// SkinnedMeshRenderer, Light, Camera, SceneRenderSettings and Projector.
void RegisterGraphicsComponents();

} // namespace engine
