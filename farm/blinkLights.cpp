/*
 * Begin looks up two lights by name under the owner and starts one coroutine that toggles them.
 * That coroutine flips the right light alone once, then both together each period, which puts two
 * lights that start alike into opposite states and keeps them there.
 */
#include "farm/blinkLights.h"

#include "engine/GameObject.h"
#include <string>

#include "engine/Log.h"

namespace {

void Flip(const engine::ObjectRef& light) {
    // A light that was not found gives null here and is skipped, so the other one still blinks.
    if (engine::GameObject* o = light.get()) {
        o->SetActive(!o->activeSelf());
    }
}

engine::Task Blink(engine::ObjectRef left, engine::ObjectRef right) {
    Flip(right);
    while (true) {
        co_await engine::WaitForSeconds(blink_lights::kFlipPeriod);
        Flip(left);
        Flip(right);
    }
}

} // namespace

namespace blink_lights {

engine::GameObject* FindChild(engine::GameObject& root, std::string_view name) {
    for (engine::GameObject* child : root.children()) {
        if (child->name() == name) {
            return child;
        }
        // A child's whole subtree is searched before its next sibling; the root's own name is not
        // tested.
        if (engine::GameObject* found = FindChild(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

void Begin(engine::Component& owner, engine::ObjectRef& left, engine::ObjectRef& right,
           std::string_view leftName, std::string_view rightName) {
    left = FindChild(owner.gameObject(), leftName);
    right = FindChild(owner.gameObject(), rightName);
    if (left.get() == nullptr || right.get() == nullptr) {
        engine::Log::Warning("the blinking lights on \"" + owner.name() + "\" miss \"" +
                             std::string(left.get() == nullptr ? leftName : rightName) +
                             "\": they blink what they have");
    }
    owner.StartCoroutine(Blink(left, right));
}

} // namespace blink_lights
