/*
 * Finds a standing place beside or on a vehicle by testing candidate spots with physics queries.
 * FindExitPose measures the vehicle's box and side axis and lets FirstFree try two distances on a
 * side; each side spot takes its height from the ground below before a capsule test decides
 * whether he fits. The queries share two member buffers, so searches on one object must not
 * overlap, and the vehicle fields must be filled beforehand.
 */
#include "onfoot/ExitPoseSearch.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "onfoot/OnFootState.h"

namespace {

using engine::Vec3;

bool IsPartOf(const engine::Collider& c, const engine::GameObject* root) {
    if (root == nullptr) {
        return false;
    }
    const engine::GameObject& o = c.gameObject();
    return &o == root || o.IsChildOf(*root);
}

// Walks the hits of a straight-down ray nearest first, handing each to
// `visit` until it answers true. When the buffer fills, the walk goes on
// from just past the last hit, so no hit is lost to the buffer's size.
template <class Visit>
void WalkHitsDown(std::span<engine::RaycastHit> buffer, Vec3 origin, float length, int mask,
                  Visit&& visit) {
    // A small step beyond the last hit. Restarting exactly on it could return the same surface at
    // distance 0, and the walk would not advance.
    constexpr float kPast = 1e-3f;
    float travelled = 0;
    while (length - travelled > 0) {
        const Vec3 from = origin + Vec3::down() * travelled;
        const engine::QueryCount n =
            engine::Physics::RaycastAll(from, Vec3::down(), buffer, length - travelled, mask,
                                        engine::QueryTriggerInteraction::Ignore);
        for (int i = 0; i < n.count; ++i) {
            // A copy, because its distance is changed to count from the first origin. The buffer
            // must keep the distance from the current one, or the step below would add the earlier
            // part twice.
            engine::RaycastHit hit = buffer[static_cast<std::size_t>(i)];
            hit.distance += travelled;
            if (visit(hit)) {
                return;
            }
        }
        if (!n.bufferFull || n.count == 0) {
            return;
        }
        travelled += buffer[static_cast<std::size_t>(n.count - 1)].distance + kPast;
    }
}

} // namespace

int ExitPoseSearch::BuildFarmerMask() {
    return engine::Physics::GetLayerCollisionMask(OnFootState::FarmerLayer) &
           ~(1 << OnFootState::FarmerLayer);
}

bool ExitPoseSearch::IsVehiclePart(const engine::Collider& c) const {
    return IsPartOf(c, vehicle.get());
}

bool ExitPoseSearch::IsFarmerPart(const engine::Collider& c) const {
    return IsPartOf(c, farmer.get());
}

// Writes best on success alone, so test the result before reading it.
bool ExitPoseSearch::RayDownNotVehicle(Vec3 origin, float length, int mask,
                                       engine::RaycastHit& best) {
    bool found = false;
    WalkHitsDown(hitBuffer_, origin, length, mask, [&](const engine::RaycastHit& hit) {
        if (hit.collider == nullptr || IsVehiclePart(*hit.collider) ||
            IsFarmerPart(*hit.collider)) {
            return false;
        }
        best = hit;
        found = true;
        return true;
    });
    return found;
}

// The ray runs from 3 above p to 60 below it. With p at height 0, a roof at 2.5 and a floor at
// 0.1, the roof becomes nearest but exceeds 1.5, so the walk goes on and the floor is used.
bool ExitPoseSearch::FindGround(Vec3 p, Vec3& point, Vec3& normal) {
    const Vec3 origin = p + Vec3::up() * GroundRayStartUp;
    const float highest = p.y + GoodGroundHeight;
    bool haveNearest = false, haveGround = false;
    engine::RaycastHit nearest, ground;
    WalkHitsDown(hitBuffer_, origin, GroundRayStartUp + GroundRayLength, farmerMask,
                 [&](const engine::RaycastHit& hit) {
                     if (hit.collider == nullptr || IsVehiclePart(*hit.collider) ||
                         IsFarmerPart(*hit.collider)) {
                         return false;
                     }
                     if (!haveNearest) {
                         nearest = hit;
                         haveNearest = true;
                     }
                     // Nearest first on a downward ray is highest first.
                     if (hit.point.y <= highest) {
                         ground = hit;
                         haveGround = true;
                         return true;
                     }
                     return false;
                 });
    if (!haveNearest) {
        return false;
    }
    const engine::RaycastHit& use = haveGround ? ground : nearest;
    point = use.point;
    normal = use.normal;
    return true;
}

