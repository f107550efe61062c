#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Threading.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::OpenSqliteSettingsBackend;
using engine::Settings;
using engine::SettingValue;
using ValueMap = std::map<std::string, SettingValue, std::less<>>;

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = "/tmp/settings-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Tests may leave folders read-only; make them removable again.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code ignored;
            if (it->is_directory(ignored)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() & 0xff);
    }
    return bytes;
}

// Runs SQL on a file directly, bypassing the store.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::uint32_t Bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Equal type and value; floats compare by bit pattern (so -0 != 0, NaN == NaN).
bool SameValue(const SettingValue& a, const SettingValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* f = std::get_if<float>(&a)) {
        return Bits(*f) == Bits(std::get<float>(b));
    }
    return a == b;
}

std::string Describe(const SettingValue& value) {
    static const char* const kTypes[] = {"int ", "float ", "string "};
    return kTypes[value.index()] + engine::SettingValueToText(value);
}

void ExpectSameMaps(const ValueMap& actual, const ValueMap& expected) {
    for (const auto& [key, value] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing key '" << key << "'";
        } else {
            EXPECT_TRUE(SameValue(it->second, value))
                << "key '" << key << "': got " << Describe(it->second) << ", expected "
                << Describe(value);
        }
    }
    for (const auto& [key, value] : actual) {
        if (expected.find(key) == expected.end()) {
            ADD_FAILURE() << "unexpected key '" << key << "' = " << Describe(value);
        }
    }
}

// Checks every way of reading `s` against the expected contents: the stored
// type reads back as itself, the other two types read as the given default.
void ExpectContents(const Settings& s, const ValueMap& expected) {
    constexpr std::int32_t kIntDefault = -424242;
    constexpr float kFloatDefault = 98.25f;
    const std::string kStringDefault = "<default>";

    ExpectSameMaps(s.All(), expected);
    EXPECT_EQ(s.Count(), expected.size());
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE("key '" + key + "'");
        EXPECT_TRUE(s.HasKey(key));
        const std::optional<SettingValue> got = s.Get(key);
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(SameValue(*got, value));

        const auto* i = std::get_if<std::int32_t>(&value);
        EXPECT_EQ(s.GetInt(key, kIntDefault), i != nullptr ? *i : kIntDefault);
        const auto* f = std::get_if<float>(&value);
        EXPECT_EQ(Bits(s.GetFloat(key, kFloatDefault)), Bits(f != nullptr ? *f : kFloatDefault));
        const auto* str = std::get_if<std::string>(&value);
        EXPECT_EQ(s.GetString(key, kStringDefault), str != nullptr ? *str : kStringDefault);
    }
    EXPECT_FALSE(s.HasKey("never/set"));
    EXPECT_FALSE(s.Get("never/set").has_value());
    EXPECT_EQ(s.GetInt("never/set", kIntDefault), kIntDefault);
    EXPECT_EQ(s.GetFloat("never/set", kFloatDefault), kFloatDefault);
    EXPECT_EQ(s.GetString("never/set", kStringDefault), kStringDefault);
}

SettingValue Int(std::int32_t v) {
    return SettingValue(std::in_place_type<std::int32_t>, v);
}
SettingValue Float(float v) {
    return SettingValue(std::in_place_type<float>, v);
}
SettingValue Str(std::string v) {
    return SettingValue(std::in_place_type<std::string>, std::move(v));
}

// The entries named `settings.db.corrupt-*` in `dir`, companions left out.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("settings.db.corrupt-") && !companion) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Typed semantics, on the memory backend and on a real file.

enum class BackendKind { Memory, Sqlite };

struct SemanticsCase {
    const char* name;
    std::function<void(Settings&)> apply;
    ValueMap expected;
};

