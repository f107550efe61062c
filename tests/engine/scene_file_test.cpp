#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::Recorder;

namespace {
class SceneFileTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        dir = std::filesystem::temp_directory_path() /
              ("farm-scene-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        e.reset();
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    GameObject* Obj(const char* name) {
        for (GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        return nullptr;
    }
    std::unique_ptr<Engine> e;
    std::filesystem::path dir;
};
} // namespace

TEST_F(SceneFileTest, ReferencesHierarchyBindingsAndPrefabsResolve) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    GameObject* left = Obj("Left");
    GameObject* right = Obj("Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    auto* l = left->GetComponent<Recorder>();
    EXPECT_EQ(l->label, "L");
    EXPECT_EQ(l->other.get(), right);
    EXPECT_EQ(l->peer.get(), right->GetComponent<Recorder>());
    EXPECT_FALSE(right->activeInHierarchy());
    EXPECT_EQ(left->parent(), Obj("Root"));
    // Root at (1,2,3) turned 90 degrees about y: local +z becomes world +x.
    const Vec3 p = left->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);

    auto* button = Obj("PingButton")->GetComponent<ui::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Label(), "PING");
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(l->pings, 1);

    // The prefab instance: root renamed and moved, its inner reference kept
    // inside the instance, and reachable from the scene as "crate/lid".
    GameObject* crate = Obj("Crate1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform().position(), Vec3(5, 0, 0));
    GameObject* lid = crate->Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(crate->GetComponent<Recorder>()->other.get(), lid);
    EXPECT_EQ(Obj("CrateUser")->GetComponent<Recorder>()->other.get(), lid);
}

TEST_F(SceneFileTest, BrokenFilesAreClearErrorsAndKeepTheCurrentScene) {
    struct Case {
        const char* what;
        std::string text;
        std::string expectedInLog;
    };
    const std::vector<Case> cases = {
        {"bad JSON", "{\"objects\": [", "not valid JSON"},
        {"no objects array", "{\"things\": []}", "expected an object with an array"},
        {"unknown component type", R"({"objects":[{"id":"a","components":[{"type":"Nope"}]}]})",
         "/objects/0/components/0/type: unknown component type 'Nope'"},
        {"unknown field",
         R"({"objects":[{"id":"a","components":[{"type":"Recorder","fields":{"lable":"x"}}]}]})",
         "/objects/0/components/0/fields/lable: unknown field 'lable'"},
        {"wrong type",
         R"({"objects":[{"id":"a","components":[{"type":"Recorder","fields":{"label":5}}]}]})",
         "/objects/0/components/0/fields/label: expected a string, got number"},
        {"dangling reference",
         R"({"objects":[{"id":"a","components":[{"type":"Recorder","fields":{"other":{"ref":"zz"}}}]}]})",
         "/objects/0/components/0/fields/other: dangling reference to object id 'zz'"},
        {"reference to a missing component",
         R"({"objects":[{"id":"a","components":[{"type":"Recorder","fields":{"peer":{"ref":"b"}}}]},{"id":"b"}]})",
         "/objects/0/components/0/fields/peer: object 'b' has no component"},
        {"binding to a missing method",
         R"({"objects":[{"id":"a","components":[{"type":"Recorder"},{"type":"Button","fields":{"onClick":[{"target":{"ref":"a"},"method":"Pong"}]}}]}]})",
         "/objects/0/components/1/fields/onClick/0/method: object 'a' has no component with a "
         "method 'Pong'"},
        {"dangling parent", R"({"objects":[{"id":"a","parent":"q"}]})",
         "/objects/0/parent: dangling reference to object id 'q'"},
        {"duplicate id", R"({"objects":[{"id":"a"},{"id":"a"}]})",
         "/objects/1/id: duplicate object id 'a'"},
        {"unknown object key", R"({"objects":[{"id":"a","colour":1}]})",
         "/objects/0/colour: unknown key 'colour'"},
        {"missing prefab", R"({"objects":[{"id":"a","prefab":"nowhere"}]})",
         "/objects/0/prefab: no prefab named 'nowhere'"},
        {"layer out of range", R"({"objects":[{"id":"a","layer":40}]})",
         "/objects/0/layer: layers are 0..31"},
    };
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Write("broken.json", c.text);
        LogCapture log;
        const std::size_t before = e->objectCount();
        EXPECT_FALSE(e->LoadSceneNow(file));
        EXPECT_TRUE(log.Contains(LogLevel::Error, file)) << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expectedInLog)) << log.Dump();
        EXPECT_EQ(e->activeScene().name, "other");
        EXPECT_EQ(e->objectCount(), before);
        EXPECT_NE(e->Find("E"), nullptr);
    }
}

TEST_F(SceneFileTest, DeferredLoadOfAMissingSceneIsAnError) {
    LogCapture log;
    EXPECT_FALSE(e->LoadScene("NoSuchScene"));
    EXPECT_FALSE(e->LoadScene(7));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene named 'NoSuchScene'"));
}

TEST_F(SceneFileTest, BuildListScenesLoadWithTheirIndices) {
    for (const char* name : {"Garage", "Desert", "A_MainMap"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(e->LoadSceneNow(name));
        EXPECT_EQ(e->activeScene().name, name);
        EXPECT_EQ(e->activeScene().buildIndex, e->BuildIndexOf(name));
    }
    EXPECT_EQ(e->BuildIndexOf("Garage"), 0);
    EXPECT_EQ(e->BuildIndexOf("Desert"), 1);
    EXPECT_EQ(e->BuildIndexOf("A_MainMap"), 2);
    int loaded = 0;
    e->sceneLoaded.Add([&](const SceneInfo& s) {
        EXPECT_EQ(s.name, "Desert");
        ++loaded;
    });
    ASSERT_TRUE(e->LoadScene(1));
    EXPECT_EQ(loaded, 0); // deferred to the next frame
    e->Frame();
    EXPECT_EQ(loaded, 1);
}

TEST_F(SceneFileTest, LoadPrefabBuildsIntoTheActiveScene) {
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    GameObject* holder = &e->CreateObject("Holder");
    GameObject* crate = e->LoadPrefab("tests/crate", holder);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name(), "Crate");
    EXPECT_EQ(crate->parent(), holder);
    EXPECT_TRUE(crate->activeInHierarchy());
    ASSERT_TRUE(e->LoadSceneNow("tests/other"));
    EXPECT_EQ(e->Find("Crate"), nullptr); // went with the scene
}
