/*
 * Runs a timed gift from countdown to payout. Start reads the switch and the length from the
 * preferences; ClockUpdate then takes secondsLeft down to 0, where a reward is drawn into
 * rewardLevel, scoreReward, eggsReward and, for an epic gift, generated_string. Opening the panel
 * only displays that draw. Nothing is paid until Gift_CollectReward, reached straight from the
 * button or through the hub interface after a video, and it insists on an open panel and a
 * finished countdown. Paying closes the panel and starts the countdown again, so one draw is paid
 * once.
 */
#include "farm/FreeGift.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/graphics/Animator.h"
#include "engine/text/Numbers.h"
#include "engine/ui/SceneUi.h"
#include "engine/ui/Text.h"
#include "farm/mapManager.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"

using engine::ui::SetActive;
using engine::ui::SetSprite;
using engine::ui::SetText;

// ClockUpdate and Gift_Animation_Trigger must stay in the method list because the repeating calls
// find them by name. Renaming one means changing its InvokeRepeating and CancelInvoke strings too.
void FreeGift::Describe(engine::Fields<FreeGift>& f) {
    f.Field("FreeGiftObjects", &FreeGift::FreeGiftObjects)
        .Field("Gift_Timer_in_Game", &FreeGift::Gift_Timer_in_Game)
        .Field("Gift_Timer_in_Panel", &FreeGift::Gift_Timer_in_Panel)
        .Field("FreeGift_Panel", &FreeGift::FreeGift_Panel)
        .Field("Gift_Panel_Title", &FreeGift::Gift_Panel_Title)
        .Field("Gift_Panel_Content", &FreeGift::Gift_Panel_Content)
        .Field("gift_img", &FreeGift::gift_img)
        .Field("gift_img_shiny_effect", &FreeGift::gift_img_shiny_effect)
        .Field("gift_img_cornharv", &FreeGift::gift_img_cornharv)
        .Field("gift_img_backhoe", &FreeGift::gift_img_backhoe)
        .Field("gift_img_jd", &FreeGift::gift_img_jd)
        .Field("gift_img_modern", &FreeGift::gift_img_modern)
        .Field("gift_img_cabrio", &FreeGift::gift_img_cabrio)
        .Field("gift_img_classy", &FreeGift::gift_img_classy)
        .Field("GiftPanel_Before_Exit", &FreeGift::GiftPanel_Before_Exit)
        .Field("GiftPanel_Return_Button_TXT", &FreeGift::GiftPanel_Return_Button_TXT)
        .Field("old_exit_panel_question", &FreeGift::old_exit_panel_question)
        .Field("bonusPoints", &FreeGift::bonusPoints)
        .Field("RV_elements", &FreeGift::RV_elements)
        .Method("Gift_ButtonOpen", &FreeGift::Gift_ButtonOpen)
        .Method("Gift_ButtonGet", &FreeGift::Gift_ButtonGet)
        .Method("Gift_CheckExitPanel", &FreeGift::Gift_CheckExitPanel)
        .Method("Gift_Exit_or_OpenCollect", &FreeGift::Gift_Exit_or_OpenCollect)
        .Method("Gift_ReturnFromOldExitPanel", &FreeGift::Gift_ReturnFromOldExitPanel)
        .Method("Gift_RestartTimer", &FreeGift::Gift_RestartTimer)
        .Method("Gift_ResetRewards", &FreeGift::Gift_ResetRewards)
        .Method("WaitforAnimationToFinish", &FreeGift::WaitforAnimationToFinish)
        .Method("ClockUpdate", &FreeGift::ClockUpdate)
        .Method("Gift_Animation_Trigger", &FreeGift::Gift_Animation_Trigger);
}

namespace {

void Event(const std::string& name) {
    AnalyticsExtra::Log(name);
}

mapManager* Hub() {
    return mapManager::Instance.get();
}

// A random a..b: a uniform real in [a, b] truncated toward zero.
std::int32_t RandomBetween(float a, float b) {
    // The cast drops the fraction, so a range of 5 to 10 gives 5 to 9 about equally often, and 10
    // only when the draw is exactly 10.
    return static_cast<std::int32_t>(engine::Rng().Range(a, b));
}

constexpr engine::Color kBlinkRed{1, 0, 0, 1};

} // namespace