void PrintTo(BackendKind kind, std::ostream* os) {
    *os << (kind == BackendKind::Memory ? "memory" : "sqlite");
}
void PrintTo(const SemanticsCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kSqlInjection = "'; DROP TABLE settings; --";

std::vector<SemanticsCase> SemanticsCases() {
    using namespace std::string_literals;
    return {
        {"NothingSet", [](Settings&) {}, {}},
        {"IntReadsAsIntOnly", [](Settings& s) { s.SetInt("a", 7); }, {{"a", Int(7)}}},
        {"FloatReadsAsFloatOnly", [](Settings& s) { s.SetFloat("a", 2.5f); }, {{"a", Float(2.5f)}}},
        {"StringReadsAsStringOnly",
         [](Settings& s) { s.SetString("a", "seven"); },
         {{"a", Str("seven")}}},
        {"IntReplacesString",
         [](Settings& s) {
             s.SetString("a", "x");
             s.SetInt("a", 3);
         },
         {{"a", Int(3)}}},
        {"FloatReplacesInt",
         [](Settings& s) {
             s.SetInt("a", 3);
             s.SetFloat("a", 0.5f);
         },
         {{"a", Float(0.5f)}}},
        {"StringReplacesFloat",
         [](Settings& s) {
             s.SetFloat("a", 0.5f);
             s.SetString("a", "half");
         },
         {{"a", Str("half")}}},
        {"SameTypeOverwrites",
         [](Settings& s) {
             s.SetInt("a", 1);
             s.SetInt("a", 2);
             s.SetString("b", "long first value");
             s.SetString("b", "");
         },
         {{"a", Int(2)}, {"b", Str("")}}},
        {"DeleteKeyRemovesOnlyThatKey",
         [](Settings& s) {
             s.SetInt("a", 1);
             s.SetString("b", "keep");
             s.SetFloat("ab", 1.5f);
             s.DeleteKey("a");
         },
         {{"b", Str("keep")}, {"ab", Float(1.5f)}}},
        {"DeleteMissingKeyIsHarmless",
         [](Settings& s) {
             s.SetInt("a", 1);
             s.DeleteKey("b");
             s.DeleteKey("");
         },
         {{"a", Int(1)}}},
        {"DeleteThenSetAgain",
         [](Settings& s) {
             s.SetInt("a", 1);
             s.DeleteKey("a");
             s.SetString("a", "back");
         },
         {{"a", Str("back")}}},
        {"DeleteAllClearsEverything",
         [](Settings& s) {
             s.SetInt("a", 1);
             s.SetFloat("b", 2.0f);
             s.SetString("c", "3");
             s.DeleteAll();
         },
         {}},
        {"SetAfterDeleteAll",
         [](Settings& s) {
             s.SetInt("a", 1);
             s.DeleteAll();
             s.SetInt("d", 4);
         },
         {{"d", Int(4)}}},
        {"EmptyKey",
         [](Settings& s) {
             s.SetInt("", 5);
             s.SetInt(" ", 6);
         },
         {{"", Int(5)}, {" ", Int(6)}}},
        {"UnicodeAndQuotes",
         [](Settings& s) {
             s.SetString("größe/🚜", "héllo \"quoted\" 'single' \\ back");
             s.SetInt("ключ's \"key\"", 11);
         },
         {{"größe/🚜", Str("héllo \"quoted\" 'single' \\ back")}, {"ключ's \"key\"", Int(11)}}},
        {"SqlTextStoredVerbatim",
         [](Settings& s) {
             s.SetString(kSqlInjection, "'); DELETE FROM settings; --");
             s.SetString("plain", kSqlInjection);
             s.SetInt("%", 1);
             s.SetInt("_", 2);
         },
         {{kSqlInjection, Str("'); DELETE FROM settings; --")},
          {"plain", Str(kSqlInjection)},
          {"%", Int(1)},
          {"_", Int(2)}}},
        {"EmbeddedNulAndControlBytes",
         [](Settings& s) {
             s.SetString("a\0b"s, "x\0y\n\t\x01"s);
             s.SetInt("a", 1);
         },
         {{"a\0b"s, Str("x\0y\n\t\x01"s)}, {"a", Int(1)}}},
        {"ExtremeInts",
         [](Settings& s) {
             s.SetInt("min", std::numeric_limits<std::int32_t>::min());
             s.SetInt("max", std::numeric_limits<std::int32_t>::max());
             s.SetInt("zero", 0);
             s.SetInt("minus", -1);
         },
         {{"min", Int(std::numeric_limits<std::int32_t>::min())},
          {"max", Int(std::numeric_limits<std::int32_t>::max())},
          {"zero", Int(0)},
          {"minus", Int(-1)}}},
        {"SpecialFloats",
         [](Settings& s) {
             s.SetFloat("tenth", 0.1f);
             s.SetFloat("negzero", -0.0f);
             s.SetFloat("zero", 0.0f);
             s.SetFloat("whole", 3.0f);
             s.SetFloat("inf", std::numeric_limits<float>::infinity());
             s.SetFloat("-inf", -std::numeric_limits<float>::infinity());
             s.SetFloat("denorm", std::numeric_limits<float>::denorm_min());
             s.SetFloat("max", std::numeric_limits<float>::max());
             s.SetFloat("lowest", std::numeric_limits<float>::lowest());
             s.SetFloat("nan", FromBits(0x7fc00001u));
             s.SetFloat("-nan", FromBits(0xffc00000u));
         },
         {{"tenth", Float(0.1f)},
          {"negzero", Float(-0.0f)},
          {"zero", Float(0.0f)},
          {"whole", Float(3.0f)},
          {"inf", Float(std::numeric_limits<float>::infinity())},
          {"-inf", Float(-std::numeric_limits<float>::infinity())},
          {"denorm", Float(std::numeric_limits<float>::denorm_min())},
          {"max", Float(std::numeric_limits<float>::max())},
          {"lowest", Float(std::numeric_limits<float>::lowest())},
          {"nan", Float(FromBits(0x7fc00001u))},
          {"-nan", Float(FromBits(0xffc00000u))}}},
        {"ManyKeysOfMixedTypes",
         [](Settings& s) {
             for (int i = 0; i < 400; ++i) {
                 const std::string key = "field/" + std::to_string(i);
                 if (i % 3 == 0) {
                     s.SetInt(key, i * 1000);
                 } else if (i % 3 == 1) {
                     s.SetFloat(key, static_cast<float>(i) / 7.0f);
                 } else {
                     s.SetString(key, std::string(static_cast<std::size_t>(i), 'w'));
                 }
             }
             for (int i = 0; i < 400; i += 10) {
                 s.DeleteKey("field/" + std::to_string(i));
             }
         },
         [] {
             ValueMap m;
             for (int i = 0; i < 400; ++i) {
                 if (i % 10 == 0) {
                     continue;
                 }
                 const std::string key = "field/" + std::to_string(i);
                 if (i % 3 == 0) {
                     m[key] = Int(i * 1000);
                 } else if (i % 3 == 1) {
                     m[key] = Float(static_cast<float>(i) / 7.0f);
                 } else {
                     m[key] = Str(std::string(static_cast<std::size_t>(i), 'w'));
                 }
             }
             return m;
         }()},
    };
}

class SettingsSemantics : public testing::TestWithParam<std::tuple<BackendKind, SemanticsCase>> {};

TEST_P(SettingsSemantics, ReadsBackWhatWasWritten) {
    const auto& [kind, testCase] = GetParam();
    TempDir dir;
    const fs::path file = dir.path() / engine::kSettingsFileName;
    const auto open = [&] {
        return kind == BackendKind::Memory ? engine::MakeMemorySettingsBackend()
                                           : OpenSqliteSettingsBackend(file);
    };

    LogCapture log;
    {
        Settings s(open());
        testCase.apply(s);
        ExpectContents(s, testCase.expected);
    }
    if (kind == BackendKind::Sqlite) {
        SCOPED_TRACE("after reopening the store");
        Settings reopened(open());
        ExpectContents(reopened, testCase.expected);
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0u)
        << log.Dump();
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsSemantics,
                         testing::Combine(testing::Values(BackendKind::Memory, BackendKind::Sqlite),
                                          testing::ValuesIn(SemanticsCases())),
                         [](const testing::TestParamInfo<SettingsSemantics::ParamType>& info) {
                             return std::string(std::get<0>(info.param) == BackendKind::Memory
                                                    ? "Memory_"
                                                    : "Sqlite_") +
                                    std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------
// The cache in front of the backend.

class RecordingBackend final : public engine::SettingsBackend {
public:
    RecordingBackend(ValueMap initial, std::vector<std::string>& calls)
        : initial_(std::move(initial)), calls_(calls) {}
    ValueMap LoadAll() override {
        calls_.push_back("LoadAll");
        return initial_;
    }
    bool Put(const std::string& key, const SettingValue& value) override {
        calls_.push_back("Put " + key + " " + Describe(value));
        return true;
    }
    bool Remove(const std::string& key) override {
        calls_.push_back("Remove " + key);
        return true;
    }
    bool RemoveAll() override {
        calls_.push_back("RemoveAll");
        return true;
    }

private:
    ValueMap initial_;
    std::vector<std::string>& calls_;
};

TEST(SettingsCache, StartsFromWhatTheBackendLoads) {
    std::vector<std::string> calls;
    Settings s(std::make_unique<RecordingBackend>(
        ValueMap{{"a", Int(1)}, {"b", Float(2.5f)}, {"c", Str("three")}}, calls));
    EXPECT_EQ(calls, std::vector<std::string>{"LoadAll"});
    ExpectContents(s, {{"a", Int(1)}, {"b", Float(2.5f)}, {"c", Str("three")}});
    // Reading never goes to the backend.
    EXPECT_EQ(calls.size(), 1u);
}

TEST(SettingsCache, EveryChangeReachesTheBackendAtOnce) {
    struct Step {
        std::function<void(Settings&)> change;
        std::vector<std::string> calls;
    };
    const std::vector<Step> steps = {
        {[](Settings& s) { s.SetInt("a", 7); }, {"Put a int 7"}},
        {[](Settings& s) { s.SetInt("a", 7); }, {"Put a int 7"}},
        {[](Settings& s) { s.SetFloat("a", 0.5f); }, {"Put a float 0.5"}},
        {[](Settings& s) { s.SetString("b", "x y"); }, {"Put b string \"x y\""}},
        {[](Settings& s) { s.DeleteKey("a"); }, {"Remove a"}},
        {[](Settings& s) { s.DeleteKey("missing"); }, {"Remove missing"}},
        {[](Settings& s) { s.DeleteAll(); }, {"RemoveAll"}},
    };
    std::vector<std::string> calls;
    Settings s(std::make_unique<RecordingBackend>(ValueMap{}, calls));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        calls.clear();
        steps[i].change(s);
        EXPECT_EQ(calls, steps[i].calls);
    }
}

TEST(SettingsCache, NullBackendKeepsValuesInMemory) {
    LogCapture log;
    Settings s(nullptr);
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no backend"));
}

#ifndef NDEBUG
// Every public method checks that it runs on the main thread.
TEST(SettingsMainThreadDeathTest, EveryMethodAssertsTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::pair<const char*, std::function<void(Settings&)>>> methods = {
        {"HasKey", [](Settings& s) { (void)s.HasKey("a"); }},
        {"DeleteKey", [](Settings& s) { s.DeleteKey("a"); }},
        {"DeleteAll", [](Settings& s) { s.DeleteAll(); }},
        {"GetInt", [](Settings& s) { (void)s.GetInt("a"); }},
        {"GetFloat", [](Settings& s) { (void)s.GetFloat("a"); }},
        {"GetString", [](Settings& s) { (void)s.GetString("a"); }},
        {"SetInt", [](Settings& s) { s.SetInt("a", 1); }},
        {"SetFloat", [](Settings& s) { s.SetFloat("a", 1.0f); }},
        {"SetString", [](Settings& s) { s.SetString("a", "1"); }},
        {"Get", [](Settings& s) { (void)s.Get("a"); }},
        {"Count", [](Settings& s) { (void)s.Count(); }},
        {"Constructor", [](Settings&) { Settings other(engine::MakeMemorySettingsBackend()); }},
    };
    for (const auto& [name, call] : methods) {
        SCOPED_TRACE(name);
        Settings s(engine::MakeMemorySettingsBackend());
        // Inside the death test child only: another thread becomes the main one.
        EXPECT_DEATH(
            {
                std::thread other([] { engine::RecordMainThread(); });
                other.join();
                call(s);
            },
            "main thread only");
    }
}
#endif

// ---------------------------------------------------------------------------
// Persistence of a real store.

class SettingsStore : public testing::Test {
protected:
    TempDir dir_;
    fs::path file_ = dir_.path() / "nested" / "deeper" / engine::kSettingsFileName;
};

TEST_F(SettingsStore, ValuesSurviveReopeningAndLaterChangesToo) {
    LogCapture log;
    {
        Settings s(OpenSqliteSettingsBackend(file_));
        s.SetInt("coins", 2'000'000'000);
        s.SetInt("debt", -2'000'000'000);
        s.SetFloat("volume", 0.1f);
        s.SetFloat("offset", -0.0f);
        s.SetString("name", "Farmer \"Joe\"");
        s.SetString("gone", "soon");
    }
    EXPECT_TRUE(fs::is_regular_file(file_));
    {
        Settings s(OpenSqliteSettingsBackend(file_));
        EXPECT_EQ(s.GetInt("coins"), 2'000'000'000);
        EXPECT_EQ(s.GetInt("debt"), -2'000'000'000);
        EXPECT_EQ(Bits(s.GetFloat("volume")), Bits(0.1f));
        EXPECT_EQ(Bits(s.GetFloat("offset")), Bits(-0.0f));
        EXPECT_EQ(s.GetString("name"), "Farmer \"Joe\"");
        s.SetString("coins", "many");
        s.DeleteKey("gone");
    }
    {
        Settings s(OpenSqliteSettingsBackend(file_));
        ExpectContents(s, {{"coins", Str("many")},
                           {"debt", Int(-2'000'000'000)},
                           {"volume", Float(0.1f)},
                           {"offset", Float(-0.0f)},
                           {"name", Str("Farmer \"Joe\"")}});
        s.DeleteAll();
    }
    {
        Settings s(OpenSqliteSettingsBackend(file_));
        EXPECT_EQ(s.Count(), 0u);
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0u)
        << log.Dump();
}

TEST_F(SettingsStore, TwoStoresOnOneFileSeeEachOthersCommits) {
    // A second game instance, or a tool, may have the file open too.
    auto first = OpenSqliteSettingsBackend(file_);
    auto second = OpenSqliteSettingsBackend(file_);
    first->Put("a", Int(1));
    second->Put("b", Str("two"));
    ExpectSameMaps(first->LoadAll(), {{"a", Int(1)}, {"b", Str("two")}});
    ExpectSameMaps(second->LoadAll(), {{"a", Int(1)}, {"b", Str("two")}});
}

TEST_F(SettingsStore, UnreadableRowsAreSkippedWithAWarning) {
    {
        Settings s(OpenSqliteSettingsBackend(file_));
        s.SetInt("good/int", 1);
        s.SetString("good/string", "x");
    }
    struct BadRow {
        const char* key;
        const char* values; // type, ival, fval, sval
        const char* warning;
    };
    const std::vector<BadRow> rows = {
        {"bad/type", "99, 1, NULL, NULL", "unknown value type 99"},
        {"bad/zerotype", "0, 1, NULL, NULL", "unknown value type 0"},
        {"bad/int-range", "1, 5000000000, NULL, NULL", "out of range"},
        {"bad/int-null", "1, NULL, NULL, NULL", "without an integer value"},
        {"bad/float-null", "2, NULL, NULL, NULL", "float without a value"},
        {"bad/string-null", "3, NULL, NULL, NULL", "string without a value"},
    };
    for (const auto& row : rows) {
        RawSql(file_, std::string("INSERT INTO settings(key, type, ival, fval, sval) VALUES('") +
                          row.key + "', " + row.values + ")");
    }

    LogCapture log;
    {
        Settings s(OpenSqliteSettingsBackend(file_));
        ExpectContents(s, {{"good/int", Int(1)}, {"good/string", Str("x")}});
        // Still a working store.
        s.SetInt("good/new", 3);
    }
    for (const auto& row : rows) {
        EXPECT_EQ(log.Count(std::string("'") + row.key + "'"), 1u) << row.key << "\n" << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, row.warning)) << row.key;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();
    EXPECT_TRUE(MovedAside(file_.parent_path()).empty());
    Settings s(OpenSqliteSettingsBackend(file_));
    EXPECT_EQ(s.GetInt("good/new"), 3);
}

// A short retry budget keeps the tests quick; the game's default is seconds.
engine::SqliteSettingsOptions QuickRetry() {
    engine::SqliteSettingsOptions options;
    options.writeRetryBudget = std::chrono::milliseconds(150);
    return options;
}

TEST_F(SettingsStore, AFailedWriteIsRetriedThenReportedAsFailedNeverAsSaved) {
    Settings s(OpenSqliteSettingsBackend(file_, QuickRetry()));
    ASSERT_TRUE(s.SetInt("a", 1));
    ASSERT_TRUE(s.SetInt("b", 2));
    EXPECT_EQ(s.failedWrites(), 0u);

    // Another process holds the write lock.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(s.SetInt("a", 10));
        EXPECT_FALSE(s.DeleteKey("b"));
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(s.failedWrites(), 2u);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 2u) << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'a'")) << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'b'")) << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not saved")) << log.Dump();
        // Tried again for a while, but within the budget (and some slack).
        EXPECT_LT(took, std::chrono::seconds(3));
    }
    // The run goes on with the values it was given.
    EXPECT_EQ(s.GetInt("a"), 10);
    EXPECT_FALSE(s.HasKey("b"));
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // Once the obstacle is gone, writing works again, and what was reported
    // as failed is indeed not on disk.
    LogCapture log;
    EXPECT_TRUE(s.SetInt("c", 3));
    EXPECT_EQ(s.failedWrites(), 2u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();
    Settings reopened(OpenSqliteSettingsBackend(file_));
    ExpectContents(reopened, {{"a", Int(1)}, {"b", Int(2)}, {"c", Int(3)}});
}

TEST_F(SettingsStore, AWriteThatWaitsOutALockIsSaved) {
    Settings s(OpenSqliteSettingsBackend(file_));
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other process lets go a little later, well within the retry budget.
    std::thread release([blocker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    LogCapture log;
    EXPECT_TRUE(s.SetInt("a", 1));
    release.join();
    sqlite3_close(blocker);
    EXPECT_EQ(s.failedWrites(), 0u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();
    Settings reopened(OpenSqliteSettingsBackend(file_));
    EXPECT_EQ(reopened.GetInt("a"), 1);
}

// ---------------------------------------------------------------------------
// A process killed in the middle of writing loses nothing it had finished.

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void WriteBurst(const fs::path& file, int reportFd) {
    // The forked child's only thread is the one that forked; make it the
    // main thread here, in the child, whatever the parent recorded.
    engine::RecordMainThread();
    engine::Settings s(OpenSqliteSettingsBackend(file));
    for (std::uint32_t i = 0; i < 5'000'000; ++i) {
        const std::string key = "burst/" + std::to_string(i);
        switch (i % 3) {
        case 0:
            s.SetInt(key, static_cast<std::int32_t>(i));
            break;
        case 1:
            s.SetFloat(key, static_cast<float>(i) + 0.25f);
            break;
        default:
            s.SetString(key, "value " + std::to_string(i));
        }
        s.SetInt("burst/last", static_cast<std::int32_t>(i));
        const std::uint32_t done = i + 1;
        if (!WriteAll(reportFd, &done, sizeof done)) {
            _exit(3);
        }
    }
    _exit(0);
}

TEST(SettingsDurability, EveryReportedWriteSurvivesSigkill) {
    TempDir dir;
    const fs::path file = dir.path() / engine::kSettingsFileName;
    {
        // Something there from before the burst.
        Settings s(OpenSqliteSettingsBackend(file));
        s.SetString("before", "kept");
    }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        close(fds[0]);
        WriteBurst(file, fds[1]);
    }
    close(fds[1]);

    // Make sure the child never outlives the test, whatever fails below.
    struct Reaper {
        pid_t pid;
        int status = 0;
        bool reaped = false;
        void Reap() {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
        }
        ~Reaper() {
            if (!reaped) {
                Reap();
            }
        }
    } reaper{child};

    std::uint32_t reported = 0;
    std::string pending;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        if (!killed && reported >= 800) {
            reaper.Reap();
            killed = true;
        }
        pollfd pfd{fds[0], POLLIN, 0};
        const int ready = poll(&pfd, 1, 1000);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        ASSERT_GE(ready, 0) << std::strerror(errno);
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child stopped reporting";
        if (ready == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ASSERT_GE(n, 0) << std::strerror(errno);
        if (n == 0) {
            break; // the child is gone and every report is read
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        while (pending.size() >= sizeof reported) {
            std::uint32_t done = 0;
            std::memcpy(&done, pending.data(), sizeof done);
            pending.erase(0, sizeof done);
            EXPECT_EQ(done, reported + 1);
            reported = done;
        }
    }
    close(fds[0]);
    ASSERT_TRUE(killed) << "the child ended before it was killed";
    ASSERT_TRUE(WIFSIGNALED(reaper.status)) << "status " << reaper.status;
    EXPECT_EQ(WTERMSIG(reaper.status), SIGKILL);
    ASSERT_GE(reported, 800u);

    LogCapture log;
    Settings s(OpenSqliteSettingsBackend(file));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0u)
        << log.Dump();
    EXPECT_EQ(s.GetString("before"), "kept");
    // The last report may lag the last finished write by one.
    EXPECT_GE(s.GetInt("burst/last", -1), static_cast<std::int32_t>(reported) - 1);
    std::uint32_t missing = 0;
    for (std::uint32_t i = 0; i < reported; ++i) {
        const std::string key = "burst/" + std::to_string(i);
        SettingValue expected = i % 3 == 0   ? Int(static_cast<std::int32_t>(i))
                                : i % 3 == 1 ? Float(static_cast<float>(i) + 0.25f)
                                             : Str("value " + std::to_string(i));
        const auto got = s.Get(key);
        if (!got || !SameValue(*got, expected)) {
            if (++missing <= 5) {
                ADD_FAILURE() << "write " << i << " of " << reported << " was lost";
            }
        }
    }
    EXPECT_EQ(missing, 0u);
}

// ---------------------------------------------------------------------------
// Files that are not a readable store.

struct RecoveryCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    bool movedAside;
};

void PrintTo(const RecoveryCase& c, std::ostream* os) {
    *os << c.name;
}

void MakeGarbage(const fs::path& file) {
    WriteFile(file, RandomBytes(16384, 7));
}

void MakeTruncated(const fs::path& file) {
    {
        Settings s(OpenSqliteSettingsBackend(file));
        for (int i = 0; i < 2000; ++i) {
            s.SetString("row/" + std::to_string(i),
                        std::string(100, static_cast<char>('a' + i % 26)));
        }
    }
    ASSERT_FALSE(fs::exists(fs::path(file.string() + "-wal"))) << "the log was not checkpointed";
    const auto size = fs::file_size(file);
    ASSERT_GT(size, 65536u);
    fs::resize_file(file, size * 2 / 5);
}

std::vector<RecoveryCase> RecoveryCases() {
    return {
        {"RandomGarbage", MakeGarbage, true},
        {"GarbageWithLogFiles",
         [](const fs::path& file) {
             MakeGarbage(file);
             WriteFile(file.string() + "-wal", RandomBytes(5000, 8));
             WriteFile(file.string() + "-shm", RandomBytes(32768, 9));
         },
         true},
        {"TextFile", [](const fs::path& file) { WriteFile(file, "volume=0.5\nname=joe\n"); }, true},
        {"TruncatedDatabase", MakeTruncated, true},
        {"DamagedPages",
         [](const fs::path& file) {
             MakeTruncated(file);
             // Keep the header, scribble over the pages after the first.
             std::string bytes = ReadFile(file);
             const std::string noise = RandomBytes(bytes.size() - 4096, 11);
             bytes.replace(4096, noise.size(), noise);
             WriteFile(file, bytes);
         },
         true},
        {"Directory",
         [](const fs::path& file) {
             fs::create_directory(file);
             WriteFile(file / "inside.txt", "mine");
         },
         true},
        {"SettingsTableOfAnotherLayout",
         [](const fs::path& file) {
             RawSql(file, "CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT);"
                          "INSERT INTO settings VALUES('volume', '0.5');");
         },
         true},
        {"DatabaseOfSomethingElse",
         [](const fs::path& file) {
             RawSql(file, "CREATE TABLE scores(player TEXT, points INTEGER);"
                          "INSERT INTO scores VALUES('joe', 12);");
         },
         true},
        {"ZeroLengthFile", [](const fs::path& file) { WriteFile(file, ""); }, false},
        {"EmptyDatabase", [](const fs::path& file) { RawSql(file, "PRAGMA user_version=3"); },
         false},
    };
}

class SettingsRecovery : public testing::TestWithParam<RecoveryCase> {};

TEST_P(SettingsRecovery, StartsAFreshStoreAndKeepsTheOldFile) {
    const RecoveryCase& testCase = GetParam();
    TempDir dir;
    const fs::path file = dir.path() / engine::kSettingsFileName;
    testCase.make(file);
    if (HasFailure()) {
        return;
    }
    const bool wasDirectory = fs::is_directory(file);
    const std::string oldBytes = wasDirectory ? "" : ReadFile(file);
    const fs::path oldWal = file.string() + "-wal";
    const bool hadWal = fs::exists(oldWal);
    const std::string oldWalBytes = hadWal ? ReadFile(oldWal) : "";
    const bool hadShm = fs::exists(file.string() + "-shm");

    LogCapture log;
    {
        Settings s(OpenSqliteSettingsBackend(file));
        EXPECT_EQ(s.Count(), 0u);
        s.SetInt("fresh/int", 42);
        s.SetString("fresh/string", "new");
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();

    const std::vector<fs::path> moved = MovedAside(dir.path());
    if (testCase.movedAside) {
        ASSERT_EQ(moved.size(), 1u) << log.Dump();
        const fs::path& aside = moved.front();
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u) << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "store " + file.string() + " could not"))
            << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it to " + aside.string() + " and"))
            << log.Dump();
        if (wasDirectory) {
            EXPECT_TRUE(fs::is_directory(aside));
            EXPECT_EQ(ReadFile(aside / "inside.txt"), "mine");
        } else {
            EXPECT_EQ(ReadFile(aside), oldBytes) << "the old file was changed";
        }
        if (hadWal) {
            EXPECT_EQ(ReadFile(aside.string() + "-wal"), oldWalBytes);
        }
        if (hadShm) {
            EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
        }
    } else {
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u) << log.Dump();
    }
    EXPECT_TRUE(fs::is_regular_file(file));

    log.Clear();
    Settings reopened(OpenSqliteSettingsBackend(file));
    ExpectContents(reopened, {{"fresh/int", Int(42)}, {"fresh/string", Str("new")}});
    EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0u)
        << log.Dump();
    EXPECT_EQ(MovedAside(dir.path()).size(), moved.size());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsRecovery, testing::ValuesIn(RecoveryCases()),
                         [](const testing::TestParamInfo<RecoveryCase>& info) {
                             return std::string(info.param.name);
                         });

std::string StampAt(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST(SettingsRecoveryNames, AnEarlierMovedAsideFileIsNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / engine::kSettingsFileName;
    // Occupy the names of the seconds around now, one through a companion only.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> occupied;
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        const fs::path name = file.string() + ".corrupt-" + StampAt(t);
        WriteFile(t == now ? fs::path(name.string() + "-wal") : name, "earlier");
        occupied.push_back(t == now ? fs::path(name.string() + "-wal") : name);
    }
    const std::string garbage = RandomBytes(9000, 3);
    WriteFile(file, garbage);

    LogCapture log;
    { Settings s(OpenSqliteSettingsBackend(file)); }

    for (const auto& path : occupied) {
        EXPECT_EQ(ReadFile(path), "earlier") << path;
    }
    fs::path aside;
    for (const auto& path : MovedAside(dir.path())) {
        if (ReadFile(path) == garbage) {
            aside = path;
        }
    }
    ASSERT_FALSE(aside.empty()) << log.Dump();
    const std::string name = aside.filename().string();
    EXPECT_TRUE(name.ends_with("-1")) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it to " + aside.string() + " and"))
        << log.Dump();
}

// ---------------------------------------------------------------------------
// When no file can be used at all, the game still runs on memory.

TEST(SettingsFallback, FolderBehindARegularFileKeepsValuesInMemory) {
    TempDir dir;
    WriteFile(dir.path() / "plain", "not a folder");
    const fs::path file = dir.path() / "plain" / "sub" / engine::kSettingsFileName;

    LogCapture log;
    std::unique_ptr<engine::SettingsBackend> backend;
    ASSERT_NO_THROW(backend = OpenSqliteSettingsBackend(file));
    ASSERT_NE(backend, nullptr);
    Settings s(std::move(backend));
    s.SetInt("a", 1);
    s.SetString("b", "two");
    ExpectContents(s, {{"a", Int(1)}, {"b", Str("two")}});
    EXPECT_GE(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << log.Dump();
    EXPECT_EQ(ReadFile(dir.path() / "plain"), "not a folder");
}

// Ways the game may be barred from its store without the file being damaged.
struct Barred {
    const char* name;
    // Sets the bar up for `file` in `folder`; returns the options to open
    // the store with, or nothing to skip the case.
    std::function<std::optional<engine::SqliteSettingsOptions>(const fs::path& folder)> raise;
};

void PrintTo(const Barred& b, std::ostream* os) {
    *os << b.name;
}

// The system refuses the store's file with `error`, whoever the user.
std::optional<engine::SqliteSettingsOptions> Refused(int error) {
    engine::SqliteSettingsOptions options;
    options.openFile = [error](const fs::path&) {
        errno = error;
        return -1;
    };
    return options;
}

std::vector<Barred> BarredCases() {
    return {
        {"PermissionDenied", [](const fs::path&) { return Refused(EACCES); }},
        {"NotPermitted", [](const fs::path&) { return Refused(EPERM); }},
        {"ReadOnlyFileSystem", [](const fs::path&) { return Refused(EROFS); }},
        {"TooManyOpenFiles", [](const fs::path&) { return Refused(EMFILE); }},
        {"ReadOnlyFolderAndFileForThisUser",
         [](const fs::path& folder) -> std::optional<engine::SqliteSettingsOptions> {
             if (geteuid() == 0) {
                 return std::nullopt; // permissions do not stop root
             }
             std::error_code ec;
             fs::permissions(folder / engine::kSettingsFileName, fs::perms::none, ec);
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return engine::SqliteSettingsOptions{};
         }},
    };
}

enum class Content { None, Garbage, Progress };

const char* ContentName(Content content) {
    switch (content) {
    case Content::None:
        return "NoStoreYet";
    case Content::Garbage:
        return "GarbageStore";
    case Content::Progress:
        return "SavedProgress";
    }
    return "?";
}

void PrintTo(Content content, std::ostream* os) {
    *os << ContentName(content);
}

class SettingsBarred : public testing::TestWithParam<std::tuple<Barred, Content>> {};

TEST_P(SettingsBarred, LeavesTheFileAloneAndKeepsValuesInMemory) {
    const auto& [barred, content] = GetParam();
    TempDir dir;
    const fs::path folder = dir.path() / "store";
    fs::create_directory(folder);
    const fs::path file = folder / engine::kSettingsFileName;
    const std::string garbage = RandomBytes(4096, 5);
    if (content == Content::Garbage) {
        WriteFile(file, garbage);
    } else if (content == Content::Progress) {
        Settings s(OpenSqliteSettingsBackend(file));
        s.SetInt("coins", 1500);
    }
    const std::string before = fs::exists(file) ? ReadFile(file) : "";
    const std::optional<engine::SqliteSettingsOptions> options = barred.raise(folder);
    if (!options) {
        GTEST_SKIP() << "cannot bar this user that way";
    }

    LogCapture log;
    {
        Settings s(OpenSqliteSettingsBackend(file, *options));
        EXPECT_EQ(s.Count(), 0u);
        s.SetInt("a", 1);
        EXPECT_EQ(s.GetInt("a"), 1);
    }
    EXPECT_GE(log.CountLevel(LogLevel::Error), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "in memory only")) << log.Dump();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u) << "nothing moved aside\n" << log.Dump();

    fs::permissions(folder, fs::perms::owner_all);
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
    EXPECT_TRUE(MovedAside(folder).empty());
    if (content == Content::None) {
        EXPECT_TRUE(!fs::exists(file) || fs::file_size(file) == 0);
    } else {
        EXPECT_EQ(ReadFile(file), before) << "the store was changed";
    }
    if (content == Content::Progress) {
        // Once the bar is gone, the progress is all there.
        Settings s(OpenSqliteSettingsBackend(file));
        ExpectContents(s, {{"coins", Int(1500)}});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsBarred,
    testing::Combine(testing::ValuesIn(BarredCases()),
                     testing::Values(Content::None, Content::Garbage, Content::Progress)),
    [](const testing::TestParamInfo<std::tuple<Barred, Content>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               ContentName(std::get<1>(info.param));
    });

// A store emptied to zero bytes while its write-ahead log still holds the
// changes: opening it as it is would delete the log.
TEST(SettingsRecoveryLog, AnEmptyStoreBesideAFullLogKeepsTheLogAside) {
    TempDir dir;
    const fs::path file = dir.path() / engine::kSettingsFileName;
    const fs::path wal = file.string() + "-wal";
    {
        // A connection that never checkpoints; its log is copied while open.
        const fs::path source = dir.path() / "source.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                               "NOT NULL, ival INTEGER, fval, sval TEXT);"
                               "INSERT INTO settings VALUES('coins', 1, 1500, NULL, NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        fs::copy_file(source.string() + "-wal", wal);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        fs::remove(source);
        fs::remove(source.string() + "-wal");
        fs::remove(source.string() + "-shm");
    }
    WriteFile(file, "");
    const std::string logBytes = ReadFile(wal);
    ASSERT_GT(logBytes.size(), 0u);

    LogCapture log;
    {
        Settings s(OpenSqliteSettingsBackend(file));
        EXPECT_EQ(s.Count(), 0u);
        EXPECT_TRUE(s.SetInt("fresh", 1));
    }
    const std::vector<fs::path> moved = MovedAside(dir.path());
    ASSERT_EQ(moved.size(), 1u) << log.Dump();
    EXPECT_EQ(ReadFile(moved.front().string() + "-wal"), logBytes) << "the log was lost";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved both to " + moved.front().string()))
        << log.Dump();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();
    Settings reopened(OpenSqliteSettingsBackend(file));
    ExpectContents(reopened, {{"fresh", Int(1)}});
}

