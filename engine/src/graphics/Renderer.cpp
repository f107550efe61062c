/*
 * Manages a renderer's material slots, which hold either shared materials or copies private to
 * this renderer. owned_ records which slots already hold a private copy, so reading through
 * material() or materials() copies a shared material once and later reads return that copy.
 */
#include "engine/graphics/Renderer.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

void Renderer::SetSharedMaterials(std::vector<Material> materials) {
    slots_ = std::move(materials);
    // Newly set materials count as shared, so the next materials() call copies them again.
    owned_.value.assign(slots_.size(), false);
}

std::vector<Material> Renderer::materials() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        OwnCopy(i);
    }
    return slots_;
}

bool Renderer::SetMaterialAt(std::size_t index, Material material) {
    if (index >= slots_.size()) {
        std::string line = "Renderer '";
        line += gameObject().name();
        line += "': material slot ";
        line += std::to_string(index);
        line += " is past the end of its ";
        line += std::to_string(slots_.size());
        line += " materials; the write is refused";
        Log::Warning(line);
        return false;
    }
    // owned_ may be shorter than slots_; resizing marks the added slots as shared and keeps
    // existing flags.
    owned_.value.resize(slots_.size(), false);
    slots_[index] = std::move(material);
    owned_.value[index] = false;
    return true;
}

Material Renderer::sharedMaterial() const {
    return slots_.empty() ? Material{} : slots_.front();
}

void Renderer::SetSharedMaterial(Material material) {
    if (slots_.empty()) {
        slots_.push_back(std::move(material));
        owned_.value.assign(1, false);
        return;
    }
    SetMaterialAt(0, std::move(material));
}

Material Renderer::material() {
    return slots_.empty() ? Material{} : OwnCopy(0);
}

// The index must be below slots_.size(); both callers ensure that. An empty slot is returned as it
// is and stays unowned.
Material Renderer::OwnCopy(std::size_t index) {
    owned_.value.resize(slots_.size(), false);
    if (!owned_.value[index] && slots_[index]) {
        slots_[index] = Material::Instantiate(slots_[index]);
        owned_.value[index] = true;
    }
    return slots_[index];
}

} // namespace engine
