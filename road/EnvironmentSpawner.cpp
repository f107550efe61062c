/*
 * Places copies of template objects beside and across an endless road while the player's x keeps
 * falling. Awake checks the scene data, and Start launches the coroutine if no problem was found:
 * one initial fill, then waves of steps, with a wait after each step that shrinks as the road
 * speed grows. A step draws a rare special piece or an ordinary spawn; the spawn picks a side,
 * tests the spacing against the last accepted points and passes its point to the placement methods
 * through randomPos and spawnPos. Every copy is made in CreateCopy, which also keeps the tallies
 * by kind. After a shift of the world's origin, CleanSpawnerFor_FloatPrecision has to run before
 * the next spawn, since the stored x values belong to the old coordinates.
 */
#include "road/EnvironmentSpawner.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "road/RoadObjectUpkeep.h"
#include "road/RoadSpawnerHub.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// The spelling is part of the key: a corrected one would look up a different settings entry.
constexpr std::string_view kDemolitionKey = "Demolishion_Gameplay";

// Compares whole names, case included, so the lists below have to carry the "(Clone)" ending that
// CloneName adds.
bool Named(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The limit applies to the squared distance, so points closer than 0.00001 units count as equal.
bool SameSpot(Vec3 a, Vec3 b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}

// The turn is multiplied on the right, so it acts in the template's own frame and adds to the
// rotation the template already has.
Quat Turned(Quat rotation, float degrees) {
    return degrees == 0 ? rotation : rotation * Quat::Euler(0, degrees, 0);
}

// Builds the lookup name from the template, so offset and turn can be chosen before the copy
// exists and go into its creation pose.
std::string CloneName(const GameObject& original) {
    return original.name() + "(Clone)";
}

// The turn of a copy of the initial fill, by its z after placement.
float StartTurn(const std::string& name, float z) {
    // The exact comparison holds only for copies that got no z offset. A shed on side 1 ends at 19
    // + 20 = 39 and passes this branch by.
    if (z == EnvironmentSpawner::kSide1Z) {
        if (Named(name, {"Building_GasStation_A(Clone)", "Building_Cafe(Clone)"})) {
            return 180;
        }
        if (Named(name, {"Building_Shop_1_B(Clone)", "Building_Shop_1_D(Clone)"})) {
            return -90;
        }
        if (Named(name, {"WindmillObj(Clone)", "Building_Cottage_02(Clone)"})) {
            return 90;
        }
    }
    // Side 2 faces the road from the other direction: the shops turned by -90 on side 1 get 90
    // here, and the cottage gets -90 instead of 90.
    if (z == EnvironmentSpawner::kSide2Z) {
        if (Named(name, {"Building_Shop_1_B(Clone)", "Building_Shop_1_D(Clone)"})) {
            return 90;
        }
        if (Named(name, {"Building_Shop_1_A(Clone)", "Shop_A(Clone)"})) {
            return 180;
        }
        if (Named(name, {"Building_Cottage_02(Clone)"})) {
            return -90;
        }
    }
    // The value is side 2 less the shed's offset in InitialFill: -25 - 20 = -45. Changing that
    // offset means changing this number too.
    if (z == -45 && name == "Building_Shed_01(Clone)") {
        return 180;
    }
    return 0;
}

// The turn of a scenery copy of a spawn, by the side picked (0: side 1).
float SideTurn(const std::string& name, int side) {
    // The drawn side is used here, not z as in StartTurn, because PlaceScenery moves many
    // templates off the side lines before the copy is made.
    if (side == 0) {
        if (Named(name, {"Building_GasStation_A(Clone)", "Building_Cafe(Clone)"})) {
            return 180;
        }
        if (Named(name, {"Building_Shop_1_B(Clone)", "Building_Shop_1_D(Clone)"})) {
            return -90;
        }
        if (Named(name, {"WindmillObj(Clone)", "Building_Cottage_02(Clone)"})) {
            return 90;
        }
        return 0;
    }
    if (Named(name, {"Building_Shop_1_B(Clone)", "Building_Shop_1_D(Clone)"})) {
        return 90;
    }
    // The shed can stand in this list because the side is known directly; StartTurn has to
    // recognise it by its shifted z.
    if (Named(name, {"Building_Shop_1_A(Clone)", "Building_Shed_01(Clone)", "Shop_A(Clone)"})) {
        return 180;
    }
    if (name == "Building_Cottage_02(Clone)") {
        return -90;
    }
    return 0;
}

// std::to_string writes six decimals, so a z of 19 shows as 19.000000 in the problem lines.
std::string VecText(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

} // namespace

// Binds the editor values to their names; the run-time state, such as the last spawn points, is
// left out.
void EnvironmentSpawner::Describe(engine::Fields<EnvironmentSpawner>& f) {
    f.Field("minObjectsPerWave", &EnvironmentSpawner::minObjectsPerWave)
        .Field("maxObjectsPerWave", &EnvironmentSpawner::maxObjectsPerWave)
        .Field("minSpawnWait", &EnvironmentSpawner::minSpawnWait)
        .Field("maxSpawnWait", &EnvironmentSpawner::maxSpawnWait)
        .Field("minWaveWait", &EnvironmentSpawner::minWaveWait)
        .Field("maxWaveWait", &EnvironmentSpawner::maxWaveWait)
        .Field("spawnPos1", &EnvironmentSpawner::spawnPos1)
        .Field("spawnPos2", &EnvironmentSpawner::spawnPos2)
        .Field("spawnStartPos", &EnvironmentSpawner::spawnStartPos)
        .Field("randomSpawnRange", &EnvironmentSpawner::randomSpawnRange)
        .Field("objects", &EnvironmentSpawner::objects)
        .Field("objectsExcluder", &EnvironmentSpawner::objectsExcluder)
        .Field("bridge", &EnvironmentSpawner::bridge)
        .Field("roadAddon", &EnvironmentSpawner::roadAddon)
        .Field("tramWay", &EnvironmentSpawner::tramWay)
        .Field("bridgeDoubleNew", &EnvironmentSpawner::bridgeDoubleNew)
        .Field("barieraPrawa", &EnvironmentSpawner::barieraPrawa);
}

// The references are set even when the data is unusable, so callers still find the spawner; only
// the coroutine is held back, through sceneDataValid.
void EnvironmentSpawner::Awake() {
    Instance = this;
    VehicleHubs::roadSpawner = this;
    const std::vector<std::string> problems = CheckSceneData();
    sceneDataValid = problems.empty();
    for (const std::string& p : problems) {
        engine::Log::Error("EnvironmentSpawner: " + p);
    }
    if (!sceneDataValid) {
        engine::Log::Error("EnvironmentSpawner: the scene data is not usable; nothing is spawned");
    }
}

void EnvironmentSpawner::Start() {
    if (sceneDataValid) {
        StartCoroutine(StartRoutine());
    }
}

void EnvironmentSpawner::OnDestroy() {
    // Another spawner may have taken over the reference by now, and clearing it unconditionally
    // would cut that one off.
    if (Instance.get() == this) {
        Instance = nullptr;
    }
    if (VehicleHubs::roadSpawner.get() == this) {
        VehicleHubs::roadSpawner = nullptr;
    }
}

// Gathers every problem instead of stopping at the first, so one run of the scene reports them
// all. Later checks therefore can't assume that earlier ones passed.
std::vector<std::string> EnvironmentSpawner::CheckSceneData() const {
    std::vector<std::string> problems;
    const int count = static_cast<int>(objects.size());
    // The templates are found by position: entries 0 to 21 are scenery and 22 to 28 are obstacles
    // and coins, which makes 29.
    if (count < kObstacleEnd) {
        problems.push_back("objects holds " + std::to_string(count) + " templates, " +
                           std::to_string(kObstacleEnd) + " needed (scenery, obstacles and coins)");
    }
    // Just the length of objectsExcluder matters in this code, as the upper bound of the scenery
    // draw. Above 22, that draw could pick an obstacle or a coin.
    if (objectsExcluder.empty() || objectsExcluder.size() > objects.size() ||
        static_cast<int>(objectsExcluder.size()) > kFirstObstacle) {
        problems.push_back("objectsExcluder holds " + std::to_string(objectsExcluder.size()) +
                           " entries; 1 to " + std::to_string(kFirstObstacle) +
                           " scenery entries of objects expected");
    }
    // Surplus positions are accepted, but InitialFill stops at the shorter of the two lists.
    if (spawnStartPos.size() < objects.size()) {
        problems.push_back("spawnStartPos holds " + std::to_string(spawnStartPos.size()) +
                           " positions, fewer than the " + std::to_string(count) + " objects");
    }
    for (std::size_t i = 0; i < spawnStartPos.size(); ++i) {
        const float z = spawnStartPos[i].z;
        // The comparison is exact because InitialFill and StartTurn compare exactly as well: a z
        // of 19.01 would count as neither side.
        if (z != kSide1Z && z != kSide2Z) {
            problems.push_back("spawnStartPos[" + std::to_string(i) + "] " +
                               VecText(spawnStartPos[i]) + " lies on neither side (z 19 or -25)");
        }
    }
    // OneSpawn copies these z values into randomPos, and the placement methods recognise the side
    // by comparing them with the constants.
    if (spawnPos1.z != kSide1Z || spawnPos2.z != kSide2Z) {
        problems.push_back("the side anchors spawnPos1 " + VecText(spawnPos1) + " and spawnPos2 " +
                           VecText(spawnPos2) + " must lie at z 19 and -25");
    }
    // The negated form also rejects NaN. One shared x makes the spacing test mean the same
    // distance on both sides of the road.
    if (!(spawnPos1.x < 0) || spawnPos1.x != spawnPos2.x) {
        problems.push_back("the side anchors must share one x ahead of the player (below 0)");
    }
    // Wave sizes need a strict min < max because the integer draw leaves out its upper bound: 3
    // and 4 give 3 each time, while 3 and 3 would be an empty range.
    if (!(randomSpawnRange >= 0) || !(minSpawnWait >= 0) || !(maxSpawnWait >= minSpawnWait) ||
        !(minWaveWait >= 0) || !(maxWaveWait >= minWaveWait) || minObjectsPerWave < 1 ||
        maxObjectsPerWave <= minObjectsPerWave) {
        problems.push_back("the wave and wait bounds must be min <= max (wave sizes 1 or more, "
                           "min < max), waits and the height jitter 0 or more");
    }
    auto checkTemplate = [&problems](const engine::ObjectRef& ref, const std::string& label,
                                     bool required) {
        const GameObject* t = ref.get();
        if (t == nullptr) {
            if (required) {
                problems.push_back(label + " is not set");
            }
            return;
        }
        // Two counts are needed: a component on a child alone gives 0 and 1, one on the root plus
        // one on a child gives 1 and 2, and both cases fail. Passing true counts inactive children
        // too.
        const std::size_t onRoot = t->GetComponents<RoadObjectUpkeep>().size();
        const std::size_t inAll = t->GetComponentsInChildren<RoadObjectUpkeep>(true).size();
        if (onRoot != 1 || inAll != 1) {
            problems.push_back(label + " (" + t->name() + ") carries " + std::to_string(inAll) +
                               " removal components; exactly one, on its root, is needed");
        }
    };
    for (int i = 0; i < count; ++i) {
        checkTemplate(objects[static_cast<std::size_t>(i)], "objects[" + std::to_string(i) + "]",
                      true);
    }
    // The bridge alone may be unset, and OneSpecialPiece then places nothing for its draw. If it
    // is set, it must meet the same component rule.
    checkTemplate(bridge, "bridge", false);
    checkTemplate(roadAddon, "roadAddon", true);
    checkTemplate(tramWay, "tramWay", true);
    checkTemplate(bridgeDoubleNew, "bridgeDoubleNew", true);
    checkTemplate(barieraPrawa, "barieraPrawa", true);
    return problems;
}

// Runs for as long as the coroutine lives. objectsPerWave starts at 0, so the first pass takes the
// else branch, draws a wave size and waits; a draw of 5 then gives five steps before the next wave
// wait.
engine::Task EnvironmentSpawner::StartRoutine() {
    // Read once for the whole run; OneSpecialPiece goes by this copy.
    demolitionGame = engine::Prefs().HasKey(kDemolitionKey);
    InitialFill();
    int i = 0;
    for (;;) {
        if (i < objectsPerWave) {
            // Zero is one of 300 equally likely values. A step that ends up placing nothing still
            // counts towards the wave and still waits.
            if (engine::Rng().Range(0, kSpecialPieceOdds) != 0) {
                OneSpawn();
            } else {
                OneSpecialPiece();
            }
            const float draw = engine::Rng().Range(minSpawnWait, maxSpawnWait);
            // The hub is fetched anew in each step because it may have gone during the wait.
            // Without one the speed counts as 0, which gives the standstill wait.
            const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
            co_await engine::WaitForSeconds(SpawnWait(draw, hub != nullptr ? hub->bikeSpeedScroll() : 0));
            ++i;
        } else {
            objectsPerWave = engine::Rng().Range(minObjectsPerWave, maxObjectsPerWave);
            co_await engine::WaitForSeconds(engine::Rng().Range(minWaveWait, maxWaveWait));
            i = 0;
        }
    }
}

// With a draw of 20 and a speed of 0.5 the wait is 20 × 2 × 0.1 = 4 s. At a speed of 0.2 it would
// be 10 s, over the limit of 8, so 3 s is returned: a slow road is polled again sooner, not later.
float EnvironmentSpawner::SpawnWait(float draw, float speed) {
    // Written as a negation so that NaN is caught along with zero and negative speeds, before the
    // division.
    if (!(speed > 0) || !std::isfinite(speed)) {
        return kStandstillWait;
    }
    const float w = draw * (1 / speed) * kWaitScale;
    // A tiny positive speed passes the first test, yet its reciprocal can overflow to infinity.
    if (!std::isfinite(w) || w > kLongestWait || w < 0) {
        return kStandstillWait;
    }
    return w;
}

int EnvironmentSpawner::SceneryCount() const {
    return static_cast<int>(std::min(objectsExcluder.size(), objects.size()));
}

// An index out of range and an empty entry both give null, so callers need a single test.
GameObject* EnvironmentSpawner::TemplateAt(int index) const {
    if (index < 0 || index >= static_cast<int>(objects.size())) {
        return nullptr;
    }
    return objects[static_cast<std::size_t>(index)].get();
}

// The list keeps references for counting and does not decide how long a copy lives.
GameObject& EnvironmentSpawner::CreateCopy(const GameObject& original, Vec3 position,
                                           Quat rotation, Kind kind) {
    GameObject& copy = engine().Instantiate(original, position, rotation);
    std::vector<engine::ObjectRef>& list = live_[kind];
    // Dead references are dropped once 64 have gathered, so a long drive doesn't grow the list
    // without end. With 60 of the 64 gone, four remain and the new copy makes five.
    if (list.size() >= 64) {
        Prune(kind);
    }
    list.emplace_back(&copy);
    // The order must match the Kind enum, which serves as the index. A new kind without an entry
    // here would leave a null pointer to be incremented.
    int* counters[kKinds] = {&created_.scenery, &created_.obstacles, &created_.coins,
                             &created_.specialPieces, &created_.barriers};
    ++*counters[kind];
    return copy;
}

// An object already marked for destruction counts as gone, although its reference is still alive.
void EnvironmentSpawner::Prune(Kind kind) {
    std::vector<engine::ObjectRef>& list = live_[kind];
    std::erase_if(list, [](const engine::ObjectRef& r) { return !r.alive() || r->destroying(); });
}

// Prunes before counting, which is why it can't be const. The counts in created_ stay as they are,
// so the two can be compared.
EnvironmentSpawner::Counts EnvironmentSpawner::LiveCounts() {
    int sizes[kKinds] = {};
    for (int k = 0; k < kKinds; ++k) {
        Prune(static_cast<Kind>(k));
        sizes[k] = static_cast<int>(live_[k].size());
    }
    return Counts{sizes[kScenery], sizes[kObstacle], sizes[kCoin], sizes[kSpecialPiece],
                  sizes[kBarrier]};
}

// Puts one scenery copy at each start position. The template is drawn at random, so it need not be
// the one with the same index, and one template can appear several times. The spacing history
// isn't touched.
void EnvironmentSpawner::InitialFill() {
    const std::size_t n = std::min(objects.size(), spawnStartPos.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Height and template are both drawn before the null check, so a skipped position uses up
        // as many random numbers as a filled one.
        const float r = engine::Rng().Range(-randomSpawnRange, randomSpawnRange);
        const GameObject* original = TemplateAt(engine::Rng().Range(0, SceneryCount()));
        if (original == nullptr) {
            continue;
        }
        const std::string name = CloneName(*original);
        const Vec3 p = spawnStartPos[i];
        float dz = 0;
        bool listed = true;
        // Large models are moved away from the road by dz: a mountain ends at 19 + 100 = 119 on
        // side 1 and at -25 - 100 = -125 on side 2.
        if (Named(name, {"Mountain1(Clone)", "Mountain2(Clone)", "Mountain3(Clone)"})) {
            dz = 100;
        } else if (Named(name, {"Building_Shed_01(Clone)", "Building_Barn_Big_01(Clone)"})) {
            dz = 20;
        } else if (name == "Building_Barn_Medium_03(Clone)") {
            dz = 15;
        } else {
            listed = false;
        }
        Vec3 at(p.x, p.y + r, p.z);
        if (p.z == kSide1Z) {
            at.z = p.z + dz;
        } else if (p.z == kSide2Z) {
            at.z = p.z - dz;
        } else if (listed) {
            at = p;
        }
        // The turn is chosen by at.z, after the offset, as StartTurn expects.
        CreateCopy(*original, at, Turned(original->transform().rotation(), StartTurn(name, at.z)),
                   kScenery);
    }
}

// Makes one attempt at an ordinary spawn. It may end without a copy: no player position, too
// little spacing, an empty template, or an obstacle draw in demolition mode.
void EnvironmentSpawner::OneSpawn() {
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt;
    if (!playerX) {
        return; // no vehicle to spawn ahead of
    }
    const int side = engine::Rng().Range(0, 2);
    if (side == 0) {
        // Just the drawn side's point moves; the other keeps its value from an earlier step. With
        // the player at -500 and an anchor x of -200, the new point lies at -700.
        spawnPos1New = Vec3(spawnPos1.x + *playerX, spawnPos1.y, spawnPos1.z);
        randomPos = spawnPos1New;
    } else {
        spawnPos2New = Vec3(spawnPos2.x + *playerX, spawnPos2.y, spawnPos2.z);
        randomPos = spawnPos2New;
    }
    // The jitter goes into spawnPos alone; randomPos keeps the anchor's height and the exact z
    // that identifies the side.
    const float r = engine::Rng().Range(-randomSpawnRange, randomSpawnRange);
    spawnPos = Vec3(randomPos.x, randomPos.y + r, randomPos.z);
    const int b = engine::Rng().Range(0, SceneryCount());
    const int c =
        engine::Rng().Range(kFirstObstacle, std::min(kObstacleEnd, static_cast<int>(objects.size())));

    // The new x must lie more than 10 below both stored ones: after -700, a point at -705 is
    // refused and one at -711 passes. The SameSpot tests also refuse the step while either side's
    // point is unchanged since the last accepted spawn, so both sides must have been drawn in
    // between.
    if (SameSpot(lastSpawnPos1, spawnPos1New) || !(randomPos.x < lastSpawnPos1.x - kMinSpacing) ||
        !(randomPos.x < lastSpawnPos2.x - kMinSpacing) || SameSpot(lastSpawnPos2, spawnPos2New)) {
        return;
    }
    // One value in twenty selects the obstacle; the draw is made only for accepted points.
    const int g = engine::Rng().Range(0, kObstacleOdds);
    lastSpawnPos1 = spawnPos1New;
    lastSpawnPos2 = spawnPos2New;
    if (spawnedBefore_) {
        // Positive because x falls along the drive: from -700 to -715 the gap is 15. Zero in
        // smallestGap_ stands for no gap measured yet.
        const float gap = lastSpawnX_ - randomPos.x;
        smallestGap_ = smallestGap_ == 0 ? gap : std::min(smallestGap_, gap);
    }
    spawnedBefore_ = true;
    lastSpawnX_ = randomPos.x;
    if (g != kObstacleDraw) {
        if (const GameObject* original = TemplateAt(b)) {
            PlaceScenery(*original, side);
        }
        return;
    }
    // The history has already moved on at this point, so a refused obstacle leaves an empty
    // stretch. The settings are read afresh here, unlike demolitionGame.
    if (engine::Prefs().HasKey(kDemolitionKey)) {
        return;
    }
    if (const GameObject* original = TemplateAt(c)) {
        PlaceObstacle(*original);
    }
}

// Relies on OneSpawn having just set spawnPos and randomPos: the first gives the place, the second
// tells the side.
void EnvironmentSpawner::PlaceScenery(const GameObject& original, int side) {
    const std::string name = CloneName(original);
    const Vec3 s = spawnPos;
    const bool side1 = randomPos.z == kSide1Z;
    const bool side2 = randomPos.z == kSide2Z;
    // {x offset, y offset, z offset on side 1, z offset on side 2}
    struct Rule {
        float dx, dy, dz1, dz2;
    };
    // Templates without a rule stand exactly at spawnPos.
    std::optional<Rule> rule;
    if (name == "Mountain1(Clone)") {
        // At a spawn x of -700 this mountain stands at x -800, with z 19 + 80 = 99 on side 1 or
        // -25 - 80 = -105 on side 2.
        rule = Rule{-100, 0.03f, 80, -80};
    } else if (name == "Mountain2(Clone)") {
        rule = Rule{-100, 0.04f, 100, -100};
    } else if (name == "Mountain3(Clone)") {
        rule = Rule{-100, 0.06f, 100, -100};
    } else if (name == "Park_Small_A_race(Clone)") {
        // Unlike the others this pair isn't symmetric: z becomes 29 on side 1 and -85 on side 2.
        rule = Rule{0, 0.05f, 10, -60};
    } else if (Named(name, {"Building_Shed_01(Clone)", "Building_Barn_Big_01(Clone)"})) {
        rule = Rule{0, 0.08f, 20, -20};
    } else if (name == "Building_Barn_Medium_03(Clone)") {
        rule = Rule{0, 0.08f, 15, -15};
    } else if (name == "Oil_Pump(Clone)") {
        rule = Rule{0, 0.08f, 10, -10};
    }
    Vec3 at = s;
    if (rule) {
        if (side1) {
            at = Vec3(s.x + rule->dx, s.y + rule->dy, s.z + rule->dz1);
        } else if (side2) {
            at = Vec3(s.x + rule->dx, s.y + rule->dy, s.z + rule->dz2);
        } else {
            at = original.transform().position();
        }
    }
    CreateCopy(original, at, Turned(original.transform().rotation(), SideTurn(name, side)),
               kScenery);
}

// Moves the side point back towards the road. A template that matches neither the coin nor a rule
// is created at its own position.
void EnvironmentSpawner::PlaceObstacle(const GameObject& original) {
    const std::string name = CloneName(original);
    const Vec3 s = spawnPos;
    const bool side1 = randomPos.z == kSide1Z;
    const bool side2 = randomPos.z == kSide2Z;
    Vec3 at = original.transform().position();
    bool narrowed = false;
    bool turned = false;
    const bool coin = name == "coinPrefab(Clone)";
    if (coin) {
        // Picks one of two lines on the drawn side: z -0.92 or 3.84 from side 1, and -11.1 or
        // -5.87 from side 2.
        const bool first = engine::Rng().Range(0, 2) == 1;
        if (side1) {
            at = Vec3(s.x, s.y + 2.7f, s.z + (first ? -19.92f : -15.16f));
        } else if (side2) {
            at = Vec3(s.x, s.y + 2.7f, s.z + (first ? 13.9f : 19.13f));
        }
    } else {
        struct Rule {
            std::string_view name;
            float dz1, dz2;
            bool narrowed2, turned2;
        };
        // The offsets are added to the side's z: the fire truck ends at 19 - 21 = -2 or -25 + 19 =
        // -6. The two flags apply to side 2 only.
        static constexpr Rule kRules[] = {
            {"Obstacle_RoadRepair(Clone)", -22, 17, false, false},
            {"FiretruckObj(Clone)", -21, 19, true, true},
            {"PoliceObj(Clone)", -21, 20, true, true},
            {"AmbulanceObj(Clone)", -22, 21, true, true},
            {"WywroconaPrzyczepaROOT(Clone)", -16.5f, 16, false, true},
        };
        for (const Rule& rule : kRules) {
            if (rule.name != name) {
                continue;
            }
            if (side1) {
                at = Vec3(s.x, s.y + 1, s.z + rule.dz1);
            } else if (side2) {
                at = Vec3(s.x, s.y + 1, s.z + rule.dz2);
                narrowed = rule.narrowed2;
                turned = rule.turned2;
            }
        }
    }
    GameObject& copy = CreateCopy(original, at,
                                  Turned(original.transform().rotation(), turned ? 180.0f : 0.0f),
                                  coin ? kCoin : kObstacle);
    // Scale isn't part of the creation pose, so it is changed afterwards, on the copy; the
    // template keeps its own.
    if (narrowed) {
        Vec3 scale = copy.transform().localScale();
        scale.x -= 2;
        copy.transform().SetLocalScale(scale);
    }
}

// Places at most one large road piece ahead of the player. A draw of 4 places none, and in
// demolition mode draws 1 and 3 don't either.
void EnvironmentSpawner::OneSpecialPiece() {
    const int a = engine::Rng().Range(0, 5);
    // Needed for the tramway alone, but drawn each time, so the number of random values used
    // doesn't depend on the piece.
    const int b = engine::Rng().Range(0, 3);
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt;
    if (!playerX) {
        return;
    }
    // A standing vehicle would see piece after piece laid on the same stretch
    // ahead, none of them ever left behind: a new one needs the player to
    // have come the spacing further since the last.
    if (lastSpecialPlayerX_ && !(*playerX < *lastSpecialPlayerX_ - kMinSpacing)) {
        return;
    }
    const bool demolition = demolitionGame;
    const GameObject* piece = nullptr;
    Vec3 at;
    switch (a) {
    case 0:
        piece = bridge.get();
        if (piece != nullptr) {
            at = Vec3(*playerX - 330, piece->transform().position().y, piece->transform().position().z);
        }
        break;
    case 1:
        piece = demolition ? nullptr : tramWay.get();
        // The tramway takes y 0 and one of three z positions, where the other pieces keep their
        // template's y and z.
        at = Vec3(*playerX - 300, 0, b == 0 ? 0.0f : (b == 1 ? -5.0f : -10.0f));
        break;
    case 2:
        piece = roadAddon.get();
        if (piece != nullptr) {
            at = Vec3(*playerX - 300, piece->transform().position().y, piece->transform().position().z);
        }
        break;
    case 3:
        piece = demolition ? nullptr : bridgeDoubleNew.get();
        if (piece != nullptr) {
            at = Vec3(*playerX - 350, piece->transform().position().y, piece->transform().position().z);
        }
        break;
    default:
        break;
    }
    // Only a piece really placed restarts the spacing. After one at a player x of -1000, the next
    // needs the player below -1010, while an empty draw leaves the way open for the very next
    // step.
    if (piece != nullptr) {
        CreateCopy(*piece, at, piece->transform().rotation(), kSpecialPiece);
        lastSpecialPlayerX_ = *playerX;
    }
}

// Applies no spacing rule of its own: each call with a segment and a player position adds one, so
// the caller sets the rhythm.
void EnvironmentSpawner::SpawnBariera() {
    const GameObject* segment = barieraPrawa.get();
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt;
    if (segment == nullptr || !playerX) {
        return;
    }
    // With the player at -1000 the segment starts at x -1242.4; only z comes from the template.
    const Vec3 at(*playerX + kBarrierAhead, kBarrierY, segment->transform().position().z);
    CreateCopy(*segment, at, segment->transform().rotation(), kBarrier);
}

// Suppose the player jumps from -5000 back to 0: an old spawn x of -5200 would block new spawns
// until the player had driven all that way again. Clearing spawnedBefore_ also keeps the jump out
// of the smallest gap, whose value so far is kept.
void EnvironmentSpawner::CleanSpawnerFor_FloatPrecision() {
    spawnedBefore_ = false; // the history starts afresh in the new frame of reference
    lastSpecialPlayerX_.reset();
    randomPos = Vec3();
    spawnPos = Vec3();
    lastSpawnPos1 = Vec3();
    lastSpawnPos2 = Vec3();
    spawnPos1New = Vec3();
    spawnPos2New = Vec3();
}
