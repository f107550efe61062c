/*
 * Every layout starts in Start_for_Play, which picks one of two paths from the stored settings.
 * One path hides demolition and spreads two large buttons. The other checks the remote order,
 * brings back what the first path hid, and lets three slot methods each place the image named by
 * one letter of gameMode. The lock state comes after that and touches only padlock visibility,
 * sprite, label colour and two preference marks, which the unlock coroutine later moves on.
 * Objects absent from the scene are skipped throughout.
 */
#include "garage/GameModeOrderManager.h"

#include <array>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Animator.h"
#include "engine/text/Strings.h"
#include "engine/ui/Effects.h"
#include "engine/ui/RectTransform.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "startup/firebase_init_kvt.h"

using garage_ui::SetActive;

namespace {

// A null component passes through as null, so Place and Move can take an empty reference and
// simply do nothing.
engine::ui::RectTransform* RectOf(const engine::Component* c) {
    return c == nullptr ? nullptr : c->GetComponent<engine::ui::RectTransform>();
}

// The one size serves as both width and height, so 110 gives a 110 by 110 square. Use Move where
// the present size must survive.
template <class T> void Place(const engine::Ref<T>& ref, engine::Vec2 position, float size) {
    if (engine::ui::RectTransform* r = RectOf(ref.get())) {
        r->anchoredPosition = position;
        r->sizeDelta = engine::Vec2(size, size);
    }
}

template <class T> void Move(const engine::Ref<T>& ref, engine::Vec2 position) {
    if (engine::ui::RectTransform* r = RectOf(ref.get())) {
        r->anchoredPosition = position;
    }
}

// A null outline keeps the outline distance the text already has; the font size is set in either
// case.
void Style(const engine::Ref<engine::ui::Text>& ref, const engine::Vec2* outline, int fontSize) {
    engine::ui::Text* t = ref.get();
    if (t == nullptr) {
        return;
    }
    if (outline != nullptr) {
        if (auto* o = t->GetComponent<engine::ui::Outline>()) {
            o->effectDistance = *outline;
        }
    }
    t->fontSize = fontSize;
}

// Switches the whole game object rather than the component alone, so the object's children
// disappear and return with it.
void SetShown(const engine::Component* c, bool shown) {
    if (c != nullptr) {
        c->gameObject().SetActive(shown);
    }
}

// These are the six arrangements of three different letters. The slot methods depend on that: a
// repeated letter would place one image twice and leave another where the last layout put it.
constexpr std::array<const char*, 6> kOrders = {"drf", "dfr", "rdf", "rfd", "frd", "fdr"};

} // namespace

void GameModeOrderManager::Describe(engine::Fields<GameModeOrderManager>& f) {
    f.Field("gm_image_D", &GameModeOrderManager::gm_image_D)
        .Field("gm_image_R", &GameModeOrderManager::gm_image_R)
        .Field("gm_image_F", &GameModeOrderManager::gm_image_F)
        .Field("gm_background_D", &GameModeOrderManager::gm_background_D)
        .Field("gm_background_R", &GameModeOrderManager::gm_background_R)
        .Field("gm_background_F", &GameModeOrderManager::gm_background_F)
        .Field("gm_extra_Background", &GameModeOrderManager::gm_extra_Background)
        .Field("gm_Text_txt_D", &GameModeOrderManager::gm_Text_txt_D)
        .Field("gm_Text_txt_R", &GameModeOrderManager::gm_Text_txt_R)
        .Field("gm_Text_txt_F", &GameModeOrderManager::gm_Text_txt_F)
        .Field("gm_Text_txt_F_sim", &GameModeOrderManager::gm_Text_txt_F_sim)
        .Field("padlockDemolition", &GameModeOrderManager::padlockDemolition)
        .Field("demolitionUnlocked", &GameModeOrderManager::demolitionUnlocked)
        .Field("demolitionLocked", &GameModeOrderManager::demolitionLocked)
        .Field("demolitionLockedTXT", &GameModeOrderManager::demolitionLockedTXT)
        .Method("Start_for_Play", &GameModeOrderManager::Start_for_Play)
        .Method("GM_Refresh", &GameModeOrderManager::GM_Refresh)
        .Method("GM_start_effects", &GameModeOrderManager::GM_start_effects)
        .Method("GM_Show_Locked_Dialog", &GameModeOrderManager::GM_Show_Locked_Dialog);
}

