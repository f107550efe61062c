/*
 * Runs the planting as a chain of three components that share one crew reference. The entrance
 * trigger starts the walk, the workers' own triggers report the markers back to the crew, and
 * sitting down launches the coroutine that raises the field and swaps its texture. doOnce and
 * growingStarted keep repeated trigger events from starting a stage twice. Hints, hub and
 * harvester are reached through references that may be empty, and the chain goes on without them.
 */
#include "farm/asianWorkers.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "farm/FarmJobHints.h"
#include "farm/FarmUi.h"
#include "farm/PlayerTrigger.h"
#include "farm/koszenieScript.h"
#include "farm/mapManager.h"
#include "onfoot/OnFootState.h"
#include "vehicles/VehicleCamera.h"

// ------------------------------------------------------------------ the crew

void asianWorkersSetup::Describe(engine::Fields<asianWorkersSetup>& f) {
    f.Field("worker1", &asianWorkersSetup::worker1)
        .Field("worker2", &asianWorkersSetup::worker2)
        .Field("worker3", &asianWorkersSetup::worker3)
        .Field("worker4", &asianWorkersSetup::worker4)
        .Field("worker5", &asianWorkersSetup::worker5)
        .Field("worker6", &asianWorkersSetup::worker6)
        .Field("rice_mat", &asianWorkersSetup::rice_mat)
        .Field("rice_grown", &asianWorkersSetup::rice_grown)
        .Field("rice_seed", &asianWorkersSetup::rice_seed)
        .Field("water_field", &asianWorkersSetup::water_field)
        .Field("riceField", &asianWorkersSetup::riceField)
        .Field("_koszenieScriptBizon", &asianWorkersSetup::_koszenieScriptBizon);
    f.Method("Workers_Go", &asianWorkersSetup::Workers_Go)
        .Method("Workers_Stop", &asianWorkersSetup::Workers_Stop)
        .Method("Workers_Sit", &asianWorkersSetup::Workers_Sit)
        .Method("Start_Growing", &asianWorkersSetup::Start_Growing);
}

template <class F> void asianWorkersSetup::EachWorker(F&& f) {
    // The list holds pointers, so no reference is copied; an empty slot is skipped and the crew
    // may have fewer than six workers.
    for (const engine::Ref<engine::Animator>* w :
         {&worker1, &worker2, &worker3, &worker4, &worker5, &worker6}) {
        if (engine::Animator* a = w->get()) {
            f(*a);
        }
    }
}

void asianWorkersSetup::Start() {
    // Growing later puts the grown texture on this same material, so the scene begins by setting
    // the seed one.
    if (rice_mat) {
        rice_mat.SetMainTexture(rice_seed);
    }
}

void asianWorkersSetup::Workers_Go() {
    workersGone = true;
    if (FarmJobHints* hints = FarmJobHints::Instance.get()) {
        hints->SeedRice();
    } else {
        engine::Log::Info("asianWorkersSetup: the workers plant the rice");
    }
    EachWorker([](engine::Animator& a) {
        // With root motion the walk animation itself carries the worker forward; Workers_Sit turns
        // it off again so that the crew stays in place.
        a.applyRootMotion = true;
        a.SetBool("StartWalk", true);
    });
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Asia_Seed();
    }
}

void asianWorkersSetup::Workers_Stop() {
    // One worker at the marker turns the whole crew. Later arrivals set the same flag again, which
    // changes nothing.
    EachWorker([](engine::Animator& a) { a.SetBool("StartWalkToSit", true); });
}

void asianWorkersSetup::Workers_Sit() {
    EachWorker([](engine::Animator& a) {
        a.applyRootMotion = false;
        a.SetBool("Sit", true);
    });
    Start_Growing();
}

void asianWorkersSetup::Start_Growing() {
    // Every worker that carries a trigger sits down on the marker; the field
    // grows once.
    if (growingStarted) {
        return;
    }
    // Set before the coroutine starts, so an arrival during its waits already finds the flag.
    growingStarted = true;
    StartCoroutine(Growing());
}

// Each wait counts from the end of the one before: the field rises at 5 and 10 seconds and the
// rice is ready at 12. The two raises add up to 0.56.
engine::Task asianWorkersSetup::Growing() {
    co_await engine::WaitForSeconds(kFirstStage);
    if (engine::GameObject* field = riceField.get()) {
        engine::Transform& tr = field->transform();
        tr.SetPosition(tr.position() + engine::Vec3(0, kFirstRaise, 0));
    }
    farm_ui::SetActive(water_field, false);
    co_await engine::WaitForSeconds(kSecondStage);
    // The reference is read again because the field may have gone during the wait. The raise is
    // added to the current position, so a second run would lift the field too far.
    if (engine::GameObject* field = riceField.get()) {
        engine::Transform& tr = field->transform();
        tr.SetPosition(tr.position() + engine::Vec3(0, kSecondRaise, 0));
    }
    if (rice_mat) {
        rice_mat.SetMainTexture(rice_grown);
    }
    co_await engine::WaitForSeconds(kReadyDelay);
    // Set before the calls below, so code they reach already sees the rice as ready.
    riceReady = true;
    if (koszenieScript* bizon = _koszenieScriptBizon.get()) {
        bizon->RiceReadyToHarvest();
    }
    if (FarmJobHints* hints = FarmJobHints::Instance.get()) {
        hints->readyRice();
    } else {
        engine::Log::Info("asianWorkersSetup: the rice is ready for the Bizon");
    }
}

// ------------------------------------------------------------------ a worker

void asianWorkerController::Describe(engine::Fields<asianWorkerController>& f) {
    f.Field("_asianWorkersSetup", &asianWorkerController::_asianWorkersSetup);
}

void asianWorkerController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag("klos_rice")) {
        if (engine::MeshRenderer* r = object.GetComponent<engine::MeshRenderer>()) {
            _meshRend = r;
            r->SetEnabled(true);
        }
        // The new tag makes the next worker pass this ear by. It is set outside the renderer
        // check, so an ear without a mesh changes too.
        object.SetTag("koszenie_rice");
    }
    asianWorkersSetup* crew = _asianWorkersSetup.get();
    // Only the markers need the crew; the planting above works without one.
    if (crew == nullptr) {
        return;
    }
    if (object.CompareTag("stop_asianworker")) {
        crew->Workers_Stop();
    }
    if (object.CompareTag("sit_asianworker")) {
        crew->Workers_Sit();
    }
}

// ------------------------------------------------------------------ the entrance

void triggerRiceField::Describe(engine::Fields<triggerRiceField>& f) {
    f.Field("_asianWorkersSetup", &triggerRiceField::_asianWorkersSetup)
        .Field("doOnce", &triggerRiceField::doOnce);
}

void triggerRiceField::OnTriggerEnter(engine::Collider& other) {
    if (doOnce || !(other.gameObject().CompareTag("bike") || OnFootState::IsWalker(&other))) {
        return;
    }
    // Set before the crew is called, so the entrance counts as used even when no crew is assigned.
    doOnce = true;
    if (asianWorkersSetup* crew = _asianWorkersSetup.get()) {
        crew->Workers_Go();
    }
    // The driven vehicle lets go of its pedals while the crew sets off.
    if (VehicleControl* driven = VehicleCamera::Instance.get() != nullptr
                                     ? VehicleCamera::Instance->carScript.get()
                                     : nullptr) {
        driven->StopPointEventsWhenCrash();
    } else {
        farm_jobs::ReleaseVehicle();
    }
    // Comes last, once the crew and the vehicle are dealt with. If the object is switched on
    // again, doOnce still blocks a second start.
    gameObject().SetActive(false);
}
