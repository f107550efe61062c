/*
 * Runs the road scene's play and its screen in one of two modes, an open race or a timed
 * demolition round. Awake fixes the mode from a settings key and publishes the object through
 * several hub references; Start then looks up the scene's objects by name, hides those not wanted
 * yet and branches into the set-up of the mode. From then on Update runs the mode's frame step and
 * the camera move until gameOver is set, and the revive step after that. The lookup has to come
 * before the hiding, because it sees active objects only.
 */
#include "road/Manager.h"

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Looks.h"
#include "engine/text/Numbers.h"
#include "navigation/returnButton.h"
#include "road/RoadUi.h"
#include "road/firstDialog.h"
#include "services/analytics/AnalyticsExtra.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

using road_ui::SetActive;

// Binds the values and sounds set in the editor to their names. Objects that FindSceneObjects
// looks up by name are not listed here.
void Manager::Describe(engine::Fields<Manager>& f) {
    f.Field("camPos2", &Manager::camPos2)
        .Field("audioS", &Manager::audioS)
        .Field("sound_slowdown", &Manager::sound_slowdown)
        .Field("sound_jumpbonus", &Manager::sound_jumpbonus)
        .Field("sound_survived", &Manager::sound_survived)
        .Field("sound_timerTick", &Manager::sound_timerTick)
        .Field("sound_unlockeWheelie", &Manager::sound_unlockeWheelie)
        .Field("sound_photo", &Manager::sound_photo)
        .Field("sound_thunder", &Manager::sound_thunder)
        .Field("sound_tutorialstart", &Manager::sound_tutorialstart)
        .Field("sound_demolitionend", &Manager::sound_demolitionend)
        .Field("sound_shiny", &Manager::sound_shiny)
        .Field("sound_crash", &Manager::sound_crash)
        .Field("sound_combohit", &Manager::sound_combohit)
        .Field("secondChance_txt", &Manager::secondChance_txt)
        .Field("revive_button", &Manager::revive_button)
        .Field("revive_background", &Manager::revive_background)
        .Field("revive_text_get", &Manager::revive_text_get)
        .Field("revive_text_revive", &Manager::revive_text_revive)
        .Field("revive_shiny_RC", &Manager::revive_shiny_RC)
        .Field("revive_shiny_switcher", &Manager::revive_shiny_switcher)
        .Field("img_card_continue", &Manager::img_card_continue)
        .Field("yellow_img_revive", &Manager::yellow_img_revive)
        .Field("unlock_race_robber", &Manager::unlock_race_robber)
        .Field("unlock_race_sheriff", &Manager::unlock_race_sheriff)
        .Field("unlock_race_beauty", &Manager::unlock_race_beauty)
        .Field("unlock_race_mary", &Manager::unlock_race_mary)
        .Field("unlock_race_fire", &Manager::unlock_race_fire)
        .Field("button_wheelie_text", &Manager::button_wheelie_text)
        .Field("przyczepa_obj", &Manager::przyczepa_obj)
        .Field("crosspromo_default", &Manager::crosspromo_default)
        .Field("crosspromo_drcu2", &Manager::crosspromo_drcu2)
        .Field("crosspromo_downloader", &Manager::crosspromo_downloader)
        .Field("volumeSlider", &Manager::volumeSlider);
    // Makes these methods callable by name. The strings are what callers use, so a renamed method
    // should keep its string, or the call no longer finds it.
    f.Method("NOSEnabled", &Manager::NOSEnabled)
        .Method("NOSDisabled", &Manager::NOSDisabled)
        .Method("changeCameraPosition", &Manager::changeCameraPosition)
        .Method("policeLightsGUI", &Manager::policeLightsGUI)
        .Method("ContinueAfterWatchVideo", &Manager::ContinueAfterWatchVideo)
        .Method("ContinueDemolition", &Manager::ContinueDemolition)
        .Method("AdSkippedRace", &Manager::AdSkippedRace)
        .Method("AddPoints_ClosePass", &Manager::AddPoints_ClosePass)
        .Method("AddPoints_Coins", &Manager::AddPoints_Coins)
        .Method("CoolDriverFake", &Manager::CoolDriverFake)
        .Method("_showDialog_JumpBonus", &Manager::_showDialog_JumpBonus)
        .Method("scoreTextColorBasic", &Manager::scoreTextColorBasic)
        .Method("openOptionsPanel", &Manager::openOptionsPanel)
        .Method("closeOptionsPanel", &Manager::closeOptionsPanel)
        .Method("Show_Admob_Banner", &Manager::Show_Admob_Banner)
        .Method("Hide_Admob_Banner", &Manager::Hide_Admob_Banner)
        .Method("restart", &Manager::restart)
        .Method("LoadScene_SameScene", &Manager::LoadScene_SameScene)
        .Method("garage", &Manager::garage)
        .Method("Open_RemoveBannerAds_Panel", &Manager::Open_RemoveBannerAds_Panel)
        .Method("ShowRewardedAd_RemoveBannerAds_Button",
                &Manager::ShowRewardedAd_RemoveBannerAds_Button)
        .Method("Exit_RemoveBannerAds_Panel", &Manager::Exit_RemoveBannerAds_Panel)
        .Method("Exit_RemoveBannerAds_Panel_Dismissed",
                &Manager::Exit_RemoveBannerAds_Panel_Dismissed)
        .Method("QWL_GP", &Manager::QWL_GP)
        .Method("GJT_GP", &Manager::GJT_GP)
        .Method("DRCU_GP", &Manager::DRCU_GP)
        .Method("WFY_GP", &Manager::WFY_GP)
        .Method("DRCU2_GP", &Manager::DRCU2_GP)
        .Method("TestAnizo", &Manager::TestAnizo)
        .Method("TestAnizoOn", &Manager::TestAnizoOn)
        .Method("Activation_Event_Anzu_AB_Test", &Manager::Activation_Event_Anzu_AB_Test)
        .Method("Audio_Thunder", &Manager::Audio_Thunder)
        .Method("ComboHitPlayEffectsound", &Manager::ComboHitPlayEffectsound)
        .Method("StartWatchingVideoAd", &Manager::StartWatchingVideoAd)
        .Method("SkipContinue", &Manager::SkipContinue)
        .Method("Audio_Shiny", &Manager::Audio_Shiny)
        .Method("CountDown", &Manager::CountDown)
        .Method("AddPoints_Demolishion", &Manager::AddPoints_Demolishion)
        .Method("RV_Continue_Demolition", &Manager::RV_Continue_Demolition)
        .Method("Exit_ContinueDemolition", &Manager::Exit_ContinueDemolition)
        .Method("Tutorial_GameUI_On", &Manager::Tutorial_GameUI_On)
        .Method("Tutorial_Demolition_Countdown", &Manager::Tutorial_Demolition_Countdown)
        .Method("Audio_Tutorial", &Manager::Audio_Tutorial)
        .Method("_showDialog_SlowDown", &Manager::_showDialog_SlowDown)
        .Method("_showDialog_SlowDownCows", &Manager::_showDialog_SlowDownCows);
#ifndef NDEBUG
    // Registered only in builds without NDEBUG, so a button bound to this name finds no method in
    // a release build.
    f.Method("DeletePlayerPrefs", &Manager::DeletePlayerPrefs);
#endif
    // Adds the fields of the base class to the same description; without this call they would be
    // missing from it.
    RoadRewardHub::DescribeFields(f);
}

