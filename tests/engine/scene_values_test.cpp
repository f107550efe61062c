// Values in scene and prefab files that cannot be physical: each is an error
// naming the file and the JSON path, and nothing of the file is loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

struct UnphysicalCase {
    const char* name;
    const char* file;       // under assets/tests/loader/unphysical/
    const char* erroneous;  // the file named by the error (relative to the asset folder)
    const char* message;    // "<JSON path>: <message>"
    const char* objectName; // an object of the file that must not appear
};

class UnphysicalSceneValues : public ::testing::TestWithParam<UnphysicalCase> {};

TEST_P(UnphysicalSceneValues, AreAnErrorWithFileAndPathAndTheFileIsNotLoaded) {
    const UnphysicalCase& c = GetParam();
    testing_support::RegisterTestComponents();
    RegisterPhysicsComponents();
    auto e = testing_support::MakeEngine();
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    const std::size_t before = e->objectCount();
    LogCapture log;
    const std::string file =
        (testing_support::AssetDir() / "tests/loader/unphysical" / c.file).string();
    EXPECT_FALSE(e->LoadSceneNow(file));
    const std::string erroneous = (testing_support::AssetDir() / c.erroneous).string();
    EXPECT_TRUE(log.Contains(LogLevel::Error, erroneous + ": " + c.message)) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + " was not loaded")) << log.Dump();
    EXPECT_EQ(e->activeScene().name, "other");
    EXPECT_EQ(e->objectCount(), before);
    EXPECT_EQ(e->Find(c.objectName), nullptr);
}

const UnphysicalCase kUnphysical[] = {
    {"RotationTooLargeForAFloat", "rotation_overflow.json",
     "tests/loader/unphysical/rotation_overflow.json",
     "/objects/0/rotation/1: expected a finite number", "Spin"},
    {"PositionTooLargeForAFloat", "position_overflow.json",
     "tests/loader/unphysical/position_overflow.json",
     "/objects/0/position/1: expected a finite number", "Far"},
    {"ScaleTooLargeForAFloat", "scale_overflow.json", "tests/loader/unphysical/scale_overflow.json",
     "/objects/0/scale/2: expected a finite number", "Huge"},
    {"NegativeMass", "negative_mass.json", "tests/loader/unphysical/negative_mass.json",
     "/objects/0/components/0/fields/mass: must be greater than 0, got -5", "Ball"},
    {"ZeroMass", "zero_mass.json", "tests/loader/unphysical/zero_mass.json",
     "/objects/0/components/0/fields/mass: must be greater than 0, got 0", "Ball"},
    {"MassTooLargeForAFloat", "overflowing_mass.json",
     "tests/loader/unphysical/overflowing_mass.json",
     "/objects/0/components/0/fields/mass: expected a finite number", "Ball"},
    {"NegativeDrag", "negative_drag.json", "tests/loader/unphysical/negative_drag.json",
     "/objects/0/components/0/fields/drag: must be at least 0, got -0.5", "Ball"},
    {"NegativeBoxSize", "negative_box_size.json", "tests/loader/unphysical/negative_box_size.json",
     "/objects/0/components/0/fields/size: must be at least 0, got -2", "Box"},
    {"NegativeSphereRadius", "negative_sphere_radius.json",
     "tests/loader/unphysical/negative_sphere_radius.json",
     "/objects/0/components/0/fields/radius: must be at least 0, got -0.5", "Ball"},
    {"NegativeCapsuleHeight", "negative_capsule_height.json",
     "tests/loader/unphysical/negative_capsule_height.json",
     "/objects/0/components/0/fields/height: must be at least 0, got -2", "Post"},
    {"NegativeWheelRadius", "negative_wheel_radius.json",
     "tests/loader/unphysical/negative_wheel_radius.json",
     "/objects/1/components/0/fields/radius: must be greater than 0, got -0.4", "Wheel"},
    {"NegativeRadiusInsideAPrefab", "in_prefab.json",
     "tests/loader/unphysical/prefab/bad_ball.json",
     "/objects/0/components/1/fields/radius: must be at least 0, got -1", "Fine"},
};

INSTANTIATE_TEST_SUITE_P(SceneLoader, UnphysicalSceneValues, ::testing::ValuesIn(kUnphysical),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class PrefabOverrides : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        RegisterPhysicsComponents();
        e = testing_support::MakeEngine();
    }
    GameObject* Named(const char* name) const {
        for (GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        return nullptr;
    }
    static std::vector<testing_support::Recorder*> Recorders(GameObject& o) {
        std::vector<testing_support::Recorder*> out;
        for (const auto& c : o.components()) {
            if (auto* r = dynamic_cast<testing_support::Recorder*>(c.get())) {
                out.push_back(r);
            }
        }
        return out;
    }
    std::unique_ptr<Engine> e;
};

