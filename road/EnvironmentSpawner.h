#pragma once
// The scenery and obstacle spawner of the endless road (one per road scene).
// The player drives along −x; in waves it places copies of its templates
// beside the road ahead of the player: scenery on both sides, about once in
// 300 steps a special road piece (bridge, tramway crossing, road add-on,
// double bridge), and in the race now and then an obstacle or a coin at the
// road edge. It re-creates the road-side barrier when a segment asks, and
// forgets its spawn history at the floating-origin shift.
//
// Templates are never moved: each copy is created at its computed pose. The
// scene data is checked when the spawner is created (`CheckSceneData`); a
// spawner whose data fails the check logs every problem and spawns nothing.
// Every draw is kept within the lists' real lengths all the same.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "vehicles/VehicleHubs.h"

class EnvironmentSpawner : public engine::Component, public RoadEnvironmentSpawner {
public:
    static constexpr const char* kTypeName = "EnvironmentSpawner";
    static void Describe(engine::Fields<EnvironmentSpawner>& f);

    static inline engine::Ref<EnvironmentSpawner> Instance;

    // 1 in kSpecialPieceOdds steps is a special road piece.
    static constexpr int kSpecialPieceOdds = 300;
    // Entries kFirstObstacle .. kObstacleEnd − 1 of `objects` are obstacles and coins.
    static constexpr int kFirstObstacle = 22;
    static constexpr int kObstacleEnd = 29;
    // g = kObstacleDraw of [0, kObstacleOdds) places an obstacle instead of scenery.
    static constexpr int kObstacleOdds = 20;
    static constexpr int kObstacleDraw = 18;
    static constexpr float kMinSpacing = 10;
    static constexpr float kWaitScale = 0.1f;
    static constexpr float kLongestWait = 8;
    static constexpr float kStandstillWait = 3;
    static constexpr float kSide1Z = 19;
    static constexpr float kSide2Z = -25;
    static constexpr float kBarrierAhead = -242.4f;
    static constexpr float kBarrierY = 0.26f;

    // ---- Editor values
    int minObjectsPerWave = 0;
    int maxObjectsPerWave = 0;
    float minSpawnWait = 0;
    float maxSpawnWait = 0;
    float minWaveWait = 0;
    float maxWaveWait = 0;
    engine::Vec3 spawnPos1;
    engine::Vec3 spawnPos2;
    std::vector<engine::Vec3> spawnStartPos;
    float randomSpawnRange = 0;
    std::vector<engine::ObjectRef> objects;
    std::vector<int> objectsExcluder = std::vector<int>(22, 0);
    engine::ObjectRef bridge;
    engine::ObjectRef roadAddon;
    engine::ObjectRef tramWay;
    engine::ObjectRef bridgeDoubleNew;
    engine::ObjectRef barieraPrawa;

    // ---- State
    engine::Vec3 randomPos;
    engine::Vec3 spawnPos;
    engine::Vec3 lastSpawnPos1;
    engine::Vec3 lastSpawnPos2;
    engine::Vec3 spawnPos1New;
    engine::Vec3 spawnPos2New;
    int objectsPerWave = 0;
    bool demolitionGame = false;
    // The scene data passed the check at creation.
    bool sceneDataValid = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The problems of the scene data, one line each; empty when it is sound:
    // list lengths, the side anchors, the start positions, and every template
    // the spawner can create carrying exactly one removal component.
    std::vector<std::string> CheckSceneData() const;

    // ---- The steps of the start routine (public for the tests).
    void InitialFill();
    void OneSpawn();
    void OneSpecialPiece();
    // The wait after a spawn for a drawn base wait at a road speed: draw ×
    // (1 / speed) × 0.1, and 3 s when that exceeds 8 s, when the speed is not
    // above 0 or when the result is not a finite number.
    static float SpawnWait(float draw, float speed);

    void SpawnBariera();
    void CleanSpawnerFor_FloatPrecision() override;

    // Copies created so far, by kind (scenery, obstacles, coins, special pieces, barriers).
    struct Counts {
        int scenery = 0;
        int obstacles = 0;
        int coins = 0;
        int specialPieces = 0;
        int barriers = 0;
    };
    const Counts& created() const { return created_; }
    // Copies still alive, by kind.
    Counts LiveCounts();
    // The smallest x distance between two successive spawns that passed the
    // spacing rule (0 before the second).
    float smallestSpawnGap() const { return smallestGap_; }

private:
    engine::Task StartRoutine();
    // The number of scenery entries that can be drawn (the excluder's length,
    // kept within `objects`).
    int SceneryCount() const;
    engine::GameObject* TemplateAt(int index) const;
    enum Kind { kScenery, kObstacle, kCoin, kSpecialPiece, kBarrier, kKinds };
    engine::GameObject& CreateCopy(const engine::GameObject& original, engine::Vec3 position,
                                   engine::Quat rotation, Kind kind);
    void Prune(Kind kind);
    void PlaceScenery(const engine::GameObject& original, int side);
    void PlaceObstacle(const engine::GameObject& original);

    Counts created_;
    std::vector<engine::ObjectRef> live_[kKinds];
    bool spawnedBefore_ = false;
    float lastSpawnX_ = 0;
    std::optional<float> lastSpecialPlayerX_; // the player's x at the last special piece
    float smallestGap_ = 0;
};
