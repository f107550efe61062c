/*
 * Turns the stored skin choice into a mesh and materials on the farmer's renderer, with every
 * check done before his look changes.
 */
#include "onfoot/FarmerSkin.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Settings.h"

// The lowest stored number wins: with keys for 4 and 7 the result is 4.
int FarmerSkin::ChosenSkin(const engine::Settings& settings) {
    for (int n = 1; n <= FarmerData::SkinCount; ++n) {
        if (settings.HasKey(std::to_string(n) + "_choosed")) {
            return n;
        }
    }
    return 1;
}

bool FarmerSkin::Apply(int number) {
    const FarmerData* d = data.get();
    // Numbers start at 1 and the list at 0, so 3 takes skins[2]; a 0 let through would wrap to a
    // huge index.
    if (d == nullptr || number < 1 || static_cast<std::size_t>(number) > d->skins.size()) {
        return false;
    }
    const FarmerData::Skin& skin = d->skins[static_cast<std::size_t>(number - 1)];
    if (!skin.mesh || skin.materials.empty()) {
        return false;
    }
    if (body_.get() == nullptr) {
        body_ = engine::Ref<engine::SkinnedMeshRenderer>(
            gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
    }
    engine::SkinnedMeshRenderer* body = body_.get();
    if (body == nullptr) {
        return false;
    }
    body->SetSharedMaterials(skin.materials);
    body->sharedMesh = skin.mesh;
    current_ = number;
    return true;
}

void FarmerSkin::ApplyChosen() {
    Apply(ChosenSkin(engine().settings()));
}
