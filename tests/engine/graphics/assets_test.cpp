// Asset tables: the game's own tables, the looks test tables, unknown names,
// and broken or missing table files (in a scratch asset folder).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/LooksFixture.h"

using namespace engine;

namespace {

// Tests run on the engine e and the log that LooksTest sets up, unless they replace e themselves.
// A test that needs broken or odd tables calls UseScratch, which puts an engine on a temporary
// folder in its place.
class AssetsTest : public looks_test::LooksTest {
public:
    // The base teardown goes first, so the scratch folder still exists while it runs. An empty
    // path means UseScratch was not called, and then nothing is deleted.
    void TearDown() override {
        LooksTest::TearDown();
        if (!scratch.empty()) {
            std::filesystem::remove_all(scratch);
        }
    }
    // A fresh engine on a scratch asset folder holding the given table files.
    void UseScratch(const std::vector<std::pair<std::string, std::string>>& files) {
        // The old engine is let go before its folder is wiped below and before a second engine is
        // made, so the two do not overlap.
        e.reset();
        // The process id keeps test programs running side by side out of each other's folders. The
        // path is worked out on the first call and reused by later calls in the same test.
        if (scratch.empty()) {
            std::string leaf = "farm-assets-test-";
            leaf += std::to_string(::getpid());
            scratch = std::filesystem::temp_directory_path() / leaf;
        }
        // A case that passes no clips.json has to find none, so what the previous call wrote is
        // removed first.
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch / "tables");
        for (const auto& [name, text] : files) {
            // Names are relative to the scratch folder, as "tables/clips.json" or "bad.json". Only
            // the tables folder is made here; a file in another subfolder would silently not be
            // written. The stream is a temporary, so the text is flushed and closed before the
            // engine starts.
            std::ofstream(scratch / name) << text;
        }
        e = looks_test::MakeEngineAt(scratch);
        // Tables are read at the first request for them, not at engine start, so their errors come
        // after this clear and can still be counted.
        log->Clear();
    }
    // Empty until the first UseScratch call; TearDown goes by that.
    std::filesystem::path scratch;
};

TEST_F(AssetsTest, TheGamesTablesReadCleanly) {
    e.reset();
    e = looks_test::MakeEngineAt(testing_support::AssetDir());
    // The kinds are listed by hand, so a new AssetKind is covered only once it is added here.
    for (AssetKind kind : {AssetKind::Clip, AssetKind::Material, AssetKind::Mesh, AssetKind::Sprite,
                           AssetKind::Texture, AssetKind::Shader}) {
        SCOPED_TRACE(AssetTableName(kind));
        // The exists check points straight at a missing file. The Names call after it is there for
        // its side effect: it makes the table be read, so that the error count after the loop has
        // something to find.
        EXPECT_TRUE(std::filesystem::exists(AssetTables::Of(*e).directory() /
                                            (std::string(AssetTableName(kind)) + ".json")));
        (void)AssetTables::Of(*e).Names(kind);
    }
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0u) << log->Dump();
}

TEST_F(AssetsTest, TablesResolveNamesToAssets) {
    AssetTables& t = AssetTables::Of(*e);
    // The comparison includes the order: the names come back sorted.
    EXPECT_EQ(t.Names(AssetKind::Clip),
              (std::vector<std::string>{"beep", "chime", "horn", "music"}));
    EXPECT_FLOAT_EQ(AudioClip::Find("music").length(), 2.0f);
    const Material wood = Material::Find("wood");
    EXPECT_EQ(wood.color(), Color(0.5f, 0.3f, 0.1f, 1));
    EXPECT_EQ(wood.mainTexture().name(), "wood_planks");
    // Equal names could still be two textures; == shows that the material and the lookup refer to
    // the same one.
    EXPECT_TRUE(wood.mainTexture() == Texture::Find("wood_planks")) << "the table's texture";
    // The expected channels are byte values over 255: 16 gives about 0.063 and 48 about 0.188.
    EXPECT_EQ(Material::Find("sky_night").color(), Color(16 / 255.0f, 16 / 255.0f, 48 / 255.0f, 1));
    EXPECT_EQ(Material::Find("rice").color(), Color(1, 1, 1, 1)) << "white by default";
    EXPECT_EQ(Sprite::Find("icon_egg").name(), "icon_egg");
    EXPECT_EQ(Mesh::Find("farmer_body").name(), "farmer_body");
    // Unlike an unknown name, the empty name gives null without a warning, which the count of 0
    // below also checks.
    EXPECT_FALSE(Texture::Find("")) << "the empty name is null";
    EXPECT_EQ(log->CountLevel(LogLevel::Warning) + log->CountLevel(LogLevel::Error), 0u)
        << log->Dump();
}