TEST_F(PrefabOverrides, SetInnerValuesAndPointInnerReferencesAtSceneObjects) {
    ASSERT_TRUE(e->LoadSceneNow("tests/loader/overrides"));
    GameObject* pile = e->Find("WheatPile");
    GameObject* first = e->Find("Harvester1");
    GameObject* second = e->Find("Harvester2");
    ASSERT_NE(pile, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // The root: the second of two components of one type, and a body's mass.
    const auto rootRecorders = Recorders(*first);
    ASSERT_EQ(rootRecorders.size(), 2u);
    EXPECT_EQ(rootRecorders[0]->label, "First");
    EXPECT_EQ(rootRecorders[1]->label, "Renamed");
    EXPECT_EQ(first->GetComponent<Rigidbody>()->mass(), 9000);

    // An inner object: its value replaced and its reference moved from the
    // prefab's own spout to the scene's pile.
    auto* pipe = first->Find("Pipe")->GetComponent<testing_support::Recorder>();
    EXPECT_EQ(pipe->label, "Pipe1");
    EXPECT_EQ(pipe->other.get(), pile);

    // An object of a nested prefab, pointed at the instance's own objects.
    GameObject* bin = first->Find("Bin");
    ASSERT_NE(bin, nullptr);
    auto* binRecorder = bin->GetComponent<testing_support::Recorder>();
    EXPECT_EQ(binRecorder->peer.get(), rootRecorders[0]);
    EXPECT_EQ(binRecorder->other.get(), first->Find("Pipe")->Find("Spout"));

    // The other instance keeps the prefab's values.
    const auto plain = Recorders(*second);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1]->label, "Second");
    EXPECT_EQ(second->GetComponent<Rigidbody>()->mass(), 7000);
    auto* plainPipe = second->Find("Pipe")->GetComponent<testing_support::Recorder>();
    EXPECT_EQ(plainPipe->label, "Pipe");
    EXPECT_EQ(plainPipe->other.get(), second->Find("Pipe")->Find("Spout"));
    EXPECT_EQ(second->Find("Bin")->GetComponent<testing_support::Recorder>()->peer.get(), nullptr);
}

struct BrokenOverride {
    const char* name;
    const char* overrides; // the "overrides" value of the instance
    const char* message;   // expected after "<file>: "
};

class BrokenPrefabOverrides : public PrefabOverrides,
                              public ::testing::WithParamInterface<BrokenOverride> {};

TEST_P(BrokenPrefabOverrides, AreAnErrorWithFileAndPathAndNothingIsLoaded) {
    const BrokenOverride& c = GetParam();
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    const std::size_t before = e->objectCount();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("farm-override-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "broken.json").string();
    std::ofstream(file) << R"({"objects": [{"id": "plain", "name": "Plain"},)"
                        << R"({"id": "harv", "prefab": "tests/loader/prefabs/harvester.json",)"
                        << R"( "overrides": )" << c.overrides << "}]}";
    LogCapture log;
    EXPECT_FALSE(e->LoadSceneNow(file));
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": " + c.message)) << log.Dump();
    EXPECT_EQ(e->activeScene().name, "other");
    EXPECT_EQ(e->objectCount(), before);
    EXPECT_EQ(Named("Plain"), nullptr);
}

const BrokenOverride kBrokenOverrides[] = {
    {"UnknownInnerObject", R"([{"object": "nozzle", "component": "Recorder", "fields": {}}])",
     "/objects/1/overrides/0/object: prefab 'tests/loader/prefabs/harvester.json' has no object "
     "'nozzle'"},
    {"UnknownObjectInANestedPrefab",
     R"([{"object": "bin/handle", "component": "Recorder", "fields": {}}])",
     "/objects/1/overrides/0/object: prefab 'tests/loader/prefabs/harvester.json' has no object "
     "'bin/handle'"},
    {"UnknownComponentType", R"([{"object": "pipe", "component": "Nope", "fields": {}}])",
     "/objects/1/overrides/0/component: unknown component type 'Nope'"},
    {"ComponentNotOnTheObject",
     R"([{"object": "spout", "component": "Recorder", "fields": {"label": "x"}}])",
     "/objects/1/overrides/0/component: object 'spout' of prefab "
     "'tests/loader/prefabs/harvester.json' has no component 'Recorder'"},
    {"IndexBeyondTheComponentsOfThatType",
     R"([{"component": "Recorder", "index": 2, "fields": {"label": "x"}}])",
     "/objects/1/overrides/0/component: the root of prefab 'tests/loader/prefabs/harvester.json' "
     "has no component 'Recorder' number 2"},
    {"UnknownField", R"([{"object": "pipe", "component": "Recorder", "fields": {"lable": "x"}}])",
     "/objects/1/overrides/0/fields/lable: unknown field 'lable'"},
    {"WrongType", R"([{"object": "pipe", "component": "Recorder", "fields": {"label": 5}}])",
     "/objects/1/overrides/0/fields/label: expected a string, got number"},
    {"DanglingReference",
     R"([{"object": "pipe", "component": "Recorder", "fields": {"other": {"ref": "nowhere"}}}])",
     "/objects/1/overrides/0/fields/other: dangling reference to object id 'nowhere'"},
    {"ReferenceToAnObjectWithoutTheComponent",
     R"([{"object": "pipe", "component": "Recorder", "fields": {"peer": {"ref": "plain"}}}])",
     "/objects/1/overrides/0/fields/peer: object 'plain' has no component"},
    {"UnphysicalValue", R"([{"component": "Rigidbody", "fields": {"mass": -1}}])",
     "/objects/1/overrides/0/fields/mass: must be greater than 0, got -1"},
    {"UnknownKey", R"([{"component": "Recorder", "feilds": {}}])",
     "/objects/1/overrides/0/feilds: unknown key 'feilds'"},
    {"NotAnArray", R"({"pipe": {}})", "/objects/1/overrides: expected an array of overrides"},
};

INSTANTIATE_TEST_SUITE_P(SceneLoader, BrokenPrefabOverrides, ::testing::ValuesIn(kBrokenOverrides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefabOverridesOutsideAnInstance, AreAnError) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    const auto file = std::filesystem::temp_directory_path() /
                      ("farm-override-plain-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [{"id": "a", "overrides": []}]})";
    LogCapture log;
    EXPECT_FALSE(e->LoadSceneNow(file.string()));
    std::filesystem::remove(file);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             file.string() + ": /objects/0/overrides: only a prefab instance has "
                                             "overrides"))
        << log.Dump();
}

} // namespace
