#pragma once
// On a collider of the trailer: whatever touches it is ignored by that
// collider from then on.
#include "engine/Component.h"
#include "engine/Reflection.h"

class trailerIgnoreCollision : public engine::Component {
public:
    static constexpr const char* kTypeName = "trailerIgnoreCollision";

    void OnCollisionEnter(const engine::Collision& collision) override;
};