// The road scrolls its ground by the texture offset; a building that has faded
// in swaps its material's shader for the opaque one, looked up by name.
TEST_F(AssetsTest, TextureOffsetAndShaderOfAMaterial) {
    Material road = Material::Find("road");
    EXPECT_EQ(road.mainTextureOffset(), (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(road.shader().name(), "Transparent/Diffuse");
    EXPECT_TRUE(road.shader() == Shader::Find("Transparent/Diffuse")) << "the table's shader";
    EXPECT_EQ(Material::Find("grass").mainTextureOffset(), (Vec2{0, 0}));
    EXPECT_FALSE(Material::Find("grass").shader()) << "no shader unless the table names one";

    // An instance takes the offset and shader along and changes on its own.
    Material own = Material::Instantiate(road);
    // The offset is kept as given: -3.5 is neither wrapped into 0..1 nor clamped.
    own.SetMainTextureOffset({-3.5f, 0.5f});
    own.SetShader(Shader::Find("Mobile/Diffuse"));
    EXPECT_EQ(own.mainTextureOffset(), (Vec2{-3.5f, 0.5f}));
    EXPECT_EQ(own.shader().name(), "Mobile/Diffuse");
    EXPECT_EQ(road.mainTextureOffset(), (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(road.shader().name(), "Transparent/Diffuse");
    EXPECT_EQ(log->CountLevel(LogLevel::Warning) + log->CountLevel(LogLevel::Error), 0u)
        << log->Dump();

    // A shared material changes for every holder.
    Material::Find("road").SetMainTextureOffset({0.75f, 0.5f});
    // The write above went through a second handle from its own Find. The older handle sees it
    // because both refer to one asset.
    EXPECT_EQ(road.mainTextureOffset(), (Vec2{0.75f, 0.5f}));

    // Refused writes keep the value.
    road.SetMainTextureOffset({std::nanf(""), 0});
    // One bad component refuses the whole write: the valid 0 beside the infinity is not taken
    // either, and x stays 0.75.
    road.SetMainTextureOffset({0, INFINITY});
    EXPECT_EQ(road.mainTextureOffset(), (Vec2{0.75f, 0.5f}));
    // A default-made material is null. Its setters warn and do nothing, and its getters give the
    // zero offset and a null shader.
    Material none;
    none.SetMainTextureOffset({1, 1});
    none.SetShader(Shader::Find("Mobile/Diffuse"));
    EXPECT_EQ(none.mainTextureOffset(), (Vec2{0, 0}));
    EXPECT_FALSE(none.shader());
    // Two warnings for the offsets that are not finite and two for the writes to the null
    // material. The count was 0 at the check further up, so no clear is needed between them.
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 4u) << log->Dump();
}

TEST_F(AssetsTest, UnknownNamesAreAWarningOnceAndANullOrDefaultAsset) {
    // The asset types have separate Find functions, so a case carries its lookup as a function
    // that returns true when the result is null.
    struct Case {
        const char* kind;
        std::function<bool()> isNull;
    };
    const std::vector<Case> cases = {
        {"material", [] { return !Material::Find("nope"); }},
        {"mesh", [] { return !Mesh::Find("nope"); }},
        {"sprite", [] { return !Sprite::Find("nope"); }},
        {"texture", [] { return !Texture::Find("nope"); }},
        {"shader", [] { return !Shader::Find("nope"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        log->Clear();
        EXPECT_TRUE(c.isNull());
        // The second lookup must give null again but stay silent, which the counts of 1 below rely
        // on.
        EXPECT_TRUE(c.isNull());
        std::string line = "Assets: unknown ";
        line += c.kind;
        line += " 'nope'";
        // Warnings are remembered by kind as well as by name: 'nope' has already been reported as
        // a material when the mesh case expects a line of its own.
        EXPECT_EQ(log->Count(line), 1u) << log->Dump();
        EXPECT_EQ(log->CountLevel(LogLevel::Warning), 1u) << "once per name";
    }
    log->Clear();
    const AudioClip clip = AudioClip::Find("nope");
    // Clips differ from the other kinds: an unknown name gives a usable clip instead of null, and
    // looking it up again gives the same clip.
    ASSERT_TRUE(clip) << "an unknown clip still plays, at the default length";
    EXPECT_EQ(clip.name(), "nope");
    EXPECT_FLOAT_EQ(clip.length(), kDefaultClipLength);
    EXPECT_TRUE(AudioClip::Find("nope") == clip);
    EXPECT_EQ(log->Count("unknown clip 'nope'; it gets the default length of 1 s"), 1u)
        << log->Dump();
}

TEST_F(AssetsTest, BrokenOrMissingTablesAreErrorsAndLeaveTheRest) {
    // The errors are parts of the expected lines, and their number is also the exact number of
    // error lines allowed. The names are the clips that must survive.
    struct Case {
        const char* what;
        std::string clips; // "" : no file
        std::vector<std::string> errors;
        std::vector<std::string> names;
    };
    // In the case with five entries, a has a text length, c a misspelt field, d a length of 0 and
    // e is a bare number. That makes four errors and leaves only b, whose length of 2 is valid.
    const std::vector<Case> cases = {
        {"a missing file", "", {"clips.json: the table file is missing or unreadable"}, {}},
        {"not JSON", "{\"clips\": {", {"clips.json: not valid JSON; the clips table is empty"}, {}},
        {"no list",
         R"({"sounds": {"a": {}}})",
         {"expected an object with an object \"clips\" of entries"},
         {}},
        {"a list of the wrong kind",
         R"({"clips": ["a", "b"]})",
         {"expected an object with an object \"clips\""},
         {}},
        {"a broken entry is left out, the others kept",
         R"({"clips": {"a": {"length": "long"}, "b": {"length": 2}, "c": {"lenght": 1},
                       "d": {"length": 0}, "e": 5}})",
         {"/clips/a/length: expected a number, got string; entry left out",
          "/clips/c/lenght: unknown field 'lenght'; entry left out",
          "/clips/d/length: a clip's length is a number of seconds above 0; entry left out",
          "/clips/e: expected an object of field values; entry left out"},
         {"b"}},
        {"an unknown key beside the list",
         R"({"clips": {"b": {}}, "extra": 1})",
         {"/extra: unknown key (ignored)"},
         {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> files;
        // With empty text no file is written, so the tables folder exists but clips.json does not.
        if (!c.clips.empty()) {
            files.emplace_back("tables/clips.json", c.clips);
        }
        UseScratch(files);
        // This request is what reads the file and logs its errors, so it has to come before the
        // log checks.
        EXPECT_EQ(AssetTables::Of(*e).Names(AssetKind::Clip), c.names);
        for (const std::string& err : c.errors) {
            EXPECT_TRUE(log->Contains(LogLevel::Error, err)) << err << "\n" << log->Dump();
        }
        // Contains alone would let extra lines through; the exact count catches an entry reported
        // twice or a valid one reported at all.
        EXPECT_EQ(log->CountLevel(LogLevel::Error), c.errors.size()) << log->Dump();
        // The table is read once: asking again adds no line.
        log->Clear();
        (void)AssetTables::Of(*e).Names(AssetKind::Clip);
        // A read that failed counts as done too: even the missing file is not tried or reported
        // again.
        EXPECT_EQ(log->CountLevel(LogLevel::Error), 0u);
    }

    // A material naming an unknown texture keeps its colour and has no texture.
    UseScratch({{"tables/materials.json",
                 R"({"materials": {"m": {"color": [1, 0, 0, 1], "mainTexture": "gone"}}})"},
                {"tables/textures.json", R"({"textures": {}})"}});
    // The textures table is present but empty, so 'gone' fails as an unknown name and not because
    // its table is missing.
    const Material m = Material::Find("m");
    ASSERT_TRUE(m);
    EXPECT_EQ(m.color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(m.mainTexture());
    // The warning gives the full path of the file and then the place inside it. The path holds the
    // process id, so the text is put together at run time.
    std::string expected = "unknown texture 'gone' at ";
    expected += (scratch / "tables" / "materials.json").string();
    expected += ": /materials/m/mainTexture";
    EXPECT_TRUE(log->Contains(LogLevel::Warning, expected)) << log->Dump();
}

TEST_F(AssetsTest, AnAssetFieldOfTheWrongTypeBreaksTheScene) {
    UseScratch({{"bad.json", R"({"objects": [{"id": "a", "components": [
                   {"type": "AudioSource", "fields": {"clip": 5}}]}]})"}});
    // The scene name is the file name without .json. A value of the wrong type fails the whole
    // load, where an unknown asset name is only a warning and a null asset.
    EXPECT_FALSE(e->LoadSceneNow("bad"));
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "/objects/0/components/0/fields/clip: expected an asset name (a "
                              "string) or null, got number"))
        << log->Dump();
}

} // namespace
