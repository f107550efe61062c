/*
 * Keeps a list of component ids for animators, animations and particle systems, and steps them in
 * that order each time EndFrame runs, using the frame's deltaTime. Components join through Track,
 * and Advance drops dead ids as it walks a list. Holding ids instead of pointers lets a component
 * disappear between frames without leaving a dangling entry.
 */
#include "engine/graphics/Graphics.h"

#include "engine/graphics/Animator.h"
#include "engine/graphics/Looks.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/Renderer.h"

namespace engine {

GraphicsSystem& GraphicsSystem::Of(Engine& engine) {
    if (GraphicsSystem* g = engine.GetSystem<GraphicsSystem>()) {
        return *g;
    }
    return engine.AddSystem(std::make_unique<GraphicsSystem>(engine));
}

void GraphicsSystem::Track(Animator& animator) {
    animators_.push_back(animator.id());
}
void GraphicsSystem::Track(Animation& animation) {
    animations_.push_back(animation.id());
}
void GraphicsSystem::Track(ParticleSystem& particles) {
    particles_.push_back(particles.id());
}

template <class T> void GraphicsSystem::Advance(std::vector<ComponentId>& list, float dt) {
    std::vector<ComponentId> alive;
    alive.reserve(list.size());
    // The index and the re-read size let a component call Track from inside its own Advance: the
    // list may reallocate, and the new entry is visited in this same pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ComponentId id = list[i];
        Component* c = engine_.Get(id);
        if (c == nullptr || c->destroyed()) {
            continue;
        }
        // The id is kept before the enabled test, so a disabled component stays listed and resumes
        // once enabled.
        alive.push_back(id);
        if (!c->isActiveAndEnabled() || c->gameObject().destroying()) {
            continue;
        }
        // The cast relies on each Track overload filling its own list.
        static_cast<T*>(c)->Advance(dt);
    }
    list.swap(alive);
}

void GraphicsSystem::EndFrame() {
    const float dt = engine_.time().deltaTime;
    Advance<Animator>(animators_, dt);
    Advance<Animation>(animations_, dt);
    Advance<ParticleSystem>(particles_, dt);
}

void RegisterGraphicsComponents() {
    RegisterComponent<Animator>();
    RegisterComponent<Animation>();
    RegisterComponent<ParticleSystem>();
    RegisterComponent<MeshRenderer>();
    RegisterComponent<SkinnedMeshRenderer>();
    RegisterComponent<Light>();
    RegisterComponent<Camera>();
    RegisterComponent<SceneRenderSettings>();
    RegisterComponent<Projector>();
}

} // namespace engine