const std::vector<FreeGift::Vehicle>& FreeGift::Vehicles() {
    // Row order matters, because PictureOf pairs rows with pictures by position. The table is
    // static so that the row pointers handed out by VehicleOf stay valid.
    static const std::vector<Vehicle> rows = {
        {"CornHarv_Unlocked", "CornHarv_offer", "NEW CORNY", "car_cornharv", "vch"},
        {"Backhoe_Unlocked", "Backhoe_offer", "BACKHOE", "car_backhoe", "vb"},
        {"JD_Unlocked", "JD_offer", "DAVA VORAV", "car_johnmoose", "vjd"},
        {"Modern_Unlocked", "Modern_offer", "DEVASTATOR", "car_modern", "vm"},
        {"Cabrio_Unlocked", "Cabrio_offer", "CABRIO", "car_cabrio", "vc"},
        {"Classy_Unlocked", "Classy_offer", "CLASSY", "car_classy", "vcl"},
    };
    return rows;
}

const FreeGift::Vehicle* FreeGift::VehicleOf(const std::string& offer) {
    if (offer.empty()) {
        return nullptr;
    }
    for (const Vehicle& v : Vehicles()) {
        // A substring match in which the first row wins: a new offer name that contains an earlier
        // one would resolve to the earlier row.
        if (offer.find(v.offerName) != std::string::npos) {
            return &v;
        }
    }
    return nullptr;
}

const std::string& FreeGift::PictureOf(const Vehicle& v) const {
    const std::string* pictures[] = {&gift_img_cornharv, &gift_img_backhoe, &gift_img_jd,
                                     &gift_img_modern,   &gift_img_cabrio,  &gift_img_classy};
    // The row's distance from the start of the table is the index, so v must refer to a row of
    // Vehicles() and not to a copy. The Cabrio row is fifth, so index 4 picks gift_img_cabrio. A
    // row added to the table needs a picture here at the same position, or the index runs past the
    // end.
    return *pictures[&v - Vehicles().data()];
}

std::string FreeGift::CountdownText(std::int32_t seconds) {
    // Negative counts show as 00:00; 125 seconds gives 02:05.
    const std::int32_t s = seconds < 0 ? 0 : seconds;
    return engine::text::FormatTwoDigits(s / 60) + ":" + engine::text::FormatTwoDigits(s % 60);
}

// ---------------------------------------------------------------- lifecycle

void FreeGift::Awake() {
    Instance = this;
    // The reward router pays through this reference, so it has to be set before a video can be
    // rewarded.
    RewardHubs::freeGift = this;
}

void FreeGift::Start() {
    Gift_CheckForStart();
}

void FreeGift::OnDestroy() {
    // Each reference is cleared only while it still points here. If another FreeGift has taken it
    // over in the meantime, that one must stay registered.
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (RewardHubs::freeGift.get() == this) {
        RewardHubs::freeGift.reset();
    }
}

void FreeGift::Gift_CheckForStart() {
    // The presence of the key is the switch and its value is only the length, so a stored 0 still
    // enables the gift.
    if (!engine::Prefs().HasKey(kEnabledKey)) {
        enabled_ = false;
        SetActive(FreeGiftObjects, false);
        return;
    }
    enabled_ = true;
    SetActive(FreeGiftObjects, true);
    Gift_StartTimer();
    Gift_Check_Epic_Chance();
}

void FreeGift::Gift_Check_Epic_Chance() {
    // This is a threshold for the draw, not a probability: a larger number makes epic gifts rarer.
    epicChance = engine::Prefs().GetInt(kEpicChanceKey, kDefaultEpicChance);
}

// ---------------------------------------------------------------- the countdown

void FreeGift::Gift_StartTimer() {
    // The length is read again at each restart, so a changed setting takes effect with the next
    // countdown.
    countdown_ = engine::Prefs().GetInt(kEnabledKey, 0);
    SetText(Gift_Timer_in_Game, CountdownText(countdown_));
    secondsLeft = countdown_;
    // Cancelling first keeps a restart in mid-countdown from leaving two repeating calls, which
    // would make the clock run too fast.
    CancelInvoke("ClockUpdate");
    InvokeRepeating("ClockUpdate", 0, kClockPeriod);
    Event("gift_start_timer");
}

