/*
 * Browses the skins one step at a time, dresses a preview figure and shows whether the browsed
 * skin can be selected. An arrow goes through Step, which writes the new index to "selectedSkin";
 * Skin_Checker reads it back to dress the figure and set the lock controls, while arrows and texts
 * follow the member selectedSkin. Step brings the two into line before it refreshes anything.
 * Dressing ends in ApplySkin, which turns a SkinTable row into materials and a mesh through two
 * tables of member pointers. Browsing leaves the skin in use alone until Select_Skin_Button.
 */
#include "customisation/skinsController.h"

#include <array>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

using C = skinsController;

// Highest valid index, 19 for the 20 skins; the range test and the arrows' end stops both rest on
// it.
constexpr int kLastSkin = customisation::kSkinCount - 1;

// Looked up with a SkinInfo's slot0Material and slot1Material. The order is that of the Skin_*
// methods in the header (farmer 0, swat 3, redneck 19), so a new entry in the middle would shift
// the material of each later skin. The entries are pointers to members, so one table serves
// whichever instance applies it with this->*.
const std::array<engine::Material C::*, customisation::kSkinCount>& Materials() {
    static const std::array<engine::Material C::*, customisation::kSkinCount> k{{
        &skinsController::_skin_farmer,
        &skinsController::_skin_rocker,
        &skinsController::_skin_robber,
        &skinsController::_skin_swat,
        &skinsController::_skin_farmer_lady,
        &skinsController::_skin_policeman,
        &skinsController::_skin_sheriff,
        &skinsController::_skin_doctor,
        &skinsController::_skin_texas_man,
        &skinsController::_skin_prostitute,
        &skinsController::_skin_pimp,
        &skinsController::_skin_roadworker,
        &skinsController::_skin_farmer_girl,
        &skinsController::_skin_firefighter,
        &skinsController::_skin_beachbabe,
        &skinsController::_skin_grandma,
        &skinsController::_skin_grandpa,
        &skinsController::_skin_hippie,
        &skinsController::_skin_streetman,
        &skinsController::_skin_redneck,
    }};
    return k;
}

// Looked up with SkinInfo::previewMesh, an index of its own and not the skin index: ten meshes
// serve twenty skins. Reordering the entries changes which body a skin gets.
const std::array<engine::Mesh C::*, 10>& Meshes() {
    static const std::array<engine::Mesh C::*, 10> k{{
        &skinsController::farmer_Renderer,
        &skinsController::farmer_lady_Renderer,
        &skinsController::normal_Renderer,
        &skinsController::swat_Renderer,
        &skinsController::firefighter_Renderer,
        &skinsController::police_Renderer,
        &skinsController::roadworker_Renderer,
        &skinsController::chick_Renderer,
        &skinsController::beachbabe_Renderer,
        &skinsController::granny_Renderer,
    }};
    return k;
}

// An unset reference is skipped, so a scene may leave out a control without stopping the others
// from being updated.
void Show(const engine::ObjectRef& object, bool shown) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.get()) {
        t->text = value;
    }
}

// Guards the unchecked [] lookups below; a negative index cast to std::size_t would become a huge
// one.
bool InRange(int index) {
    return index >= 0 && index <= kLastSkin;
}

} // namespace

