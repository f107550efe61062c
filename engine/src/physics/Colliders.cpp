// Collider components: registration, shape dimensions, bounds and closest points.
#include <cmath>
#include <fstream>
#include <sstream>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "WorldImpl.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace physics_detail {

namespace {
// Lower limit for half extents and radii, so a size or scale of zero still gives a shape with some
// thickness and a volume above zero.
constexpr float kMinSize = 1e-4f;

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}
// Axis 0 is x and 2 is z; any other value gives y.
Vec3 AxisVector(int axis) {
    return axis == 0 ? Vec3::right() : (axis == 2 ? Vec3::forward() : Vec3::up());
}
} // namespace

// Converts a collider's own fields and its object's scale into dimensions in the unrotated shape
// frame. Sizes use the absolute scale, because mirroring does not change them, but offsets use the
// signed one: with scale x of -2, a centre at x = 1 lands at -2.
ShapeDims ComputeDims(const Collider& c, Vec3 scale) {
    ShapeDims d;
    d.kind = c.shape();
    const Vec3 s = Abs(scale);
    switch (d.kind) {
    case ColliderShape::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        const Vec3 h = Abs(Scale(s, b.size())) * 0.5f;
        d.halfExtents = {std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize)};
        d.offset = Scale(scale, b.center());
        d.volume = 8 * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
        break;
    }
    case ColliderShape::Sphere: {
        const auto& sp = static_cast<const SphereCollider&>(c);
        // A sphere cannot be stretched, so the largest scale component applies to the whole
        // radius: radius 0.5 under scale (1, 3, 2) becomes 1.5.
        d.radius = std::max(std::fabs(sp.radius()) * MaxComponent(s), kMinSize);
        d.offset = Scale(scale, sp.center());
        d.volume = 4.0f / 3.0f * kPi * d.radius * d.radius * d.radius;
        break;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        d.axis = std::clamp(cap.direction(), 0, 2);
        const float along = d.axis == 0 ? s.x : (d.axis == 1 ? s.y : s.z);
        // The radius follows the larger of the two scales across the axis, while the height
        // follows the scale along it.
        const float across = d.axis == 0   ? std::max(s.y, s.z)
                             : d.axis == 1 ? std::max(s.x, s.z)
                                           : std::max(s.x, s.y);
        d.radius = std::max(std::fabs(cap.radius()) * across, kMinSize);
        // The height includes both round caps, so the radius is taken off to leave half the
        // straight part. Height 2 with radius 0.5 gives 0.5; height 0.8 with radius 0.5 would give
        // -0.1, which is clamped to 0 and leaves a plain sphere.
        d.halfHeight = std::max(0.0f, std::fabs(cap.height()) * along * 0.5f - d.radius);
        d.offset = Scale(scale, cap.center());
        // A cylinder plus two half spheres, which together make one full sphere.
        d.volume = kPi * d.radius * d.radius * (2 * d.halfHeight) +
                   4.0f / 3.0f * kPi * d.radius * d.radius * d.radius;
        break;
    }
    // No dimensions are derived for a mesh; MeshBounds works from its shape or its triangles
    // instead.
    case ColliderShape::Mesh:
        break;
    case ColliderShape::ConvexMesh: {
        // The points' bounding box stands for the hull (centre and volume).
        const auto& points = static_cast<const ConvexMeshCollider&>(c).ResolvedPoints();
        if (points.empty()) {
            break;
        }
        // The minimum and maximum are taken after scaling, since a negative scale swaps them.
        // Points at x = 0 and 1 under scale -2 give lo -2 and hi 0, so the half extent is 1 and
        // the offset -1.
        Vec3 lo = Scale(points.front(), scale), hi = lo;
        for (const Vec3& p : points) {
            const Vec3 w = Scale(p, scale);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
        const Vec3 h = (hi - lo) * 0.5f;
        d.halfExtents = {std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize)};
        d.offset = (lo + hi) * 0.5f;
        d.volume = 8 * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
        break;
    }
    }
    return d;
}