// ---------------------------------------------------------------------------
// Text form of values.

TEST(SettingsText, FormatsEachType) {
    using namespace std::string_literals;
    const std::vector<std::pair<SettingValue, std::string>> cases = {
        {Int(0), "0"},
        {Int(-17), "-17"},
        {Int(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        {Int(std::numeric_limits<std::int32_t>::max()), "2147483647"},
        {Float(0.1f), "0.100000001"},
        {Float(1.0f), "1"},
        {Float(-0.0f), "-0"},
        {Float(1.5e-45f), "1.40129846e-45"},
        {Float(std::numeric_limits<float>::max()), "3.40282347e+38"},
        {Float(std::numeric_limits<float>::infinity()), "inf"},
        {Str(""), "\"\""},
        {Str("plain"), "\"plain\""},
        {Str("say \"hi\""), "\"say \\\"hi\\\"\""},
        {Str("back\\slash"), "\"back\\\\slash\""},
        {Str("a\nb\tc\rd\be\ff"), "\"a\\nb\\tc\\rd\\be\\ff\""},
        {Str("\x01\x1f"s), "\"\\u0001\\u001f\""},
        {Str("nul\0here"s), "\"nul\\u0000here\""},
        {Str("größe 🚜 '"), "\"größe 🚜 '\""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(engine::SettingValueToText(value), text) << Describe(value);
    }
}

TEST(SettingsText, FloatTextReadsBackAsTheSameFloat) {
    std::vector<float> values = {0.1f,
                                 1.0f / 3.0f,
                                 16777217.0f,
                                 1e-38f,
                                 123456.789f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max()};
    std::mt19937 rng(1);
    while (values.size() < 2000) {
        const float f = FromBits(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) {
            values.push_back(f);
        }
    }
    for (const float f : values) {
        const std::string text = engine::SettingValueToText(Float(f));
        EXPECT_EQ(Bits(std::strtof(text.c_str(), nullptr)), Bits(f)) << text;
    }
}

// ---------------------------------------------------------------------------
// Where the game keeps its data.

class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& name : names_) {
            const char* value = std::getenv(name.c_str());
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~EnvironmentGuard() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            Set(names_[i], saved_[i]);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

TEST(SettingsDataFolder, FollowsTheEnvironment) {
    // "$T" stands for the temporary directory; nullopt means unset.
    struct Case {
        const char* name;
        std::optional<std::string> own, xdg, home;
        std::string expected; // empty: the current directory, with an error
    };
    const std::vector<Case> cases = {
        {"own folder wins", "$T/own/a/b", "$T/xdg", "$T/home", "$T/own/a/b"},
        {"empty own folder is ignored", "", "$T/xdg", "$T/home", "$T/xdg/farm-game"},
        {"xdg folder", std::nullopt, "$T/xdg", "$T/home", "$T/xdg/farm-game"},
        {"empty xdg folder is ignored", std::nullopt, "", "$T/home",
         "$T/home/.local/share/farm-game"},
        {"home only", std::nullopt, std::nullopt, "$T/home", "$T/home/.local/share/farm-game"},
        {"existing folder", "$T/exists", std::nullopt, std::nullopt, "$T/exists"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, ""},
        {"empty home", "", "", "", ""},
        {"cannot be created", "$T/plain/sub", std::nullopt, "$T/home", ""},
    };
    EnvironmentGuard guard({"FARM_GAME_DATA", "XDG_DATA_HOME", "HOME"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.path() / "exists");
        WriteFile(dir.path() / "plain", "file");
        const auto expand = [&](std::string s) {
            if (s.starts_with("$T")) {
                s.replace(0, 2, dir.path().string());
            }
            return s;
        };
        const auto expandOpt = [&](const std::optional<std::string>& s) {
            return s ? std::optional<std::string>(expand(*s)) : std::nullopt;
        };
        EnvironmentGuard::Set("FARM_GAME_DATA", expandOpt(c.own));
        EnvironmentGuard::Set("XDG_DATA_HOME", expandOpt(c.xdg));
        EnvironmentGuard::Set("HOME", expandOpt(c.home));

        LogCapture log;
        const fs::path folder = engine::DataFolder();
        if (c.expected.empty()) {
            EXPECT_EQ(folder, fs::current_path());
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u) << log.Dump();
        } else {
            EXPECT_EQ(folder, fs::path(expand(c.expected)));
            EXPECT_TRUE(fs::is_directory(folder));
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u) << log.Dump();
        }
    }
}

} // namespace
