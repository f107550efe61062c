#pragma once
// The rider skin of a level (`skinsControllerLevel`): every vehicle of the
// level carries its own seated driver; this dresses the driver of the
// vehicle "selectedCar" in the skin in use, before the first frame and at
// every vehicle change (Check_Skin_OnLevelStart). The level has two meshes:
// the farmer mesh for Farmer and Roadworker, the normal mesh for the others.
#include <vector>

#include "customisation/Skins.h"
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"

class skinsControllerLevel : public engine::Component {
public:
    static constexpr const char* kTypeName = "skinsControllerLevel";
    static void Describe(engine::Fields<skinsControllerLevel>& f);

    // The component of the loaded level.
    static inline engine::Ref<skinsControllerLevel> Instance;

    // ---- Scene data: the drivers' renderers (materials) and skinned
    // renderers (mesh), the two meshes and the 20 materials in skin order.
    engine::Ref<engine::SkinnedMeshRenderer> playerDodge_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> playerHummer_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> playerShelby_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player4_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player5_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player6_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player7_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player8_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player9_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player1_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player2_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player3_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player4_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player5_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player6_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player7_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player8_SkinnedRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> player9_SkinnedRenderer;
    engine::Mesh farmer_Renderer;
    engine::Mesh normal_Renderer;
    engine::Material _skin_farmer;
    engine::Material _skin_rocker;
    engine::Material _skin_robber;
    engine::Material _skin_swat;
    engine::Material _skin_farmer_lady;
    engine::Material _skin_policeman;
    engine::Material _skin_sheriff;
    engine::Material _skin_doctor;
    engine::Material _skin_texas_man;
    engine::Material _skin_prostitute;
    engine::Material _skin_pimp;
    engine::Material _skin_roadworker;
    engine::Material _skin_farmer_girl;
    engine::Material _skin_firefighter;
    engine::Material _skin_beachbabe;
    engine::Material _skin_grandma;
    engine::Material _skin_grandpa;
    engine::Material _skin_hippie;
    engine::Material _skin_streetman;
    engine::Material _skin_redneck;

    // ---- State
    int carNumber = 0;
    std::vector<engine::Material> skins_mat;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Reads "selectedCar" and dresses that vehicle's driver in the skin in
    // use (no unlock is tested).
    void Check_Skin_OnLevelStart();
    // Dress the driver of vehicle `carNumber` (nothing outside 0..8).
    void Skin_Farmer() { ApplySkin(0); }
    void Skin_Rocker() { ApplySkin(1); }
    void Skin_Robber() { ApplySkin(2); }
    void Skin_Swat() { ApplySkin(3); }
    void Skin_Farmer_Lady() { ApplySkin(4); }
    void Skin_Policeman() { ApplySkin(5); }
    void Skin_Sheriff() { ApplySkin(6); }
    void Skin_Doctor() { ApplySkin(7); }
    void Skin_Texas_Man() { ApplySkin(8); }
    void Skin_Prostitute() { ApplySkin(9); }
    void Skin_Pimp() { ApplySkin(10); }
    void Skin_Roadworker() { ApplySkin(11); }
    void Skin_Farmer_Girl() { ApplySkin(12); }
    void Skin_Firefighter() { ApplySkin(13); }
    void Skin_Beachbabe() { ApplySkin(14); }
    void Skin_Grandma() { ApplySkin(15); }
    void Skin_Grandpa() { ApplySkin(16); }
    void Skin_Hippie() { ApplySkin(17); }
    void Skin_Streetman() { ApplySkin(18); }
    void Skin_Redneck() { ApplySkin(19); }
    void ApplySkin(int index);

    // The driver figure of a vehicle index: materials renderer and skinned
    // renderer (nullptr outside 0..8 or when unset).
    engine::SkinnedMeshRenderer* DriverRenderer(int vehicle) const;
    engine::SkinnedMeshRenderer* DriverSkinnedRenderer(int vehicle) const;
};