// The strings are the names under which members are registered, separate from the C++ identifiers,
// so renaming a member does not rename its entry. The working state (selectedSkin, skins_mat,
// previewSkin_) is not registered: Start and ApplySkin fill it.
void skinsController::Describe(engine::Fields<skinsController>& f) {
    f.Field("player_Renderer", &C::player_Renderer)
        .Field("player_SkinnedRenderer", &C::player_SkinnedRenderer)
        .Field("farmer_Renderer", &skinsController::farmer_Renderer)
        .Field("farmer_lady_Renderer", &skinsController::farmer_lady_Renderer)
        .Field("normal_Renderer", &skinsController::normal_Renderer)
        .Field("swat_Renderer", &skinsController::swat_Renderer)
        .Field("firefighter_Renderer", &skinsController::firefighter_Renderer)
        .Field("police_Renderer", &skinsController::police_Renderer)
        .Field("roadworker_Renderer", &skinsController::roadworker_Renderer)
        .Field("chick_Renderer", &skinsController::chick_Renderer)
        .Field("beachbabe_Renderer", &skinsController::beachbabe_Renderer)
        .Field("granny_Renderer", &skinsController::granny_Renderer)
        .Field("_skin_farmer", &skinsController::_skin_farmer)
        .Field("_skin_rocker", &skinsController::_skin_rocker)
        .Field("_skin_robber", &skinsController::_skin_robber)
        .Field("_skin_swat", &skinsController::_skin_swat)
        .Field("_skin_farmer_lady", &skinsController::_skin_farmer_lady)
        .Field("_skin_policeman", &skinsController::_skin_policeman)
        .Field("_skin_sheriff", &skinsController::_skin_sheriff)
        .Field("_skin_doctor", &skinsController::_skin_doctor)
        .Field("_skin_texas_man", &skinsController::_skin_texas_man)
        .Field("_skin_prostitute", &skinsController::_skin_prostitute)
        .Field("_skin_pimp", &skinsController::_skin_pimp)
        .Field("_skin_roadworker", &skinsController::_skin_roadworker)
        .Field("_skin_farmer_girl", &skinsController::_skin_farmer_girl)
        .Field("_skin_firefighter", &skinsController::_skin_firefighter)
        .Field("_skin_beachbabe", &skinsController::_skin_beachbabe)
        .Field("_skin_grandma", &skinsController::_skin_grandma)
        .Field("_skin_grandpa", &skinsController::_skin_grandpa)
        .Field("_skin_hippie", &skinsController::_skin_hippie)
        .Field("_skin_streetman", &skinsController::_skin_streetman)
        .Field("_skin_redneck", &skinsController::_skin_redneck)
        .Field("skins", &C::skins)
        .Field("upButton", &C::upButton)
        .Field("downButton", &C::downButton)
        .Field("skinName", &C::skinName)
        .Field("skinNumber", &C::skinNumber)
        .Field("skinLock", &C::skinLock)
        .Field("select_button", &C::select_button)
        .Field("watchVideo_button", &C::watchVideo_button)
        .Field("race_unlock_text", &C::race_unlock_text);
    // These handlers take no arguments. ApplySkin is not registered itself; it is reached through
    // the Skin_* methods, each of which fixes one index.
    f.Method("Check_Skin_OnLevelStart", &C::Check_Skin_OnLevelStart)
        .Method("Skin_Checker", &C::Skin_Checker)
        .Method("Down_Arrow", &C::Down_Arrow)
        .Method("Up_Arrow", &C::Up_Arrow)
        .Method("leftRightButtonHandler", &C::leftRightButtonHandler)
        .Method("SetMoto0IfException", &C::SetMoto0IfException)
        .Method("Select_Skin_Button", &C::Select_Skin_Button)
        .Method("Skin_Farmer", &skinsController::Skin_Farmer)
        .Method("Skin_Rocker", &skinsController::Skin_Rocker)
        .Method("Skin_Robber", &skinsController::Skin_Robber)
        .Method("Skin_Swat", &skinsController::Skin_Swat)
        .Method("Skin_Farmer_Lady", &skinsController::Skin_Farmer_Lady)
        .Method("Skin_Policeman", &skinsController::Skin_Policeman)
        .Method("Skin_Sheriff", &skinsController::Skin_Sheriff)
        .Method("Skin_Doctor", &skinsController::Skin_Doctor)
        .Method("Skin_Texas_Man", &skinsController::Skin_Texas_Man)
        .Method("Skin_Prostitute", &skinsController::Skin_Prostitute)
        .Method("Skin_Pimp", &skinsController::Skin_Pimp)
        .Method("Skin_Roadworker", &skinsController::Skin_Roadworker)
        .Method("Skin_Farmer_Girl", &skinsController::Skin_Farmer_Girl)
        .Method("Skin_Firefighter", &skinsController::Skin_Firefighter)
        .Method("Skin_Beachbabe", &skinsController::Skin_Beachbabe)
        .Method("Skin_Grandma", &skinsController::Skin_Grandma)
        .Method("Skin_Grandpa", &skinsController::Skin_Grandpa)
        .Method("Skin_Hippie", &skinsController::Skin_Hippie)
        .Method("Skin_Streetman", &skinsController::Skin_Streetman)
        .Method("Skin_Redneck", &skinsController::Skin_Redneck)
        ;
}