// Instance follows the latest manager to wake, while the hub slot changes hands only when its
// holder is gone.
void GameModeOrderManager::Awake() {
    Instance = this;
    // A message cut short by leaving the menu must not block the next ones.
    showTextOnce = false;
    // A manager that is registered and alive stays (one menu at a time).
    if (!StartupHubs::gameModeOrder.alive()) {
        StartupHubs::gameModeOrder = engine::Ref<GameModeOrderStartupHub>(this);
    }
}

void GameModeOrderManager::Start_for_Play() {
    const engine::Settings& prefs = engine::Prefs();
    // The presence of the key decides, not its value. On this path gameMode keeps its earlier
    // value and the demolition lock is not evaluated.
    if (prefs.HasKey("RCONF_EXCLUDE_DEMOLITION")) {
        GM_Check_and_Set_Exclude_Demolition();
        return;
    }
    gameMode = GM_Validate_Order_from_RCONF();
    GM_Restore_After_Exclude_Off();
    GM_set_Left_Button();
    GM_set_Center_Button();
    GM_set_Right_Button();
    // Without this key neither the lock nor the unlock runs, so the padlock, sprite and label
    // colour stay as they were.
    if (prefs.HasKey("RCONF_DEMOLITION_LOCKED")) {
        GM_CheckToLockDemolition();
    }
}

void GameModeOrderManager::GM_Refresh() {
    Start_for_Play();
}

// The result is one of the six orders or kDefaultOrder, whatever the remote side holds. "RFD" is
// lowered to "rfd" and accepted, while "rf" or "rrd" falls back. A throwing lookup is logged and
// also falls back; analytics that are not ready fall back without a log.
std::string GameModeOrderManager::GM_Validate_Order_from_RCONF() {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return kDefaultOrder;
    }
    std::string order;
    try {
        order = engine::text::ToLowerAscii(
            sdk::Analytics().remoteConfig().GetValue("rconf_game_mode_order").StringValue());
    } catch (...) {
        engine::Log::Warning("GameModeOrderManager: rconf_game_mode_order " +
                             services::CurrentFailureMessage());
        return kDefaultOrder;
    }
    for (const char* valid : kOrders) {
        if (order == valid) {
            return order;
        }
    }
    return kDefaultOrder;
}

// The plates belong to slots, not modes: D's plate is put on the left, R's in the centre and F's
// on the right for every order. With "rfd" the race image therefore lies on gm_background_D. The
// images themselves are placed by the slot methods.
void GameModeOrderManager::GM_Restore_After_Exclude_Off() {
    SetShown(gm_image_D.get(), true);
    SetShown(gm_background_D.get(), true);
    SetActive(gm_extra_Background, true);
    Place(gm_background_D, def_img_position_L, def_background_size_L);
    Place(gm_background_R, def_img_position_C, def_background_size_C);
    if (engine::ui::Image* plate = gm_background_R.get()) {
        // The alpha is given on the 0-255 scale and so saturates at opaque.
        plate->SetAlpha(def_alpha_background_C);
    }
    Place(gm_background_F, def_img_position_R, def_background_size_P);
}

namespace {
// A letter other than 'r' or 'f' yields the demolition image, which matches the left slot's
// padlock branch.
const engine::Ref<engine::ui::Image>& ImageFor(const GameModeOrderManager& m, char letter) {
    return letter == 'r' ? m.gm_image_R : (letter == 'f' ? m.gm_image_F : m.gm_image_D);
}
} // namespace

void GameModeOrderManager::GM_set_Left_Button() {
    // The size test guards the index, since gameMode is a public string. The fallback letters of
    // the three slots, r, f and d, spell the default order.
    const char letter = gameMode.size() == 3 ? gameMode[0] : 'r';
    Place(ImageFor(*this, letter), def_img_position_L, def_image_size_L);
    if (letter == 'r') {
        Style(gm_Text_txt_R, &def_outline, txt_size_L);
        Move(gm_Text_txt_R, engine::Vec2(0, 75.7f));
    } else if (letter != 'f') {
        PlacePadlock(padlock_position_L);
    }
}

