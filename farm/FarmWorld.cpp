/*
 * Registers the component types of the farm map and builds a JSON snapshot of their current state.
 * The snapshot is gathered by reading, either from the single instances some components publish or
 * by searching the scene for every object of a type. It is collected in a local object and
 * attached to the caller's state as the last step. Everything hangs on the hub: without it the
 * state is left untouched.
 */
#include "farm/FarmWorld.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "farm/DealyedActivation2.h"
#include "farm/FarmRides.h"
#include "farm/SwipeManager.h"
#include "farm/TouchCamera.h"
#include "farm/TreeSwinger.h"
#include "farm/barrelExplo.h"
#include "farm/barrelObj.h"
#include "farm/collapseSkyscrapers.h"
#include "farm/policeChase.h"
#include "farm/blinkLights.h"
#include "farm/cameraCull.h"
#include "farm/garazOpener.h"
#include "farm/mapManager.h"
#include "farm/pinchMap.h"
#include "farm/passThroughCar.h"
#include "farm/respawner.h"
#include "farm/roosterSound.h"
#include "farm/stuntTriggers.h"
#include "farm/triggerBounce.h"
#include "farm/zoneTriggers.h"

namespace farm {

void RegisterWorldComponents() {
    engine::RegisterComponent<triggerCemetery>();
    engine::RegisterComponent<triggerCityEntrance>();
    engine::RegisterComponent<triggerStudFarm>();
    engine::RegisterComponent<musicAsiaSwitch>();
    engine::RegisterComponent<garazOpener>();
    engine::RegisterComponent<roosterSound>();
    engine::RegisterComponent<blinkFiretruck>();
    engine::RegisterComponent<blinkRoadLights>();
    engine::RegisterComponent<blinkTrainCrossroads>();
    engine::RegisterComponent<cameraCull>();
    engine::RegisterComponent<TreeSwinger>();
    engine::RegisterComponent<DealyedActivation2>();
    engine::RegisterComponent<TouchCamera>();
    engine::RegisterComponent<pinchMap>();
    engine::RegisterComponent<SwipeManager>();
    engine::RegisterComponent<triggerBounce>();
    engine::RegisterComponent<trampolineManager>();
    RegisterRideComponents();
    engine::RegisterComponent<triggerFireRing>();
    engine::RegisterComponent<trigger_ramp>();
    engine::RegisterComponent<respawner>();
    engine::RegisterComponent<passThroughCar>();
    engine::RegisterComponent<barrelExplo>();
    engine::RegisterComponent<barrelObj>();
    engine::RegisterComponent<policeChase>();
    engine::RegisterComponent<collapseSkyscrapers>();
    // The swipe direction is a static and outlives the components, so a hook has to put it back to
    // None at process start.
    engine::Engine::AddProcessStartHook("farmWorld",
                                        [](engine::Engine&) { SwipeManager::swipeDirection = Swipe::None; });
}

namespace {

bool Active(const engine::ObjectRef& o) {
    return o.get() != nullptr && o->activeInHierarchy();
}

template <class Zone>
void AddVisited(engine::Engine& engine, const char* name, nlohmann::json& out) {
    // Several zones may share a type; returning at the first visited one keeps the name from being
    // listed twice. If none was visited, nothing is added.
    for (const Zone* z : engine.FindObjectsOfType<Zone>(true)) {
        if (z->doOnce) {
            out.push_back(name);
            return;
        }
    }
}

template <class Stunt> nlohmann::json Passes(engine::Engine& engine) {
    // Starting from an explicit array makes a scene without such objects give [] rather than null,
    // which a default JSON value would be.
    nlohmann::json out = nlohmann::json::array();
    for (const Stunt* s : engine.FindObjectsOfType<Stunt>(true)) {
        out.push_back({{"name", s->name()}, {"passes", s->passes}});
    }
    return out;
}

} // namespace

void WriteWorldState(engine::Engine& engine, nlohmann::json& state) {
    const mapManager* hub = mapManager::Instance.get();
    if (hub == nullptr) {
        return;
    }
    nlohmann::json w;
    // The Asian music is tested first, so it wins if both objects are active; "off" means that
    // neither is.
    w["music"] = Active(hub->musicAsia) ? "asia" : Active(hub->musicBamaCountry) ? "default" : "off";
    nlohmann::json visited = nlohmann::json::array();
    AddVisited<triggerCemetery>(engine, "cemetery", visited);
    AddVisited<triggerCityEntrance>(engine, "cityEntrance", visited);
    AddVisited<triggerStudFarm>(engine, "studFarm", visited);
    w["zonesVisited"] = std::move(visited);
    std::string door;
    for (const garazOpener* g : engine.FindObjectsOfType<garazOpener>(true)) {
        if (const engine::Animator* a = g->anim.get()) {
            // Each door with an animator overwrites the last, so with several doors the final one
            // found is reported. With none, the text stays empty.
            door = a->currentState();
        }
    }
    w["garageDoor"] = door;
    // Without a map camera the whole mapView key is left out, so a reader must treat it as
    // optional.
    if (const TouchCamera* touch = TouchCamera::Instance.get()) {
        nlohmann::json m;
        m["open"] = touch->isActiveAndEnabled();
        const engine::Camera* cam = touch->GetComponent<engine::Camera>();
        // A missing camera component is reported as size 0 instead of dropping the key.
        m["size"] = cam == nullptr ? 0.0f : cam->orthographicSize;
        const engine::Vec3 p = touch->transform().position();
        m["position"] = {p.x, p.y, p.z};
        const pinchMap* pinch = pinchMap::Instance.get();
        m["pinchHint"] = pinch != nullptr && Active(pinch->pinchObject);
        w["mapView"] = std::move(m);
    }
    w["swipe"] = SwipeName(SwipeManager::swipeDirection);
    // Adds its own entries to the same object, so it has to run before w is moved into the state.
    WriteRidesState(engine, w);
    w["fireRings"] = Passes<triggerFireRing>(engine);
    w["ramps"] = Passes<trigger_ramp>(engine);
    bool fallOut = false;
    for (const respawner* r : engine.FindObjectsOfType<respawner>(true)) {
        // One respawner that asked for a reload is enough to make the result true.
        fallOut = fallOut || r->reloadRequested;
    }
    w["fallOutReload"] = fallOut;
    nlohmann::json barrels = nlohmann::json::array();
    for (const barrelObj* b : engine.FindObjectsOfType<barrelObj>(true)) {
        barrels.push_back({{"name", b->name()}, {"fired", b->once}});
    }
    w["barrels"] = std::move(barrels);
    const engine::Color ambient = engine::RenderSettings::ambientLight();
    w["look"] = {{"ambient", {ambient.r, ambient.g, ambient.b}},
                 {"fog", engine::RenderSettings::fog()}};
    const policeChase* chase = policeChase::Instance.get();
    // With no chase in the scene this reads false, the same as a chase that has not ended in an
    // arrest.
    w["policeBusted"] = chase != nullptr && chase->busted;
    const collapseSkyscrapers* tower = collapseSkyscrapers::Instance.get();
    // A missing instance is tested first, which also protects the read of destroySkyscrapers.
    w["skyscraper"] = tower == nullptr ? "gone" : tower->destroySkyscrapers ? "collapsing" : "standing";
    // Must stay last, since w has given up its contents after the move.
    state["farmWorld"] = std::move(w);
}

} // namespace farm
