/*
 * Turns the pipe about its local y axis and, once it is fully out, pours the harvester's tank as a
 * timed series of grain objects. PipeOpen and PipeClosed only set flags; Update moves the pipe
 * frame by frame and calls StartPour when the outward swing ends. StartPour picks a release method
 * by the selected car and repeats it by name. Each tick goes through Pour, and the last one
 * empties the tank, books the load and ends in AfterPour. The loads, the pour count and the swing
 * progress t are static, so they outlive the component.
 */
#include "farm/pipeController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Saturating.h"
#include "farm/FarmHubs.h"
#include "farm/FarmUi.h"
#include "farm/koszenieScript.h"
#include "farm/pickPrzyczepa.h"

void pipeController::Describe(engine::Fields<pipeController>& f) {
    f.Field("_audioS", &pipeController::_audioS)
        .Field("liftRotatorSound", &pipeController::liftRotatorSound)
        .Field("ziarnoPrefab", &pipeController::ziarnoPrefab)
        .Field("ziarnoTransformPos", &pipeController::ziarnoTransformPos)
        .Field("ziarnoParent", &pipeController::ziarnoParent)
        .Field("ziarnoPrefab_Rice", &pipeController::ziarnoPrefab_Rice)
        .Field("ziarnoTransformPos_Rice", &pipeController::ziarnoTransformPos_Rice)
        .Field("ziarnoParent_Rice", &pipeController::ziarnoParent_Rice)
        .Field("koszenieScript_bizon", &pipeController::koszenieScript_bizon)
        .Field("koszenieScript_corn", &pipeController::koszenieScript_corn)
        .Field("koszenieScript_class", &pipeController::koszenieScript_class);
    // StartPour passes the release methods as text, so the names registered here must match its
    // strings.
    f.Method("PipeOpen", &pipeController::PipeOpen)
        .Method("PipeClosed", &pipeController::PipeClosed)
        .Method("PipeClosed_Force", &pipeController::PipeClosed_Force)
        .Method("Invoke_Release_Ziarno", &pipeController::Invoke_Release_Ziarno)
        .Method("Invoke_Release_Ziarno_Rice", &pipeController::Invoke_Release_Ziarno_Rice);
}

// Clearing the pour count together with the loads is what allows pouring again once the limit was
// reached.
void pipeController::ResetLoads() {
    ziarno_wheat_score = 0;
    ziarno_corn_score = 0;
    ziarno_rice_score = 0;
    iterator_performance_counter = 0;
}

// A t left over from an interrupted swing would start the next one partway, so it goes back to 0
// too.
void pipeController::ResetProcessState() {
    ResetLoads();
    t = 0;
}

void pipeController::Awake() {
    Instance = this;
    FarmMachineHubs::pipe = engine::Ref<HarvesterPipe>(this);
}

void pipeController::Start() {
    LvlName = engine::SceneManager::ActiveSceneName();
    carnbr = engine::Prefs().GetInt("selectedCar", 0);
    ResetLoads();
}

void pipeController::SetSwing(float angle) {
    engine::Transform& tr = transform();
    const engine::Vec3 e = tr.localEulerAngles();
    tr.SetLocalEulerAngles({e.x, angle, e.z});
}

void pipeController::Update() {
    const float dt = engine::Time::deltaTime();
    if (isOpen) {
        _pipeClosed = false;
        // The end is noticed in the frame after t reaches 1. Setting _pipeOpen stops the advance
        // below, so t rests at 0 for the way back and StartPour runs once per opening.
        if (t >= 1) {
            t = 0;
            _pipeOpen = true;
            StartPour();
        }
        if (!_pipeOpen) {
            t += dt * kMoveRate;
            // The clamp keeps the last step's overshoot out of the angle: t = 0.5 gives 45
            // degrees, t = 1.01 still gives 90.
            valueDown = std::clamp(t, 0.0f, 1.0f) * kOpenAngle;
            SetSwing(valueDown);
        }
    }
    if (isClosed) {
        _pipeOpen = false;
        if (t >= 1) {
            t = 0;
            _pipeClosed = true;
        } else if (!_pipeClosed) {
            t += dt * kMoveRate;
            // Counts back from the open angle: t = 0.25 gives 90 - 22.5 = 67.5 degrees.
            valueDown = kOpenAngle - std::clamp(t, 0.0f, 1.0f) * kOpenAngle;
            SetSwing(valueDown);
        }
    }
}

// Accepted only when the pipe is fully closed, so a closing swing cannot be reversed halfway;
// PipeClosed has the mirrored guard.
void pipeController::PipeOpen() {
    if (!_pipeClosed) {
        return;
    }
    isOpen = true;
    isClosed = false;
    farm_ui::PlayOnce(_audioS, liftRotatorSound);
}

void pipeController::PipeClosed() {
    if (!_pipeOpen) {
        return;
    }
    isOpen = false;
    isClosed = true;
    if (gameObject().name() != kSilentPipeName) {
        farm_ui::PlayOnce(_audioS, liftRotatorSound);
    }
}

