#pragma once
// Renderers and their material lists. Nothing is drawn; the state is kept for
// the game and its tests.
//
// A renderer has a list of material slots (scene data: "materials": [names]).
//   sharedMaterials() / sharedMaterial()  what the slots hold, as they are;
//       a write through such a material changes it for every holder (a
//       material from the table: every renderer that uses it).
//   materials() / material()  this renderer's own copies: the first read of a
//       slot replaces what it holds by a copy ("<name> (Instance)") that only
//       this renderer holds; later reads give that same copy. Writes through
//       it change this renderer alone.
// The list getters return a copy of the list: changing the returned vector
// changes nothing; assign the list back with SetSharedMaterials/SetMaterials.
// SetMaterialAt writes one slot; a slot past the list's end is refused with a
// warning and nothing changes. A copy of a renderer (Instantiate) shares the
// slots' materials and makes its own copies on its own first read.
#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"
#include "engine/graphics/Assets.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<Material> sharedMaterials() const { return slots_; }
    void SetSharedMaterials(std::vector<Material> materials);
    std::vector<Material> materials();
    // The same as SetSharedMaterials: the slots hold the given materials.
    void SetMaterials(std::vector<Material> materials) { SetSharedMaterials(std::move(materials)); }
    // False (and a warning) when `index` is past the list's end.
    bool SetMaterialAt(std::size_t index, Material material);
    std::size_t materialCount() const { return slots_.size(); }

    // The first slot (null when the list is empty).
    Material sharedMaterial() const;
    // Sets the first slot (makes one when the list is empty).
    void SetSharedMaterial(Material material);
    // This renderer's own copy of the first slot (null when the list is empty).
    Material material();
    void SetMaterial(Material material) { SetSharedMaterial(std::move(material)); }

protected:
    Renderer() = default;
    Renderer(const Renderer& o) : Component(o), slots_(o.slots_) {}

    template <class T> static void DescribeRenderer(Fields<T>& f) {
        f.Field("materials", static_cast<std::vector<Material> T::*>(&Renderer::slots_));
    }

private:
    Material OwnCopy(std::size_t index);

    std::vector<Material> slots_;
    // Per slot: it holds this renderer's own copy.
    ResetOnCopy<std::vector<bool>> owned_;
};

class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static void Describe(Fields<MeshRenderer>& f) { DescribeRenderer(f); }
};

class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SkinnedMeshRenderer";
    static void Describe(Fields<SkinnedMeshRenderer>& f) {
        DescribeRenderer(f);
        f.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    }

    // The skinned mesh; swap it with sharedMesh = Mesh::Find("name").
    Mesh sharedMesh;
};

} // namespace engine
