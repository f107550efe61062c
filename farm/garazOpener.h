#pragma once
// The garage door: it opens (with its sound) when the player's vehicle or the
// walking farmer comes in front of it and closes again when they leave.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/TriggerEntries.h"

class garazOpener : public engine::Component {
public:
    static constexpr const char* kTypeName = "garazOpener";
    static void Describe(engine::Fields<garazOpener>& f) { f.Field("anim", &garazOpener::anim); }

    static constexpr const char* kOpenState = "garaz_doors";
    static constexpr const char* kCloseState = "garaz_doors_close";

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> asource;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Move(const char* state);
    engine::TriggerEntries entries_;
    engine::TriggerEntries exits_;
};