// Returns the shared values to those of a fresh process. Start clears only distance and gameOver
// by itself, so the scores and the two dismissed flags depend on this method for a clean slate.
void Manager::ResetProcessState() {
    Instance = {};
    distance = 0;
    scorePoints = 0;
    scoreDemolishionPoints = 0;
    gameOver = false;
    bestDistanceLabel = {};
    bestDistanceLabelDem = {};
    dismissed_popup_race = false;
    demolitionDismissed = false;
}

// ---- Creation

void Manager::Awake() {
    // From here on other code can reach the object, although its scene references are still empty
    // until Start has run.
    Instance = this;
    // Has to be set before the first call of Demolition, which returns this stored value and
    // doesn't look at the settings again.
    demolitionMode_ = engine::Prefs().HasKey(kDemolitionKey);
    // The hubs all refer to this one object, each through a different base class, so users depend
    // on a narrow interface. The environment spawner, for one, gets the player's x and the road
    // speed through spawnerHub.
    RewardHubs::road = engine::Ref<RoadRewardHub>(this);
    VehicleHubs::road = engine::Ref<RoadNitroNotices>(this);
    VehicleHubs::roadRun = engine::Ref<RoadRunHub>(this);
    BackKeyHubs::road = engine::Ref<RoadBackKeyHub>(this);
    RoadHubs::spawnerHub = engine::Ref<RoadSpawnerHub>(this);
    RoadHubs::trafficHub = engine::Ref<RoadTrafficHub>(this);
    WeatherHubs::road = engine::Ref<LevelThunderSound>(this);
}

