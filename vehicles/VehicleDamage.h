#pragma once
// Impact sounds of a vehicle: the crash sound on every touch (but not of the
// walking farmer), and on the road the sparks and the scraping sound while the
// vehicle grinds along a barrier faster than 30.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"

class VehicleDamage : public engine::Component {
public:
    static constexpr const char* kTypeName = "VehicleDamage";
    static void Describe(engine::Fields<VehicleDamage>& f);

    // The last one created.
    static inline engine::Ref<VehicleDamage> Instance;

    engine::Ref<engine::AudioSource> crashSound;
    engine::Ref<engine::AudioSource> scratchSound;
    engine::ObjectRef particleRight; // sparks on the right side
    engine::ObjectRef particleLeft;  // sparks on the left side
    std::string LvlName;             // the active scene's name
    bool isCollidingScratch = false; // a barrier scrape is under way

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

    // Outside the farm map: the scrape ends and both spark objects go off.
    void StopScratchParticle();
    // Outside the farm map: the scraping sound stops.
    void StopScratchSound();
    void PlayScratchSound();

private:
    bool OnFarmMap() const;
    // The spark object for a barrier tag; null for any other object.
    engine::GameObject* SparksFor(const engine::GameObject& other) const;
};
