#pragma once
// The farmer's looks and sounds, a data record loaded by its name
// "FarmerData": the 20 rider skins in the order of the rider skins (entry
// n-1 is skin n), the footstep clips, and the surface materials that choose
// a clip for ground without a surface tag.
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"

struct FarmerData {
    static constexpr const char* kTypeName = "FarmerData";
    static constexpr const char* ResourceName = "FarmerData";
    static constexpr int SkinCount = 20;

    struct Skin {
        std::string name;
        engine::Mesh mesh;
        std::vector<engine::Material> materials;
        static void Describe(engine::Fields<Skin>& f) {
            f.Field("name", &Skin::name)
                .Field("mesh", &Skin::mesh)
                .Field("materials", &Skin::materials);
        }
    };

    std::vector<Skin> skins;
    engine::AudioClip grass, street, wetGrass, metal;
    std::vector<engine::AudioClip> water;
    engine::AudioClip sand, wood;
    std::vector<engine::Material> grassMaterials, woodMaterials, sandMaterials, metalMaterials;

    static void Describe(engine::Fields<FarmerData>& f) {
        f.Field("skins", &FarmerData::skins)
            .Field("grass", &FarmerData::grass)
            .Field("street", &FarmerData::street)
            .Field("wetGrass", &FarmerData::wetGrass)
            .Field("metal", &FarmerData::metal)
            .Field("water", &FarmerData::water)
            .Field("sand", &FarmerData::sand)
            .Field("wood", &FarmerData::wood)
            .Field("grassMaterials", &FarmerData::grassMaterials)
            .Field("woodMaterials", &FarmerData::woodMaterials)
            .Field("sandMaterials", &FarmerData::sandMaterials)
            .Field("metalMaterials", &FarmerData::metalMaterials);
    }
};
