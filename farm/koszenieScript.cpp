/*
 * Turns crop contacts into grain counts, straw and HUD colours. OnTriggerEnter picks the tank by
 * the crop's tag and by which header reference is set, and cuts only with that header lowered and
 * its tank not full; Count then adds one and Remove takes the crop away. A tank is a count plus a
 * full flag, and the flag stops cutting until the matching Tank_Empty method clears both. Wheat
 * and rice cut with header_bizon share one tank. Status repaints the HUD from a count without
 * adding to it.
 */
#include "farm/koszenieScript.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/FarmHubs.h"
#include "farm/headerController.h"

void koszenieScript::Describe(engine::Fields<koszenieScript>& f) {
    f.Field("slomaPrefab", &koszenieScript::slomaPrefab)
        .Field("slomaTransformPos", &koszenieScript::slomaTransformPos)
        .Field("slomaParent", &koszenieScript::slomaParent)
        .Field("header_bizon", &koszenieScript::header_bizon)
        .Field("header_corn", &koszenieScript::header_corn)
        .Field("header_class", &koszenieScript::header_class)
        .Field("riceReady", &koszenieScript::riceReady);
    f.Method("RiceReadyToHarvest", &koszenieScript::RiceReadyToHarvest)
        .Method("Tank_Empty", &koszenieScript::Tank_Empty)
        .Method("Tank_Empty_Corn", &koszenieScript::Tank_Empty_Corn)
        .Method("Tank_Empty_Class", &koszenieScript::Tank_Empty_Class)
        .Method("Status_Pipe_Bizon", &koszenieScript::Status_Pipe_Bizon)
        .Method("Status_Pipe_Corn", &koszenieScript::Status_Pipe_Corn)
        .Method("Status_Pipe_Class", &koszenieScript::Status_Pipe_Class)
        .Method("Invoke_Release_Sloma", &koszenieScript::Invoke_Release_Sloma);
}

void koszenieScript::Awake() {
    Instance = this;
}

void koszenieScript::Start() {
    LvlName = engine::SceneManager::ActiveSceneName();
    shouldPointFinger = !engine::Prefs().HasKey(kFingerKey);
}

// Asks for the hint at most once after Start: the flag is dropped even when no hint hub exists.
void koszenieScript::FingerStep() {
    if (!shouldPointFinger) {
        return;
    }
    shouldPointFinger = false;
    if (FarmFingerHints* hints = FarmHubs::fingers.get()) {
        hints->PointAt_Finger_Header();
    }
}

void koszenieScript::Count(int& amount, bool& full) {
    ++amount;
    FarmHud* hud = FarmHubs::hud.get();
    // The flag is set even without a HUD, so a full tank stops cutting whatever is shown. Below
    // that, 39 leaves the button alone, 40 to 90 shows 075, 91 to 140 shows 05 and 141 to 176
    // shows 025.
    if (amount >= kTankFull) {
        full = true;
        if (hud != nullptr) {
            hud->HeaderButton_Color_0();
            hud->Blink_Pipe();
        }
    } else if (hud == nullptr || amount < kBand075) {
        return;
    } else if (amount < kBand05) {
        hud->HeaderButton_Color_075();
    } else if (amount < kBand025) {
        hud->HeaderButton_Color_05();
    } else {
        hud->HeaderButton_Color_025();
    }
}

// Unlike Count, this also handles the lowest band, with Pipe_Empty, so whatever the HUD showed for
// another tank is replaced. It sets the flag from the count too, but does not clear it.
void koszenieScript::Status(int amount, bool& full) {
    FarmHud* hud = FarmHubs::hud.get();
    if (amount >= kTankFull) {
        full = true;
        if (hud != nullptr) {
            hud->HeaderButton_Color_0();
            hud->Blink_Pipe();
        }
        return;
    }
    if (hud == nullptr) {
        return;
    }
    if (amount < kBand075) {
        hud->Pipe_Empty();
        return;
    }
    if (amount < kBand05) {
        hud->HeaderButton_Color_075();
    } else if (amount < kBand025) {
        hud->HeaderButton_Color_05();
    } else {
        hud->HeaderButton_Color_025();
    }
    hud->Cancel_Blink_Pipe();
}

