// Changing looks by slot: copy the list, write, assign back; what cannot be
// written is skipped with a warning and leaves the renderer as it was.
#include <gtest/gtest.h>

#include "engine/graphics/LooksFixture.h"
#include "engine/graphics/MaterialSlots.h"
#include "engine/graphics/Renderer.h"

using namespace engine;

namespace {

using Names_t = std::vector<std::string>;

// Reduces a list to its names, so that a failed comparison prints something readable. Names do not
// tell two materials with the same name apart; the tests compare the materials themselves where
// that matters.
Names_t Names(const std::vector<Material>& list) {
    Names_t out;
    for (const Material& m : list) {
        out.push_back(m.name());
    }
    return out;
}

// The "renderers" scene gives Field1 the slots grass and wood, Field2 the one slot grass, and Bare
// none.
class MaterialSlotsTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("renderers");
    }
};

// One call of PutMaterials and its outcome. The name becomes part of the test's name, so it has to
// be unique and without spaces. The warning is looked for only when nothing is assigned.
struct SlotCase {
    const char* name;
    const char* object;
    std::vector<std::pair<std::size_t, const char*>> writes; // "" = null material
    bool assigned;
    Names_t after;
    const char* warning;
};

class MaterialSlotCases : public MaterialSlotsTest,
                          public ::testing::WithParamInterface<SlotCase> {};

// Runs one SlotCase: builds the writes, makes a single PutMaterials call, then compares the
// renderer, the working copy and the log with the case.
TEST_P(MaterialSlotCases, WritesAllSlotsOrNone) {
    const SlotCase& c = GetParam();
    auto& r = C<MeshRenderer>(c.object);
    const std::vector<Material> before = r.sharedMaterials();
    std::vector<SlotMaterial> writes;
    for (const auto& [slot, name] : c.writes) {
        // An empty name makes a null material directly. Going through Find would not test a
        // different case, but the null here is deliberate and needs no lookup.
        writes.push_back({slot, *name ? Material::Find(name) : Material{}});
    }
    // Starts with a material that is not the expected result of any case, so an untouched working
    // copy can be told from a rewritten one.
    std::vector<Material> working{Material::Find("sky_day")};
    // Loading this scene logs a warning of its own for an unknown material, which must not count
    // against the call below.
    log->Clear();
    EXPECT_EQ(PutMaterials(&r, writes, "Test.field", &working), c.assigned);
    EXPECT_EQ(Names(r.sharedMaterials()), c.after);
    if (c.assigned) {
        EXPECT_EQ(Names(working), c.after) << "the working copy is the assigned list";
        EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0u) << log->Dump();
    } else {
        // Compares the materials and not just their names, so a slot swapped for another material
        // of the same name would fail.
        EXPECT_TRUE(r.sharedMaterials() == before);
        EXPECT_EQ(Names(working), (Names_t{"sky_day"})) << "a skipped renderer leaves the copy";
        EXPECT_TRUE(log->Contains(LogLevel::Warning, c.warning)) << log->Dump();
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "Test.field")) << log->Dump();
    }
}

// The slots are checked before anything is written. With the writes 0 and 1 on Field2's single
// slot, slot 0 is valid and slot 1 is not, and grass stays in slot 0. The last argument names the
// tests after the cases.
INSTANTIATE_TEST_SUITE_P(
    Slots, MaterialSlotCases,
    ::testing::Values(
        SlotCase{"OneSlotKeepsTheOthers", "Field1", {{1, "rice"}}, true, {"grass", "rice"}, ""},
        SlotCase{"TwoSlots", "Field1", {{0, "rice"}, {1, "sky_day"}}, true, {"rice", "sky_day"}, ""},
        SlotCase{"SlotPastTheEnd", "Field2", {{1, "rice"}}, false, {"grass"}, "past the end of its 1"},
        SlotCase{"OneOfTwoSlotsPastTheEndWritesNeither", "Field2", {{0, "rice"}, {1, "wood"}}, false,
                 {"grass"}, "slot 1 is past the end"},
        SlotCase{"EmptyList", "Bare", {{0, "rice"}}, false, {}, "past the end of its 0"},
        SlotCase{"NullMaterial", "Field1", {{0, ""}}, false, {"grass", "wood"},
                 "the material for slot 0 is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaterialSlotsTest, AMissingRendererIsSkippedWithAWarning) {
    // A null renderer is refused with a warning that carries the caller's label, here "Test.gone".
    EXPECT_FALSE(PutMaterial(nullptr, 0, Material::Find("rice"), "Test.gone"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Test.gone: the renderer is missing")) << log->Dump();
    EXPECT_FALSE(SwapMesh(nullptr, Mesh::Find("farmer_body"), "Test.gone"));
}

TEST_F(MaterialSlotsTest, TheWriteGoesToTheSlotNotToTheSharedMaterial) {
    auto& field1 = C<MeshRenderer>("Field1");
    auto& field2 = C<MeshRenderer>("Field2");
    // Both renderers hold the shared grass in slot 0. Only Field1's slot is pointed at rice; the
    // grass asset is not touched.
    ASSERT_TRUE(PutMaterial(&field1, 0, Material::Find("rice"), "Test.field1"));
    EXPECT_EQ(Names(field2.sharedMaterials()), (Names_t{"grass"})) << "the other holder keeps grass";
    EXPECT_EQ(Material::Find("grass").name(), "grass");
}

TEST_F(MaterialSlotsTest, MeshAndTextureSwaps) {
    auto& farmer = C<SkinnedMeshRenderer>("Farmer");
    EXPECT_TRUE(SwapMesh(&farmer, Mesh::Find("farmer_body_2"), "Test.farmer"));
    EXPECT_EQ(farmer.sharedMesh.name(), "farmer_body_2");
    // Clears the log so that the warning found below can only come from the null mesh.
    log->Clear();
    EXPECT_FALSE(SwapMesh(&farmer, Mesh{}, "Test.farmer"));
    EXPECT_EQ(farmer.sharedMesh.name(), "farmer_body_2") << "a null mesh changes nothing";
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "the mesh is missing")) << log->Dump();

    const Material grass = Material::Find("grass");
    // The handle is const, but the write goes to the asset behind it, which Field2 also holds.
    EXPECT_TRUE(SwapMainTexture(grass, Texture::Find("grass_wet"), "Test.grass"));
    EXPECT_EQ(C<MeshRenderer>("Field2").sharedMaterial().mainTexture().name(), "grass_wet")
        << "a shared material changes for every holder";
    EXPECT_FALSE(SwapMainTexture(Material{}, Texture::Find("grass_wet"), "Test.none"));
}

} // namespace
