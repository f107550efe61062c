#pragma once
// Lays out the three mode buttons of the mode panel (race "r", farm "f",
// demolition "d") in the order the remote configuration chooses, or in a
// two-button layout without demolition, and shows the demolition padlock
// while the remote demolition lock applies to a player without progress,
// with the one-time unlock effect when it lifts and the short refusal
// message when a locked demolition is tapped. Its own start does nothing:
// the menu hub lays the buttons out from `play`, and the remote mirror of
// the exclusion setting calls GM_Refresh.
#include <string>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "startup/StartupHubs.h"

class GameModeOrderManager : public engine::Component, public GameModeOrderStartupHub {
public:
    static constexpr const char* kTypeName = "GameModeOrderManager";
    static void Describe(engine::Fields<GameModeOrderManager>& f);

    static inline engine::Ref<GameModeOrderManager> Instance;
    // The refusal message is on screen.
    static inline bool showTextOnce = false;

    // ---- Layout constants
    static constexpr float def_image_size_L = 110;
    static constexpr float def_image_size_C = 135;
    static constexpr float def_image_size_R = 110;
    static constexpr float def_background_size_L = 115;
    static constexpr float def_background_size_C = 140;
    static constexpr float def_background_size_P = 115;
    static constexpr engine::Vec2 def_img_position_L{125, -35.2f};
    static constexpr engine::Vec2 def_img_position_C{305.6f, -35.4f};
    static constexpr engine::Vec2 def_img_position_R{481, -35.2f};
    static constexpr engine::Vec2 ExDem_Img_L{189, -35.2f};
    static constexpr engine::Vec2 ExDem_Img_R{411, -35.4f};
    // The left slot is a 110-unit side slot like the right one.
    static constexpr engine::Vec2 padlock_position_L{102, -40};
    static constexpr engine::Vec2 padlock_position_C{70, 0};
    static constexpr engine::Vec2 padlock_position_R{102, -40};
    static constexpr int txt_size_L = 23;
    static constexpr int txt_size_C = 39;
    static constexpr int txt_size_R = 23;
    static constexpr int txt_size_F_sim_big = 19;
    static constexpr engine::Vec2 def_outline{1, -1};
    static constexpr engine::Vec2 def_outline_C{2, -2};
    static constexpr float def_alpha_background_C = 220;
    static constexpr engine::Color demoUnlockColor{1, 0, 0, 1};
    static constexpr engine::Color demoLockedColor{0.75f, 0.75f, 0.75f, 1};
    static constexpr float kEffectStepSeconds = 0.25f;
    static constexpr float kEffectEndSeconds = 0.1f;
    static constexpr float kLockedMessageSeconds = 2.0f;
    static constexpr const char* kDefaultOrder = "rfd";
    static constexpr const char* kLockedMessage =
        "PLAY OTHER MODES TO UNLOCK <color=red>DEMOLITION</color>";

    // ---- Scene data
    engine::Ref<engine::ui::Image> gm_image_D;
    engine::Ref<engine::ui::Image> gm_image_R;
    engine::Ref<engine::ui::Image> gm_image_F;
    engine::Ref<engine::ui::Image> gm_background_D;
    engine::Ref<engine::ui::Image> gm_background_R;
    engine::Ref<engine::ui::Image> gm_background_F;
    engine::ObjectRef gm_extra_Background;
    engine::Ref<engine::ui::Text> gm_Text_txt_D;
    engine::Ref<engine::ui::Text> gm_Text_txt_R;
    engine::Ref<engine::ui::Text> gm_Text_txt_F;
    engine::Ref<engine::ui::Text> gm_Text_txt_F_sim;
    engine::ObjectRef padlockDemolition;
    std::string demolitionUnlocked;
    std::string demolitionLocked;
    engine::Ref<engine::ui::Text> demolitionLockedTXT;

    // The order in use, three letters.
    std::string gameMode = kDefaultOrder;

    void Awake() override;

    void Start_for_Play();
    void GM_Refresh() override;
    static std::string GM_Validate_Order_from_RCONF();
    void GM_Check_and_Set_Exclude_Demolition();
    void GM_Restore_After_Exclude_Off();
    void GM_set_Left_Button();
    void GM_set_Center_Button();
    void GM_set_Right_Button();
    void GM_CheckToLockDemolition();
    void GM_LockDemolition();
    void GM_UnLockDemolition();
    void GM_start_effects();
    void GM_Show_Locked_Dialog();

    static void ResetProcessState();

private:
    engine::Task UnlockEffect();
    engine::Task LockedMessage();
    void SetDemolitionSprite(const std::string& sprite);
    void PlacePadlock(engine::Vec2 position);
    engine::TaskRef effectTask_;
};