void FreeGift::ClockUpdate() {
    // With a length of 3, the ticks give 2, then 1, and the third falls through to 0 and the draw.
    // A length of 0 or 1 falls through on its first tick.
    if (secondsLeft > 1) {
        --secondsLeft;
        Gift_RefreshTimer();
        return;
    }
    secondsLeft = 0;
    // Stopping the repeat limits each countdown to one draw; otherwise later ticks would replace a
    // reward the player may already be looking at.
    CancelInvoke("ClockUpdate");
    Gift_RewardReady();
}

void FreeGift::Gift_RefreshTimer() {
    const std::string text = CountdownText(secondsLeft);
    SetText(Gift_Timer_in_Game, text);
    // Kept as a string because the quit question puts the time into a sentence of its own.
    Gift_timer_in_panel_txt = text;
}

void FreeGift::Gift_RestartTimer() {
    // Starts over without paying. The drawn amounts stay in their fields, but a count above 0
    // blocks collecting them.
    Gift_StartTimer();
    Gift_AnimationStop();
}

void FreeGift::Gift_RewardReady() {
    SetText(Gift_Timer_in_Game, "");
    // The draw comes before the animation and the sound, so the amounts are ready when the box
    // invites a tap.
    Gift_GenerateReward();
    Gift_AnimationStart();
    if (mapManager* hub = Hub()) {
        hub->Gift_PlayRewardReadySound();
    }
    Event("gift_ready_to_collect");
}

// ---------------------------------------------------------------- the draw

void FreeGift::Gift_GenerateReward() {
    // r runs from 0 to 99. With the default threshold of 98, only 99 is epic, 81 to 98 is high, 31
    // to 80 normal and 0 to 30 small. The epic test comes first, so a threshold of 80 leaves no
    // room for the high tier, and one of 99 or more turns epic gifts off.
    const int r = engine::Rng().Range(0, 100);
    if (r > epicChance) {
        Gift_GetRewardEpic();
    } else if (r >= kBigFrom) {
        Gift_GetRewardHigh();
    } else if (r >= kNormalFrom) {
        Gift_GetRewardNormal();
    } else {
        Gift_GetRewardSmall();
    }
}

void FreeGift::Gift_GetRewardEpic() {
    rewardLevel = 4;
    scoreReward = RandomBetween(200, 400);
    eggsReward = RandomBetween(5, 10);
    // Has to follow the score draw, because it adds the bonus points to scoreReward when no
    // vehicle is left.
    Gift_ReceiveEpicReward();
    Event("gift_reward_epic");
}

void FreeGift::Gift_GetRewardHigh() {
    rewardLevel = 3;
    scoreReward = RandomBetween(100, 200);
    eggsReward = RandomBetween(3, 8);
    Event("gift_reward_big");
}

void FreeGift::Gift_GetRewardNormal() {
    rewardLevel = 2;
    scoreReward = RandomBetween(50, 100);
    eggsReward = RandomBetween(2, 4);
    Event("gift_reward_normal");
}

void FreeGift::Gift_GetRewardSmall() {
    rewardLevel = 1;
    scoreReward = RandomBetween(20, 50);
    eggsReward = 1;
    Event("gift_reward_small");
}

void FreeGift::Gift_ReceiveEpicReward() {
    Gift_CheckUnlockedVehiclesAndSkins();
    Gift_GetRandomCar();
}

void FreeGift::Gift_CheckUnlockedVehiclesAndSkins() {
    // Rebuilt for each epic draw; without clearing, vehicles would pile up twice or stay on offer
    // after being unlocked.
    unlockedC.clear();
    const engine::Settings& prefs = engine::Prefs();
    for (const Vehicle& v : Vehicles()) {
        if (!prefs.HasKey(v.unlockKey)) {
            unlockedC.emplace_back(v.offerName);
        }
    }
}

void FreeGift::Gift_GetRandomCar() {
    if (unlockedC.empty()) {
        // With no locked vehicle left, the gift pays extra score: a draw of 250 with the default
        // bonus of 100 becomes 350. The flag makes the panel text and the payment leave the
        // vehicle out.
        scoreReward += bonusPoints;
        allCarsUnlocked = true;
        generated_string.clear();
        Event("gift_reward_epic_is_bonus_points");
        return;
    }
    // The vehicle is only remembered and pictured here. Its unlock key is written at collection,
    // so an uncollected gift unlocks nothing.
    generated_string = GetRandomInspectorString();
    if (const Vehicle* v = VehicleOf(generated_string)) {
        gift_name = v->displayName;
        SetSprite(gift_img, PictureOf(*v));
        Event(std::string("gift_reward_epic_is_") + v->eventSuffix);
    }
}

