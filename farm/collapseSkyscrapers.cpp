/*
 * StartCollapse only raises a flag and starts the effects; Update then moves the building by
 * elapsed time until it destroys its own object.
 */
#include "farm/collapseSkyscrapers.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

void collapseSkyscrapers::StartCollapse() {
    destroySkyscrapers = true;
    if (engine::GameObject* dust = particle1.get()) {
        dust->SetActive(true);
    }
    if (engine::AudioSource* a = asorc.get()) {
        a->Play();
    }
}

void collapseSkyscrapers::Update() {
    if (!destroySkyscrapers) {
        return;
    }
    t += engine::Time::deltaTime() * kRate;
    if (engine::GameObject* s = skyscraper1.get()) {
        engine::Vec3 p = s->transform().position();
        // After 1.25 s t is 0.5 and y is -62. The clamp stops a long last frame at -120.
        p.y = kTop + kDrop * std::min(t, 1.0f);
        s->transform().SetPosition(p);
    }
    if (t > 1) {
        engine().Destroy(&gameObject());
    }
}
