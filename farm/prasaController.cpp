/*
 * Counts straw entering the intake and turns it into bales. OnTriggerEnter consumes each straw and
 * calls Invoke_Release_Snopek at the full count; that books the hay, spawns the bale and raises
 * isSnopek, which lets Update run one stroke of the pusher. The hay load and bale count are static
 * and start from zero with each Start.
 */
#include "farm/prasaController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Saturating.h"
#include "engine/physics/Collider.h"
#include "farm/FarmHubs.h"
#include "farm/attachVehicle.h"

void prasaController::Describe(engine::Fields<prasaController>& f) {
    f.Field("snopekPrefab", &prasaController::snopekPrefab)
        .Field("snopekTransformPos", &prasaController::snopekTransformPos)
        .Field("snopekParent", &prasaController::snopekParent)
        .Field("przesuwacz", &prasaController::przesuwacz);
    f.Method("Invoke_Release_Snopek", &prasaController::Invoke_Release_Snopek);
}

void prasaController::Awake() {
    Instance = this;
}

void prasaController::Start() {
    ResetLoads();
}

void prasaController::SetPusher(float z) {
    if (engine::GameObject* pusher = przesuwacz.get()) {
        engine::Transform& tr = pusher->transform();
        const engine::Vec3 p = tr.localPosition();
        tr.SetLocalPosition({p.x, p.y, z});
    }
}

void prasaController::Update() {
    if (!isSnopek || !snopekPrefab.get()) {
        return;
    }
    if (valuePush < kPushEnd) {
        timePush += engine::Time::deltaTime() * kPushRate;
        // Halfway, at timePush = 0.5, the pusher stands at 3.162 + 0.5 * 7.838 = 7.081; a full
        // stroke takes about 1.33 s.
        valuePush = kPushStart + std::clamp(timePush, 0.0f, 1.0f) * (kPushEnd - kPushStart);
        SetPusher(valuePush);
    } else {
        // Runs one frame after the end position was shown, then snaps the pusher back for the next
        // bale.
        isSnopek = false;
        timePush = 0;
        valuePush = kPushStart;
        SetPusher(valuePush);
    }
}

void prasaController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& straw = other.gameObject();
    if (!straw.CompareTag("sloma")) {
        return;
    }
    // A baler on a hitch takes straw only while a tractor pulls it.
    if (const attachVehicle* hitch = gameObject().GetComponentInParent<attachVehicle>();
        hitch != nullptr && !hitch->isConnected) {
        return;
    }
    touchedObject = straw;
    ++snopekAmount;
    if (snopekAmount >= kStrawPerBale) {
        Invoke_Release_Snopek();
    }
    // A released bale has reset the count to 0, so the eighth straw is consumed too. At the bale
    // limit the count stays at 8 or more and the straw is left lying.
    if (snopekAmount < kStrawPerBale) {
        // Consumed: out of reach at once, gone a moment later.
        other.SetEnabled(false);
        straw.SetTag("Untagged");
        engine::Engine::Current().Destroy(&straw, kStrawRemoveDelay);
    }
}

void prasaController::Invoke_Release_Snopek() {
    // Returning without a reset of snopekAmount makes every further straw try again, so baling
    // resumes with the first straw after ResetLoads.
    if (iterator_hay_performance_counter >= kBaleLimit) {
        if (FarmHud* hud = FarmHubs::hud.get()) {
            hud->Sell_Hay();
        }
        return;
    }
    iterator_hay_performance_counter = engine::SaturatingAdd(iterator_hay_performance_counter, 1);
    ziarno_hay_score = engine::SaturatingAdd(ziarno_hay_score, kHayPerBale);
    if (const engine::GameObject* original = snopekPrefab.get()) {
        const engine::GameObject* at = snopekTransformPos.get();
        const engine::Transform& pose = at != nullptr ? at->transform() : transform();
        engine::GameObject& bale = engine::Engine::Current().Instantiate(
            *original, pose.position(), pose.rotation(), snopekParent.get());
        bale.SetActive(true);
    }
    snopekAmount = 0;
    isSnopek = true;
}
