/*
 * Checks how DataAssets turns a named JSON record into a typed struct and shares it. The first
 * test loads "tests/walker" directly, then again from a component's Awake, and compares the two
 * pointers. The parameterized suite asks for names that cannot give a record: the first request
 * must return null and log the reason, and the second must return null with no further DataAssets
 * warning or error. Every test makes its own engine, so a result remembered for a name in one does
 * not reach the next.
 */
#include <gtest/gtest.h>

#include "engine/DataAssets.h"
#include "engine/Log.h"
#include "engine/graphics/Assets.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

struct TestSkin {
    std::string name;
    std::vector<std::string> materialNames;
    static void Describe(Fields<TestSkin>& f) {
        f.Field("name", &TestSkin::name).Field("materialNames", &TestSkin::materialNames);
    }
};

struct TestWalkerData {
    static constexpr const char* kTypeName = "TestWalkerData";
    static void Describe(Fields<TestWalkerData>& f) {
        // AtLeast applies to the field named just before it, so only walkSpeed is limited: a value
        // of -1 fails with "must be at least 0, got -1".
        f.Field("walkSpeed", &TestWalkerData::walkSpeed)
            .AtLeast(0)
            .Field("skins", &TestWalkerData::skins)
            .Field("grass", &TestWalkerData::grass)
            .Field("water", &TestWalkerData::water)
            .Field("home", &TestWalkerData::home);
    }
    // The default differs from the 6.5 the test expects, so a value that was never read from the
    // file shows up.
    float walkSpeed = 6;
    std::vector<TestSkin> skins;
    AudioClip grass;
    std::vector<AudioClip> water;
    // A record that names an object here fails as a whole: with the id 'farm' the load reports a
    // dangling reference and gives null.
    ObjectRef home;
};

// Takes its record when it wakes, as game components do.
class WalkerDataUser : public Component {
public:
    // The test reads data straight after AddComponent, so this has to have run by the time that
    // call returns.
    void Awake() override { data = DataAssets::Of(engine()).Load<TestWalkerData>("tests/walker"); }
    std::shared_ptr<const TestWalkerData> data;
};

// Builds the path as the loader's messages print it, so the expected text matches wherever the
// asset folder lies.
std::string DataFile(const char* name) {
    return (testing_support::AssetDir() / "data" / (std::string(name) + ".json")).string();
}

} // namespace

TEST(DataAssets, ARecordLoadsByNameOnceAndComponentsShareIt) {
    auto e = testing_support::MakeEngine();
    LogCapture log;
    const auto data = DataAssets::Of(*e).Load<TestWalkerData>("tests/walker");
    ASSERT_NE(data, nullptr) << log.Dump();
    EXPECT_FLOAT_EQ(data->walkSpeed, 6.5f);
    ASSERT_EQ(data->skins.size(), 2u);
    EXPECT_EQ(data->skins[0].name, "farmer");
    EXPECT_EQ(data->skins[0].materialNames, (std::vector<std::string>{"shirt", "boots"}));
    EXPECT_EQ(data->skins[1].name, "granny");
    EXPECT_TRUE(data->skins[1].materialNames.empty());
    EXPECT_EQ(data->grass, AudioClip::Find("tractor_engine_idle"));
    ASSERT_EQ(data->water.size(), 2u);
    EXPECT_EQ(data->water[1].name(), "tractor_engine_high");

    GameObject& holder = e->CreateObject("Holder");
    auto& user = holder.AddComponent<WalkerDataUser>();
    EXPECT_EQ(user.data, data); // the very same record
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "DataAssets")) << log.Dump();
    EXPECT_FALSE(log.Contains(LogLevel::Error, "DataAssets")) << log.Dump();
}

namespace {
struct BrokenRecord {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* asset; // the name asked for
    LogLevel level;
    std::string message; // expected in the log line
};

class BrokenDataAssets : public ::testing::TestWithParam<BrokenRecord> {};

TEST_P(BrokenDataAssets, GiveNullAndAreReportedOncePerName) {
    const BrokenRecord& c = GetParam();
    auto e = testing_support::MakeEngine();
    {
        // This capture ends with its block, so the one below sees only what the second request
        // logs.
        LogCapture log;
        EXPECT_EQ(DataAssets::Of(*e).Load<TestWalkerData>(c.asset), nullptr);
        EXPECT_TRUE(log.Contains(c.level, c.message)) << log.Dump();
    }
    LogCapture again;
    EXPECT_EQ(DataAssets::Of(*e).Load<TestWalkerData>(c.asset), nullptr);
    EXPECT_FALSE(again.Contains(LogLevel::Warning, "DataAssets")) << again.Dump();
    EXPECT_FALSE(again.Contains(LogLevel::Error, "DataAssets")) << again.Dump();
}

// Errors inside a file read as its path, a JSON pointer to the bad value and the reason:
// /fields/skins/0/name is the name of the first skin. A name that is refused is quoted instead,
// with no path.
const BrokenRecord kBrokenRecords[] = {
    {"Missing", "tests/nowhere", LogLevel::Warning, "no data asset named 'tests/nowhere'"},
    {"BadJson", "tests/bad_json", LogLevel::Error,
     DataFile("tests/bad_json") + ": /: not valid JSON"},
    {"AnotherRecordType", "tests/wrong_type", LogLevel::Error,
     DataFile("tests/wrong_type") + ": /type: a 'SomethingElse' record, not a 'TestWalkerData'"},
    {"NoFields", "tests/no_fields", LogLevel::Error,
     DataFile("tests/no_fields") + ": /fields: expected an object of field values"},
    {"UnknownField", "tests/unknown_field", LogLevel::Error,
     DataFile("tests/unknown_field") + ": /fields/walkSped: unknown field 'walkSped'"},
    {"WrongValueType", "tests/wrong_value", LogLevel::Error,
     DataFile("tests/wrong_value") + ": /fields/skins/0/name: expected a string, got number"},
    {"BelowItsLimit", "tests/negative_speed", LogLevel::Error,
     DataFile("tests/negative_speed") + ": /fields/walkSpeed: must be at least 0, got -1"},
    {"ObjectReference", "tests/object_ref", LogLevel::Error,
     DataFile("tests/object_ref") + ": /fields/home: dangling reference to object id 'farm'"},
    {"NameLeavingTheDataFolder", "../scenes/Garage", LogLevel::Error,
     "'../scenes/Garage' is not a data asset name"},
    {"AbsoluteName", "/etc/passwd", LogLevel::Error, "'/etc/passwd' is not a data asset name"},
    {"EmptyName", "", LogLevel::Error, "'' is not a data asset name"},
};

INSTANTIATE_TEST_SUITE_P(DataAssets, BrokenDataAssets, ::testing::ValuesIn(kBrokenRecords),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
