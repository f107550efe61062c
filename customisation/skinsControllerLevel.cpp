/*
 * Dresses the seated driver of the selected vehicle in the skin in use. Check_Skin_OnLevelStart
 * reads the vehicle into carNumber and passes the skin index to ApplySkin, which picks the
 * driver's two renderers from one table and the materials from another, then leaves the dressing
 * to DressFigure. The Skin_* methods enter at ApplySkin directly and so rely on the carNumber read
 * last. The two DriverRenderer lookups use the same driver table but take the vehicle from their
 * caller.
 */
#include "customisation/skinsControllerLevel.h"

#include <array>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

using C = skinsControllerLevel;
using Field = engine::Ref<engine::SkinnedMeshRenderer> C::*;

// Looked up with the slot indices of a SkinInfo, so it must keep the skin order used by the Skin_*
// methods: farmer 0, roadworker 11, redneck 19. The pointers belong to this class and yield the
// level's own materials, not those of the menu's chooser.
const std::array<engine::Material C::*, customisation::kSkinCount>& Materials() {
    static const std::array<engine::Material C::*, customisation::kSkinCount> k{{
        &skinsControllerLevel::_skin_farmer,
        &skinsControllerLevel::_skin_rocker,
        &skinsControllerLevel::_skin_robber,
        &skinsControllerLevel::_skin_swat,
        &skinsControllerLevel::_skin_farmer_lady,
        &skinsControllerLevel::_skin_policeman,
        &skinsControllerLevel::_skin_sheriff,
        &skinsControllerLevel::_skin_doctor,
        &skinsControllerLevel::_skin_texas_man,
        &skinsControllerLevel::_skin_prostitute,
        &skinsControllerLevel::_skin_pimp,
        &skinsControllerLevel::_skin_roadworker,
        &skinsControllerLevel::_skin_farmer_girl,
        &skinsControllerLevel::_skin_firefighter,
        &skinsControllerLevel::_skin_beachbabe,
        &skinsControllerLevel::_skin_grandma,
        &skinsControllerLevel::_skin_grandpa,
        &skinsControllerLevel::_skin_hippie,
        &skinsControllerLevel::_skin_streetman,
        &skinsControllerLevel::_skin_redneck,
    }};
    return k;
}

// One seated driver: which member holds the renderer for its materials and which the one for its
// mesh. Both are pointers to members, so the table holds no scene object and is resolved against
// the instance at each use. The renderer's name goes into the label given to DressFigure.
struct Driver {
    Field renderer;
    const char* rendererName;
    Field skinned;
    const char* skinnedName;
};

// By vehicle index.
const std::array<Driver, 9>& Drivers() {
    // The position in the list is the "selectedCar" value, and it does not follow the digits in
    // the member names. Vehicle 0 pairs playerHummer_Renderer with player2_SkinnedRenderer,
    // vehicle 1 playerDodge_Renderer with player1_SkinnedRenderer, vehicle 2 is player6 and
    // vehicle 5 pairs playerShelby_Renderer with player3_SkinnedRenderer. Sorting the rows by name
    // would dress the driver of another vehicle.
    static const std::array<Driver, 9> k{{
        {&C::playerHummer_Renderer, "playerHummer_Renderer", &C::player2_SkinnedRenderer,
         "player2_SkinnedRenderer"},
        {&C::playerDodge_Renderer, "playerDodge_Renderer", &C::player1_SkinnedRenderer,
         "player1_SkinnedRenderer"},
        {&C::player6_Renderer, "player6_Renderer", &C::player6_SkinnedRenderer,
         "player6_SkinnedRenderer"},
        {&C::player4_Renderer, "player4_Renderer", &C::player4_SkinnedRenderer,
         "player4_SkinnedRenderer"},
        {&C::player5_Renderer, "player5_Renderer", &C::player5_SkinnedRenderer,
         "player5_SkinnedRenderer"},
        {&C::playerShelby_Renderer, "playerShelby_Renderer", &C::player3_SkinnedRenderer,
         "player3_SkinnedRenderer"},
        {&C::player7_Renderer, "player7_Renderer", &C::player7_SkinnedRenderer,
         "player7_SkinnedRenderer"},
        {&C::player8_Renderer, "player8_Renderer", &C::player8_SkinnedRenderer,
         "player8_SkinnedRenderer"},
        {&C::player9_Renderer, "player9_Renderer", &C::player9_SkinnedRenderer,
         "player9_SkinnedRenderer"},
    }};
    return k;
}

} // namespace