void GameModeOrderManager::GM_set_Center_Button() {
    // The centre image is 135 units against 110 at the sides, so the labels handled here get
    // larger fonts and a thicker outline too.
    const char letter = gameMode.size() == 3 ? gameMode[1] : 'f';
    Place(ImageFor(*this, letter), def_img_position_C, def_image_size_C);
    if (letter == 'd') {
        Style(gm_Text_txt_D, &def_outline_C, 30);
        Move(gm_Text_txt_D, engine::Vec2(0, 90));
        PlacePadlock(padlock_position_C);
    } else if (letter == 'f') {
        Style(gm_Text_txt_F, &def_outline_C, txt_size_C);
        Move(gm_Text_txt_F, engine::Vec2(1.2f, 98.2f));
        Style(gm_Text_txt_F_sim, nullptr, txt_size_F_sim_big);
        Move(gm_Text_txt_F_sim, engine::Vec2(0, -24.5f));
    }
}

void GameModeOrderManager::GM_set_Right_Button() {
    const char letter = gameMode.size() == 3 ? gameMode[2] : 'd';
    Place(ImageFor(*this, letter), def_img_position_R, def_image_size_R);
    // With "rfd" the last letter is 'd': the demolition image goes to (481, -35.2) and the padlock
    // to its offset for a side slot.
    if (letter == 'd') {
        PlacePadlock(padlock_position_R);
    } else if (letter == 'r') {
        Style(gm_Text_txt_R, &def_outline, txt_size_R);
        Move(gm_Text_txt_R, engine::Vec2(0, 75.7f));
    }
}

void GameModeOrderManager::GM_Check_and_Set_Exclude_Demolition() {
    SetShown(gm_image_D.get(), false);
    SetShown(gm_background_D.get(), false);
    SetActive(gm_extra_Background, false);
    // The farm plate takes the race plate's colour so that the two remaining buttons look alike.
    if (engine::ui::Image* f = gm_background_F.get()) {
        if (const engine::ui::Image* r = gm_background_R.get()) {
            f->SetColor(r->color());
        }
    }
    Style(gm_Text_txt_R, nullptr, 39);
    Move(gm_Text_txt_R, engine::Vec2(0, 92.16f));
    Style(gm_Text_txt_F, &def_outline_C, 37);
    Style(gm_Text_txt_F_sim, nullptr, 18);

    // 1 puts race on the left and 2 puts it on the right. With 2, race goes to (411, -35.4) and
    // farm to (189, -35.2), both at centre size. Another value leaves the positions alone, though
    // demolition is already hidden and the label fonts are set.
    const int value = engine::Prefs().GetInt("RCONF_EXCLUDE_DEMOLITION", 0);
    if (value != 1 && value != 2) {
        return;
    }
    const engine::Vec2 race = value == 1 ? ExDem_Img_L : ExDem_Img_R;
    const engine::Vec2 farm = value == 1 ? ExDem_Img_R : ExDem_Img_L;
    Place(gm_image_R, race, def_image_size_C);
    Place(gm_background_R, race, def_background_size_C);
    Place(gm_image_F, farm, def_image_size_C);
    Place(gm_background_F, farm, def_background_size_C);
    Move(gm_Text_txt_F, engine::Vec2(1.2f, 98.2f));
    Move(gm_Text_txt_F_sim, engine::Vec2(0, -24.5f));
}

// Only moves the padlock; whether it shows is decided by the lock and unlock methods.
void GameModeOrderManager::PlacePadlock(engine::Vec2 position) {
    if (engine::GameObject* padlock = padlockDemolition.get()) {
        if (auto* r = padlock->GetComponent<engine::ui::RectTransform>()) {
            r->anchoredPosition = position;
        }
    }
}

void GameModeOrderManager::SetDemolitionSprite(const std::string& sprite) {
    if (engine::ui::Image* image = gm_image_D.get()) {
        image->sprite = sprite;
    }
}

