/*
 * Sends three cows to delivered grain or bales and counts the feedings towards a badge.
 * OnTriggerEnter stores the food's position and raises one flag per cow; Update walks each flagged
 * cow there, switches it to eating and drops its flag. Alongside, Count_Feeds runs as a coroutine
 * until the badge key is stored. A vehicle entering brings up the hint instead, as long as the
 * badge is missing.
 */
#include "farm/skupAnimalsController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "farm/AnimalLoverHints.h"
#include "farm/mapManager.h"

void skupAnimalsController::Describe(engine::Fields<skupAnimalsController>& f) {
    f.Field("Cow1", &skupAnimalsController::Cow1)
        .Field("Cow2", &skupAnimalsController::Cow2)
        .Field("Cow3", &skupAnimalsController::Cow3)
        .Field("_animCow1", &skupAnimalsController::_animCow1)
        .Field("_animCow2", &skupAnimalsController::_animCow2)
        .Field("_animCow3", &skupAnimalsController::_animCow3)
        .Field("speed", &skupAnimalsController::speed)
        .Method("Animation_walk", &skupAnimalsController::Animation_walk)
        .Method("Animation_eat_cow1", &skupAnimalsController::Animation_eat_cow1)
        .Method("Animation_eat_cow2", &skupAnimalsController::Animation_eat_cow2)
        .Method("Animation_eat_cow3", &skupAnimalsController::Animation_eat_cow3);
}

namespace {

void PlayState(const engine::Ref<engine::Animator>& animator, const char* state) {
    if (engine::Animator* a = animator.get()) {
        a->Play(state);
    }
}

} // namespace

void skupAnimalsController::OnTriggerEnter(engine::Collider& other) {
    // The first cow's flag alone holds off new entries, vehicles included. Once it has arrived,
    // new food may redirect the other two while they still walk.
    if (doOnceCow1) {
        return;
    }
    engine::GameObject& object = other.gameObject();
    if (object.CompareTag(kGrainTag) || object.CompareTag(kBaleTag)) {
        touchedObject = object;
        // The position is taken at the touch, so the cows head for that spot even if the food
        // moves or vanishes.
        touchedTransform = object.transform().position();
        Animation_walk();
        doOnceCow1 = true;
        doOnceCow2 = true;
        doOnceCow3 = true;
        if (!engine::Prefs().HasKey(kBadgeKey)) {
            StartCoroutine(Count_Feeds());
        }
        return;
    }
    const bool vehicle =
        engine::TriggerEntries::BodyOf(other).CompareTag("bike") || object.CompareTag("bike");
    // Being asked last, the entry record sees only vehicles.
    if (vehicle && vehicles_.First(other)) {
        if (engine::Prefs().HasKey(kBadgeKey)) {
            return;
        }
        if (FarmAnimalLoverHints* hints = FarmAnimalLoverHints::Instance.get()) {
            hints->AnimalLover_Cow();
        } else {
            engine::Log::Info("skupAnimalsController: no farm HUD for the animal-lover hint");
        }
    }
}

void skupAnimalsController::Update() {
    if (!walking()) {
        return;
    }
    if (engine::GameObject* leader = Cow1.get()) {
        // Levels the target with the first cow before any distance is measured; food lying higher
        // or lower would otherwise pull the cows off the ground.
        touchedTransform.y = leader->transform().position().y;
    }
    const float dt = engine().time().deltaTime;
    // Walk moves the cow as a side effect, so it stands last: a cow that has arrived or is missing
    // must not be moved.
    if (doOnceCow1 && Cow1.get() != nullptr && Walk(*Cow1, kStopDistanceCow1, dt)) {
        Animation_eat_cow1();
        doOnceCow1 = false;
    }
    if (doOnceCow2 && Cow2.get() != nullptr && Walk(*Cow2, kStopDistanceCow2, dt)) {
        Animation_eat_cow2();
        doOnceCow2 = false;
    }
    if (doOnceCow3 && Cow3.get() != nullptr && Walk(*Cow3, kStopDistanceCow3, dt)) {
        Animation_eat_cow3();
        doOnceCow3 = false;
    }
    // A cow missing from the scene never arrives; it must not hold the
    // others' deliveries up for ever.
    doOnceCow1 = doOnceCow1 && Cow1.get() != nullptr;
    doOnceCow2 = doOnceCow2 && Cow2.get() != nullptr;
    doOnceCow3 = doOnceCow3 && Cow3.get() != nullptr;
}

// Moves and turns one cow for this frame and tells whether it is now within its stop distance.
// MoveTowards does not overshoot, so a long frame ends at the target at most.
bool skupAnimalsController::Walk(engine::GameObject& cow, float stopDistance, float dt) const {
    engine::Transform& t = cow.transform();
    const engine::Vec3 at = engine::MoveTowards(t.position(), touchedTransform, speed * dt);
    t.SetPosition(at);
    const engine::Vec3 ahead = touchedTransform - at;
    // Closer than 0.0001 units there is no usable direction to look along, so the cow keeps its
    // rotation.
    if (ahead.sqrMagnitude() > 1e-8f) {
        const engine::Quat target = engine::Quat::LookRotation(ahead, engine::Vec3::up());
        t.SetRotation(engine::RotateTowards(t.rotation(), target, kTurnDegreesPerSecond * dt));
    }
    return engine::Distance(at, touchedTransform) < stopDistance;
}

void skupAnimalsController::Animation_walk() {
    PlayState(_animCow1, kWalkState);
    PlayState(_animCow2, kWalkState);
    PlayState(_animCow3, kWalkState);
}

void skupAnimalsController::Animation_eat_cow1() {
    PlayState(_animCow1, kEatState);
}
void skupAnimalsController::Animation_eat_cow2() {
    PlayState(_animCow2, kEatState);
}
void skupAnimalsController::Animation_eat_cow3() {
    PlayState(_animCow3, kEatState);
}

engine::Task skupAnimalsController::Count_Feeds() {
    // Food arriving during the wait starts no second count: two deliveries within kFeedWait
    // seconds make one feeding.
    if (doOnceFeed) {
        co_return;
    }
    doOnceFeed = true;
    co_await engine::WaitForSeconds(kFeedWait);
    ++feed_counter;
    doOnceFeed = false;
    // The key is checked again because it may have been stored during the wait.
    if (feed_counter < kFeedingsForBadge || engine::Prefs().HasKey(kBadgeKey)) {
        co_return;
    }
    if (FarmAnimalLoverHints* hints = FarmAnimalLoverHints::Instance.get()) {
        hints->AnimalLover_Badge();
    } else {
        engine::Log::Info("skupAnimalsController: no farm HUD for the animal-lover badge panel");
    }
    // Stored even when no HUD could show the panel, which ends the counting and the hints.
    engine::Prefs().SetString(kBadgeKey, kBadgeValue);
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Animallover();
    }
}
