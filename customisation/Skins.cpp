/*
 * Holds the table of rider skins and turns the settings keys into the skin in use and the skins
 * that may be picked. ChooseSkin and SkinInUse work on the same family of keys, one per skin,
 * where presence alone counts. DressFigure puts a skin's materials and mesh on a figure; it reads
 * no key and no table, so the caller picks the assets.
 */
#include "customisation/Skins.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/graphics/MaterialSlots.h"

namespace customisation {

// The position of a row is the skin's index and is tied to stored data: Robber at index 2 has the
// chosen key 3_choosed and the marker sk_3. Both slot materials equal the index except for
// Texas_Man, which uses 3 and 8, and Redneck, which uses 2 and 19.
const std::array<SkinInfo, kSkinCount>& SkinTable() {
    using L = SkinLock;
    using M = PreviewMesh;
    // The race texts name the distance of the race milestone that unlocks
    // the skin.
    static const std::array<SkinInfo, kSkinCount> kSkins{{
        {"Farmer", L::Always, nullptr, nullptr, nullptr, M::Farmer, 0, 0, true},
        {"Rocker", L::Video, "Skin_Rocker_Unlocked", "sk_2", nullptr, M::Normal, 1, 1, false},
        {"Robber", L::Race, "Skin_Robber_Unlocked", "sk_3", "OR\n\nRIDE 0.5 KM IN RACE MODE",
         M::Normal, 2, 2, false},
        {"Swat", L::Always, nullptr, nullptr, nullptr, M::Swat, 3, 3, false},
        {"Farmer_Lady", L::Always, nullptr, nullptr, nullptr, M::FarmerLady, 4, 4, false},
        {"Policeman", L::Always, nullptr, nullptr, nullptr, M::Police, 5, 5, false},
        {"Sheriff", L::Race, "Skin_Sheriff_Unlocked", "sk_7", "OR\n\nRIDE 1.5 KM IN RACE MODE",
         M::Normal, 6, 6, false},
        {"Doctor", L::Video, "Skin_Doctor_Unlocked", "sk_8", nullptr, M::Normal, 7, 7, false},
        {"Texas_Man", L::Always, nullptr, nullptr, nullptr, M::Normal, 3, 8, false},
        {"Prostitute", L::Race, "Skin_Prostitute_Unlocked", "sk_10",
         "OR\n\nRIDE 2.5 KM IN RACE MODE", M::Chick, 9, 9, false},
        {"Pimp", L::Video, "Skin_Pimp_Unlocked", "sk_11", nullptr, M::Normal, 10, 10, false},
        {"Roadworker", L::Always, nullptr, nullptr, nullptr, M::Roadworker, 11, 11, true},
        {"Farmer_Girl", L::Race, "Skin_Farmer_Girl_Unlocked", "sk_13",
         "OR\n\nRIDE 4 KM IN RACE MODE", M::FarmerLady, 12, 12, false},
        {"Firefighter", L::Race, "Skin_Firefighter_Unlocked", "sk_14",
         "OR\n\nRIDE 5 KM IN RACE MODE", M::Firefighter, 13, 13, false},
        {"Beachbabe", L::Always, nullptr, nullptr, nullptr, M::Beachbabe, 14, 14, false},
        {"Grandma", L::Always, nullptr, nullptr, nullptr, M::Granny, 15, 15, false},
        {"Grandpa", L::Always, nullptr, nullptr, nullptr, M::Normal, 16, 16, false},
        {"Hippie", L::Always, nullptr, nullptr, nullptr, M::Normal, 17, 17, false},
        {"Streetman", L::Always, nullptr, nullptr, nullptr, M::Normal, 18, 18, false},
        {"Redneck", L::Always, nullptr, nullptr, nullptr, M::Normal, 2, 19, false},
    }};
    return kSkins;
}

// Keys count from 1, so index 4 gives 5_choosed.
std::string ChosenKey(int index) {
    return std::to_string(index + 1) + "_choosed";
}

std::string ChosenValue(int index) {
    return std::to_string(index + 1) + "ch";
}

int SkinInUse() {
    const engine::Settings& prefs = engine::Prefs();
    // The lowest index wins if several keys exist: with 3_choosed and 7_choosed the result is 2.
    for (int index = 0; index < kSkinCount; ++index) {
        if (prefs.HasKey(ChosenKey(index))) {
            return index;
        }
    }
    return 0;
}

void ChooseSkin(int index) {
    if (index < 0 || index >= kSkinCount) {
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    // Stored first so that some skin stays chosen throughout the deletions.
    prefs.SetString(ChosenKey(index), ChosenValue(index));
    for (int other = 0; other < kSkinCount; ++other) {
        if (other != index) {
            prefs.DeleteKey(ChosenKey(other));
        }
    }
}

bool SkinAvailable(int index, bool unlockedByOffer) {
    if (index < 0 || index >= kSkinCount) {
        return false;
    }
    const SkinInfo& skin = SkinTable()[static_cast<std::size_t>(index)];
    // The lock test comes first: rows with Always have a null unlockKey, which this order keeps
    // from HasKey.
    return skin.lock == SkinLock::Always || unlockedByOffer ||
           engine::Prefs().HasKey(skin.unlockKey);
}

void DressFigure(engine::Renderer* renderer, engine::SkinnedMeshRenderer* skinned,
                 const engine::Material& slot0, const engine::Material& slot1,
                 const engine::Mesh& mesh, const std::string& who,
                 std::vector<engine::Material>& scratch) {
    // The label gets a different ending for each step, so the two can be told apart.
    engine::PutMaterials(renderer, {{0, slot0}, {1, slot1}}, who + " materials", &scratch);
    engine::SwapMesh(skinned, mesh, who + " mesh");
}

} // namespace customisation
