#pragma once
// Changing a renderer's looks by slot, the way a game's looks routines do:
// take a copy of the renderer's material list, write the slots, assign the
// list back. A missing renderer, a null material or a list too short for a
// slot is skipped with a warning naming `who` (the caller's field), and the
// renderer keeps its list; the caller goes on with its next renderer.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"

namespace engine {

struct SlotMaterial {
    std::size_t slot;
    Material material;
};

// Writes every given slot, or none of them when one of them cannot be
// written. `workingCopy`, when given, receives the list that was assigned
// (untouched when the renderer is skipped). True when the list was assigned.
bool PutMaterials(Renderer* renderer, const std::vector<SlotMaterial>& slots, std::string_view who,
                  std::vector<Material>* workingCopy = nullptr);
inline bool PutMaterial(Renderer* renderer, std::size_t slot, Material material,
                        std::string_view who, std::vector<Material>* workingCopy = nullptr) {
    return PutMaterials(renderer, {SlotMaterial{slot, std::move(material)}}, who, workingCopy);
}

// Sets the skinned renderer's shared mesh; a missing renderer or a null mesh
// is skipped with a warning. True when the mesh was set.
bool SwapMesh(SkinnedMeshRenderer* renderer, const Mesh& mesh, std::string_view who);

// Sets the main texture of a (shared) material; a null material is skipped
// with a warning. True when the texture was set.
bool SwapMainTexture(Material material, const Texture& texture, std::string_view who);

} // namespace engine
