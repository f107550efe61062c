#pragma once
// The garage's rider-skin chooser (`skinsController`): the preview figure, the
// two arrows that browse the 20 skins, the lock controls and the select
// button. The browsed index lives in "selectedSkin", the skin in use in the
// chosen key (customisation/Skins.h).
#include <string>
#include <vector>

#include "customisation/Skins.h"
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Text.h"

// One skin of the chooser's list: the name and number it shows.
struct Skin {
    static void Describe(engine::Fields<Skin>& f) {
        f.Field("skinName", &Skin::skinName).Field("skinNumber", &Skin::skinNumber);
    }
    std::string skinName;
    int skinNumber = 0;
};

class skinsController : public engine::Component {
public:
    static constexpr const char* kTypeName = "skinsController";
    static void Describe(engine::Fields<skinsController>& f);

    // The chooser of the loaded menu scene.
    static inline engine::Ref<skinsController> Instance;

    // ---- Scene data
    engine::Ref<engine::SkinnedMeshRenderer> player_Renderer;
    engine::Ref<engine::SkinnedMeshRenderer> player_SkinnedRenderer;
    engine::Mesh farmer_Renderer;
    engine::Mesh farmer_lady_Renderer;
    engine::Mesh normal_Renderer;
    engine::Mesh swat_Renderer;
    engine::Mesh firefighter_Renderer;
    engine::Mesh police_Renderer;
    engine::Mesh roadworker_Renderer;
    engine::Mesh chick_Renderer;
    engine::Mesh beachbabe_Renderer;
    engine::Mesh granny_Renderer;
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
    std::vector<Skin> skins;
    engine::ObjectRef upButton;
    engine::ObjectRef downButton;
    engine::Ref<engine::ui::Text> skinName;
    engine::Ref<engine::ui::Text> skinNumber;
    engine::ObjectRef skinLock;
    engine::ObjectRef select_button;
    engine::ObjectRef watchVideo_button;
    engine::Ref<engine::ui::Text> race_unlock_text;

    // ---- State
    int selectedSkin = 0;
    // The list of the last application.
    std::vector<engine::Material> skins_mat;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Put that skin on the preview figure.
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

    // The skin in use on the preview figure.
    void Check_Skin_OnLevelStart();
    // The browsed skin on the preview figure, and the lock controls.
    void Skin_Checker();
    void Down_Arrow();
    void Up_Arrow();
    void leftRightButtonHandler();
    void SetMoto0IfException();
    // The browsed skin becomes the one in use.
    void Select_Skin_Button();

    // The index of the skin the preview figure wears (-1 before any).
    int previewSkin() const { return previewSkin_; }

private:
    void Step(int delta);
    void ShowNumberText();
    void ShowNameText();
    enum class Controls { Unlocked, VideoLocked, RaceLocked };
    void SetControls(Controls state, const char* raceText);
    void ShowLockControls(int index);

    int previewSkin_ = -1;
};