std::string FreeGift::GetRandomInspectorString() {
    if (unlockedC.empty()) {
        return "";
    }
    // The upper bound must be exclusive for the pick to be a valid index: three names allow 0, 1
    // and 2.
    const int pick = engine::Rng().Range(0, static_cast<int>(unlockedC.size()));
    return unlockedC[static_cast<std::size_t>(pick)];
}

// ---------------------------------------------------------------- the box

void FreeGift::Gift_AnimationStart() {
    // Cancelled first so that a single repeat runs, which then fires every 10 seconds until
    // Gift_AnimationStop.
    CancelInvoke("Gift_Animation_Trigger");
    InvokeRepeating("Gift_Animation_Trigger", 0, kAnimationPeriod);
}

void FreeGift::Gift_AnimationStop() {
    CancelInvoke("Gift_Animation_Trigger");
}

void FreeGift::Gift_Animation_Trigger() {
    engine::GameObject* box = FreeGiftObjects.get();
    if (engine::Animator* a = box == nullptr ? nullptr : box->GetComponent<engine::Animator>()) {
        a->SetTrigger(kAnimationTrigger);
    }
}

void FreeGift::WaitforAnimationToFinish() {
    StartCoroutine(AnimationFinish());
}

engine::Task FreeGift::AnimationFinish() {
    engine::GameObject* box = FreeGiftObjects.get();
    engine::Animator* a = box == nullptr ? nullptr : box->GetComponent<engine::Animator>();
    if (a == nullptr) {
        co_return;
    }
    // The animator may be destroyed during the wait, so it is held as a reference and looked up
    // again afterwards instead of using the raw pointer.
    const engine::Ref<engine::Animator> animator(a);
    co_await engine::WaitForSeconds(a->currentStateLength());
    if (engine::Animator* still = animator.get()) {
        still->SetEnabled(false);
    }
}

void FreeGift::Gift_ButtonOpen() {
    // While the gift is off, secondsLeft keeps its initial 0, which would otherwise pass as ready
    // and open a panel with no reward.
    if (!enabled_) {
        engine::Log::Info("FreeGift: the gift is switched off; the tap does nothing");
        return;
    }
    if (secondsLeft > 0) {
        Gift_CollectNotReady();
        return;
    }
    // Texts and video elements are set before the panel is shown, so it does not appear with the
    // previous gift's content.
    Gift_PanelPrepareTextFields();
    Gift_CheckVideoButton();
    Gift_OpenPanelCollect();
}

void FreeGift::Gift_CollectNotReady() {
    // A second blink started during the first could remember red as the normal colour and leave
    // the label red.
    if (!giftAnimationActive) {
        StartCoroutine(Gift_BlinkTimer());
    }
    if (mapManager* hub = Hub()) {
        hub->Gift_PlayAccessDeniedSound();
    }
    Event("gift_not_ready");
}

engine::Task FreeGift::Gift_BlinkTimer() {
    engine::GameObject* o = Gift_Timer_in_Game.get();
    engine::ui::Text* t = o == nullptr ? nullptr : o->GetComponent<engine::ui::Text>();
    if (t == nullptr) {
        co_return;
    }
    giftAnimationActive = true;
    const engine::Ref<engine::ui::Text> text(t);
    const engine::Color remembered = t->color;
    // Five steps of 0.25 s give red, normal, red, normal, red, about 1.25 s in all. The odd count
    // ends on red, so the colour is put back after the loop.
    for (int i = 0; i < kBlinkSteps; ++i) {
        if (engine::ui::Text* now = text.get()) {
            now->color = now->color == remembered ? kBlinkRed : remembered;
        }
        co_await engine::WaitForSeconds(kBlinkStep);
    }
    if (engine::ui::Text* now = text.get()) {
        now->color = remembered;
    }
    giftAnimationActive = false;
}

// ---------------------------------------------------------------- the collect panel

