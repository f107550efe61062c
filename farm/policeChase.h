#pragma once
// A police chase: a police car after a bus, with people watching. Its bust
// (by a police barrel) burns the police car, sets off the fire and its sound,
// and swaps the watching people for the crowd at the chase. (The map has the
// first of the three chases.)
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"

class policeChase : public engine::Component {
public:
    static constexpr const char* kTypeName = "policeChase";
    static void Describe(engine::Fields<policeChase>& f) {
        f.Field("rend", &policeChase::rend)
            .Field("carBodyMatDestroyed", &policeChase::carBodyMatDestroyed)
            .Field("fireExplosions", &policeChase::fireExplosions)
            .Field("audioSource", &policeChase::audioSource)
            .Field("policeCar", &policeChase::policeCar)
            .Field("busCar", &policeChase::busCar)
            .Field("peopleChase", &policeChase::peopleChase)
            .Field("radarringOff", &policeChase::radarringOff)
            .Field("people1", &policeChase::people1)
            .Field("people2", &policeChase::people2)
            .Field("people3", &policeChase::people3)
            .Method("CarDestroy", &policeChase::CarDestroy);
    }
    static inline engine::Ref<policeChase> Instance;

    engine::Ref<engine::Renderer> rend;
    engine::Material carBodyMatDestroyed;
    engine::ObjectRef fireExplosions;
    engine::Ref<engine::AudioSource> audioSource;
    engine::ObjectRef policeCar;
    engine::ObjectRef busCar;
    engine::ObjectRef peopleChase;
    engine::ObjectRef radarringOff;
    engine::ObjectRef people1;
    engine::ObjectRef people2;
    engine::ObjectRef people3;
    bool busted = false;

    void Awake() override;
    void OnDestroy() override;
    void CarDestroy();
    // The chase of a police barrel's switch (1..3); null when not in the
    // scene (the second and third are not on the map).
    static policeChase* Of(int chase);

};