void koszenieScript::Remove(engine::GameObject& crop) {
    for (engine::Collider* c : crop.GetComponents<engine::Collider>()) {
        c->SetEnabled(false);
    }
    engine::Engine::Current().Destroy(&crop, kRemoveDelay);
}

void koszenieScript::OnTriggerEnter(engine::Collider& other) {
    // A crop already counted is out of reach (its colliders are off).
    if (!other.enabled() || !entries_.First(other)) {
        return;
    }
    engine::GameObject& crop = engine::TriggerEntries::BodyOf(other);
    touchedObject = crop;
    FarmHud* hud = FarmHubs::hud.get();
    headerController* bizon = header_bizon.get();
    headerController* corn = header_corn.get();
    headerController* classic = header_class.get();
    if (crop.CompareTag("koszenie")) {
        if (bizon != nullptr) {
            // Comes before the lowered test, so touching wheat with a raised header also brings up
            // the hint.
            FingerStep();
            if (bizon->isDown && !tankFull) {
                isRice = false;
                Count(klosAmount, tankFull);
                Invoke_Release_Sloma();
                Remove(crop);
                // Leaves at once so that the header_class test below cannot count the same crop
                // into a second tank.
                return;
            }
        } else if (corn != nullptr && hud != nullptr) {
            hud->CornOnWheat();
        }
        if (classic != nullptr) {
            FingerStep();
            if (classic->isDown && !tankFull_class) {
                Count(klos_classAmount, tankFull_class);
                Invoke_Release_Sloma();
                Remove(crop);
            }
        }
        return;
    }
    if (crop.CompareTag("koszenie_corn")) {
        if (corn != nullptr) {
            FingerStep();
            if (corn->isDown && !tankFull_corn) {
                Count(klos_cornAmount, tankFull_corn);
                Remove(crop);
            }
        } else if (hud != nullptr) {
            hud->BizonOnCorn();
        }
        return;
    }
    if (crop.CompareTag("koszenie_rice")) {
        if (bizon != nullptr) {
            // Rice also waits for riceReady, and it releases no straw.
            if (bizon->isDown && !tankFull && riceReady) {
                isRice = true;
                Count(klosAmount, tankFull);
                Remove(crop);
            }
        } else if ((corn != nullptr || classic != nullptr) && hud != nullptr) {
            hud->OnRice();
        }
    }
}

void koszenieScript::Invoke_Release_Sloma() {
    // Decided before the increment: with kStrawEvery at 5, the call that finds counter at 4 is the
    // fifth. The counter wraps before the prefab is checked, so the cycle goes on even with
    // nothing to spawn.
    const bool release = counter == kStrawEvery - 1;
    ++counter;
    if (!release) {
        return;
    }
    counter = 0;
    const engine::GameObject* prefab = slomaPrefab.get();
    if (prefab == nullptr) {
        return;
    }
    const engine::GameObject* at = slomaTransformPos.get();
    // Without a marker object the straw appears at the trigger's own position and rotation.
    const engine::Transform& pose = at != nullptr ? at->transform() : transform();
    engine::GameObject& straw = engine::Engine::Current().Instantiate(
        *prefab, pose.position(), pose.rotation(), slomaParent.get());
    straw.SetActive(true);
}

void koszenieScript::Tank_Empty() {
    // Flag and count must be cleared together. With the count left at 177, the next object would
    // make it 178 and set the flag again.
    tankFull = false;
    klosAmount = 0;
    if (FarmHud* hud = FarmHubs::hud.get()) {
        hud->Pipe_Empty();
    }
}

void koszenieScript::Tank_Empty_Corn() {
    tankFull_corn = false;
    klos_cornAmount = 0;
    if (FarmHud* hud = FarmHubs::hud.get()) {
        hud->Pipe_Empty();
    }
}

void koszenieScript::Tank_Empty_Class() {
    tankFull_class = false;
    klos_classAmount = 0;
    if (FarmHud* hud = FarmHubs::hud.get()) {
        hud->Pipe_Empty();
    }
}

void koszenieScript::Status_Pipe_Bizon() {
    Status(klosAmount, tankFull);
}
void koszenieScript::Status_Pipe_Corn() {
    Status(klos_cornAmount, tankFull_corn);
}
void koszenieScript::Status_Pipe_Class() {
    Status(klos_classAmount, tankFull_class);
}
