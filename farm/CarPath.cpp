/*
 * Drives an object along a chain of nodes. BeginMovement copies positions, speeds and stops from
 * the node objects into a follower; FixedUpdate advances it and writes the resulting position and
 * heading to the transform. Speeds go through the node scripts: ReapplySpeeds writes them there
 * and the next FixedUpdate passes them on, so they can change mid-journey. The train, plane and
 * ship methods are variations on starting, slowing and ending this movement.
 */
#include "farm/CarPath.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void NodeScript::Describe(engine::Fields<NodeScript>& f) {
    f.Field("CurvePoint", &NodeScript::CurvePoint)
        .Field("StopPoint", &NodeScript::StopPoint)
        .Field("SmoothStopping", &NodeScript::SmoothStopping)
        .Field("StopTime", &NodeScript::StopTime)
        .Field("EntryDistance", &NodeScript::EntryDistance)
        .Field("ExitDistance", &NodeScript::ExitDistance)
        .Field("Speed", &NodeScript::Speed);
}

void NodeListClass::Describe(engine::Fields<NodeListClass>& f) {
    f.Field("Node", &NodeListClass::Node).Field("Speed", &NodeListClass::Speed);
}

void CarPath::Describe(engine::Fields<CarPath>& f) {
    f.Field("Nodes", &CarPath::Nodes)
        .Field("NodesProperties", &CarPath::NodesProperties)
        .Field("RotationSpeed", &CarPath::RotationSpeed)
        .Field("NumberOfTurnPoints", &CarPath::NumberOfTurnPoints)
        .Field("NodeThreshold", &CarPath::NodeThreshold)
        .Field("Repeat", &CarPath::Repeat)
        .Field("ReverseDirections", &CarPath::ReverseDirections)
        .Field("SingleSpeedForAllNodes", &CarPath::SingleSpeedForAllNodes)
        .Field("SingleSpeed", &CarPath::SingleSpeed)
        .Field("NodeParent", &CarPath::NodeParent);
    f.Method("StopCarPath", &CarPath::StopCarPath)
        .Method("TrainStart_CarPath", &CarPath::TrainStart_CarPath)
        .Method("TrainStop_CarPath", &CarPath::TrainStop_CarPath)
        .Method("PlaneStart_CarPath", &CarPath::PlaneStart_CarPath)
        .Method("PlaneStop_CarPath", &CarPath::PlaneStop_CarPath)
        .Method("ShipStart_CarPath", &CarPath::ShipStart_CarPath)
        .Method("ShipStop_CarPath", &CarPath::ShipStop_CarPath);
}

std::vector<engine::GameObject*> CarPath::NodeObjects() const {
    std::vector<engine::GameObject*> out;
    // The parent's children serve only when Nodes is empty. A list whose entries are all missing
    // gives an empty path, not the children.
    if (!Nodes.empty()) {
        for (const engine::ObjectRef& n : Nodes) {
            if (engine::GameObject* o = n.get()) {
                out.push_back(o);
            } else {
                engine::Log::Warning("CarPath on " + gameObject().name() +
                                     ": a node is missing; the path goes without it");
            }
        }
    } else if (engine::GameObject* parent = NodeParent.get()) {
        out = parent->children();
    }
    if (ReverseDirections) {
        // Turns round the local result; Nodes keeps its order.
        std::reverse(out.begin(), out.end());
    }
    return out;
}

void CarPath::ReapplySpeeds() {
    // Nodes not listed here keep their script's speed, even when a single speed is set for all.
    for (const NodeListClass& entry : NodesProperties) {
        engine::GameObject* node = entry.Node.get();
        NodeScript* script = node == nullptr ? nullptr : node->GetComponent<NodeScript>();
        if (script != nullptr) {
            script->Speed = SingleSpeedForAllNodes ? SingleSpeed : entry.Speed;
        }
    }
}