// Registers the scene references by name. carNumber and skins_mat stay out, since they are working
// state filled while the level runs.
void skinsControllerLevel::Describe(engine::Fields<skinsControllerLevel>& f) {
    f.Field("playerDodge_Renderer", &C::playerDodge_Renderer)
        .Field("playerHummer_Renderer", &C::playerHummer_Renderer)
        .Field("playerShelby_Renderer", &C::playerShelby_Renderer)
        .Field("player4_Renderer", &C::player4_Renderer)
        .Field("player5_Renderer", &C::player5_Renderer)
        .Field("player6_Renderer", &C::player6_Renderer)
        .Field("player7_Renderer", &C::player7_Renderer)
        .Field("player8_Renderer", &C::player8_Renderer)
        .Field("player9_Renderer", &C::player9_Renderer)
        .Field("player1_SkinnedRenderer", &C::player1_SkinnedRenderer)
        .Field("player2_SkinnedRenderer", &C::player2_SkinnedRenderer)
        .Field("player3_SkinnedRenderer", &C::player3_SkinnedRenderer)
        .Field("player4_SkinnedRenderer", &C::player4_SkinnedRenderer)
        .Field("player5_SkinnedRenderer", &C::player5_SkinnedRenderer)
        .Field("player6_SkinnedRenderer", &C::player6_SkinnedRenderer)
        .Field("player7_SkinnedRenderer", &C::player7_SkinnedRenderer)
        .Field("player8_SkinnedRenderer", &C::player8_SkinnedRenderer)
        .Field("player9_SkinnedRenderer", &C::player9_SkinnedRenderer)
        .Field("farmer_Renderer", &skinsControllerLevel::farmer_Renderer)
        .Field("normal_Renderer", &skinsControllerLevel::normal_Renderer)
        .Field("_skin_farmer", &skinsControllerLevel::_skin_farmer)
        .Field("_skin_rocker", &skinsControllerLevel::_skin_rocker)
        .Field("_skin_robber", &skinsControllerLevel::_skin_robber)
        .Field("_skin_swat", &skinsControllerLevel::_skin_swat)
        .Field("_skin_farmer_lady", &skinsControllerLevel::_skin_farmer_lady)
        .Field("_skin_policeman", &skinsControllerLevel::_skin_policeman)
        .Field("_skin_sheriff", &skinsControllerLevel::_skin_sheriff)
        .Field("_skin_doctor", &skinsControllerLevel::_skin_doctor)
        .Field("_skin_texas_man", &skinsControllerLevel::_skin_texas_man)
        .Field("_skin_prostitute", &skinsControllerLevel::_skin_prostitute)
        .Field("_skin_pimp", &skinsControllerLevel::_skin_pimp)
        .Field("_skin_roadworker", &skinsControllerLevel::_skin_roadworker)
        .Field("_skin_farmer_girl", &skinsControllerLevel::_skin_farmer_girl)
        .Field("_skin_firefighter", &skinsControllerLevel::_skin_firefighter)
        .Field("_skin_beachbabe", &skinsControllerLevel::_skin_beachbabe)
        .Field("_skin_grandma", &skinsControllerLevel::_skin_grandma)
        .Field("_skin_grandpa", &skinsControllerLevel::_skin_grandpa)
        .Field("_skin_hippie", &skinsControllerLevel::_skin_hippie)
        .Field("_skin_streetman", &skinsControllerLevel::_skin_streetman)
        .Field("_skin_redneck", &skinsControllerLevel::_skin_redneck)
        ;
    // Only methods without arguments are listed; ApplySkin and the two renderer lookups, which
    // take an index, are for C++ callers.
    f.Method("Check_Skin_OnLevelStart", &C::Check_Skin_OnLevelStart)
        .Method("Skin_Farmer", &skinsControllerLevel::Skin_Farmer)
        .Method("Skin_Rocker", &skinsControllerLevel::Skin_Rocker)
        .Method("Skin_Robber", &skinsControllerLevel::Skin_Robber)
        .Method("Skin_Swat", &skinsControllerLevel::Skin_Swat)
        .Method("Skin_Farmer_Lady", &skinsControllerLevel::Skin_Farmer_Lady)
        .Method("Skin_Policeman", &skinsControllerLevel::Skin_Policeman)
        .Method("Skin_Sheriff", &skinsControllerLevel::Skin_Sheriff)
        .Method("Skin_Doctor", &skinsControllerLevel::Skin_Doctor)
        .Method("Skin_Texas_Man", &skinsControllerLevel::Skin_Texas_Man)
        .Method("Skin_Prostitute", &skinsControllerLevel::Skin_Prostitute)
        .Method("Skin_Pimp", &skinsControllerLevel::Skin_Pimp)
        .Method("Skin_Roadworker", &skinsControllerLevel::Skin_Roadworker)
        .Method("Skin_Farmer_Girl", &skinsControllerLevel::Skin_Farmer_Girl)
        .Method("Skin_Firefighter", &skinsControllerLevel::Skin_Firefighter)
        .Method("Skin_Beachbabe", &skinsControllerLevel::Skin_Beachbabe)
        .Method("Skin_Grandma", &skinsControllerLevel::Skin_Grandma)
        .Method("Skin_Grandpa", &skinsControllerLevel::Skin_Grandpa)
        .Method("Skin_Hippie", &skinsControllerLevel::Skin_Hippie)
        .Method("Skin_Streetman", &skinsControllerLevel::Skin_Streetman)
        .Method("Skin_Redneck", &skinsControllerLevel::Skin_Redneck)
        ;
}