// Skips PipeClosed's guard and its sound, so it also takes effect during an opening swing; t = 0
// makes Update count the closing from its start.
void pipeController::PipeClosed_Force() {
    isOpen = false;
    isClosed = true;
    _pipeOpen = true;
    valueDown = 0;
    t = 0;
}

void pipeController::StartPour() {
    if (engine::SceneManager::ActiveSceneName() != kFarmScene) {
        return;
    }
    // Read again because the selection may have changed since Start; the release ticks then rely
    // on this value.
    carnbr = engine::Prefs().GetInt("selectedCar", 0);
    const char* method = nullptr;
    if (carnbr == 1) {
        if (const koszenieScript* k = koszenieScript_bizon.get(); k != nullptr && k->tankFull) {
            method = k->isRice ? "Invoke_Release_Ziarno_Rice" : "Invoke_Release_Ziarno";
        }
    } else if (carnbr == 3) {
        if (const koszenieScript* k = koszenieScript_corn.get(); k != nullptr && k->tankFull_corn) {
            method = "Invoke_Release_Ziarno";
        }
    } else if (carnbr == 8) {
        if (const koszenieScript* k = koszenieScript_class.get();
            k != nullptr && k->tankFull_class) {
            method = "Invoke_Release_Ziarno";
        }
    }
    // A pour goes on when the pipe is closed early, so reopening must not start a second series or
    // count another pour.
    if (method == nullptr || IsInvoking(method)) {
        return;
    }
    iterator_performance_counter = engine::SaturatingAdd(iterator_performance_counter, 1);
    InvokeRepeating(method, 0, kPourPeriod);
}

bool pipeController::Pour(const char* method, const engine::ObjectRef& prefab,
                          const engine::ObjectRef& at, const engine::ObjectRef& parent) {
    // The count was raised before the first tick: pours 1 to 3 pass, the fourth is cancelled here
    // without releasing grain.
    if (iterator_performance_counter >= kPourLimit) {
        CancelInvoke(method);
        if (FarmHud* hud = FarmHubs::hud.get()) {
            hud->Sell_Crops();
        }
        return false;
    }
    if (const engine::GameObject* original = prefab.get()) {
        const engine::GameObject* spawn = at.get();
        const engine::Transform& pose = spawn != nullptr ? spawn->transform() : transform();
        engine::GameObject& grain = engine::Engine::Current().Instantiate(
            *original, pose.position(), pose.rotation(), parent.get());
        grain.SetActive(true);
    }
    // Counted even when there is no prefab, so the tank is still emptied and the load booked after
    // 50 ticks.
    ++countera;
    if (countera < kGrainPerPour) {
        return false;
    }
    CancelInvoke(method);
    countera = 0;
    return true;
}

void pipeController::AfterPour() {
    engine::Settings& prefs = engine::Prefs();
    // The stored key limits this HUD call to the first completed pour; it is written even when no
    // HUD exists.
    if (prefs.HasKey(kFirstPourKey)) {
        return;
    }
    prefs.SetString(kFirstPourKey, kFirstPourValue);
    if (FarmHud* hud = FarmHubs::hud.get()) {
        hud->Sell_Crops();
    }
}

void pipeController::Invoke_Release_Ziarno() {
    if (!Pour("Invoke_Release_Ziarno", ziarnoPrefab, ziarnoTransformPos, ziarnoParent)) {
        return;
    }
    const bool helper = pickPrzyczepa::HelperActive();
    const std::int32_t load = helper ? kLoadPerPourHelper : kLoadPerPour;
    if (carnbr == 8) {
        if (koszenieScript* k = koszenieScript_class.get()) {
            k->Tank_Empty_Class();
        }
        ziarno_wheat_score = engine::SaturatingAdd(ziarno_wheat_score, load);
    } else if (carnbr == 3) {
        if (koszenieScript* k = koszenieScript_corn.get()) {
            k->Tank_Empty_Corn();
        }
        ziarno_corn_score = engine::SaturatingAdd(ziarno_corn_score, load);
    } else if (carnbr == 1) {
        koszenieScript* k = koszenieScript_bizon.get();
        // Read before Tank_Empty, so the crop is judged by the tank's state before that call.
        const bool rice = k != nullptr && k->isRice;
        if (k != nullptr) {
            k->Tank_Empty();
        }
        if (!rice) {
            ziarno_wheat_score = engine::SaturatingAdd(ziarno_wheat_score, load);
        }
    }
    AfterPour();
}

void pipeController::Invoke_Release_Ziarno_Rice() {
    if (!Pour("Invoke_Release_Ziarno_Rice", ziarnoPrefab_Rice, ziarnoTransformPos_Rice,
              ziarnoParent_Rice)) {
        return;
    }
    if (carnbr == 1) {
        if (koszenieScript* k = koszenieScript_bizon.get()) {
            k->Tank_Empty();
        }
        const bool helper = pickPrzyczepa::HelperActive();
        ziarno_rice_score = engine::SaturatingAdd(
            ziarno_rice_score, helper ? kRiceLoadPerPourHelper : kRiceLoadPerPour);
    }
    AfterPour();
}