void FreeGift::Gift_PanelPrepareTextFields() {
    // Both pictures start hidden, so a vehicle from an earlier epic gift does not show beside
    // another tier's text.
    SetActive(gift_img, false);
    SetActive(gift_img_shiny_effect, false);
    const std::string k = std::to_string(scoreReward);
    const std::string e = std::to_string(eggsReward);
    const std::string eggs = "</color>! \n\n\n EGGS <color=lime>+" + e + "</color>!";
    std::string title = "FREE GIFT!";
    std::string body;
    // Tier 1 has its own body because it pays a single egg. Level 0, where nothing has been drawn,
    // keeps the plain title and an empty body.
    switch (rewardLevel) {
    case 1:
        title = "SMALL GIFT!";
        body = "\nYOUR REWARD IS: \n\n\n\n FARM SCORE <color=lime>+" + k +
               "</color>! \n\n\n EGG <color=lime>+" + e + "</color>!";
        break;
    case 2:
    case 3:
        title = rewardLevel == 2 ? "CHICKEN GIFT!" : "BIG GIFT!";
        body = "\nYOUR REWARD IS: \n\n\n\n FARM SCORE <color=lime>+" + k + eggs;
        break;
    case 4:
        title = "EPIC GIFT!";
        if (allCarsUnlocked) {
            body =
                "<color=#A900FF>BONUS\nPOINTS!</color>\n\n\n\nFARM SCORE <color=lime>+" + k + eggs;
        } else {
            SetActive(gift_img, true);
            SetActive(gift_img_shiny_effect, true);
            body = "UNLOCKED\n<color=lime>" + gift_name +
                   "</color>!\n+\n\n\nFARM SCORE <color=lime>+" + k + eggs;
        }
        break;
    default:
        break;
    }
    SetText(Gift_Panel_Title, title);
    SetText(Gift_Panel_Content, body);
}

void FreeGift::Gift_CheckVideoButton() {
    // Checked at each opening; the rewarded adapter can also switch these elements later through
    // the same two methods.
    if (LevelPlayAds::IsRewardedAvailable()) {
        Gift_ShowRewardVideoElements();
    } else {
        Gift_HideRewardVideoElements();
    }
}

void FreeGift::Gift_ShowRewardVideoElements() {
    SetActive(RV_elements, true);
}

void FreeGift::Gift_HideRewardVideoElements() {
    SetActive(RV_elements, false);
}

void FreeGift::Gift_OpenPanelCollect() {
    SetActive(FreeGift_Panel, true);
    if (mapManager* hub = Hub()) {
        hub->Gift_PlayOpenSound();
        hub->Hide_Admob_Banner();
    }
    // From here until the panel closes, the collect button and the reward router are allowed to
    // pay.
    panelCollectOpen = true;
    Event("gift_open_panel_collect");
}

void FreeGift::Gift_ClosePanelCollect() {
    SetActive(FreeGift_Panel, false);
    if (mapManager* hub = Hub()) {
        hub->Gift_PlayOpenSound();
        // Brings back the banner that opening the panel hid, so the two calls must stay paired.
        hub->Show_Admob_Banner();
    }
    panelCollectOpen = false;
}

void FreeGift::Gift_ButtonGet() {
    if (!panelCollectOpen) {
        engine::Log::Info("FreeGift: collect pressed with the collect panel closed; nothing paid");
        return;
    }
    // Availability is asked again because it can change while the panel is open. When a video is
    // shown, this method pays nothing and leaves the panel open, since Gift_CollectReward refuses
    // to pay on a closed one.
    if (LevelPlayAds::IsRewardedAvailable()) {
        LevelPlayAds::ShowRewarded(kGiftPlacement);
        Event("gift_collected_get_RV");
        return;
    }
    Gift_CollectReward();
    Event("gift_collected_no_RV");
}

