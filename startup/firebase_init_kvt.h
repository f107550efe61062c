#pragma once
// The analytics and remote-configuration start-up of the menu scene. Its
// object is inactive in the scene; the start-up gate activates it once the
// game's consent gate is passed, and again on every later arrival in the
// menu. Each activation is one run of the whole chain:
//
//   start (main thread): readiness flag off, the SDK's dependency check
//   continuation (a worker thread of the SDK): available -> install the
//     remote defaults, readiness flag on, fetch, arm the 10 s fallback
//   fetch completion (main thread): success -> activation -> the mirrors
//     (the remote values copied into settings keys, the last of which starts
//     the ads); any other end, a failed activation or an ad enabler that
//     could not be applied -> the ad-start fallback
//   fallback timer (real time, main thread): no completion yet -> the
//     ad-start fallback
//
// The continuations of a run do not need the component: they keep the run's
// state alive themselves, so a run finishes after the player has left the
// menu (the mirrors still write, the fallback reports "no_garage").
//
// The readiness flag `isFirebaseInit` is false from the start of each run
// until that run's dependency check has succeeded; nothing else writes it.
// It is written on the SDK's worker thread, so it is an atomic: stored with
// release order there and loaded with acquire order by every reader.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "sdk/analytics/AnalyticsSdk.h"

class firebase_init_kvt : public engine::Component {
public:
    static constexpr const char* kTypeName = "firebase_init_kvt";

    static std::atomic<bool> isFirebaseInit;

    // Analytics may be called.
    static bool AnalyticsReady() { return isFirebaseInit.load(std::memory_order_acquire); }
    static void SetAnalyticsReady(bool ready) {
        isFirebaseInit.store(ready, std::memory_order_release);
    }

    // Real-time delay of the fetch fallback.
    static constexpr float RcFetchFallbackSeconds = 10;
    // The last remote ad-enabler value: "1" on, "0" off, absent before the
    // first activation.
    static constexpr const char* EnablerLastKey = "RCONF_IRONSOURCE_ENABLER_LAST";

    // The state of one run (one visit of the menu).
    struct Run {
        sdk::AnalyticsSdk* analytics = nullptr; // taken on the main thread
        // Written on the worker thread.
        std::atomic<sdk::DependencyStatus> dependencyStatus{
            sdk::DependencyStatus::UnavailableOther};
        // Main thread only.
        bool isFirebaseInitialized = false; // the defaults have been installed
        bool rcFetchFinished = false;       // the completion step has run
        bool adsFallbackDone = false;       // this run started the ads by the fallback
    };

    void Start() override;
    // Applies a stored analytics opt-out to the SDK (before any event).
    static void ApplyStoredAnalyticsOptOut(sdk::AnalyticsSdk& analytics);

    // This visit's run (nullptr before Start).
    const std::shared_ptr<Run>& run() const { return run_; }
    sdk::DependencyStatus dependencyStatus() const;
    bool isFirebaseInitialized() const { return run_ && run_->isFirebaseInitialized; }
    bool rcFetchFinished() const { return run_ && run_->rcFetchFinished; }
    bool adsFallbackDone() const { return run_ && run_->adsFallbackDone; }

    // Only calls FetchDataAsync for this visit's run (nothing calls it).
    void FetachData();

    // ---- The chain (see above for the threads)
    static void OnDependencies(const std::shared_ptr<Run>& run, sdk::DependencyStatus status);
    static void InitializeFirebase(const std::shared_ptr<Run>& run);
    static void FetchDataAsync(const std::shared_ptr<Run>& run);
    static void FetchComplete(const std::shared_ptr<Run>& run, sdk::TaskStatus status);
    // The ad-start fallback, with its reason ("rc_timeout", "rc_canceled",
    // "rc_failed", "rc_pending").
    static void RC_IRONSOURCE_FALLBACK(Run& run, const std::string& reason);

    // ---- The remote defaults and the mirrors (RemoteMirrors.cpp)

    // The full table of remote defaults, 70 keys.
    static sdk::ConfigDefaults RemoteDefaults();

    // The mirror pass: the 63 mirrors below in this order, each guarded on
    // its own: a mirror whose read fails leaves its keys as they were, with a
    // warning, and the pass goes on (the ad enabler, last, always runs).
    // Returns whether the ad enabler was applied (its value read and
    // acted on). Main thread.
    static bool Set_Remote_Config_Settings();
    // The number of mirrors and the name of each, in pass order.
    static constexpr int kMirrorCount = 63;
    static const char* MirrorName(int index);

    static void RC_WALK_ENABLED();
    static void RC_WALK_OFFER();
    static void RC_WALK_SPEED();
    static void RC_CROSSPROMO_DRCU2();
    static void RC_NoBanner_Farm();
    static void RC_Tutorial();
    static void RC_NO_GPGS();
    static void RC_ADS_SKUPPANEL();
    static void RC_SplashAd();
    static void RC_NoBanner_Global();
    static void RC_NoInterstitial_Global();
    static void RC_Backup_ads();
    static void RC_test_offers();
    static void RC_test_offers_first_ad();
    static void RC_test_offers_max_daily();
    static void RC_test_offers_first_session();
    static void RC_test_offers_first_ad_firstsession();
    static void RC_MAP_EXIT_ADS_NUMBER();
    static void RC_Banner_Flasher();
    static void RC_Banner_Flasher_time_enabler();
    static void RC_Banner_Flasher_showtime();
    static void RC_Banner_Flasher_hidetime();
    static void RC_RemoveBannerAds_Popup_enabler();
    static void RC_Remove_BannerAds_Popup_Timer();
    static void RC_pets_offers();
    static void RC_skins_offers();
    static void RC_eggs_offers();
    static void RC_Egg_Amount();
    static void RC_DAILY_REWARD_ON();
    static void RC_revive_bckgr_black();
    static void RC_revive_text();
    static void RC_yt_button_menu();
    static void RC_rv_text_trialcar();
    static void RC_rv_shiny_trialcar();
    static void RC_revive_shiny();
    static void RC_revive_text_get_pulsating();
    static void RC_rv_text_get_pulsating();
    static void RC_ANZU_ENABLER();
    static void RC_ANZU_ENABLER_1_34();
    static void RC_ANZU_FALLBACK_TIMER();
    static void RC_tilt_off();
    static void RC_anzu_tags_enable();
    static void RC_enable_NOS();
    static void RC_MARKET_EXIT_ADS_NUMBER();
    static void RC_MARKET_OIL_EXIT_ADS_NUMBER();
    static void RC_TRAIN_EXIT_ADS_NUMBER();
    static void RC_revive_yellow_img();
    static void RC_rv_yellow_img_trialcar();
    static void RC_revive_red_progress_bar();
    static void RC_rv_shiny_behind_img_trialcar();
    static void RC_revive_img_card_off();
    static void RC_second_chance();
    static void RC_second_chance_time();
    static void RC_demolition_time();
    static void RC_trampolines();
    static void RC_IN_APP_REVIEW();
    static void RC_DEMOLITON_COLLIDER();
    static void RC_GIFT_ENABLE_AND_SET();
    static void RC_CITY_PROMO_ENABLER();
    static void RC_Demolition_locked();
    static void RC_Exclude_Demolition_Game_Mode();
    static void RC_anzu_banner_disable();
    static void RC_IRONSOURCE_ENABLER();

private:
    std::shared_ptr<Run> run_;
};
