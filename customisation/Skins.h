#pragma once
// The 20 rider skins: their order, the stored keys of the skin in use and of
// the unlocks, the lock rules, and what the garage preview and the level
// drivers wear for each.
//
//   "selectedSkin"      the index the skin panel shows (browsed), 0..19
//   "<n>_choosed"       = "<n>ch": the skin in use is index n - 1; at most
//                       one exists, none means Farmer
//   "Skin_<Name>_Unlocked" = "sk_<index + 1>": an unlocked video or race skin
#include <array>
#include <string>

#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"

namespace customisation {

inline constexpr int kSkinCount = 20;

enum class SkinLock { Always, Video, Race };

// The ten meshes of the garage preview, in the order of their fields.
enum class PreviewMesh { Farmer, FarmerLady, Normal, Swat, Firefighter, Police, Roadworker, Chick,
                         Beachbabe, Granny };

struct SkinInfo {
    const char* name;        // "Farmer_Lady": the operation Skin_<name>
    SkinLock lock;
    const char* unlockKey;   // video and race skins, else nullptr
    const char* unlockValue;
    const char* raceUnlockText; // race skins, else nullptr
    PreviewMesh previewMesh;
    int slot0Material;       // index of the material (in skin order) in slot 0
    int slot1Material;
    bool farmerMeshInLevel;  // the level's farmer mesh, else its normal mesh
};
const std::array<SkinInfo, kSkinCount>& SkinTable();

// "<n>_choosed" and "<n>ch" for the skin at `index` (0..19).
std::string ChosenKey(int index);
std::string ChosenValue(int index);

// The skin in use by the chosen keys: "1_choosed" gives Farmer, else the
// first of "2_choosed" .. "20_choosed" that exists; none gives Farmer.
int SkinInUse();
// Stores the chosen key of `index` first, then deletes the 19 others in
// increasing n. Nothing for an index outside 0..19.
void ChooseSkin(int index);
// Always-available skins, stored unlocks, and every skin while
// `unlockedByOffer`.
bool SkinAvailable(int index, bool unlockedByOffer);

// Every skin counts as available until the process ends: the skins offer's
// video was completed (the garage hub's skins_unlocked_by_offer).
inline bool skinsUnlockedByOffer = false;

// Puts a skin's two materials into slots 0 and 1 of `renderer` (through a
// copy kept in `scratch`) and its mesh on `skinned`; a missing renderer or
// asset, or a list shorter than two, is skipped with a warning.
void DressFigure(engine::Renderer* renderer, engine::SkinnedMeshRenderer* skinned,
                 const engine::Material& slot0, const engine::Material& slot1,
                 const engine::Mesh& mesh, const std::string& who,
                 std::vector<engine::Material>& scratch);

} // namespace customisation