void Manager::OnDestroy() {
    // Clears the reference only if it still points here; a manager created in the meantime keeps
    // its own.
    if (Instance.get() == this) {
        Instance = {};
    }
}

bool Manager::Demolition() const {
    // The mode of the scene load: the way to the farm deletes the mode keys
    // while the road is still up.
    return demolitionMode_;
}

// Fetched at each call and not stored, so the result follows the current vehicle and can be null
// when there is none.
VehicleControl* Manager::Vehicle() {
    return VehicleControl::Instance.get();
}

// A missing audio source or an unset clip means silence, so callers needn't check the sounds set
// in the editor.
void Manager::PlayOnce(const engine::AudioClip& clip) {
    if (engine::AudioSource* source = audioS.get(); source != nullptr && clip) {
        source->PlayOneShot(clip);
    }
}

namespace {

// Null when the scene has no main camera, which the callers test for. It is looked up at each use,
// so a change of main camera is followed.
engine::GameObject* MainCamera() {
    engine::Camera* cam = engine::Camera::main();
    return cam != nullptr ? &cam->gameObject() : nullptr;
}

bool HiddenNitroVehicle(int selectedCar) {
    // The two combines, the corn harvester and the backhoe carry no nitro.
    return selectedCar == 1 || selectedCar == 3 || selectedCar == 4 || selectedCar == 8;
}

} // namespace

// Fills the members from the list of names by position: the first name goes into the first slot,
// and so on. Calling it again after Start has hidden panels would report those as missing, and
// their references would be emptied.
void Manager::FindSceneObjects() {
    using Slot = std::function<engine::ObjectRef&(Manager&)>;
    // The order must follow kSceneObjectNames exactly, as a swapped pair would put an object into
    // the wrong member without an error. With fewer entries than names, the last slots would be
    // empty functions, and calling one throws.
    const std::array<Slot, kSceneObjectNames.size()> slots = {
        [](Manager& m) -> engine::ObjectRef& { return m.musicObject; },
        [](Manager& m) -> engine::ObjectRef& { return m.loadingScreen; },
        [](Manager& m) -> engine::ObjectRef& { return m.gameUI; },
        [](Manager& m) -> engine::ObjectRef& { return m.distanceLabelObj; },
        [](Manager& m) -> engine::ObjectRef& { return m.scoreLabelObj; },
        [](Manager& m) -> engine::ObjectRef& { return m.distanceText; },
        [](Manager& m) -> engine::ObjectRef& { return m.scoreText; },
        [](Manager&) -> engine::ObjectRef& { return bestDistanceLabel; },
        [](Manager&) -> engine::ObjectRef& { return bestDistanceLabelDem; },
        [](Manager& m) -> engine::ObjectRef& { return m.gameOverPanel; },
        [](Manager& m) -> engine::ObjectRef& { return m.distanceObject; },
        [](Manager& m) -> engine::ObjectRef& { return m.gameOverButtons; },
        [](Manager& m) -> engine::ObjectRef& { return m.coinText; },
        [](Manager& m) -> engine::ObjectRef& { return m.retryUnity; },
        [](Manager& m) -> engine::ObjectRef& { return m.Loading_ProgressBar; },
        [](Manager& m) -> engine::ObjectRef& { return m.optionsPanel; },
        [](Manager& m) -> engine::ObjectRef& { return m.buttonsSteering; },
        [](Manager& m) -> engine::ObjectRef& { return m.button_handbrake; },
        [](Manager& m) -> engine::ObjectRef& { return m.buttonsArrows; },
        [](Manager& m) -> engine::ObjectRef& { return m.countDownText; },
        [](Manager& m) -> engine::ObjectRef& { return m.bestDistanceText; },
        [](Manager& m) -> engine::ObjectRef& { return m.closePassText; },
        [](Manager& m) -> engine::ObjectRef& { return m.slowdown_dialog; },
        [](Manager& m) -> engine::ObjectRef& { return m.slowdown_dialogCows; },
        [](Manager& m) -> engine::ObjectRef& { return m.jumpBonus_dialog; },
        [](Manager& m) -> engine::ObjectRef& { return m.slowdown_1KM; },
        [](Manager& m) -> engine::ObjectRef& { return m.speedlimit_flash; },
        [](Manager& m) -> engine::ObjectRef& { return m.cooldriver_dialog; },
        [](Manager& m) -> engine::ObjectRef& { return m.coinsParticle; },
        [](Manager& m) -> engine::ObjectRef& { return m.policeSiren; },
        [](Manager& m) -> engine::ObjectRef& { return m.timerLabel; },
        [](Manager& m) -> engine::ObjectRef& { return m.timerText; },
        [](Manager& m) -> engine::ObjectRef& { return m.demolishionScore; },
        [](Manager& m) -> engine::ObjectRef& { return m.scoreDemolishionText; },
        [](Manager& m) -> engine::ObjectRef& { return m.scoreDemolishionEndText; },
        [](Manager& m) -> engine::ObjectRef& { return m.gameOverDemolishionPanel; },
    };
    // Every object first (several are children of panels hidden below),
    // among the active objects of the scene.
    missingObjects.clear();
    // The slot is written even when nothing was found. This matters for the two best-distance
    // labels, which are static and could otherwise keep a reference from an earlier scene.
    for (std::size_t i = 0; i < kSceneObjectNames.size(); ++i) {
        engine::GameObject* found = engine().Find(kSceneObjectNames[i]);
        slots[i](*this) = engine::ObjectRef(found);
        if (found == nullptr) {
            missingObjects.emplace_back(kSceneObjectNames[i]);
        }
    }
    // All missing names go into one error line, and the scene carries on without them.
    if (!missingObjects.empty()) {
        std::string line = "Manager: the road scene lacks these active objects:";
        for (const std::string& name : missingObjects) {
            line += " \"" + name + "\"";
        }
        line += "; what concerns them is skipped";
        engine::Log::Error(line);
    }
}

