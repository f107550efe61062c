#pragma once
// The three cows of a crop buying station. Every grain or bale delivered
// onto the station's pile sends them walking to it (unless cow 1 is still on
// its way), each stopping at its own distance to eat; the vehicle driving up
// shows the animal-lover hint. Feedings are counted, one at most per 13 s of
// game time, and the third counted feeding of this app run earns the
// animal-lover badge ("AnimalLover_Badge").
#include <cstdint>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/TriggerEntries.h"

class skupAnimalsController : public engine::Component {
public:
    static constexpr const char* kTypeName = "skupAnimalsController";
    static void Describe(engine::Fields<skupAnimalsController>& f);

    static constexpr const char* kBadgeKey = "AnimalLover_Badge";
    static constexpr const char* kBadgeValue = "alb";
    static constexpr const char* kWalkState = "walk";
    static constexpr const char* kEatState = "Eat";
    static constexpr const char* kGrainTag = "ziarno";
    static constexpr const char* kBaleTag = "snopek";
    static constexpr float kStopDistanceCow1 = 1.5f;
    static constexpr float kStopDistanceCow2 = 2.1f;
    static constexpr float kStopDistanceCow3 = 1.1f;
    static constexpr float kTurnDegreesPerSecond = 65;
    static constexpr float kFeedWait = 13;
    static constexpr int kFeedingsForBadge = 3;

    bool doOnceCow1 = false;
    bool doOnceCow2 = false;
    bool doOnceCow3 = false;
    bool doOnceFeed = false;
    engine::ObjectRef touchedObject;
    engine::Vec3 touchedTransform;
    engine::ObjectRef Cow1;
    engine::ObjectRef Cow2;
    engine::ObjectRef Cow3;
    engine::Ref<engine::Animator> _animCow1;
    engine::Ref<engine::Animator> _animCow2;
    engine::Ref<engine::Animator> _animCow3;
    float speed = 0;

    // Feedings counted since the process started, by every station; kept
    // across farm restarts.
    static inline int feed_counter = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void Update() override;

    void Animation_walk();
    void Animation_eat_cow1();
    void Animation_eat_cow2();
    void Animation_eat_cow3();
    engine::Task Count_Feeds();

    // A cow is on its way to the food.
    bool walking() const { return doOnceCow1 || doOnceCow2 || doOnceCow3; }

private:
    // Moves and turns one cow by this frame's share; true when it arrived.
    bool Walk(engine::GameObject& cow, float stopDistance, float dt) const;
    engine::TriggerEntries vehicles_;
};