namespace {

// World transform and dimensions of a collider, from the world when it is
// placed there, else from its object.
struct Placed {
    // The origin is the shape's centre, with the collider's offset already applied, and not the
    // object's own position.
    btTransform transform;
    ShapeDims dims;
    // Stays null when the collider has no built shape in the world.
    const btCollisionShape* shape = nullptr;
};

// With a built shape, the transform and dimensions both come from the world's record, so they
// belong together. Without one they are worked out from the object's current pose and scale, which
// lets bounds and ClosestPoint answer for a collider that is not in the world.
Placed PlaceOf(const Collider& c, const ColliderRecord* r) {
    Placed p;
    if (r != nullptr && r->shape) {
        p.transform = r->world->ShapeWorldTransform(*r);
        p.dims = r->dims;
        p.shape = r->shape.get();
        return p;
    }
    const GameObject& o = c.gameObject();
    p.dims = ComputeDims(c, o.transform().lossyScale());
    const Pose pose = ObjectPose(o);
    // The offset is already scaled but still in the object's axes, so it is rotated before being
    // added.
    p.transform = MakeTransform(pose.pos + pose.rot * p.dims.offset, pose.rot);
    return p;
}

// A built shape supplies its own box. Otherwise the box is gathered from the triangles, and if the
// mesh comes from a file, that file is read and parsed again on each such call.
Bounds MeshBounds(const MeshCollider& m, const Placed& p, const ColliderRecord* r) {
    if (p.shape != nullptr) {
        btVector3 lo, hi;
        p.shape->getAabb(p.transform, lo, hi);
        return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    }
    if (r != nullptr && !r->excluded) {
        return {FromBt(p.transform.getOrigin()), {}}; // broken data, reported when it was built
    }
    std::vector<Vec3> verts;
    std::vector<int> tris;
    m.ResolvedMesh(verts, tris);
    const Vec3 scale = m.gameObject().transform().lossyScale();
    // Zero-size fallback at the mesh origin, returned when there are no triangles. The first
    // vertex replaces it instead of extending it, so the origin does not stretch the box.
    Bounds b{FromBt(p.transform.getOrigin()), {}};
    bool first = true;
    // Walking the indices rather than the vertex list leaves out vertices that no triangle uses.
    for (int i : tris) {
        const Vec3 w = FromBt(p.transform * ToBt(Scale(verts[i], scale)));
        if (first) {
            b = {w, {}};
            first = false;
        } else {
            b.Encapsulate(w);
        }
    }
    return b;
}

// The hull's points in its shape frame (scaled, around the shape's centre).
std::vector<btVector3> HullPoints(const ConvexMeshCollider& c, const ColliderRecord* r,
                                  const ShapeDims& dims) {
    // Must follow the same choice as PlaceOf, because dims.offset belongs to the scale picked
    // there; mixing the two would shift the points.
    const Vec3 scale =
        r != nullptr && r->shape ? r->scale : c.gameObject().transform().lossyScale();
    std::vector<btVector3> out;
    for (const Vec3& p : c.ResolvedPoints()) {
        // The placement transform already contains the offset, so it is taken off here to avoid
        // applying it twice.
        out.push_back(ToBt(Scale(p, scale) - dims.offset));
    }
    return out;
}

} // namespace

} // namespace physics_detail

using namespace physics_detail;

// ---------------------------------------------------------------- Collider

Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

// While record_ is set the world still has an entry for this collider, so it is removed before the
// object goes away.
Collider::~Collider() {
    if (record_ != nullptr) {
        record_->world->RemoveCollider(*this, false);
    }
}

