/*
 * Registers the component types of the train, ship and plane and writes a snapshot of the rides
 * into the world object. The train is found through its instance, the ship and the plane by a
 * search of the scene, and from there handles lead to the path follower. A handle may be empty at
 * any step, so the writer tests it before going on and falls back to false, 0 or a left-out key.
 */
#include "farm/FarmRides.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "farm/CarPath.h"
#include "farm/RideSwitch.h"
#include "farm/planeCAM.h"
#include "farm/trainCAM.h"
#include "farm/trainOilTriggers.h"
#include "farm/trainSounds.h"
#include "farm/trigger_entership.h"

namespace farm {

void RegisterRideComponents() {
    engine::RegisterComponent<CarPath>();
    engine::RegisterComponent<NodeScript>();
    engine::RegisterComponent<trainCAM>();
    engine::RegisterComponent<trainBarrelTrigger>();
    engine::RegisterComponent<trainEndStationTrigger>();
    engine::RegisterComponent<triggerStopShip>();
    engine::RegisterComponent<trigger_entership>();
    engine::RegisterComponent<hornTrain>();
    engine::RegisterComponent<ignoreTrainCollision>();
    engine::RegisterComponent<planeCAM>();
    engine::RegisterComponent<plane_collision>();
    // Statics do not belong to a scene object, so their reset hangs on process start and not on a
    // component.
    engine::Engine::AddProcessStartHook("farmRides", [](engine::Engine&) {
        trainEndStationTrigger::ResetProcessState();
    });
}

namespace {

nlohmann::json Where(const engine::GameObject& o) {
    const engine::Vec3 p = o.transform().position();
    return {p.x, p.y, p.z};
}

// Where a path follower's object is and how it moves (none: not on the map).
void AddPath(const CarPath* path, const engine::GameObject* object, nlohmann::json& out) {
    if (object != nullptr) {
        out["position"] = Where(*object);
    }
    // A disabled follower does not move its object but may still hold a begun movement, so the
    // enabled test comes before moving() and currentSpeed().
    out["moving"] = path != nullptr && path->isActiveAndEnabled() && path->moving();
    out["speed"] = path != nullptr && path->isActiveAndEnabled() ? path->currentSpeed() : 0.0f;
}

} // namespace

void WriteRidesState(engine::Engine& engine, nlohmann::json& world) {
    nlohmann::json r;
    if (const trainCAM* train = trainCAM::Instance.get()) {
        nlohmann::json t;
        const CarPath* path = train->_carPathScript.get();
        AddPath(path, path == nullptr ? nullptr : &path->gameObject(), t);
        t["on"] = train->isTrainOn;
        // CamTrain2 is tested first, so it wins when both cameras are shown.
        t["camera"] = rides::Shown(train->CamTrain2) ? "train2"
                      : rides::Shown(train->CamTrain) ? "train"
                                                      : "";
        t["barrelsOnWagon"] = rides::Shown(train->train_barrels);
        t["barrelsAtStation"] = rides::Shown(train->train_barrels_ground);
        r["train"] = std::move(t);
    }
    // The key `ship` is fixed, so with several gangways the last one found overwrites the others.
    // The ship is reached in two steps: gangway to port, then port to path follower.
    for (const trigger_entership* gangway : engine.FindObjectsOfType<trigger_entership>(true)) {
        nlohmann::json s;
        const trainEndStationTrigger* port = gangway->_trainEndStationTrigger.get();
        const CarPath* path = port == nullptr ? nullptr : port->_shipcarpath.get();
        AddPath(path, path == nullptr ? nullptr : &path->gameObject(), s);
        s["onBoard"] = gangway->onBoard();
        s["departing"] = port != nullptr && port->departuresWaiting() > 0;
        s["deliveredThisScene"] = trainEndStationTrigger::firstDeliveryShip;
        r["ship"] = std::move(s);
    }
    for (const planeCAM* plane : engine.FindObjectsOfType<planeCAM>(true)) {
        nlohmann::json p;
        const CarPath* path = plane->_carPathScript.get();
        const engine::Rigidbody* body = plane->rbPlane.get();
        // The position comes from the plane's body, not from the follower: PlaneStop_CarPath
        // removes the follower for good, and the position is still reported after that.
        AddPath(path, body == nullptr ? nullptr : &body->gameObject(), p);
        p["on"] = plane->isPlaneOn;
        p["crashed"] = plane->crash;
        const plane_collision* hit =
            body == nullptr ? nullptr : body->GetComponent<plane_collision>();
        p["fire"] = hit != nullptr && rides::Shown(hit->particleFire);
        r["plane"] = std::move(p);
    }
    // A JSON value that was never filled is null and counts as empty, so a map without rides gets
    // no `rides` key.
    if (!r.empty()) {
        world["rides"] = std::move(r);
    }
}

} // namespace farm
