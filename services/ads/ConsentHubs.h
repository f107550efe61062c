#pragma once
// What the consent flow needs of the menu scene's hubs. The hubs implement
// these and register themselves here when they are created; the consent
// flow reaches them only through these liveness-checked handles, so an
// answer that arrives after the menu scene has been left simply skips them.
#include "engine/Handles.h"

// The menu hub (`garage`).
class MenuConsentHub {
public:
    virtual ~MenuConsentHub() = default;
    // Passes the game's own consent gate when "GDPR_Accept_new" is absent;
    // does nothing when it exists.
    virtual void Open_GDPR_Panel() = 0;
};

// The splash of the menu scene (`splash_screen`).
class SplashConsentHub {
public:
    virtual ~SplashConsentHub() = default;
    // Stops the splash's 10 s consent fallback.
    virtual void Cancel_Custom_Stop_Prevent() = 0;
};

struct ConsentHubs {
    static inline engine::Ref<MenuConsentHub> menu;
    static inline engine::Ref<SplashConsentHub> splash;
};
