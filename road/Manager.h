#pragma once
// The hub of the road scene ("Desert"), which serves the race (mode key
// "Race_Gameplay") and demolition (mode key "Demolishion_Gameplay"). It
// starts the session, finds the HUD and panel objects by name, keeps the
// run's distance, score and end state, runs the per-frame rules and offers
// the operations that the road world, the vehicle, the reward router and the
// back key call. Its operations are spread over one file per concern:
//   Manager.cpp        creation, the session start, the per-frame dispatch,
//                      the camera toggle, the nitro button, the crash and the
//                      reward router's side
//   RaceScoring.cpp    distance and score, bonuses, milestones, unlocks, bests
//   RoadServices.cpp   pause and resume, banner, interstitials, restart, the
//                      menu, the remove-banner offer, cross-promotion,
//                      billboard events and sounds
//   RoadWorldHub.cpp   what the road world (spawner, coins, upkeep) reads
//                      of the hub
//   RoadGif.cpp        the GIF recorder and the GIF button's canvas
//   RaceCrash.cpp      the crash, the revive offer and its bar, the end
//                      buttons, the revive by video, the revive's remote look
//   DemolitionRound.cpp the demolition countdown, round timer and its blinking,
//                      the destroyed-cars count, the second chance, the final
//                      screen
//   RoadDialogs.cpp    the first-play hooks, the road hints and the way to
//                      the farm
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Assets.h"
#include "engine/ui/GifRecorder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "garage/weather/WeatherHubs.h"
#include "navigation/BackKeyHubs.h"
#include "road/RoadSpawnerHub.h"
#include "road/RoadTrafficHub.h"
#include "services/RewardHubs.h"
#include "vehicles/VehicleHubs.h"

class VehicleControl;