// Two marks drive this. DEMOLITION_UNLOCK_1ST_TIME means the unlock effect has not finished yet;
// DEMOLITION_ALWAYS_UNLOCKED means the unlock is settled and progress is no longer consulted.
// While the first mark exists, the progress keys are checked on each call.
void GameModeOrderManager::GM_CheckToLockDemolition() {
    engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey("DEMOLITION_ALWAYS_UNLOCKED") && !prefs.HasKey("DEMOLITION_UNLOCK_1ST_TIME")) {
        GM_UnLockDemolition();
    } else if (prefs.HasKey("RaceDialogOK") && prefs.HasKey("City_Unlocked")) {
        // Must be stored before the unlock call, which would otherwise find no mark and settle the
        // unlock at once.
        prefs.SetString("DEMOLITION_UNLOCK_1ST_TIME", "dmunl1st");
        GM_UnLockDemolition();
    } else {
        GM_LockDemolition();
    }
}

// Changes the look only and writes no preference, so the unlock effect can use it as its first
// frame.
void GameModeOrderManager::GM_LockDemolition() {
    SetActive(padlockDemolition, true);
    SetDemolitionSprite(demolitionLocked);
    if (engine::ui::Text* t = gm_Text_txt_D.get()) {
        t->color = demoLockedColor;
    }
}

void GameModeOrderManager::GM_UnLockDemolition() {
    SetActive(padlockDemolition, false);
    if (engine::ui::Text* t = gm_Text_txt_D.get()) {
        t->color = demoUnlockColor;
    }
    SetDemolitionSprite(demolitionUnlocked);
    engine::Settings& prefs = engine::Prefs();
    // Settles the unlock only when no effect is pending.
    if (!prefs.HasKey("DEMOLITION_UNLOCK_1ST_TIME")) {
        prefs.SetString("DEMOLITION_ALWAYS_UNLOCKED", "dmunl");
    }
}

void GameModeOrderManager::GM_start_effects() {
    if (IsRunning(effectTask_)) {
        return; // one effect at a time
    }
    effectTask_ = StartCoroutine(UnlockEffect());
}

// Runs about 1.6 seconds: six steps of 0.25 and a final 0.1. Scene objects are looked up again
// after the waits because they may have gone in the meantime.
engine::Task GameModeOrderManager::UnlockEffect() {
    GM_LockDemolition();
    if (engine::ui::Text* t = gm_Text_txt_D.get()) {
        t->color = demoUnlockColor;
    }
    if (garage* hub = garage::Instance.get()) {
        hub->Audio_Reward_Unlocked();
    }
    co_await engine::WaitForSeconds(kEffectStepSeconds);
    if (engine::GameObject* padlock = padlockDemolition.get()) {
        if (auto* animation = padlock->GetComponent<engine::Animator>()) {
            animation->SetEnabled(true);
        }
    }
    SetDemolitionSprite(demolitionUnlocked);
    co_await engine::WaitForSeconds(kEffectStepSeconds);
    // Shows locked, unlocked, locked, unlocked, so the blinking ends on the unlocked sprite.
    for (int i = 0; i < 4; ++i) {
        SetDemolitionSprite(i % 2 == 0 ? demolitionLocked : demolitionUnlocked);
        co_await engine::WaitForSeconds(kEffectStepSeconds);
    }
    co_await engine::WaitForSeconds(kEffectEndSeconds);
    // The mark has to go first, because GM_UnLockDemolition stores the lasting unlock only in its
    // absence. If the coroutine is cut off before this line, the mark survives and the effect
    // still counts as pending.
    engine::Prefs().DeleteKey("DEMOLITION_UNLOCK_1ST_TIME");
    GM_UnLockDemolition();
}

void GameModeOrderManager::GM_Show_Locked_Dialog() {
    if (showTextOnce) {
        return;
    }
    // Set before the coroutine starts, so repeated taps cannot stack messages; LockedMessage
    // clears it after its wait.
    showTextOnce = true;
    StartCoroutine(LockedMessage());
}

engine::Task GameModeOrderManager::LockedMessage() {
    if (engine::ui::Text* t = demolitionLockedTXT.get()) {
        t->text = kLockedMessage;
    }
    co_await engine::WaitForSeconds(kLockedMessageSeconds);
    if (engine::ui::Text* t = demolitionLockedTXT.get()) {
        t->text.clear();
    }
    showTextOnce = false;
}

// Leaves the hub slot alone; Awake refills that once its holder is no longer alive.
void GameModeOrderManager::ResetProcessState() {
    Instance.reset();
    showTextOnce = false;
}
