#pragma once
// The plough's blade: wheat in its way is destroyed at once; street objects
// (not on the protected layer) burst and go a moment later. A plough that
// sits on a hitch (`attachVehicle_plug`) works only while hitched.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"

class plugTriger : public engine::Component {
public:
    static constexpr const char* kTypeName = "plugTriger";
    static void Describe(engine::Fields<plugTriger>& f);

    static constexpr int kProtectedLayer = 18;
    static constexpr float kStreetRemoveDelay = 0.25f;

    engine::ObjectRef touchedObject;
    engine::ObjectRef explo_particle;
    engine::Ref<engine::AudioSource> _asource_plug;
    engine::AudioClip explo;

    void OnTriggerEnter(engine::Collider& other) override;
};