void FreeGift::Gift_CollectReward() {
    // Only a drawn reward on an open panel is paid: a second grant for the
    // same video, or one arriving after the panel closed, pays nothing.
    if (!panelCollectOpen || secondsLeft > 0) {
        engine::Log::Warning("FreeGift: a payment with no gift waiting to be collected; nothing "
                             "paid");
        return;
    }
    static const char* const kCollected[] = {"gift_collected_small", "gift_collected_normal",
                                             "gift_collected_big", "gift_collected_epic"};
    // Levels start at 1 and the array at 0, so level 3 logs gift_collected_big at index 2. The
    // range test keeps level 0 from reading before the array.
    if (rewardLevel >= 1 && rewardLevel <= 4) {
        Event(kCollected[rewardLevel - 1]);
    }
    if (rewardLevel == 4 && !allCarsUnlocked) {
        if (const Vehicle* v = VehicleOf(generated_string)) {
            // Writing the key is the unlock itself, and it also takes the vehicle out of later
            // epic draws.
            engine::Prefs().SetString(v->unlockKey, v->unlockValue);
            Event(std::string("gift_collected_epic_is_") + v->eventSuffix);
        }
    }
    // The amounts must reach the hub before Gift_ResetRewards sets them to 0. Without a hub, a
    // vehicle unlocked above stays unlocked and the countdown still restarts.
    if (mapManager* hub = Hub()) {
        hub->Gift_Reward_for_Gift(scoreReward, eggsReward);
        hub->Gift_PlayCollectSound();
    } else {
        engine::Log::Warning("FreeGift: no farm hub; the gift's kilograms and eggs are lost");
    }
    Gift_ResetRewards();
    Gift_ClosePanelCollect();
    Gift_AnimationStop();
    Gift_StartTimer();
}

void FreeGift::Gift_ResetRewards() {
    scoreReward = 0;
    eggsReward = 0;
    giftAnimationActive = false;
    // With the offer name empty, VehicleOf finds no row, so no vehicle can be unlocked until
    // another epic draw. rewardLevel is kept until the next draw overwrites it.
    generated_string.clear();
}

// ---------------------------------------------------------------- the quit question

void FreeGift::Gift_CheckExitPanel() {
    const engine::Settings& prefs = engine::Prefs();
    // The half is an integer division: with a length of 600 or 601 the limit is 300, so the gift
    // question appears from 299 seconds down.
    if (prefs.HasKey(kEnabledKey) && secondsLeft < prefs.GetInt(kEnabledKey, 0) / 2) {
        Gift_ShowExitGiftPanel();
        return;
    }
    Gift_showOldExitPanel();
}

void FreeGift::Gift_ShowExitGiftPanel() {
    SetActive(GiftPanel_Before_Exit, true);
    Gift_TimerInExitPanelUpdate();
    Event("gift_exit_panel_question");
}

void FreeGift::Gift_TimerInExitPanelUpdate() {
    // The text is written once, when the question opens, so the time in it is a snapshot.
    if (secondsLeft <= 0) {
        SetText(GiftPanel_Return_Button_TXT, "COLLECT!");
        SetText(Gift_Timer_in_Panel, "\nYOUR <color=lime>FREE GIFT</color> IS READY TO COLLECT "
                                     "\n\nDO YOU WANT TO QUIT?");
        return;
    }
    SetText(GiftPanel_Return_Button_TXT, "RETURN");
    SetText(Gift_Timer_in_Panel, "\nYOUR FREE GIFT WILL BE READY IN \n <color=lime>" +
                                     Gift_timer_in_panel_txt +
                                     "</color> \n \n  DO YOU WANT TO QUIT?");
}

void FreeGift::Gift_showOldExitPanel() {
    SetActive(old_exit_panel_question, true);
    Event("gift_exit_panel_old");
}

void FreeGift::Gift_Exit_or_OpenCollect() {
    SetActive(GiftPanel_Before_Exit, false);
    if (mapManager* hub = Hub()) {
        // The map resumes before the choice below, so it runs again whether the player collects or
        // waits.
        hub->unpauseMap();
    }
    // Follows the same steps as a tap on the box. The switch is tested here too, because
    // secondsLeft is also 0 when no countdown was ever started.
    if (secondsLeft <= 0 && enabled_) {
        Gift_PanelPrepareTextFields();
        Gift_CheckVideoButton();
        Gift_OpenPanelCollect();
        Event("gift_exit_panel_gocollect");
        return;
    }
    Event("gift_exit_panel_gowait");
}

void FreeGift::Gift_ReturnFromOldExitPanel() {
    SetActive(old_exit_panel_question, false);
    if (mapManager* hub = Hub()) {
        hub->unpauseMap();
    }
}
