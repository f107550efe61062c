// Renderers and their materials, from assets/tests/looks/renderers.json and
// the materials table beside it.
#include <gtest/gtest.h>

#include "engine/graphics/LooksFixture.h"
#include "engine/graphics/Renderer.h"

using namespace engine;

namespace {

// The tests start from a fresh "renderers" scene. They tell apart sharedMaterial, which reads what
// a slot holds, and material, which first gives the slot a copy of its own.
class RendererTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("renderers");
    }
    static std::vector<std::string> Names(const std::vector<Material>& list) {
        std::vector<std::string> out;
        for (const Material& m : list) {
            out.push_back(m.name());
        }
        return out;
    }
    using Names_t = std::vector<std::string>;
};

TEST_F(RendererTest, SceneDataResolvesMaterialsAndMeshes) {
    auto& field1 = C<MeshRenderer>("Field1");
    EXPECT_EQ(Names(field1.sharedMaterials()), (Names_t{"grass", "wood"}));
    EXPECT_EQ(field1.sharedMaterial().color(), Color(0, 1, 0, 1));
    EXPECT_EQ(field1.sharedMaterial().mainTexture().name(), "grass_dry");
    EXPECT_FALSE(field1.sharedMaterial().isInstance());
    EXPECT_TRUE(field1.sharedMaterial() == C<MeshRenderer>("Field2").sharedMaterial())
        << "one shared material per table entry";
    EXPECT_TRUE(field1.sharedMaterial() == Material::Find("grass"));

    auto& farmer = C<SkinnedMeshRenderer>("Farmer");
    EXPECT_FALSE(farmer.enabled());
    EXPECT_EQ(farmer.sharedMesh.name(), "farmer_body");
    // Asking for the base type finds the component of the derived type.
    Renderer* base = Obj("Farmer")->GetComponent<Renderer>();
    EXPECT_EQ(base, &farmer) << "both renderers share the base";

    // An unknown material is a warning naming the field, and a null slot.
    auto& odd = C<MeshRenderer>("Odd");
    // Stops here if the count is wrong, since slot 1 is indexed next. The unknown material keeps
    // its place as a null slot instead of shortening the list.
    ASSERT_EQ(odd.materialCount(), 2u);
    EXPECT_FALSE(odd.sharedMaterials()[1]);
    EXPECT_FALSE(odd.materials()[1]) << "a null slot has no copy";
    EXPECT_EQ(log->Count("unknown material 'no_such_material' at"), 1u) << log->Dump();
    EXPECT_TRUE(log->Contains("renderers.json: /objects/3/components/0/fields/materials/1"));
    EXPECT_EQ(C<MeshRenderer>("Bare").materialCount(), 0u);
    // With no slots at all, both getters give a null material.
    EXPECT_FALSE(C<MeshRenderer>("Bare").sharedMaterial());
    EXPECT_FALSE(C<MeshRenderer>("Bare").material());
}

TEST_F(RendererTest, TheListGettersReturnCopies) {
    auto& r = C<MeshRenderer>("Field1");
    std::vector<Material> shared = r.sharedMaterials();
    shared[0] = Material::Find("rice");
    shared.push_back(Material::Find("wood"));
    EXPECT_EQ(Names(r.sharedMaterials()), (Names_t{"grass", "wood"}))
        << "changing the returned list changes nothing";

    std::vector<Material> own = r.materials();
    // Empties only the caller's list. The call to materials() itself did change the renderer,
    // though: both slots now hold copies.
    own.clear();
    EXPECT_EQ(r.materialCount(), 2u);

    // Writers assign the list back (the slots hold the copies materials() made).
    shared = r.sharedMaterials();
    shared[1] = Material::Find("rice");
    r.SetSharedMaterials(shared);
    EXPECT_EQ(Names(r.sharedMaterials()), (Names_t{"grass (Instance)", "rice"}));
    // Assigning a list also sets the number of slots, here from two down to one.
    r.SetMaterials({Material::Find("wood")});
    EXPECT_EQ(Names(r.sharedMaterials()), (Names_t{"wood"}));
}

TEST_F(RendererTest, AWritePastTheEndIsRefusedAndChangesNothing) {
    struct Case {
        const char* object;
        std::size_t index;
        bool accepted;
        Names_t after;
    };
    // Field1 has two slots, so index 1 is the last valid one and 2 the first past the end. Bare
    // has none, so even index 0 is refused: SetMaterialAt does not add slots.
    const std::vector<Case> cases = {
        {"Field1", 1, true, {"grass", "rice"}},
        {"Field1", 2, false, {"grass", "wood"}},
        {"Field1", 1000, false, {"grass", "wood"}},
        {"Bare", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " slot " + std::to_string(c.index));
        Load("renderers");
        auto& r = C<MeshRenderer>(c.object);
        const std::vector<Material> before = r.sharedMaterials();
        // The scene's own warning about its unknown material would break the count of 0 for the
        // accepted write.
        log->Clear();
        EXPECT_EQ(r.SetMaterialAt(c.index, Material::Find("rice")), c.accepted);
        EXPECT_EQ(Names(r.sharedMaterials()), c.after);
        if (!c.accepted) {
            EXPECT_TRUE(log->Contains(LogLevel::Warning, "is past the end of its")) << log->Dump();
            EXPECT_TRUE(r.sharedMaterials() == before) << "the very same materials";
        } else {
            EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0u) << log->Dump();
        }
    }

    // Setting the first slot of an empty list makes the slot.
    auto& bare = C<MeshRenderer>("Bare");
    // SetMaterialAt refused slot 0 on this same empty list; SetSharedMaterial adds the slot
    // instead.
    bare.SetSharedMaterial(Material::Find("wood"));
    EXPECT_EQ(Names(bare.sharedMaterials()), (Names_t{"wood"}));
}

