#pragma once
// An axis-aligned box in world space (collider bounds).
#include "engine/Math.h"

namespace engine {

struct Bounds {
    Vec3 center;
    Vec3 extents; // half the size on each axis

    static Bounds FromMinMax(Vec3 min, Vec3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    bool Contains(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // The point of the box nearest to p (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
                Mathf::Clamp(p.z, lo.z, hi.z)};
    }
    // Squared distance from p to the box (0 inside).
    float SqrDistance(Vec3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    bool Intersects(const Bounds& o) const {
        const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
               a1.z >= b0.z;
    }
    void Encapsulate(Vec3 p) {
        const Vec3 lo = min(), hi = max();
        *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                           {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
};

} // namespace engine
