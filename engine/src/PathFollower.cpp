/*
 * Moves a point along a chain of nodes at per-node speeds, with optional stops and endless
 * repetition. Begin checks and stores the path, Advance spends a time step leg by leg, and Arrive
 * decides at a reached node whether to wait, go on, wrap or finish. They share the current leg,
 * the distance along it and the wait left; leg_ must stay below the last node's index, because the
 * code reads nodes_[leg_ + 1].
 */
#include "engine/PathFollower.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool PathFollower::Begin(std::vector<PathNode> nodes, bool repeat) {
    moving_ = false;
    if (nodes.size() < 2 ||
        !std::all_of(nodes.begin(), nodes.end(), [](const PathNode& n) { return Finite(n.position); })) {
        return false;
    }
    float length = 0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        length += Distance(nodes[i].position, nodes[i + 1].position);
    }
    // A zero total would let a repeating path without stops spin forever in Advance, since its
    // legs take no time; the negated test also refuses NaN.
    if (!(length > 0) || !std::isfinite(length)) {
        return false;
    }
    nodes_ = std::move(nodes);
    repeat_ = repeat;
    moving_ = true;
    leg_ = 0;
    along_ = 0;
    waitLeft_ = 0;
    wrapAfterWait_ = false;
    rounds_ = 0;
    position_ = nodes_[0].position;
    return true;
}

Vec3 PathFollower::direction() const {
    if (nodes_.size() < 2) {
        return {};
    }
    return (nodes_[leg_ + 1].position - nodes_[leg_].position).normalized();
}

float PathFollower::nodeSpeed(std::size_t node) const {
    return node < nodes_.size() ? nodes_[node].speed : 0.0f;
}

void PathFollower::SetNodeSpeed(std::size_t node, float speed) {
    if (node < nodes_.size()) {
        nodes_[node].speed = speed;
    }
}

void PathFollower::Advance(float dt) {
    if (!moving_ || !(dt > 0) || !std::isfinite(dt)) {
        return;
    }
    float time = dt;
    while (moving_ && time > 0) {
        if (waitLeft_ > 0) {
            const float w = std::min(waitLeft_, time);
            waitLeft_ -= w;
            time -= w;
            if (waitLeft_ <= 0 && wrapAfterWait_) {
                Wrap();
            }
            continue;
        }
        const float speed = nodes_[leg_].speed;
        // The rest of the step is dropped but moving_ stays set, so a later SetNodeSpeed can get
        // the follower going again.
        if (!(speed > 0) || !std::isfinite(speed)) {
            break;
        }
        const float length = Distance(nodes_[leg_].position, nodes_[leg_ + 1].position);
        const float need = (length - along_) / speed;
        // With 10 units left, speed 4 and 3 s to spend, need is 2.5, so the node is reached and
        // 0.5 s carries over to the next leg or wait.
        if (need > time) {
            along_ += speed * time;
            time = 0;
        } else {
            time -= need;
            along_ = length;
            Arrive();
        }
    }
    const Vec3 a = nodes_[leg_].position;
    const Vec3 b = nodes_[leg_ + 1].position;
    const float length = Distance(a, b);
    position_ = length > 0 ? a + (b - a) * (std::min(along_, length) / length) : b;
}

void PathFollower::Arrive() {
    const std::size_t reached = leg_ + 1;
    const PathNode& node = nodes_[reached];
    const bool last = reached + 1 == nodes_.size();
    const bool stops = node.stopPoint && node.stopTime > 0 && std::isfinite(node.stopTime);
    if (last && !repeat_) {
        moving_ = false;
        return;
    }
    if (stops) {
        waitLeft_ = node.stopTime;
    }
    if (last) {
        if (stops) {
            // leg_ and along_ stay at the end of the last leg, so the point rests on the last node
            // until the wait runs out.
            wrapAfterWait_ = true;
        } else {
            Wrap();
        }
        return;
    }
    leg_ = reached;
    along_ = 0;
}

void PathFollower::Wrap() {
    wrapAfterWait_ = false;
    leg_ = 0;
    along_ = 0;
    ++rounds_;
}

} // namespace engine
