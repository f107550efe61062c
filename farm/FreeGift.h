#pragma once
// The farm's free gift. While the remote configuration enables it
// ("RCONF_GIFT_ENABLED" holds the countdown in seconds), a gift box on the
// HUD counts down; at the end a reward is drawn in one of four tiers
// (kilograms of farm score and eggs, and in the epic tier a locked vehicle),
// the box animates and tapping it opens the collect panel. Its collect
// button plays a rewarded video when one is available (the reward router
// pays the gift once the video is rewarded) or pays at once; then the
// countdown starts again. The farm's quit button asks a question that
// mentions the gift once less than half of the countdown is left.
//
// The countdown and the drawn reward live as long as the scene: every farm
// load starts a full countdown. The draws come from the engine's random
// source.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "services/RewardHubs.h"

class FreeGift : public engine::Component, public FreeGiftRewardHub {
public:
    static constexpr const char* kTypeName = "FreeGift";
    static void Describe(engine::Fields<FreeGift>& f);

    static constexpr const char* kEnabledKey = "RCONF_GIFT_ENABLED";
    static constexpr const char* kEpicChanceKey = "RCONF_GIFT_EPIC_CHANCE";
    static constexpr std::int32_t kDefaultEpicChance = 98;
    static constexpr float kClockPeriod = 1;
    static constexpr float kAnimationPeriod = 10;
    static constexpr const char* kAnimationTrigger = "animate_gift";
    static constexpr int kBlinkSteps = 5;
    static constexpr float kBlinkStep = 0.25f;
    static constexpr int kBigFrom = 81;
    static constexpr int kNormalFrom = 31;

    // One vehicle the epic tier can give.
    struct Vehicle {
        const char* unlockKey; // absent while the vehicle is locked
        const char* offerName;
        const char* displayName;
        const char* eventSuffix;
        const char* unlockValue;
    };
    static const std::vector<Vehicle>& Vehicles();

    static inline engine::Ref<FreeGift> Instance;

    engine::ObjectRef FreeGiftObjects;
    engine::ObjectRef Gift_Timer_in_Game;
    engine::ObjectRef Gift_Timer_in_Panel;
    std::string Gift_timer_in_panel_txt;
    engine::ObjectRef FreeGift_Panel;
    engine::ObjectRef Gift_Panel_Title;
    engine::ObjectRef Gift_Panel_Content;
    std::string gift_name;
    engine::ObjectRef gift_img;
    engine::ObjectRef gift_img_shiny_effect;
    std::string gift_img_cornharv;
    std::string gift_img_backhoe;
    std::string gift_img_jd;
    std::string gift_img_modern;
    std::string gift_img_cabrio;
    std::string gift_img_classy;
    std::string generated_string;
    engine::ObjectRef GiftPanel_Before_Exit;
    engine::ObjectRef GiftPanel_Return_Button_TXT;
    engine::ObjectRef old_exit_panel_question;
    bool giftAnimationActive = false;
    std::int32_t epicChance = kDefaultEpicChance;
    std::int32_t secondsLeft = 0;
    std::int32_t scoreReward = 0;
    std::int32_t eggsReward = 0;
    std::int32_t rewardLevel = 0;
    bool allCarsUnlocked = false;
    bool panelCollectOpen = false;
    std::int32_t bonusPoints = 100;
    engine::ObjectRef RV_elements;
    std::vector<std::string> unlockedC;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- Bound in the scene
    void Gift_ButtonOpen();
    void Gift_ButtonGet();
    void Gift_CheckExitPanel();
    void Gift_Exit_or_OpenCollect();
    // The plain quit question's return button: hides it and resumes the map.
    void Gift_ReturnFromOldExitPanel();
    void Gift_RestartTimer();
    void Gift_ResetRewards();
    void WaitforAnimationToFinish();

    // ---- The reward router and the rewarded adapter
    void Gift_CollectReward() override;
    void Gift_ShowRewardVideoElements() override;
    void Gift_HideRewardVideoElements() override;

    // ---- Internal, by name for the repeating calls
    void Gift_CheckForStart();
    void Gift_StartTimer();
    void Gift_Check_Epic_Chance();
    void ClockUpdate();
    void Gift_RefreshTimer();
    void Gift_RewardReady();
    void Gift_GenerateReward();
    void Gift_GetRewardEpic();
    void Gift_GetRewardHigh();
    void Gift_GetRewardNormal();
    void Gift_GetRewardSmall();
    void Gift_CheckUnlockedVehiclesAndSkins();
    void Gift_GetRandomCar();
    std::string GetRandomInspectorString();
    void Gift_ReceiveEpicReward();
    void Gift_AnimationStart();
    void Gift_AnimationStop();
    void Gift_Animation_Trigger();
    void Gift_PanelPrepareTextFields();
    void Gift_CheckVideoButton();
    void Gift_OpenPanelCollect();
    void Gift_ClosePanelCollect();
    void Gift_CollectNotReady();
    engine::Task Gift_BlinkTimer();
    void Gift_ShowExitGiftPanel();
    void Gift_TimerInExitPanelUpdate();
    void Gift_showOldExitPanel();

    // The countdown text: minutes and seconds, two digits each; from an
    // hour up the minutes are the total minutes (3700 s shows "61:40").
    static std::string CountdownText(std::int32_t seconds);
    // The gift box is shown (the remote switch was on at start).
    bool enabled() const { return enabled_; }
    bool ready() const { return enabled_ && secondsLeft <= 0 && rewardLevel != 0; }

private:
    // The row of the vehicle whose offer name `offer` contains, or nullptr.
    static const Vehicle* VehicleOf(const std::string& offer);
    const std::string& PictureOf(const Vehicle& v) const;
    engine::Task AnimationFinish();
    bool enabled_ = false;
    std::int32_t countdown_ = 0; // the countdown's full length
};