class Manager : public engine::Component,
                public RoadRewardHub,
                public RoadNitroNotices,
                public RoadRunHub,
                public RoadBackKeyHub,
                public RoadSpawnerHub,
                public RoadTrafficHub,
                public LevelThunderSound {
public:
    static constexpr const char* kTypeName = "Manager";
    static void Describe(engine::Fields<Manager>& f);

    // ---- Constants
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kDefaultDemolitionSeconds = 60;
    static constexpr float kCameraSpeed = 10;         // units per second
    static constexpr float kCameraAtEndEpsilon = 1e-5f;
    static constexpr float kNitroAlphaOn = 1.0f;
    static constexpr float kNitroAlphaOff = 0.3f;
    // Distance: km per (speed unit × second); deliberately not 1/3600.
    static constexpr double kDistanceFactor = 0.000277;
    static constexpr double kScoreFactor = 0.01;
    static constexpr float kScoreSpeedThreshold = 50;
    static constexpr int kClosePassPoints = 20;
    static constexpr int kCoinPoints = 10;
    static constexpr int kJumpPoints = 25;
    static constexpr int kCoolDriverPoints = 40;
    static constexpr float kJumpMinSpeed = 100;
    static constexpr float kMilestoneStepSeconds = 2;
    static constexpr float kRestartDelaySeconds = 0.25f;
    // No banner on a screen this narrow or this low (pixels).
    static constexpr int kMinBannerScreenWidth = 480;
    static constexpr int kMinBannerScreenHeight = 320;
    static constexpr engine::Color kScoreColorBonus{1, 0, 0, 1};
    static constexpr engine::Color kScoreColorBasic{0.917f, 0.862f, 0.254f, 1};

    static constexpr const char* kRaceKey = "Race_Gameplay";
    static constexpr const char* kDemolitionKey = "Demolishion_Gameplay";
    static constexpr const char* kPlacementRestartRace = "Restart_Race";
    static constexpr const char* kPlacementRestartDemolition = "Restart_Demolition";
    static constexpr const char* kPlacementDemolitionToFarm = "Demolition_To_Farm";
    static constexpr const char* kPlacementRemoveBanner = "Rewarded_RemoveBannerAds_Race";
    // ---- Crash, revive and results
    static constexpr const char* kPlacementContinueRace = "Rewarded_ContinueRace";
    // A full revive bar empties in 5 s of game time.
    static constexpr float kReviveBarDrainPerSecond = 0.2f;
    static constexpr float kGifDelaySeconds = 1;
    static constexpr double kCrashDistanceEventMaxKm = 3;
    static constexpr engine::Color kReviveRedBarColor{1, 0.295f, 0.2f, 1};
    static constexpr engine::Color kReviveBackgroundBlack{0, 0, 0, 0.184f};
    static constexpr engine::Color kReviveBackgroundWhite{1, 1, 1, 0.184f};
    // ---- Demolition round
    static constexpr const char* kPlacementContinueDemolition = "Rewarded_ContinueDemolition";
    static constexpr float kCountDownSeconds = 1.5f;
    static constexpr float kBlinkFromSecondsLeft = 10;
    static constexpr float kRoundEndSecondsLeft = 0.5f;
    static constexpr float kBlinkStepSeconds = 1;
    static constexpr float kCountFlashSeconds = 0.25f;
    static constexpr engine::Color kCountDownColor{1, 0, 0, 1};
    static constexpr engine::Color kTimerBlinkRed{1, 0, 0, 1};
    static constexpr engine::Color kTimerBlinkYellow{0.996f, 1, 0.619f, 1};
    static constexpr engine::Color kCountColorHit{1, 0, 0, 1};
    static constexpr engine::Color kCountColorBasic{1, 1, 1, 1};
    // ---- Dialogs and the way to the farm
    static constexpr float kSlowDownHintSeconds = 1;
    static constexpr float kSlowDownCowsHintSeconds = 1.4f;
    static constexpr float kCityLoadDelaySeconds = 0.15f;
    static constexpr const char* kCityScene = "A_MainMap";

    // The names the hub finds at the session start, in the order it finds
    // them (all of them before it shows or hides any).
    static constexpr std::array<const char*, 36> kSceneObjectNames = {
        "MusicObj",         "loading",
        "Game UI",          "Distance label",
        "Score label",      "Distance text",
        "Score text",       "best_distance_l",
        "best_distance_l_dem", "game_over_panel",
        "Distance",         "buttons",
        "coin text",        "Retry_unityads",
        "loading_progress", "options panel",
        "Buttons_Steering", "ButtonHandbrake",
        "Button_arrows",    "count down text",
        "best",             "ClosePass_Text",
        "Dialog_SlowDown",  "Dialog_SlowDownCows",
        "Dialog_JumpBonus", "Dialog_1KM",
        "ImageFlash",       "Dialog_CoolDriver",
        "ShFX_Pickup4",     "ButtonPolice",
        "TimeDemolishion label", "TimeDemolishion text",
        "ScoreDemolishion label", "ScoreDemolishion text",
        "ScoreDestroyedCars", "gameOverDemolishion panel",
    };

    // ---- Process-wide state (kept across scene loads)
    static inline engine::Ref<Manager> Instance;
    // Kept in double precision; published as the stored types.
    static inline double distance = 0;    // km of the current race run
    static inline double scorePoints = 0; // points of the current race run
    static inline float scoreDemolishionPoints = 0;
    // `gameOver` (the run has crashed and not been revived) is the reward
    // router's RoadRewardHub::gameOver.
    static inline engine::ObjectRef bestDistanceLabel;
    static inline engine::ObjectRef bestDistanceLabelDem;
    static inline bool dismissed_popup_race = false;
    static inline bool demolitionDismissed = false;
    // Every static back to process start.
    static void ResetProcessState();

    // ---- Scene data
    engine::Vec3 camPos2{8, 5, 0};
    engine::Ref<engine::AudioSource> audioS;
    engine::AudioClip sound_slowdown, sound_jumpbonus, sound_survived, sound_timerTick,
        sound_unlockeWheelie, sound_photo, sound_thunder, sound_tutorialstart,
        sound_demolitionend, sound_shiny, sound_crash, sound_combohit;
    // rembads_panel and secondChancePanel: see RoadRewardHub.
    engine::Ref<engine::ui::Text> secondChance_txt;
    engine::ObjectRef revive_button, revive_background, revive_text_get, revive_text_revive,
        revive_shiny_RC, revive_shiny_switcher, img_card_continue;
    std::string yellow_img_revive;
    engine::ObjectRef unlock_race_robber, unlock_race_sheriff, unlock_race_beauty,
        unlock_race_mary, unlock_race_fire;
    engine::Ref<engine::ui::Image> button_wheelie_text;
    engine::ObjectRef przyczepa_obj;
    engine::ObjectRef crosspromo_default, crosspromo_drcu2, crosspromo_downloader;
    engine::Ref<engine::ui::Slider> volumeSlider;

    // ---- Found by name at the session start
    engine::ObjectRef musicObject, loadingScreen, gameUI, distanceLabelObj, scoreLabelObj,
        distanceText, scoreText, gameOverPanel, distanceObject, gameOverButtons, coinText,
        retryUnity, Loading_ProgressBar, optionsPanel, buttonsSteering, button_handbrake,
        buttonsArrows, countDownText, bestDistanceText, closePassText, slowdown_dialog,
        slowdown_dialogCows, jumpBonus_dialog, slowdown_1KM, speedlimit_flash,
        cooldriver_dialog, coinsParticle, policeSiren, timerLabel, timerText, demolishionScore,
        scoreDemolishionText, scoreDemolishionEndText, gameOverDemolishionPanel;

    // ---- Per-session state
    engine::Vec3 camPos1;
    float camStartTime = 0;
    float camJourneyLength = 0;
    bool goToCamPos1 = false;
    bool goToCamPos2 = false;
    float startTime = 0;
    float guiTime = 0;
    bool timerStart = false;
    int demolitionGameTime = kDefaultDemolitionSeconds;
    int Int_demolition_time = kDefaultDemolitionSeconds;
    int Int_secondChance_time = 0;
    bool demolitionContinued = false;
    bool stopMassBlinking = false;
    float timeLeft = 1;
    bool stopMassRetry = false, stopWhenButtonsRetry = false, stopMassGifSave = false,
         adWatched = false, doOncePerRace = false;
    int countContinues = 0;
    // The demolition countdown has been started (it starts once).
    bool countDownStarted = false;
    // The blink loop that is current; an older loop ends at its next step.
    int blinkGeneration = 0;
    // The demolition final screen has been shown.
    bool demolitionFinalShown = false;
    bool dist1KM = false, dist2KM = false, dist5KM = false, dist10KM = false, dist15KM = false,
         dist20KM = false, dist50KM = false;
    int activ_anzu_event_cooldown = 0;
    bool billboardVisible = false;
    // A scene load has been asked for: further loads are ignored.
    bool loadPending = false;
    std::string pendingScene;
    // Coin bonuses paid in this scene.
    int coinsPaid = 0;
    // The names the scene lacked at the start (empty for a sound scene).
    std::vector<std::string> missingObjects;

    // ---- Lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool Demolition() const;

    // ---- Hub (Manager.cpp)
    void NOSEnabled() override;
    void NOSDisabled() override;
    void changeCameraPosition();
    void policeLightsGUI();
    void Crash() override;
    bool GameOver() const override { return gameOver; }
    void ClearGameOver() override { gameOver = false; }

    // ---- Crash, revive and results (RaceCrash.cpp)
    void ContinueAfterWatchVideo() override;
    void AdSkippedRace() override;
    void StartWatchingVideoAd();
    void SkipContinue();
    void CloseButtonsWhenProgressBar();
    void OpenButtonsNoRetry();
    void Audio_Shiny();
    // The revive offer's look from the remote keys (once, at the start).
    void ReviveLooks();
    // What the road screen shows: "dialog", "paused", "driving",
    // "crashed" (a revive video on its way), "reviveOffer", "endPanel";
    // in demolition "countdown", "secondChance", "final".
    std::string ScreenName() const;
    // One frame of a crashed run: the bar and the revive decision.
    void ReviveFrame(float dt);
    // The name of the short-run crash event for a distance in km.
    static std::string CrashDistanceEvent(double km);

    // ---- Demolition round (DemolitionRound.cpp)
    void CountDown();
    void AddPoints_Demolishion() override;
    void DemolishionEndScreen();
    void RV_Continue_Demolition();
    void ContinueDemolition() override;
    void Exit_ContinueDemolition();
    void DemolitionEndScreen_Final();
    // One frame of a running demolition round.
    void DemolitionFrame();
    // "RCONF_SECOND_CHANCE_TIME" as whole seconds; 0 when absent or unusable.
    static int StoredSecondChanceSeconds();

    // ---- Dialogs and the way to the farm (RoadDialogs.cpp)
    void Tutorial_GameUI_On();
    void Tutorial_Demolition_Countdown();
    void Audio_Tutorial();
    void _showDialog_SlowDown();
    void _showDialog_SlowDownCows();
    void RTC_start_loading_city();
    void LoadScene_CityScene();

    // ---- The road world's side (RoadWorldHub.cpp)
    float bikeSpeedScroll() const override;
    std::optional<float> PlayerPosX() const override;
    bool PlayerCrashed() const override;
    int CoinsPaid() const override { return coinsPaid; }

    // ---- The GIF recorder (RoadGif.cpp). The scene's recorder, found at the
    // start; each call does nothing under "GIF_OFF" or without a recorder.
    engine::Ref<engine::ui::GifRecorder> gifRecorder;
    static constexpr const char* kGifOffKey = "GIF_OFF";
    // Starts or resumes the recording, or pauses it while it records.
    void GifToggle();
    void GifSave();
    void GifShowButton();
    // The GIF button's canvas (`offCanvasGif`): off always; on unless "GIF_OFF".
    static void GifCanvasOff();
    static void GifCanvasOn();

    // ---- Race scoring (RaceScoring.cpp)
    void AddPoints_ClosePass() override;
    void AddPoints_Coins() override;
    void CoolDriverFake() override;
    void _showDialog_JumpBonus();
    void Unlock_Wheelie();
    void Unlock_Handbrake();
    void Unlock_Robber();
    void Unlock_Sheriff();
    void Unlock_Chick();
    void Unlock_Mary();
    void Unlock_Firefigher();
    void scoreTextColorBasic();
    // Stores the beaten bests at a race crash.
    void StoreRaceBests();
    // The distance and score of one frame, and the milestones it reaches.
    void RaceFrame(float dt);

    // ---- Services (RoadServices.cpp)
    void openOptionsPanel() override;
    void closeOptionsPanel() override;
    void Show_Admob_Banner();
    void Hide_Admob_Banner() override;
    void CheckBannerLoad();
    void WaitBeforeAdLoad();
    void ShowAdmobInterstitial_Race();
    void ShowAdmobInterstitial_Demolition();
    void ShowAdmobInterstitial_City();
    void restart();
    void LoadScene_SameScene();
    void garage();
    void Open_RemoveBannerAds_Panel();
    void ShowRewardedAd_RemoveBannerAds_Button();
    void Exit_RemoveBannerAds_Panel() override;
    void Exit_RemoveBannerAds_Panel_Dismissed();
    void RC_Settings();
    void QWL_GP();
    void GJT_GP();
    void DRCU_GP();
    void WFY_GP();
    void DRCU2_GP();
    void TestAnizo();
    void TestAnizoOn();
    void Activation_Event_Anzu_AB_Test();
    void Firebase_Anzu_Tag(const std::string& anzu_tag);
    void Audio_Thunder() override;
    void ComboHitPlayEffectsound();
#ifndef NDEBUG
    // Debug builds only: erases the player's whole saved state.
    void DeletePlayerPrefs();
#endif

    // ---- Helpers shared by the files of the hub
    void PlayOnce(const engine::AudioClip& clip);
    void SetScoreColor(engine::Color color);
    // The current vehicle, or nullptr when there is none.
    static VehicleControl* Vehicle();
    static void RestoreListenerVolume();

private:
    bool demolitionMode_ = false;
    struct PausedAfterCrash {
        bool open = false;
        bool gameOverPanel = false;
        bool gameUI = false;
    } pausedAfterCrash_;

    void FindSceneObjects();
    void StartDemolition();
    void StartRace();
    void CameraMove();
    void ShowMilestones();
    engine::Task Milestone(int index);
    engine::Task ClosePassBonus();
    engine::Task CoinBonus();
    engine::Task JumpBonus();
    engine::Task CoolDriverBonus();
    engine::Task DelayedReload();
    engine::Task GifPauseLater();
    engine::Task GifSaveLater();
    engine::Task CountDownRun();
    engine::Task Blink(int generation);
    engine::Task CountFlash();
    engine::Task Hint(engine::ObjectRef dialog, float seconds);
    engine::Task DelayedCityLoad();
    void LeaveScene(const char* scene);
    const char* ModeEvent(const char* race, const char* demolition) const;
};