// The order of the steps counts: the lookup fills the references that the hiding uses, and the
// mode's set-up comes after the general hiding so that it can show objects again.
void Manager::Start() {
    engine::Settings& prefs = engine::Prefs();
    // 1. Frame rate, time scale, the interstitial preload, the GIF recording.
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    // The time scale is global, so a value left by an earlier scene would otherwise slow or freeze
    // this one.
    engine::Time::SetTimeScale(1);
    WaitBeforeAdLoad();
    gifRecorder = engine().FindObjectOfType<engine::ui::GifRecorder>();
    GifToggle();
    // 2. A fresh run.
    distance = 0;
    // Update chooses between play and revive by this flag; left over as true, it would start the
    // run in the revive step.
    gameOver = false;
    // 3. The camera toggle's ends.
    if (const engine::GameObject* cam = MainCamera()) {
        // One end of the camera toggle is wherever the scene placed the camera, the other is the
        // editor value camPos2. Both must be known before the length is computed.
        camPos1 = cam->transform().position();
    }
    // Zero when both ends coincide, a case CameraMove handles separately.
    camJourneyLength = (camPos2 - camPos1).magnitude();
    // 4. Sound settings.
    if (prefs.HasKey("volume")) {
        engine::AudioListener::SetVolume(prefs.GetFloat("volume", 1));
    }
    // 5. The named objects, then their start state.
    FindSceneObjects();
    // The key's presence alone counts, whatever value is stored with it. The other switches tested
    // with HasKey in this method work the same way.
    if (prefs.HasKey("MusicOff")) {
        SetActive(musicObject, false);
    }
    SetActive(loadingScreen, false);
    SetActive(bestDistanceLabel, false);
    SetActive(bestDistanceLabelDem, false);
    SetActive(gameOverPanel, false);
    SetActive(retryUnity, false);
    SetActive(optionsPanel, false);
    SetActive(closePassText, false);
    SetActive(slowdown_dialog, false);
    SetActive(slowdown_dialogCows, false);
    SetActive(jumpBonus_dialog, false);
    SetActive(slowdown_1KM, false);
    SetActive(speedlimit_flash, false);
    SetActive(cooldriver_dialog, false);
    SetActive(coinsParticle, false);
    SetActive(timerLabel, false);
    SetActive(timerText, false);
    SetActive(gameOverDemolishionPanel, false);
    // Only hides: with the key present, the arrows stay as the scene has them.
    if (!prefs.HasKey("Steer_Arrows")) {
        SetActive(buttonsArrows, false);
    }
    // 6./7. By mode.
    if (Demolition()) {
        StartDemolition();
    } else {
        StartRace();
    }
    // 8. The nitro and handbrake buttons.
    const int selectedCar = prefs.GetInt("selectedCar", 0);
    // The button stays visible only if the key is present and the chosen vehicle isn't one of the
    // excluded numbers. With no stored choice the number is 0, which isn't excluded.
    if (engine::ui::Image* nitro = button_wheelie_text.get()) {
        if (!prefs.HasKey("UnlockedWheelie") || HiddenNitroVehicle(selectedCar)) {
            nitro->gameObject().SetActive(false);
        }
    }
    // Unlike the nitro button, this one depends on its unlock key alone, not on the vehicle.
    if (!prefs.HasKey("UnlockedHandbrake")) {
        SetActive(button_handbrake, false);
    }
    // 9. Banner retry, remote presentation keys, the back key.
    CheckBannerLoad();
    ReviveLooks();
    RC_Settings();
    // Comes after the mode's set-up and asks for both dialogs, so a single test serves race and
    // demolition alike.
    if (returnButton* backKey = returnButton::Instance.get()) {
        // A first-play dialog on top: the back key waits for its OK.
        const firstDialog* dialogs = firstDialog::Instance.get();
        if (dialogs != nullptr && (dialogs->RaceDialogDue() || dialogs->DemolitionDialogDue())) {
            backKey->ImInTutorial();
        } else {
            backKey->ImInGamePlay();
        }
    }
}

