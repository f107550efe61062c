/*
 * Switches the box to a trigger when a wagon hits it; contacts with no object or another tag
 * change nothing.
 */
#include "farm/trainSounds.h"

#include "engine/GameObject.h"
#include "engine/physics/Collision.h"

void ignoreTrainCollision::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject == nullptr || !collision.gameObject->CompareTag("train_trailer")) {
        return;
    }
    if (engine::BoxCollider* box = _boxcol.get()) {
        box->SetIsTrigger(true);
    }
}