// The capsule covers 0.173 to 1.797 above pos (0.65 - 0.477 and 1.32 + 0.477), so a kerb lower
// than 0.17 does not block the spot.
bool ExitPoseSearch::IsCapsuleFree(Vec3 pos) {
    const engine::QueryCount n = engine::Physics::OverlapCapsule(
        pos + Vec3::up() * CapsuleBottom, pos + Vec3::up() * CapsuleTop, CapsuleRadius,
        overlapBuffer_, farmerMask, engine::QueryTriggerInteraction::Ignore);
    if (n.bufferFull) {
        return false;
    }
    for (int i = 0; i < n.count; ++i) {
        const engine::Collider* c = overlapBuffer_[static_cast<std::size_t>(i)];
        if (c != nullptr && !IsVehiclePart(*c) && !IsFarmerPart(*c)) {
            return false;
        }
    }
    return true;
}

engine::Bounds ExitPoseSearch::VehicleBounds() const {
    bool any = false;
    engine::Bounds b;
    auto add = [&](const engine::Bounds& part) {
        if (!any) {
            b = part;
            any = true;
        } else {
            b.Encapsulate(part);
        }
    };
    for (const auto& ref : bodyColliders) {
        if (const engine::Collider* c = ref.get()) {
            add(c->bounds());
        }
    }
    for (const auto& ref : wheels) {
        if (const engine::WheelCollider* w = ref.get()) {
            const Vec3 s = w->transform().lossyScale();
            // The sign is dropped because a mirrored wheel can have a negative scale: (-2, 1, 1)
            // and radius 0.4 give 0.8.
            const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            const float half = w->radius() * scale;
            add({w->transform().position(), Vec3::one() * half});
        }
    }
    if (!any) {
        const engine::GameObject* v = vehicle.get();
        b = {v != nullptr ? v->transform().position() : Vec3::zero(), {1, 1, 2}};
    }
    return b;
}

// Points from the left wheel to the right, so a sign of -1 means the left side. Dropping y keeps
// the direction level on a tilted vehicle.
Vec3 ExitPoseSearch::LateralAxis() const {
    const engine::GameObject* fl = frontLeft.get();
    const engine::GameObject* fr = frontRight.get();
    if (fl != nullptr && fr != nullptr) {
        Vec3 d = fr->transform().position() - fl->transform().position();
        d.y = 0;
        // Shorter than 0.1 (0.01 is its square) the direction is unusable, as when both handles
        // name the same wheel.
        if (d.sqrMagnitude() > 0.01f) {
            return d.normalized();
        }
    }
    if (const engine::GameObject* v = vehicle.get()) {
        Vec3 r = v->transform().right();
        r.y = 0;
        if (r.sqrMagnitude() > 0.01f) {
            return r.normalized();
        }
    }
    return Vec3::right();
}

ExitPoseSearch::Spot ExitPoseSearch::EvaluateAt(Vec3 p, float vehicleBottomY) {
    Spot s;
    p.y += ExitFeetOffset;
    Vec3 point, normal;
    if (FindGround(p, point, normal)) {
        // Raises the spot to 0.05 above the ground but does not lower it: from 0 with ground at
        // 0.3 it becomes 0.35, from 1.2 with ground at 0 it stays 1.2.
        p.y = std::max(p.y, point.y + ExitLift);
        // 0.7 allows slopes up to about 45 degrees. Without ground the spot is not good but can
        // still be free.
        s.goodGround = normal.y >= GoodGroundNormalY &&
                       std::fabs(point.y - vehicleBottomY) <= GoodGroundHeight;
    }
    s.pos = p;
    s.free = IsCapsuleFree(p);
    return s;
}