// Sets the round length, prepares the screen and, if no first-play dialog is due, starts the
// countdown at once.
void Manager::StartDemolition() {
    engine::Settings& prefs = engine::Prefs();
    // The default stays in force unless a stored text passes both checks below, so a bad value
    // can't stop the round from starting.
    int seconds = kDefaultDemolitionSeconds;
    // A stored "120" gives 120 seconds, while "0", "-5" and "abc" each log a warning and leave the
    // default.
    if (prefs.HasKey("RCONF_DEMOLITION_TIME")) {
        const std::string stored = prefs.GetString("RCONF_DEMOLITION_TIME");
        const auto parsed = engine::text::ParseInt64(stored);
        if (!parsed) {
            engine::Log::Warning("Manager: the stored round length \"" + stored +
                                 "\" is not a whole number; the round lasts " +
                                 std::to_string(kDefaultDemolitionSeconds) + " s");
        } else if (*parsed <= 0 || *parsed > 24 * 3600) {
            engine::Log::Warning("Manager: the stored round length " + stored +
                                 " is out of range; the round lasts " +
                                 std::to_string(kDefaultDemolitionSeconds) + " s");
        } else {
            // The range check has limited the value to 1 to 86400, so the narrowing to int can't
            // lose anything.
            seconds = static_cast<int>(*parsed);
        }
    }
    // Both members start with the same full length.
    Int_demolition_time = seconds;
    demolitionGameTime = seconds;
    Int_secondChance_time = StoredSecondChanceSeconds();
    // The best score is stored as a float, and 0 is shown before one has been saved.
    road_ui::SetText(bestDistanceText,
                     "BEST SCORE: " +
                         engine::text::FormatShortest(prefs.GetFloat("bestDestroyedCars", 0)));
    // The steering buttons and the distance and score labels are hidden in this mode, whether the
    // countdown starts now or after the dialog.
    SetActive(buttonsSteering, false);
    SetActive(gameUI, false);
    SetActive(distanceLabelObj, false);
    SetActive(scoreLabelObj, false);
    SetActive(demolishionScore, false);
    SetActive(gameOverDemolishionPanel, false);
    SetActive(przyczepa_obj, false);
    // Without its first-play dialog (seen before, or not in the scene) the
    // round counts down at once; otherwise the dialog's OK starts it.
    const firstDialog* dialogs = firstDialog::Instance.get();
    if (dialogs == nullptr || !dialogs->DemolitionDialogDue()) {
        // While the dialog is due, neither the banner nor the countdown is started from here.
        Show_Admob_Banner();
        CountDown();
    }
}

