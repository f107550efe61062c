#pragma once
// The rice paddy. The first time the player drives or walks into it
// (`triggerRiceField`), six hired workers (`asianWorkersSetup`) walk through
// it; each worker's trigger (`asianWorkerController`) plants the rice ears it
// passes, turns the crew at the stop marker and sits it down at the sit
// marker. Then the field grows in three timed stages and the rice is ready for
// the Bizon. The growing runs at most once per scene load, however many
// workers reach the sit marker.
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"
#include "farm/koszenieScript.h"

class asianWorkersSetup : public engine::Component {
public:
    static constexpr const char* kTypeName = "asianWorkersSetup";
    static void Describe(engine::Fields<asianWorkersSetup>& f);

    static constexpr double kFirstStage = 5;   // seconds until the field rises
    static constexpr double kSecondStage = 5;  // then until it rises again, grown
    static constexpr double kReadyDelay = 2;   // then until the rice is ready
    static constexpr float kFirstRaise = 0.29f;
    static constexpr float kSecondRaise = 0.27f;

    engine::Ref<engine::Animator> worker1, worker2, worker3, worker4, worker5, worker6;
    engine::Material rice_mat;
    engine::Texture rice_grown;
    engine::Texture rice_seed;
    engine::ObjectRef water_field;
    engine::ObjectRef riceField;
    engine::Ref<koszenieScript> _koszenieScriptBizon;

    // The crew was sent off; the growing has started; the rice is ready.
    bool workersGone = false;
    bool growingStarted = false;
    bool riceReady = false;

    void Start() override;

    void Workers_Go();
    void Workers_Stop();
    void Workers_Sit();
    void Start_Growing();

private:
    engine::Task Growing();
    template <class F> void EachWorker(F&& f);
};

class asianWorkerController : public engine::Component {
public:
    static constexpr const char* kTypeName = "asianWorkerController";
    static void Describe(engine::Fields<asianWorkerController>& f);

    engine::Ref<engine::Renderer> _meshRend;
    engine::Ref<asianWorkersSetup> _asianWorkersSetup;

    void OnTriggerEnter(engine::Collider& other) override;
};

class triggerRiceField : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerRiceField";
    static void Describe(engine::Fields<triggerRiceField>& f);

    engine::Ref<asianWorkersSetup> _asianWorkersSetup;
    bool doOnce = false;

    void OnTriggerEnter(engine::Collider& other) override;
};
