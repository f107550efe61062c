#pragma once
// What the walking farmer needs of the farm's companions that are not part
// of the on-foot module: the pet rig that carries the seven riding pets on
// the driven vehicle. The farm component registers itself here when it is
// created; the farmer reaches it only through this liveness-checked handle,
// so a map without pets simply has none to take along.
#include <array>

#include "engine/Handles.h"
#include "engine/graphics/Animator.h"

namespace engine {
class Component;
}

// The pet rig (`petRotation`): the pets' animators are children of the rig's
// object, in the order cat1, cat2, cat3, dog1, dog2, dog3, dog4; while the
// rig component is enabled it places itself on the driven vehicle and drives
// their animations by its speed.
class PetRig {
public:
    virtual ~PetRig() = default;
    virtual engine::Component& RigComponent() = 0;
    virtual std::array<engine::Ref<engine::Animator>, 7> PetAnimators() const = 0;
};

struct OnFootHubs {
    static inline engine::Ref<PetRig> petRig;
};