// Needs no countdown: if no first-play dialog is due, the game screen is shown at once and the run
// can begin.
void Manager::StartRace() {
    engine::Settings& prefs = engine::Prefs();
    // A scene without the dialog object counts as one whose dialog isn't due; otherwise the screen
    // would wait for an OK that can't come.
    const firstDialog* dialogs = firstDialog::Instance.get();
    if (dialogs == nullptr || !dialogs->RaceDialogDue()) {
        SetActive(gameUI, true);
        Show_Admob_Banner();
    } else {
        // Until the first-play dialog is closed.
        SetActive(gameUI, false);
    }
    // Two decimals are used throughout, so a stored 3.5 reads "BEST: 3.50 KM" and a missing value
    // "BEST: 0.00 KM".
    road_ui::SetText(bestDistanceText,
                     "BEST: " + engine::text::FormatFixed(prefs.GetFloat("bestDistance", 0), 2) +
                         " KM");
    // The countdown and the demolition labels belong to the other mode and were active until now,
    // because the lookup needed them so.
    SetActive(countDownText, false);
    SetActive(demolishionScore, false);
    SetActive(gameOverDemolishionPanel, false);
    SetActive(scoreDemolishionText, false);
    SetActive(scoreDemolishionEndText, false);
}

// ---- Every frame

void Manager::Update() {
    // The flag is tested once a frame: if a frame step ends the run, the camera still moves in
    // that frame and the revive step begins with the next.
    if (!gameOver) {
        if (Demolition()) {
            DemolitionFrame();
        } else {
            RaceFrame(engine::Time::deltaTime());
        }
        CameraMove();
    } else if (!stopWhenButtonsRetry) {
        // Runs once the run is over and until stopWhenButtonsRetry is set; after that Update does
        // nothing more.
        ReviveFrame(engine::Time::deltaTime());
    }
}

// Computes the position from the time since the move began, not by adding steps, so the frame rate
// doesn't alter the path and rounding errors don't build up. The direction flags stay set at the
// end, so the camera is held there.
void Manager::CameraMove() {
    // Both flags are false until the first toggle, which leaves the camera where the scene put it.
    if (!goToCamPos1 && !goToCamPos2) {
        return;
    }
    engine::GameObject* cam = MainCamera();
    if (cam == nullptr) {
        return;
    }
    // Stays 1 when both ends coincide, which avoids a division by zero and puts the camera at the
    // goal at once.
    float t = 1;
    if (camJourneyLength > 0) {
        // Distance covered over the whole distance: at a speed of 5 and a length of 10, one second
        // gives 0.5, the middle. The clamp keeps later frames from running past the end.
        t = std::clamp((engine::Time::time() - camStartTime) * kCameraSpeed / camJourneyLength,
                       0.0f, 1.0f);
    }
    const engine::Vec3 from = goToCamPos2 ? camPos1 : camPos2;
    const engine::Vec3 to = goToCamPos2 ? camPos2 : camPos1;
    cam->transform().SetPosition(from + (to - from) * t);
}

// Sends the camera to camPos2 if it stands at camPos1 and to camPos1 from anywhere else, so a
// press in the middle of a move leads to camPos1. CameraMove does the moving from the next frame
// step on.
void Manager::changeCameraPosition() {
    const engine::GameObject* cam = MainCamera();
    // Measured with a tolerance, since a position reached by interpolation may differ from camPos1
    // in the last digits. Without a camera the answer is false.
    const bool atPos1 =
        cam != nullptr && (cam->transform().position() - camPos1).magnitude() <= kCameraAtEndEpsilon;
    // Starting one move ends the other.
    goToCamPos2 = atPos1;
    goToCamPos1 = !atPos1;
    // Restarts the clock from which CameraMove derives its progress; with the old time the new
    // move would seem to be finished already.
    camStartTime = engine::Time::time();
}

void Manager::policeLightsGUI() {
    SetActive(policeSiren, false);
}

// ---- The nitro button

void Manager::NOSEnabled() {
    // Without the unlock key Start has hidden the button, so there is no look to update.
    if (!engine::Prefs().HasKey("UnlockedWheelie")) {
        return;
    }
    if (engine::ui::Image* image = button_wheelie_text.get()) {
        // The colour is a local copy: only its alpha changes, red, green and blue are kept, and it
        // takes effect when it is set back on the image.
        engine::Color c = image->color();
        c.a = kNitroAlphaOn;
        image->SetColor(c);
    }
}

// The counterpart of NOSEnabled, with the same unlock test; it changes the button's look only and
// leaves the nitro itself alone.
void Manager::NOSDisabled() {
    if (!engine::Prefs().HasKey("UnlockedWheelie")) {
        return;
    }
    if (engine::ui::Image* image = button_wheelie_text.get()) {
        engine::Color c = image->color();
        c.a = kNitroAlphaOff;
        image->SetColor(c);
    }
}
