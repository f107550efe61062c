#pragma once
// A traffic vehicle of the endless road, or an obstacle standing on it
// (`car` clear). A vehicle drives along its lane (10 units a second with the
// player, 15 towards him), one in three changes lane once with its blinker
// when the clearance rays beside it find the way free, and an oncoming one
// sounds its horn and flashes its front light once when something is ahead
// of it. Touched by the player's vehicle it explodes: in the race with the
// close-pass bonus when the player was fast and did not crash, in
// demolition counted as one destroyed car. Knocked off the road surface it
// explodes without either. It queues at a train crossing, and destroys
// itself once 15 behind or 320 ahead of the player. The live objects are
// kept in a per-type set for the floating-origin rebase and the counts.
//
// Every light child is optional: a missing one skips its effect. The wreck
// look sets the renderer's shared material, so no material copy is made.
#include <string>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/LiveSet.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"
#include "road/CarSpawner.h"
#include "road/RoadObjectUpkeep.h"

// What a scene's traffic did, for the counts: explosions (race and
// demolition crashes), close-pass bonuses asked of the hub, lane changes
// begun. The scene's traffic spawner sets them back to 0 when it is created.
struct TrafficCounts {
    int exploded = 0;
    int closePasses = 0;
    int laneChanges = 0;
};

class MoveObject : public RoadObjectUpkeep,
                   public TrafficDirection,
                   public engine::LiveSet<MoveObject> {
public:
    static constexpr const char* kTypeName = "MoveObject";
    static void Describe(engine::Fields<MoveObject>& f);

    // ---- Constants
    static constexpr float kSameDirectionSpeed = 10; // units per second
    static constexpr float kOncomingSpeed = 15;
    static constexpr float kLaneChangeSpeed = 3;
    static constexpr float kLaneWidth = 4.8f;
    // The road surface lies at y = 0; an object outside this band explodes.
    static constexpr float kHeightBand = 0.05f;
    static constexpr float kHornRayLength = 30;
    static constexpr float kClearanceRayLength = 6;
    static constexpr float kRayHeight = 0.5f;
    static constexpr float kFlashSeconds = 0.25f;
    static constexpr float kBlinkSeconds = 0.25f;
    static constexpr float kSettleSeconds = 0.25f;
    static constexpr float kClosePassDelay = 0.1f;
    static constexpr float kClosePassMinSpeed = 65;
    static constexpr float kRaceDestroyDelay = 1.5f;
    static constexpr float kDemolitionDestroyDelay = 0.5f;
    static constexpr float kRemoveBehind = 15;
    static constexpr float kRemoveAhead = -320;
    // Lane-change wait: a draw of [0.2, 0.4] times 10 seconds.
    static constexpr float kLaneChangeWaitMin = 0.2f, kLaneChangeWaitMax = 0.4f;
    static constexpr float kLaneChangeWaitScale = 10;
    // A left change needs z above this, a right change z below kRightChangeMaxZ.
    static constexpr float kLeftChangeMinZ = -1.1f;
    static constexpr float kRightChangeMaxZ = 3.5f;
    // With the spawner's side flags different: a right change between these
    // is dropped, a left change below 0 needs z at most kLeftChangeFarZ.
    static constexpr float kRightDropMinZ = 0, kRightDropMaxZ = 4;
    static constexpr float kLeftChangeFarZ = -4;
    // The traffic harvester's lanes: from the far oncoming lane and the right
    // lane to the inner ones.
    static constexpr float kHarvesterFarLaneZ = -10.9f, kHarvesterFarLaneToZ = -5.9f;
    static constexpr float kHarvesterRightLaneZ = 3.6f, kHarvesterRightLaneToZ = -1.2f;

    static constexpr const char* kHarvesterName = "HARVESTER_SF_traffic(Clone)";
    static constexpr const char* kTractorName = "TRACTOR_NEW_traffic(Clone)";
    static constexpr const char* kPigCarName = "Pig_car(Clone)";
    static constexpr const char* kBullCarName = "Bull_car(Clone)";
    static constexpr const char* kDemolitionKey = "Demolishion_Gameplay";
    static constexpr const char* kDemolitionColliderKey = "RCONF_DEMOLITION_COLLIDER";
    static constexpr const char* kChangeLaneOffKey = "RCONF_CHANGE_LANE_OFF";
    static constexpr const char* kNightKey = "Weather_Night";
    static constexpr const char* kRainKey = "Weather_Rain";
    static constexpr const char* kStopTag = "carStop";
    static constexpr const char* kStopperName = "CarStopperForTrain";
    static constexpr const char* kDestroyerName = "CarDestroyerForTrain";

    // ---- Editor values and state, in declared order
    bool car = true;
    bool switchLine = true;
    float vehicleLength = 6;
    bool sameDirection = true;
    float nextPos = 0;
    bool isMovingLeft = false;
    bool isMovingRight = false;
    bool blinkFront = false;
    bool collisionStopEverything = false;
    bool stopMultipleCrash = false;
    bool stopMultipleCrashDemolishion = false;
    bool stopMassColliding = false;
    bool isObstacleRoad = false;
    bool isNotSpawnedFromHeaven = false;
    engine::ObjectRef lightLeft, lightRight, frontLights, backLights, dust_particle;
    engine::Ref<engine::Renderer> rend;
    engine::Material carBodyMatDestroyed;
    engine::ObjectRef fireExplosions;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClip horn, explosion;
    bool isHarvesterSF = false;
    bool isCharacterInside = false;
    engine::Ref<engine::Animator> _animator;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    void SetSameDirection(bool same) override { sameDirection = same; }

    // The floating-origin rebase: moved with the vehicle, +3600 on x.
    void ResetPos_FloatingPrecision_Cars() { ShiftWithOrigin(); }

    void RaceCrash();
    void DemolitionCrash();
    void StopForTrain();

    // What the scene's traffic did (see TrafficCounts).
    static inline TrafficCounts counts;

private:
    engine::Task Settle();
    engine::Task LaneChange();
    engine::Task Blinker(bool left);
    engine::Task Flash();
    engine::Task ClosePass();
    void TouchedBy(const engine::GameObject& other);
    // The way beside is free of colliders for a change to that side.
    bool ClearBeside(bool left) const;
    void Wreck();
    void SwitchOn(const engine::ObjectRef& light, bool on);
};