void skinsController::Awake() {
    Instance = this;
}

// Clears the shared reference only while it still points here. If another chooser has run Awake
// before this one is destroyed, its registration stays.
void skinsController::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
}

// Restores the browsed index and brings the whole panel into line with it. The figure is the
// exception: it first wears the skin in use. With 7 browsed and 2 in use, the name, number and
// lock controls show 7 while the figure wears 2, until an arrow is pressed.
void skinsController::Start() {
    engine::Settings& prefs = engine::Prefs();
    selectedSkin = prefs.GetInt("selectedSkin", 0);
    if (!InRange(selectedSkin)) {
        engine::Log::Warning("skinsController: the stored selectedSkin " +
                             std::to_string(selectedSkin) + " is outside 0.." +
                             std::to_string(kLastSkin) + "; skin 0 is browsed");
        // The repaired value is stored as well, because Step and Skin_Checker read the setting and
        // not the member.
        prefs.SetInt("selectedSkin", 0);
        selectedSkin = 0;
    }
    // From here on selectedSkin is within range, which ShowLockControls needs since it does no
    // check of its own.
    leftRightButtonHandler();
    Check_Skin_OnLevelStart();
    ShowNumberText();
    ShowNameText();
    // The controls match the browsed skin from the start, so that a locked
    // skin never offers its select button.
    ShowLockControls(selectedSkin);
}

// Dresses the figure without touching the settings or testing a lock, so a locked skin can be
// previewed. An index outside the list leaves the figure and previewSkin_ as they were.
void skinsController::ApplySkin(int index) {
    if (!InRange(index)) {
        return;
    }
    const customisation::SkinInfo& skin = customisation::SkinTable()[static_cast<std::size_t>(index)];
    // The row holds indices, not assets: each is resolved to a member pointer and then to this
    // instance's material or mesh. The two slots are looked up separately, so they may name
    // different materials.
    customisation::DressFigure(player_Renderer.get(), player_SkinnedRenderer.get(),
                               this->*Materials()[static_cast<std::size_t>(skin.slot0Material)],
                               this->*Materials()[static_cast<std::size_t>(skin.slot1Material)],
                               this->*Meshes()[static_cast<std::size_t>(skin.previewMesh)],
                               std::string("skinsController: ") + skin.name, skins_mat);
    previewSkin_ = index;
}

void skinsController::Check_Skin_OnLevelStart() {
    ApplySkin(customisation::SkinInUse());
}

// Sets each control in every state, so nothing is left over from the skin browsed before. Unlocked
// shows the select button alone, VideoLocked the lock and the video button, RaceLocked the lock
// and the race text.
void skinsController::SetControls(Controls state, const char* raceText) {
    Show(select_button, state == Controls::Unlocked);
    Show(skinLock, state != Controls::Unlocked);
    Show(watchVideo_button, state == Controls::VideoLocked);
    if (engine::ui::Text* t = race_unlock_text.get()) {
        // A race lock with a null text keeps the previous wording, though the text object is still
        // shown.
        if (state == Controls::RaceLocked && raceText != nullptr) {
            t->text = raceText;
        }
        t->gameObject().SetActive(state == Controls::RaceLocked);
    }
}

