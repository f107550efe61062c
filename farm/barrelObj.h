#pragma once
// A themed barrel: touched by the player's vehicle, the first theme switch
// that is set decides what happens (night, red light, party, the skyscraper
// collapse, fog, a police bust, the burning buildings, the beach building,
// a fizzle; none: it only explodes). Each barrel fires once per scene load;
// the night, red light, fog and beach themes first undo the look an earlier
// barrel left.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"

namespace engine {
struct Collision;
}

class barrelObj : public engine::Component {
public:
    static constexpr const char* kTypeName = "barrelObj";
    static void Describe(engine::Fields<barrelObj>& f) {
        f.Field("textBarrels", &barrelObj::textBarrels)
            .Field("explosion", &barrelObj::explosion)
            .Field("exploParticle", &barrelObj::exploParticle)
            .Field("sunlight", &barrelObj::sunlight)
            .Field("cameraMain", &barrelObj::cameraMain)
            .Field("chicksObj", &barrelObj::chicksObj)
            .Field("case_ambientLightNight", &barrelObj::case_ambientLightNight)
            .Field("case_ambientLightRed", &barrelObj::case_ambientLightRed)
            .Field("case_clubChicks", &barrelObj::case_clubChicks)
            .Field("case_skryscraperCollapse", &barrelObj::case_skryscraperCollapse)
            .Field("case_fog", &barrelObj::case_fog)
            .Field("case_policeChase", &barrelObj::case_policeChase)
            .Field("case_policeChase2", &barrelObj::case_policeChase2)
            .Field("case_policeChase3", &barrelObj::case_policeChase3)
            .Field("case_explodeBuilding", &barrelObj::case_explodeBuilding)
            .Field("case_beachBuilding", &barrelObj::case_beachBuilding)
            .Field("case_frank", &barrelObj::case_frank)
            .Method("turnOffText", &barrelObj::turnOffText)
            .Method("turnOffObject", &barrelObj::turnOffObject);
    }
    static constexpr float kObjectOffDelay = 1;
    static constexpr float kTextOffDelay = 2;
    static inline const engine::Color kWhite{1, 1, 1, 1};
    static inline const engine::Color kRed{1, 0, 0, 1};
    static inline const engine::Color kParty{1, 0, 0.84f, 1};
    static inline const engine::Color kFogText{0.85f, 0.97f, 1, 1};
    static inline const engine::Color kFogBackground{0.9f, 0.9f, 0.9f, 1};
    static inline const engine::Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
    static constexpr const char* kBusted = "BUSTED!\n<size=35><color=lime>REWARD +100!</color></size>";

    engine::ObjectRef textBarrels;
    engine::Ref<engine::AudioSource> explosion;
    engine::ObjectRef exploParticle;
    engine::Ref<engine::Light> sunlight;
    engine::Ref<engine::Camera> cameraMain;
    engine::ObjectRef chicksObj;
    engine::Color defaultAmbient;
    bool once = false;
    bool case_ambientLightNight = false;
    bool case_ambientLightRed = false;
    bool case_clubChicks = false;
    bool case_skryscraperCollapse = false;
    bool case_fog = false;
    bool case_policeChase = false;
    bool case_policeChase2 = false;
    bool case_policeChase3 = false;
    bool case_explodeBuilding = false;
    bool case_beachBuilding = false;
    bool case_frank = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    // The theme of the first switch set (the touch of the player's vehicle).
    void Fire();
    void turnOffText();
    void turnOffObject();

private:
    bool CanExplode() const;
    void Explode();
    void ResetLook();
    void Message(const std::string& text, engine::Color color);
    void Bust(int chase);
};