void CarPath::BeginMovement() {
    // Must come before the nodes are read, so the copied speeds are the current ones.
    ReapplySpeeds();
    std::vector<engine::GameObject*> objects = NodeObjects();
    std::vector<engine::PathNode> nodes;
    scripts_.clear();
    for (engine::GameObject* o : objects) {
        engine::PathNode n;
        n.position = o->transform().position();
        NodeScript* script = o->GetComponent<NodeScript>();
        if (script != nullptr) {
            n.speed = script->Speed;
            n.stopPoint = script->StopPoint;
            n.stopTime = script->StopTime;
        } else {
            // Without a script, this speed stays until the movement begins anew, as FixedUpdate
            // has nothing to refresh it from.
            n.speed = SingleSpeedForAllNodes ? SingleSpeed : 0.0f;
        }
        nodes.push_back(n);
        // An empty entry is added too: index i must mean the same node here and in the follower.
        scripts_.emplace_back(script);
    }
    // nodes is moved away here, so the warning counts objects instead.
    if (!follower_.Begin(std::move(nodes), Repeat)) {
        engine::Log::Warning("CarPath on " + gameObject().name() + ": " +
                             std::to_string(objects.size()) +
                             " nodes (at least 2 with finite positions needed); it does not move");
        return;
    }
    transform().SetPosition(follower_.position());
}

void CarPath::Start() {
    // ShipStart_CarPath may have begun the movement already; it must not start over.
    if (!follower_.moving()) {
        BeginMovement();
    }
}

void CarPath::FixedUpdate() {
    if (!follower_.moving()) {
        return;
    }
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        if (const NodeScript* s = scripts_[i].get()) {
            // Only speeds are refreshed; positions, stop points and stop times stay as
            // BeginMovement copied them.
            follower_.SetNodeSpeed(i, s->Speed);
        }
    }
    const float dt = engine::Time::fixedDeltaTime();
    follower_.Advance(dt);
    engine::Transform& t = transform();
    t.SetPosition(follower_.position());
    const engine::Vec3 way = follower_.direction();
    // A zero direction gives no heading, so the rotation stays.
    if (way.sqrMagnitude() > 0) {
        // With a step of 0.02 s and RotationSpeed 5, each step makes a tenth of the remaining
        // turn; the clamp prevents overshooting.
        const float blend = engine::Mathf::Clamp01(dt * RotationSpeed);
        t.SetRotation(engine::Slerp(t.rotation(), engine::Quat::LookRotation(way), blend));
    }
}

float CarPath::currentSpeed() const {
    // Reads 0 at a stop point as well as after the movement ends.
    return follower_.moving() && !follower_.waiting() ? follower_.nodeSpeed(follower_.leg()) : 0.0f;
}

void CarPath::StopCarPath() {
    follower_.Stop();
}

void CarPath::TrainStart_CarPath() {
    // Reaches the nodes only with SingleSpeedForAllNodes; otherwise ReapplySpeeds writes each
    // entry's own speed again. It does not start a path that is standing still.
    SingleSpeed = kTrainSpeed;
    ReapplySpeeds();
}

void CarPath::TrainStop_CarPath() {
    // Slows the train but leaves the follower moving.
    SingleSpeed = kCreepSpeed;
    ReapplySpeeds();
}

void CarPath::PlaneStart_CarPath() {
    ReapplySpeeds();
}

void CarPath::PlaneStop_CarPath() {
    // A second call does nothing. Stopping the follower first makes currentSpeed read 0 at once.
    if (!destroyed()) {
        follower_.Stop();
        engine::Destroy(this);
    }
}

void CarPath::ShipStart_CarPath() {
    SingleSpeed = kShipSpeed;
    // Begins the path if it is idle; a ship already under way only gets the new speed.
    if (!follower_.moving()) {
        BeginMovement();
    }
    ReapplySpeeds();
}

void CarPath::ShipStop_CarPath() {
    // As with the train, the ship slows but keeps following its path.
    SingleSpeed = kCreepSpeed;
    ReapplySpeeds();
}
