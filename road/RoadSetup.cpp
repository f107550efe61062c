/*
 * Registers the road scene's components with a hook that resets their static state, and writes the
 * run's figures to the state JSON. WriteState mixes statics of the hub, such as distance and
 * score, with fields of the live instance, and writes nothing while no Manager exists. The mode
 * decides which further keys appear: timer and second-chance values in demolition, revive values
 * in the race.
 */
#include "road/RoadSetup.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "road/AddCar.h"
#include "road/Manager.h"
#include "road/ScrollTexture.h"
#include "road/animalsRelease.h"
#include "road/RaceToCityManager.h"
#include "road/firstDialog.h"
#include "road/moveroad.h"

namespace road {

void RegisterComponents() {
    engine::RegisterComponent<Manager>();
    engine::RegisterComponent<AddCar>();
    engine::RegisterComponent<ScrollTexture>();
    engine::RegisterComponent<moveroad>();
    engine::RegisterComponent<firstDialog>();
    engine::RegisterComponent<RaceToCityManager>();
    engine::Engine::AddProcessStartHook("road", [](engine::Engine&) {
        Manager::ResetProcessState();
        ScrollTexture::ResetProcessState();
        // Static handles outlive the objects they point to, so a component that gains a static
        // Instance or counter needs its reset here too.
        moveroad::Instance = {};
        firstDialog::Instance = {};
        RaceToCityManager::Instance = {};
    });
}

namespace {
// Keeps as many decimals as the scale has zeros: 12.3456 with scale 1000 becomes 12.346. Infinity
// and NaN become 0, since JSON has no number for them.
double Rounded(double v, double scale) {
    return std::isfinite(v) ? std::round(v * scale) / scale : 0.0;
}
} // namespace

void WriteState(engine::Engine& engine, nlohmann::json& state) {
    const Manager* hub = Manager::Instance.get();
    if (hub == nullptr) {
        return;
    }
    const engine::Settings& prefs = engine.settings();
    nlohmann::json r;
    r["mode"] = hub->Demolition() ? "demolition" : "race";
    r["distance"] = Rounded(Manager::distance, 1000);
    r["score"] = Rounded(Manager::scorePoints, 100);
    // A best value that was never saved reads as 0.
    r["best"] = Rounded(prefs.GetFloat("bestDistance", 0), 1000);
    r["bestScore"] = Rounded(prefs.GetFloat("bestScore", 0), 100);
    r["gameOver"] = Manager::gameOver;
    r["speed"] = Rounded(ScrollTexture::bikeSpeedScroll, 100);
    r["screen"] = hub->ScreenName();
    if (hub->Demolition()) {
        r["destroyedCars"] = Rounded(Manager::scoreDemolishionPoints, 1);
        r["bestDestroyedCars"] = Rounded(prefs.GetFloat("bestDestroyedCars", 0), 1);
        r["timerRunning"] = hub->timerStart;
        // Reports 0 until the timer runs, whatever guiTime holds by then.
        r["timeLeft"] = hub->timerStart ? Rounded(hub->guiTime, 100) : 0.0;
        r["secondChanceSeconds"] = hub->Int_secondChance_time;
        r["secondChanceUsed"] = hub->demolitionContinued;
    } else {
        r["reviveBar"] = Rounded(hub->timeLeft, 1000);
        r["revives"] = hub->countContinues;
        r["reviveVideoPending"] = hub->StartWatchingVidAd;
    }
    // The pickup's load, while one rides: which animals, how many were lost
    // and how many of the group are still there.
    if (animalsRelease* load = animalsRelease::Instance.get(); load != nullptr && (load->isChick || load->isPig)) {
        // Chicks win if both flags are set, here and in the name below. A group that is already
        // gone counts as 0 left.
        const engine::GameObject* group = (load->isChick ? load->animals_chicks : load->animals_pigs).get();
        r["load"] = {{"animals", load->isChick ? "chicks" : "pigs"},
                     {"lost", load->animalNumber},
                     {"left", group != nullptr ? group->childCount() : 0}};
    }
    state["road"] = std::move(r);
}

} // namespace road
