#pragma once
// The walking farmer wears the rider skin chosen for the driver: the first
// stored "<n>_choosed" key of n = 1..20 (none: skin 1), applied at every
// exit to the first skinned mesh renderer under the shell. A skin the data
// record cannot give (no record, no such entry, no mesh, no materials, no
// renderer) leaves his look as it is.
#include <memory>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Renderer.h"
#include "onfoot/FarmerData.h"

namespace engine {
class Settings;
}

class FarmerSkin : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerSkin";
    static void Describe(engine::Fields<FarmerSkin>&) {}

    std::shared_ptr<const FarmerData> data;

    // The skin number in use.
    static int ChosenSkin(const engine::Settings& settings);
    // True when done.
    bool Apply(int number);
    void ApplyChosen();
    // The skin number last applied; 0 before any.
    int Current() const { return current_; }

private:
    engine::Ref<engine::SkinnedMeshRenderer> body_;
    int current_ = 0;
};