void Collider::OnEnable() {
    WorldImpl::Of(engine()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (record_ != nullptr) {
        record_->world->RemoveCollider(*this);
    }
}

void Collider::OnDestroy() {
    if (record_ != nullptr) {
        record_->world->RemoveCollider(*this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again skips the change notice to the world.
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    ShapeChanged();
}

// Each shape setter ends here, after storing its new value. Without a record there is no world to
// tell, and the new fields are read when dimensions are next computed.
void Collider::ShapeChanged() {
    if (record_ != nullptr) {
        record_->world->ColliderChanged(*record_);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (record_ == nullptr) {
        return nullptr;
    }
    // The world is flushed before the body is read, and record_ is tested again afterwards because
    // it is a member that may have changed in the meantime.
    record_->world->Flush();
    return record_ != nullptr && record_->body != nullptr ? record_->body->owner : nullptr;
}

Bounds Collider::bounds() const {
    const Placed p = PlaceOf(*this, record_);
    const btMatrix3x3& m = p.transform.getBasis();
    const Vec3 c = FromBt(p.transform.getOrigin());
    // Multiplying half extents by the absolute rotation matrix gives the half extents of the
    // upright box around the turned one. A cube with half extents of 1 turned 45 degrees about y
    // gets 0.707 + 0.707 = 1.414 along x and z, and stays 1 along y.
    auto absRotate = [&m](Vec3 v) {
        return Vec3{std::fabs(m[0][0]) * v.x + std::fabs(m[0][1]) * v.y + std::fabs(m[0][2]) * v.z,
                    std::fabs(m[1][0]) * v.x + std::fabs(m[1][1]) * v.y + std::fabs(m[1][2]) * v.z,
                    std::fabs(m[2][0]) * v.x + std::fabs(m[2][1]) * v.y + std::fabs(m[2][2]) * v.z};
    };
    switch (p.dims.kind) {
    case ColliderShape::Box:
        return {c, absRotate(p.dims.halfExtents)};
    case ColliderShape::Sphere:
        return {c, Vec3::one() * p.dims.radius};
    case ColliderShape::Capsule:
        // Boxes in the centre segment, then grows it by the radius on each side. An upright
        // capsule with halfHeight 0.5 and radius 0.5 gives extents (0.5, 1, 0.5).
        return {c, absRotate(AxisVector(p.dims.axis) * p.dims.halfHeight) +
                       Vec3::one() * p.dims.radius};
    case ColliderShape::Mesh:
        return MeshBounds(static_cast<const MeshCollider&>(*this), p, record_);
    case ColliderShape::ConvexMesh: {
        const auto points =
            HullPoints(static_cast<const ConvexMeshCollider&>(*this), record_, p.dims);
        if (points.empty()) {
            return {c, {}};
        }
        // Starting from a real point, not from the centre, keeps the box as tight as the points
        // allow.
        Bounds b{FromBt(p.transform * points.front()), {}};
        for (const btVector3& q : points) {
            b.Encapsulate(FromBt(p.transform * q));
        }
        return b;
    }
    }
    return {c, {}};
}

// For box, sphere and capsule, the point is moved into the shape's frame, limited to the shape
// there and moved back. A point already inside comes back as itself, apart from rounding, because
// q starts out as the local point.
Vec3 Collider::ClosestPoint(Vec3 position) const {
    const Placed p = PlaceOf(*this, record_);
    // The dimensions already include the scale and the transform holds just rotation and position,
    // so lengths measured here equal world lengths.
    const Vec3 local = FromBt(p.transform.invXform(ToBt(position)));
    Vec3 q = local;
    switch (p.dims.kind) {
    case ColliderShape::Box: {
        const Vec3 h = p.dims.halfExtents;
        q = {Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
             Mathf::Clamp(local.z, -h.z, h.z)};
        break;
    }
    case ColliderShape::Sphere: {
        const float m = local.magnitude();
        // Dividing only when m exceeds the radius also keeps a point at the exact centre from
        // dividing by zero. With radius 1, local (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
        if (m > p.dims.radius) {
            q = local * (p.dims.radius / m);
        }
        break;
    }
    case ColliderShape::Capsule: {
        const Vec3 a = AxisVector(p.dims.axis);
        // Finds the nearest point on the centre segment; from there the rest works as for a sphere
        // around that point.
        const float t = Mathf::Clamp(Dot(local, a), -p.dims.halfHeight, p.dims.halfHeight);
        const Vec3 onAxis = a * t;
        const Vec3 d = local - onAxis;
        const float m = d.magnitude();
        if (m > p.dims.radius) {
            q = onAxis + d * (p.dims.radius / m);
        }
        break;
    }
    case ColliderShape::Mesh:
        // The answer lies on or in the mesh's bounding box, so it can be away from the triangles
        // themselves.
        return bounds().ClosestPoint(position);
    case ColliderShape::ConvexMesh: {
        const auto points =
            HullPoints(static_cast<const ConvexMeshCollider&>(*this), record_, p.dims);
        if (points.empty()) {
            return bounds().ClosestPoint(position);
        }
        btConvexHullShape hull;
        for (const btVector3& q : points) {
            // Passing false puts off the local box update, which is then done once after the loop
            // instead of for each point.
            hull.addPoint(q, false);
        }
        hull.recalcLocalAabb();
        // Bullet gives hull shapes a margin by default, which would move the measured surface
        // outwards; zero measures to the hull itself.
        hull.setMargin(0);
        btGjkEpaSolver2::sResults result;
        const btScalar distance =
            btGjkEpaSolver2::SignedDistance(ToBt(position), 0, &hull, p.transform, result);
        if (distance <= 0 || result.status != btGjkEpaSolver2::sResults::Separated) {
            return position; // inside (or touching)
        }
        // The witness point is already in world space, so it must not go through the transform at
        // the end.
        return FromBt(result.witnesses[0]);
    }
    }
    return FromBt(p.transform * ToBt(q));
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::SetSize(Vec3 s) {
    size_ = s;
    ShapeChanged();
}
void SphereCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes are clamped, so 5 selects z and -1 selects x.
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

// The lists are stored unchecked; ResolvedMesh validates them when they are used. While a mesh
// file is set, the file takes precedence over them.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

// An empty name switches back to the lists given to SetMesh.
void MeshCollider::SetMeshFile(std::string file) {
    meshFile_ = std::move(file);
    ShapeChanged();
}

namespace {
// Logs the first problem found and stops. Empty lists pass, since 0 is a multiple of 3 and there
// is no index to check.
bool ValidMesh(const std::vector<Vec3>& v, const std::vector<int>& t, const std::string& where) {
    if (t.size() % 3 != 0) {
        Log::Error(where + ": triangle index count " + std::to_string(t.size()) +
                   " is not a multiple of 3");
        return false;
    }
    for (int i : t) {
        if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
            Log::Error(where + ": triangle index " + std::to_string(i) + " out of range (" +
                       std::to_string(v.size()) + " vertices)");
            return false;
        }
    }
    return true;
}
} // namespace

// Both outputs are cleared first and filled only after validation, so on failure the caller gets
// an empty mesh, not a partial one. The reason for a failure goes to the log alone.
void MeshCollider::ResolvedMesh(std::vector<Vec3>& vertices, std::vector<int>& triangles) const {
    vertices.clear();
    triangles.clear();
    std::string where = "MeshCollider on '";
    where += gameObject().name();
    where += "'";
    if (meshFile_.empty()) {
        if (ValidMesh(vertices_, triangles_, where)) {
            vertices = vertices_;
            triangles = triangles_;
        }
        return;
    }
    where += ", mesh file '";
    where += meshFile_;
    where += "'";
    const std::filesystem::path path = engine().assetDir() / meshFile_;
    std::ifstream in(path);
    if (!in) {
        Log::Error(where + ": cannot be read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; malformed text then yields a discarded value,
    // which the next test catches.
    const Json doc = Json::parse(text.str(), nullptr, false);
    // The order matters: the keys are confirmed to exist before they are indexed, because indexing
    // a const object with a missing key is undefined.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("vertices") ||
        !doc.contains("triangles") || !doc["vertices"].is_array() || !doc["triangles"].is_array()) {
        Log::Error(where + ": expected {\"vertices\": [[x, y, z], ...], \"triangles\": [...]}");
        return;
    }
    // Filled separately from the outputs, so a bad entry halfway through can return without
    // leaving part of the data behind.
    std::vector<Vec3> v;
    std::vector<int> t;
    for (const Json& p : doc["vertices"]) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
            !p[2].is_number()) {
            Log::Error(where + ": a vertex is not [x, y, z]");
            return;
        }
        v.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    for (const Json& i : doc["triangles"]) {
        // A number written as 1.0 is refused too, as it parses as floating point.
        if (!i.is_number_integer()) {
            Log::Error(where + ": a triangle index is not an integer");
            return;
        }
        t.push_back(i.get<int>());
    }
    if (ValidMesh(v, t, where)) {
        vertices = std::move(v);
        triangles = std::move(t);
    }
}

} // namespace engine