ExitPoseSearch::Spot ExitPoseSearch::EvaluateSide(Vec3 lateral, float sign, float clearance,
                                                  const engine::Bounds& bounds, Vec3 seat,
                                                  Vec3 vehiclePos) {
    const Vec3 e = bounds.extents;
    // Half the box's width along the axis: extents 1 and 2 in x and z with axis (0.6, 0, 0.8) give
    // 0.6 + 1.6 = 2.2.
    const float halfWidth =
        std::fabs(lateral.x) * e.x + std::fabs(lateral.y) * e.y + std::fabs(lateral.z) * e.z;
    const float coord = Dot(lateral, bounds.center - vehiclePos) + sign * (halfWidth + clearance);
    // Moves the seat along the side axis alone. With a centred box, half width 1 and clearance
    // 0.9, the left side gives coord -1.9, so a seat at -0.4 shifts by -1.5.
    const Vec3 candidate = seat + lateral * (coord - Dot(lateral, seat - vehiclePos));
    return EvaluateAt(candidate, bounds.min().y);
}

ExitPoseSearch::Spot ExitPoseSearch::FirstFree(Vec3 lateral, float sign,
                                               const engine::Bounds& bounds, Vec3 seat,
                                               Vec3 vehiclePos) {
    const Spot near = EvaluateSide(lateral, sign, SideClearanceNear, bounds, seat, vehiclePos);
    if (near.free) {
        return near;
    }
    const Spot far = EvaluateSide(lateral, sign, SideClearanceFar, bounds, seat, vehiclePos);
    return far.free ? far : near;
}

ExitPoseSearch::Spot ExitPoseSearch::EvaluateTop(const engine::Bounds& bounds) {
    const Vec3 top = bounds.center + Vec3::up() * bounds.extents.y;
    const Vec3 origin = top + Vec3::up();
    // Reaches from 1 above the box to its bottom: centre 1 and half height 0.8 give a start at 2.8
    // and a length of 2.6, down to 0.2.
    const float length = 2 * bounds.extents.y + 1;
    const engine::GameObject* figure = driver.get();
    Vec3 roof = top;
    // The vehicle's own colliders are wanted here, so the farmer's mask does not apply. The driver
    // figure is skipped, or its head could pass for the roof.
    WalkHitsDown(hitBuffer_, origin, length, engine::Physics::kAllLayers,
                 [&](const engine::RaycastHit& hit) {
                     if (hit.collider == nullptr || !IsVehiclePart(*hit.collider) ||
                         IsPartOf(*hit.collider, figure)) {
                         return false;
                     }
                     roof = hit.point;
                     return true;
                 });
    Spot s;
    s.pos = roof + Vec3::up() * ExitLift;
    s.free = IsCapsuleFree(s.pos);
    return s;
}

void ExitPoseSearch::FindExitPose(Vec3& position, engine::Quat& rotation) {
    // Comes first, since FindGround and IsCapsuleFree read the mask.
    farmerMask = BuildFarmerMask();
    const engine::Bounds bounds = VehicleBounds();
    vehicleHalfHeight = bounds.extents.y;
    const engine::GameObject* v = vehicle.get();
    const Vec3 vehiclePos = v != nullptr ? v->transform().position() : bounds.center;
    const engine::GameObject* figure = driver.get();
    const Vec3 seat = figure != nullptr ? figure->transform().position() : vehiclePos;
    const Vec3 lateral = LateralAxis();

    const Spot left = FirstFree(lateral, -1, bounds, seat, vehiclePos);
    Spot chosen = left;
    // A free left spot on poor ground gives way to a free right one on good ground; on a tie the
    // left stays. The roof is tried when both sides are blocked.
    if (!(left.free && left.goodGround)) {
        const Spot right = FirstFree(lateral, 1, bounds, seat, vehiclePos);
        if (right.free) {
            if (!left.free || (right.goodGround && !left.goodGround)) {
                chosen = right;
            }
        } else if (!left.free) {
            const Spot roof = EvaluateTop(bounds);
            // Neither side: the roof when he fits there, else the blocked
            // left spot (FirstFree answered the near one).
            chosen = roof.free ? roof : left;
        }
    }
    position = chosen.pos;

    Vec3 forward = v != nullptr ? v->transform().forward() : Vec3::forward();
    // Flattened so he stands upright; a vehicle pointing almost straight up leaves no direction,
    // and the identity rotation is used.
    forward.y = 0;
    rotation = forward.sqrMagnitude() > 0.01f ? engine::Quat::LookRotation(forward.normalized())
                                              : engine::Quat::identity();
}