// Set in Awake, ahead of Start, so that other components can find this one by the time they start.
// The latest to awake takes the place.
void skinsControllerLevel::Awake() {
    Instance = this;
}

// Leaves the reference alone if a later instance has already taken it over.
void skinsControllerLevel::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void skinsControllerLevel::Start() {
    carNumber = engine::Prefs().GetInt("selectedCar", 0);
    Check_Skin_OnLevelStart();
}

// Can be called again at any time: both the vehicle and the skin are read afresh, so a change of
// either takes effect here.
void skinsControllerLevel::Check_Skin_OnLevelStart() {
    // Must come before ApplySkin, which takes the vehicle from this member and not from the
    // settings.
    carNumber = engine::Prefs().GetInt("selectedCar", 0);
    ApplySkin(customisation::SkinInUse());
}

// Answers for any vehicle, not just the selected one, and changes nothing. The range is tested
// while the index is still signed, because -1 cast to std::size_t would pass far beyond the table.
engine::SkinnedMeshRenderer* skinsControllerLevel::DriverRenderer(int vehicle) const {
    if (vehicle < 0 || vehicle >= static_cast<int>(Drivers().size())) {
        return nullptr;
    }
    return (this->*Drivers()[static_cast<std::size_t>(vehicle)].renderer).get();
}

// Same lookup and limits as DriverRenderer, but for the renderer that carries the mesh.
engine::SkinnedMeshRenderer* skinsControllerLevel::DriverSkinnedRenderer(int vehicle) const {
    if (vehicle < 0 || vehicle >= static_cast<int>(Drivers().size())) {
        return nullptr;
    }
    return (this->*Drivers()[static_cast<std::size_t>(vehicle)].skinned).get();
}

// Dresses one driver and leaves those of the other vehicles as they are. A vehicle outside the
// table is logged, while a skin index outside the list is ignored silently; in both cases the
// driver keeps its present look.
void skinsControllerLevel::ApplySkin(int index) {
    if (carNumber < 0 || carNumber >= static_cast<int>(Drivers().size())) {
        engine::Log::Warning("skinsControllerLevel: selectedCar " + std::to_string(carNumber) +
                             " is no vehicle; no driver is dressed");
        return;
    }
    if (index < 0 || index >= customisation::kSkinCount) {
        return;
    }
    const customisation::SkinInfo& skin = customisation::SkinTable()[static_cast<std::size_t>(index)];
    const Driver& driver = Drivers()[static_cast<std::size_t>(carNumber)];
    // Materials go by slot as in the menu, but the mesh is a choice of two by the row's
    // farmerMeshInLevel flag, and previewMesh plays no part. The label joins skin and renderer:
    // for vehicle 1 it ends in "on playerDodge_Renderer".
    customisation::DressFigure(
        (this->*driver.renderer).get(), (this->*driver.skinned).get(),
        this->*Materials()[static_cast<std::size_t>(skin.slot0Material)],
        this->*Materials()[static_cast<std::size_t>(skin.slot1Material)],
        skin.farmerMeshInLevel ? farmer_Renderer : normal_Renderer,
        std::string("skinsControllerLevel: ") + skin.name + " on " + driver.rendererName, skins_mat);
}
