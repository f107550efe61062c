/*
 * Replaces materials, meshes and main textures with checks in front. When a required input is
 * missing, or a slot does not exist, the call logs a warning that starts with the caller's label,
 * changes nothing and returns false.
 */
#include "engine/graphics/MaterialSlots.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {

void Skip(std::string_view who, const std::string& why) {
    std::string line(who);
    line += ": ";
    line += why;
    line += "; skipped";
    Log::Warning(line);
}

} // namespace

// Works in two passes, checking each slot before writing, so one bad entry cannot leave the
// renderer half changed. An empty slot list succeeds and sets the same materials again.
bool PutMaterials(Renderer* renderer, const std::vector<SlotMaterial>& slots, std::string_view who,
                  std::vector<Material>* workingCopy) {
    if (renderer == nullptr) {
        Skip(who, "the renderer is missing");
        return false;
    }
    std::vector<Material> list = renderer->sharedMaterials();
    for (const SlotMaterial& s : slots) {
        if (!s.material) {
            Skip(who, "the material for slot " + std::to_string(s.slot) + " is missing");
            return false;
        }
        if (s.slot >= list.size()) {
            Skip(who, "material slot " + std::to_string(s.slot) + " is past the end of its " +
                          std::to_string(list.size()) + " materials");
            return false;
        }
    }
    for (const SlotMaterial& s : slots) {
        // If a slot is listed twice, the later entry wins.
        list[s.slot] = s.material;
    }
    // Filled before the list is moved away below; on failure the caller's vector is left
    // untouched.
    if (workingCopy != nullptr) {
        *workingCopy = list;
    }
    renderer->SetSharedMaterials(std::move(list));
    return true;
}

bool SwapMesh(SkinnedMeshRenderer* renderer, const Mesh& mesh, std::string_view who) {
    if (renderer == nullptr) {
        Skip(who, "the skinned renderer is missing");
        return false;
    }
    if (!mesh) {
        Skip(who, "the mesh is missing");
        return false;
    }
    renderer->sharedMesh = mesh;
    return true;
}

bool SwapMainTexture(Material material, const Texture& texture, std::string_view who) {
    if (!material) {
        Skip(who, "the material is missing");
        return false;
    }
    // An empty texture is not refused but passed on as it is.
    material.SetMainTexture(texture);
    return true;
}

} // namespace engine
