/*
 * Registers the two component types, resets their statics at process start, and writes a snapshot
 * of the cows and the gift into the farm JSON. Stations are found by searching the scene, the gift
 * through its shared instance, so the cow part is written even when there is no gift.
 */
#include "farm/StationAndGiftSetup.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "engine/ui/SceneUi.h"
#include "farm/AnimalLoverHints.h"
#include "farm/FreeGift.h"
#include "farm/skupAnimalsController.h"

namespace farm {

void RegisterStationAndGiftComponents() {
    engine::RegisterComponent<skupAnimalsController>();
    engine::RegisterComponent<FreeGift>();
    // Statics outlive an engine within one process, so the feeding count and the references would
    // otherwise carry over into the next start.
    engine::Engine::AddProcessStartHook("farm.stationAndGift", [](engine::Engine&) {
        skupAnimalsController::feed_counter = 0;
        FreeGift::Instance.reset();
        FarmAnimalLoverHints::Instance.reset();
    });
}

namespace {

// Rounds to one decimal: 3.14159 becomes 31.4159, then 31, then 3.1. Working in double keeps a
// float's stray digits out of the JSON.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 10) / 10;
}

nlohmann::json Cow(const skupAnimalsController& s, const engine::ObjectRef& cow,
                   const engine::Ref<engine::Animator>& anim) {
    nlohmann::json c;
    const engine::GameObject* o = cow.get();
    const engine::Animator* a = anim.get();
    // An absent animator gives an empty state and an absent cow a distance of 0.0, so both keys
    // are present in either case.
    c["state"] = a == nullptr ? "" : a->currentState();
    c["toFood"] = o == nullptr
                      ? 0.0
                      : Rounded(engine::Distance(o->transform().position(), s.touchedTransform));
    return c;
}

} // namespace

void WriteStationAndGiftState(engine::Engine& engine, nlohmann::json& farm) {
    nlohmann::json cows;
    cows["feedings"] = skupAnimalsController::feed_counter;
    cows["badge"] = engine.settings().HasKey(skupAnimalsController::kBadgeKey);
    nlohmann::json stations = nlohmann::json::array();
    for (const skupAnimalsController* s : engine.FindObjectsOfType<skupAnimalsController>(true)) {
        // The cows keep the order Cow1, Cow2, Cow3, so a reader can tell them apart by index.
        stations.push_back({{"walking", s->walking()},
                            {"cows",
                             {Cow(*s, s->Cow1, s->_animCow1), Cow(*s, s->Cow2, s->_animCow2),
                              Cow(*s, s->Cow3, s->_animCow3)}}});
    }
    cows["stations"] = std::move(stations);
    farm["cows"] = std::move(cows);

    const FreeGift* g = FreeGift::Instance.get();
    // Without a gift the "gift" key is left untouched.
    if (g == nullptr) {
        return;
    }
    farm["gift"] = {{"enabled", g->enabled()},
                    {"secondsLeft", g->secondsLeft},
                    {"timer", engine::ui::TextOf(g->Gift_Timer_in_Game)},
                    {"ready", g->ready()},
                    {"rewardLevel", g->rewardLevel},
                    {"kilograms", g->scoreReward},
                    {"eggs", g->eggsReward},
                    {"vehicle", g->generated_string},
                    {"panelOpen", g->panelCollectOpen}};
}

} // namespace farm
