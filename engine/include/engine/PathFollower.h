#pragma once
// A mover along a fixed path of nodes: straight legs from node to node, each
// leg travelled at the speed of the node it starts from, a wait at nodes
// marked as stops, and optionally a fresh round from the first node after
// the last. It only works out positions; the caller moves its object.
//
// A movement begins with Begin (at least two nodes, else nothing moves) and
// ends at the last node (unless it repeats) or with Stop. Advance moves by
// one time step and carries what is left of a step over a node, so a
// constant speed covers exactly speed x time, corners included. A stop's
// wait counts from the step that reached the node; the rest of that step is
// spent waiting. A speed that is not above 0 or not a finite number does not
// move (the follower stands on its leg until the speed is set again).
// Stops count at the nodes a movement reaches, not at the first node it
// begins from; a repeating movement waits at a last node that is a stop,
// then begins its next round at the first node.
#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct PathNode {
    Vec3 position;
    float speed = 0;
    bool stopPoint = false;
    float stopTime = 0;
};

class PathFollower {
public:
    // Starts a movement at the first node; false (and nothing moves) with
    // fewer than two nodes, a node position that is not finite or a path of
    // no length.
    bool Begin(std::vector<PathNode> nodes, bool repeat);
    void Stop() { moving_ = false; }

    // Moves by `dt` seconds; nothing when not moving.
    void Advance(float dt);

    bool moving() const { return moving_; }
    bool waiting() const { return moving_ && waitLeft_ > 0; }
    bool repeat() const { return repeat_; }
    void SetRepeat(bool repeat) { repeat_ = repeat; }
    // The leg under way: from node `leg()` to the next one.
    std::size_t leg() const { return leg_; }
    std::size_t nodeCount() const { return nodes_.size(); }
    // Completed rounds (the repeats so far).
    int rounds() const { return rounds_; }
    Vec3 position() const { return position_; }
    // The direction of the leg under way (unit length; zero for a leg of no length).
    Vec3 direction() const;

    float nodeSpeed(std::size_t node) const;
    void SetNodeSpeed(std::size_t node, float speed);

private:
    void Arrive();
    void Wrap();

    std::vector<PathNode> nodes_;
    bool repeat_ = false;
    bool moving_ = false;
    std::size_t leg_ = 0;
    float along_ = 0; // metres along the leg under way
    float waitLeft_ = 0;
    bool wrapAfterWait_ = false; // the wait is at the last node of a repeating path
    int rounds_ = 0;
    Vec3 position_;
};

} // namespace engine
