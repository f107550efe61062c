#pragma once
// A convex hull around points in the object's local frame (scaled by its
// world scale): the points come from the scene data (`vertices`) or from a
// mesh file under the asset folder (`meshFile`, the MeshCollider's format;
// its triangles are not needed and are ignored). Unlike a MeshCollider it may
// be part of a dynamic body's shape. Its bounding box's centre and volume
// stand for it in the body's automatic centre of mass. Fewer than four
// points, or points that enclose no volume, log an error and leave it out
// of the world. ClosestPoint is exact; bounds are tight around the points.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class ConvexMeshCollider : public Collider {
public:
    static constexpr const char* kTypeName = "ConvexMeshCollider";
    static void Describe(Fields<ConvexMeshCollider>& f) {
        DescribeCollider(f);
        f.Field("vertices", &ConvexMeshCollider::vertices_)
            .Field("meshFile", &ConvexMeshCollider::meshFile_);
    }

    ColliderShape shape() const override { return ColliderShape::ConvexMesh; }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vec3> vertices);
    const std::string& meshFile() const { return meshFile_; }
    void SetMeshFile(std::string file);

    // The points in use: the file's when a file is named, else the inline
    // ones; empty (with an error logged) when they cannot make a hull.
    const std::vector<Vec3>& ResolvedPoints() const;

private:
    std::vector<Vec3> vertices_;
    std::string meshFile_;
    mutable std::vector<Vec3> resolved_;
    mutable bool resolvedValid_ = false;
};

} // namespace engine