// Works from the stored index, so a caller that moves the selection must write the setting first.
void skinsController::Skin_Checker() {
    const int index = engine::Prefs().GetInt("selectedSkin", 0);
    if (!InRange(index)) {
        return;
    }
    ApplySkin(index);
    ShowLockControls(index);
}

// The caller must pass an index within range. Availability is tested before the kind of lock, so a
// skin with a video lock that is already available gets the select button and not the video
// button.
void skinsController::ShowLockControls(int index) {
    const customisation::SkinInfo& skin = customisation::SkinTable()[static_cast<std::size_t>(index)];
    if (customisation::SkinAvailable(index, customisation::skinsUnlockedByOffer)) {
        SetControls(Controls::Unlocked, nullptr);
    } else if (skin.lock == customisation::SkinLock::Video) {
        // Any lock other than Video falls through to the race text.
        SetControls(Controls::VideoLocked, nullptr);
    } else {
        SetControls(Controls::RaceLocked, skin.raceUnlockText);
    }
}

// Down means further along the list, towards the higher index; Up_Arrow goes back towards 0.
void skinsController::Down_Arrow() {
    Step(+1);
}

void skinsController::Up_Arrow() {
    Step(-1);
}

// Moves the browsed index by delta and refreshes the panel. From 18, +1 stores 19, dresses that
// skin and hides the down arrow; from 19, +1 gives 20, which is refused before anything is
// written.
void skinsController::Step(int delta) {
    engine::Settings& prefs = engine::Prefs();
    const int stored = prefs.GetInt("selectedSkin", 0);
    // A stored index outside the list uses up this press: it goes back to 0, and the next press
    // steps from there.
    if (!InRange(stored)) {
        SetMoto0IfException();
        return;
    }
    const int next = stored + delta;
    if (!InRange(next)) {
        // Past either end of the list: the step is refused.
        engine::Log::Warning("skinsController: no skin past index " + std::to_string(stored));
        return;
    }
    // The write must come before Skin_Checker, which reads the setting, and the member must be
    // updated before the arrow and text helpers, which read the member.
    prefs.SetInt("selectedSkin", next);
    selectedSkin = prefs.GetInt("selectedSkin", 0);
    ShowNumberText();
    Skin_Checker();
    leftRightButtonHandler();
    ShowNameText();
}

// Hides the arrow that would leave the list: up at index 0, down at index 19. In between both are
// shown.
void skinsController::leftRightButtonHandler() {
    Show(upButton, selectedSkin > 0);
    Show(downButton, selectedSkin != kLastSkin);
}

void skinsController::SetMoto0IfException() {
    engine::Prefs().SetInt("selectedSkin", 0);
    selectedSkin = 0;
    ShowNameText();
}

// Hands over the browsed index without testing the lock here; SetControls shows the select button
// only in the Unlocked state.
void skinsController::Select_Skin_Button() {
    const int index = engine::Prefs().GetInt("selectedSkin", 0);
    customisation::ChooseSkin(index);
}

// The bound is the size of the scene's own list, not kSkinCount; with a shorter list the old text
// stays. The number comes from the entry, not from the index, and the total is fixed text: an
// entry numbered 7 reads "7/20".
void skinsController::ShowNumberText() {
    if (selectedSkin >= 0 && static_cast<std::size_t>(selectedSkin) < skins.size()) {
        SetText(skinNumber,
                std::to_string(skins[static_cast<std::size_t>(selectedSkin)].skinNumber) + "/20");
    }
}

void skinsController::ShowNameText() {
    if (selectedSkin >= 0 && static_cast<std::size_t>(selectedSkin) < skins.size()) {
        SetText(skinName, skins[static_cast<std::size_t>(selectedSkin)].skinName);
    }
}