TEST_F(RendererTest, MaterialGivesThisRendererItsOwnCopy) {
    auto& r1 = C<MeshRenderer>("Field1");
    auto& r2 = C<MeshRenderer>("Field2");
    const Texture wet = Texture::Find("grass_wet");
    ASSERT_TRUE(wet);

    // The first read makes the copy and puts it in slot 0 in place of grass. The writes that
    // follow therefore reach this renderer alone.
    Material own = r1.material();
    EXPECT_TRUE(own.isInstance());
    EXPECT_EQ(own.name(), "grass (Instance)");
    EXPECT_EQ(own.color(), Color(0, 1, 0, 1)) << "a copy of the asset";
    own.SetMainTexture(wet);
    own.SetColor({1, 0, 0, 1});

    EXPECT_TRUE(r1.material() == own) << "later reads give the same copy";
    EXPECT_TRUE(r1.sharedMaterial() == own) << "the slot now holds the copy";
    EXPECT_EQ(r1.material().mainTexture().name(), "grass_wet");
    EXPECT_EQ(r2.sharedMaterial().mainTexture().name(), "grass_dry") << "others keep the asset";
    EXPECT_EQ(Material::Find("grass").color(), Color(0, 1, 0, 1));
    EXPECT_EQ(r1.sharedMaterials()[1].name(), "wood") << "material() copies the first slot only";

    // materials() copies every slot.
    const std::vector<Material> all = r1.materials();
    EXPECT_EQ(Names(all), (Names_t{"grass (Instance)", "wood (Instance)"}));
    // Slot 0 already held a copy, so materials() returned that one and made a new copy only for
    // wood.
    EXPECT_TRUE(all[0] == own);

    // Assigning a shared material drops the copy; the next read copies again.
    r1.SetMaterial(Material::Find("rice"));
    EXPECT_FALSE(r1.sharedMaterial().isInstance());
    EXPECT_EQ(r1.material().name(), "rice (Instance)");

    // A copy of the object shares what the slots hold and copies on its own read.
    GameObject& clone = e->Instantiate(*Obj("Field2"));
    auto* r3 = clone.GetComponent<MeshRenderer>();
    ASSERT_NE(r3, nullptr);
    const Material r2own = r2.material();
    // r2 has taken its own copy by now, but the clone's slot still holds the asset, and reading it
    // makes a second, separate copy.
    EXPECT_TRUE(r3->sharedMaterial() == Material::Find("grass"));
    EXPECT_FALSE(r3->material() == r2own);
}

TEST_F(RendererTest, AMaterialCopyIsFreedWithItsLastHolder) {
    // The counts below are relative to this number, so copies that already exist do not matter.
    const std::size_t before = Material::LiveInstances();
    GameObject& clone = e->Instantiate(*Obj("Field1"));
    auto* r = clone.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // The returned list is dropped at once; the two copies live on because the slots hold them.
    r->materials(); // a copy of each of its two slots
    EXPECT_EQ(Material::LiveInstances(), before + 2);
    {
        // Held by this one handle only, so the end of the block frees it.
        const Material held = Material::Instantiate(Material::Find("rice"));
        EXPECT_EQ(Material::LiveInstances(), before + 3);
    }
    EXPECT_EQ(Material::LiveInstances(), before + 2) << "freed with its only holder";
    // Returns the copy slot 0 already has, so the count stays at before + 2.
    Material kept = r->material();
    e->Destroy(&clone);
    // A frame is run before counting. Of the clone's two copies, the one from slot 1 is then gone
    // and the one from slot 0 lives on through kept, which leaves before + 1.
    e->Frame(0.02f);
    EXPECT_EQ(Material::LiveInstances(), before + 1) << "the renderer's copies went with it";
    // Overwriting the last handle with a null material frees the copy.
    kept = Material{};
    EXPECT_EQ(Material::LiveInstances(), before);
}

TEST_F(RendererTest, AWriteThroughASharedMaterialReachesEveryHolder) {
    auto& r1 = C<MeshRenderer>("Field1");
    auto& r2 = C<MeshRenderer>("Field2");
    // sharedMaterial() makes no copy, so the write reaches the grass asset that Field1 and the
    // table lookup also give.
    r2.sharedMaterial().SetMainTexture(Texture::Find("grass_wet"));
    EXPECT_EQ(r1.sharedMaterial().mainTexture().name(), "grass_wet");
    EXPECT_EQ(Material::Find("grass").mainTexture().name(), "grass_wet");

    // Writes to a null material are warnings.
    C<MeshRenderer>("Odd").sharedMaterials()[1].SetColor({0, 0, 0, 1});
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "written to a null material is ignored"));
}

TEST_F(RendererTest, SkinnedMeshSwap) {
    auto& farmer = C<SkinnedMeshRenderer>("Farmer");
    farmer.sharedMesh = Mesh::Find("farmer_body_2");
    EXPECT_EQ(farmer.sharedMesh.name(), "farmer_body_2");
    // An unknown name gives a null mesh, and the plain field takes it, so the old mesh is lost.
    // SwapMesh refuses a null mesh and keeps the old one.
    farmer.sharedMesh = Mesh::Find("farmer_body_99");
    EXPECT_FALSE(farmer.sharedMesh);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "unknown mesh 'farmer_body_99'"));
    farmer.SetEnabled(true);
    EXPECT_TRUE(farmer.enabled());
}

} // namespace
