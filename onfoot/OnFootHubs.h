#pragma once
// What the walking farmer needs of the farm's companions that are not part
// of the on-foot module: the pet rig that carries the seven riding pets on
// the driven vehicle, and the plane whose route he can start. The farm
// components register themselves here when they are created; the farmer
// reaches them only through these liveness-checked handles, so a map without
// them simply has no pets to take along and no plane to pass.
#include <array>

#include "engine/Handles.h"
#include "engine/graphics/Animator.h"

namespace engine {
class Component;
class GameObject;
} // namespace engine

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

// The farm's plane (`plane_collision` with its path follower `CarPath`):
// its object, whose solid parts the walking farmer passes through once it
// flies, and whether it flies (a plane without a path follower always does).
class FarmPlane {
public:
    virtual ~FarmPlane() = default;
    virtual engine::GameObject& PlaneObject() = 0;
    virtual bool Flying() const = 0;
};

struct OnFootHubs {
    static inline engine::Ref<PetRig> petRig;
    static inline engine::Ref<FarmPlane> plane;
};
