#pragma once
// The start-up splash of the menu scene and the game's own consent gate
// ("GDPR_Accept_new"). Once the gate is passed (at once when it was passed
// on an earlier launch) it shows the splash overlay for 5.2 s, once per
// process, then applies the menu's remote-configuration checks. Before the
// gate it waits up to 10 s of game time for the consent flow (the consent
// form component); a flow that has not answered by then is overtaken: the
// fallback passes the gate itself. A flow that has answered in this process
// (a consent form that ended with ads not allowed, above all) is never
// overtaken: on a later visit of the menu the fallback only hides the
// overlay.
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "services/ads/ConsentHubs.h"

class splash_screen : public engine::Component, public SplashConsentHub {
public:
    static constexpr const char* kTypeName = "splash_screen";
    static void Describe(engine::Fields<splash_screen>& f) {
        f.Field("fakeSplash", &splash_screen::fakeSplash)
            .Method("Start_Splash_Screen", &splash_screen::Start_Splash_Screen)
            .Method("Cancel_Custom_Stop_Prevent", &splash_screen::Cancel_Custom_Stop_Prevent)
            .Method("Garage_Checks", &splash_screen::Garage_Checks);
    }

    static constexpr double kSplashSeconds = 5.2;
    static constexpr double kConsentFallbackSeconds = 10;
    static constexpr double kChecksAfterFallbackSeconds = 2;

    // The splash overlay.
    engine::ObjectRef fakeSplash;

    // The splash of the loaded menu scene.
    static inline engine::Ref<splash_screen> Instance;
    // Per process: the splash has been shown (or the fallback has ended it);
    // the splash is over.
    static inline bool splashscreenShown = false;
    static inline bool normalSplashDone = false;

    void Awake() override;
    void Start() override;

    // Shows the splash, hides it (a later visit), or arms the consent
    // fallback (the gate not passed yet).
    void Start_Splash_Screen();
    // Stops the consent fallback (a consent form may be on screen).
    void Cancel_Custom_Stop_Prevent() override;
    // The menu's remote-configuration checks, in their order.
    void Garage_Checks();

    // The fallback is armed and has not ended.
    bool fallbackRunning() const { return IsRunning(customStopPreventTask_); }

    static void ResetProcessState();

private:
    engine::Task NormalSplash();
    engine::Task CustomStopPrevent();
    void HideSplash();

    // The fallback, prepared and kept so that it can be stopped.
    engine::Task customStopPrevent;
    engine::TaskRef customStopPreventTask_;
};
