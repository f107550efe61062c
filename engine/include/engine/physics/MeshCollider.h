#pragma once
// A static triangle mesh in the object's local frame (scaled by its world
// scale). The triangles come from the scene data (`vertices`, `triangles`:
// three vertex indices each) or from a mesh file under the asset folder
// (`meshFile`, JSON: {"vertices": [[x, y, z], ...], "triangles": [i, j, k, ...]}).
// A mesh is always static: on an object with a Rigidbody above it, it is
// left out of the world (with a warning; a ConvexMeshCollider can be part of
// a body). Rays do not hit its back faces.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    static void Describe(Fields<MeshCollider>& f) {
        DescribeCollider(f);
        f.Field("vertices", &MeshCollider::vertices_)
            .Field("triangles", &MeshCollider::triangles_)
            .Field("meshFile", &MeshCollider::meshFile_);
    }

    ColliderShape shape() const override { return ColliderShape::Mesh; }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::string& meshFile() const { return meshFile_; }
    void SetMeshFile(std::string file);

    // The triangles in use: the file's when a file is named (and readable),
    // else the inline data. Broken data (indices out of range, a count not a
    // multiple of three) logs an error and gives an empty mesh.
    void ResolvedMesh(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::string meshFile_;
};

} // namespace engine
