/*
 * Turns a hit by the player's vehicle into a one-time themed effect. OnCollisionEnter passes the
 * hit to Fire, which picks one theme and usually calls Explode, then ResetLook, then applies its
 * own look and a message. The look lives in scene-wide settings shared by the barrels, so a theme
 * must reset before it sets anything. Delayed calls later hide the text and the barrel.
 */
#include "farm/barrelObj.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "farm/collapseSkyscrapers.h"
#include "farm/mapManager.h"
#include "farm/policeChase.h"
#include "farm/zoneTriggers.h"

void barrelObj::Awake() {
    // Read before this barrel can change the light; ResetLook returns to this value.
    defaultAmbient = engine::RenderSettings::ambientLight();
}

void barrelObj::OnCollisionEnter(const engine::Collision& c) {
    if (c.collider != nullptr && zone_triggers::IsPlayerVehicle(*c.collider)) {
        Fire();
    }
}

bool barrelObj::CanExplode() const {
    // Fire checks this before Explode, which uses both references without testing them.
    return explosion.get() != nullptr && exploParticle.get() != nullptr && !once;
}

void barrelObj::Explode() {
    // Blocks further hits during the second before the barrel is switched off.
    once = true;
    explosion->Play();
    exploParticle->SetActive(true);
    // Invoke finds the method by its name, so this text must change along with the method and its
    // entry in Describe.
    Invoke("turnOffObject", kObjectOffDelay);
}

// Undoes night, red light, fog and party together, whichever came before. Called after a theme's
// own changes it would wipe them out.
void barrelObj::ResetLook() {
    engine::RenderSettings::SetAmbientLight(defaultAmbient);
    if (engine::Light* sun = sunlight.get()) {
        sun->SetEnabled(true);
    }
    engine::RenderSettings::SetFog(false);
    if (engine::Camera* cam = cameraMain.get();
        cam != nullptr && cam->clearFlags == engine::CameraClearFlags::SolidColor) {
        cam->clearFlags = engine::CameraClearFlags::Skybox;
    }
    if (engine::GameObject* chicks = chicksObj.get()) {
        chicks->SetActive(false);
    }
}

void barrelObj::Message(const std::string& text, engine::Color color) {
    engine::GameObject* o = textBarrels.get();
    if (o == nullptr) {
        return;
    }
    if (auto* t = o->GetComponent<engine::ui::Text>()) {
        t->text = text;
        t->color = color;
    }
    o->SetActive(true);
    Invoke("turnOffText", kTextOffDelay);
}

void barrelObj::Bust(int chase) {
    // A bust tests once directly instead of CanExplode, so it works without a sound or particle.
    // It never calls Explode, so the barrel stays in place.
    if (once) {
        return;
    }
    once = true;
    if (policeChase* p = policeChase::Of(chase)) {
        p->CarDestroy();
    }
    Message(kBusted, kYellow);
    mapManager* hub = mapManager::Instance.get();
    // Without a hub the chase car is still destroyed and the message shown; only the reward and
    // the report are left out.
    if (hub == nullptr) {
        return;
    }
    hub->Reward_For_Busted();
    if (chase == 1) {
        hub->Firebase_Police();
    } else if (chase == 2) {
        hub->Firebase_Police2();
    } else {
        hub->Firebase_Police3();
    }
}

void barrelObj::Fire() {
    mapManager* hub = mapManager::Instance.get();
    // The first switch set decides alone: if its barrel cannot explode, the later themes are not
    // tried.
    if (case_ambientLightNight) {
        if (CanExplode()) {
            Explode();
            // Has to come before the camera and sun changes below, since it turns the sun on and a
            // solid background back to the skybox.
            ResetLook();
            if (engine::Camera* cam = cameraMain.get()) {
                cam->backgroundColor = {0, 0, 0, 1};
                cam->clearFlags = engine::CameraClearFlags::SolidColor;
            }
            if (engine::Light* sun = sunlight.get()) {
                sun->SetEnabled(false);
            }
            Message("NIGHT TIME!", kWhite);
        }
    } else if (case_ambientLightRed) {
        if (CanExplode()) {
            Explode();
            ResetLook();
            engine::RenderSettings::SetAmbientLight(kRed);
            Message("BLOODY!", kRed);
        }
    } else if (case_clubChicks) {
        if (CanExplode()) {
            // No reset here, so night or fog from an earlier barrel stays during the party.
            Explode();
            if (engine::GameObject* chicks = chicksObj.get()) {
                chicks->SetActive(true);
            }
            Message("PARTY ON!", kParty);
            if (hub != nullptr) {
                hub->Firebase_Club();
            }
        }
    } else if (case_skryscraperCollapse) {
        if (CanExplode()) {
            Explode();
            if (collapseSkyscrapers* c = collapseSkyscrapers::Instance.get()) {
                c->StartCollapse();
            }
            if (hub != nullptr) {
                hub->Firebase_Skyscrapers();
            }
        }
    } else if (case_fog) {
        if (CanExplode()) {
            Explode();
            ResetLook();
            engine::RenderSettings::SetFog(true);
            if (engine::Camera* cam = cameraMain.get()) {
                cam->backgroundColor = kFogBackground;
                cam->clearFlags = engine::CameraClearFlags::SolidColor;
            }
            Message("FOGGY!", kFogText);
        }
    } else if (case_policeChase) {
        Bust(1);
    } else if (case_policeChase2) {
        Bust(2);
    } else if (case_policeChase3) {
        Bust(3);
    } else if (case_explodeBuilding) {
        if (CanExplode()) {
            Explode(); // (the burning buildings are not on this map)
            if (hub != nullptr) {
                hub->Firebase_BuildExplo();
            }
        }
    } else if (case_beachBuilding) {
        if (CanExplode()) {
            Explode(); // (the beach building is not on this map)
            ResetLook();
            Message("ROOF PARTY!", kYellow);
        }
    } else if (case_frank) {
        if (CanExplode()) {
            // Does what Explode does except for the delayed switch-off, so this barrel stays
            // visible.
            once = true;
            explosion->Play();
            exploParticle->SetActive(true);
        }
    } else if (CanExplode()) {
        Explode();
    }
}

void barrelObj::turnOffText() {
    if (engine::GameObject* o = textBarrels.get()) {
        o->SetActive(false);
    }
}

void barrelObj::turnOffObject() {
    // Switches off the whole barrel object, not just this component.
    gameObject().SetActive(false);
}
