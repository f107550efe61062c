#pragma once
// The path follower of the farm's moving objects (the train, the ship, the
// plane): it moves its object along the node objects listed in `Nodes` (or,
// with none listed, the children of `NodeParent`), every physics step at the
// speed of the node the leg starts from, turns the object towards its way
// and waits at nodes marked as stops (`NodeScript`). The path is sampled
// from the node positions when a movement begins: straight legs from node to
// node (curve points, turn points, thresholds, smooth stopping and the
// entry and exit distances are kept as scene data but not used).
//
// Before its first frame a follower with at least two nodes begins moving;
// with fewer it only logs. A disabled follower does not move; enabling it
// the first time begins the movement. One movement at a time: a start while
// one runs only changes the speed.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/PathFollower.h"
#include "engine/Reflection.h"

// One node of a path.
class NodeScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "NodeScript";
    static void Describe(engine::Fields<NodeScript>& f);

    bool CurvePoint = false;
    bool StopPoint = false;
    bool SmoothStopping = false;
    float StopTime = 0;
    float EntryDistance = 0;
    float ExitDistance = 0;
    float Speed = 0;
};

// A node and its speed as set up for the path.
struct NodeListClass {
    static void Describe(engine::Fields<NodeListClass>& f);
    engine::ObjectRef Node;
    float Speed = 0;
};

class CarPath : public engine::Component {
public:
    static constexpr const char* kTypeName = "CarPath";
    static void Describe(engine::Fields<CarPath>& f);

    static constexpr float kTrainSpeed = 15;
    static constexpr float kShipSpeed = 9;
    // The "stopped" speed of the train and the ship: they creep, practically standing.
    static constexpr float kCreepSpeed = 0.01f;

    std::vector<engine::ObjectRef> Nodes;
    std::vector<NodeListClass> NodesProperties;
    float RotationSpeed = 1;
    int NumberOfTurnPoints = 0;
    float NodeThreshold = 0;
    bool Repeat = false;
    bool ReverseDirections = false;
    bool SingleSpeedForAllNodes = false;
    float SingleSpeed = 0;
    engine::ObjectRef NodeParent;

    void Start() override;
    void FixedUpdate() override;

    // ---- The controls other components call
    void StopCarPath();
    void TrainStart_CarPath();
    void TrainStop_CarPath();
    void PlaneStart_CarPath();
    // Removes this follower from its object for good.
    void PlaneStop_CarPath();
    void ShipStart_CarPath();
    void ShipStop_CarPath();

    // Every entry of NodesProperties sets its node's speed: SingleSpeed when
    // SingleSpeedForAllNodes is set, else the entry's own.
    void ReapplySpeeds();

    bool moving() const { return follower_.moving(); }
    bool waiting() const { return follower_.waiting(); }
    const engine::PathFollower& follower() const { return follower_; }
    // The speed of the leg under way (0 when not moving).
    float currentSpeed() const;

private:
    // The node objects in travel order.
    std::vector<engine::GameObject*> NodeObjects() const;
    void BeginMovement();

    engine::PathFollower follower_;
    std::vector<engine::Ref<NodeScript>> scripts_;
};
