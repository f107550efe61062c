#pragma once
// The consent form components of the menu scene.
//
// CMP: once per process, before its first frame, it asks the consent SDK for
// the consent information, reports the answer to the consent resolver, lets
// the SDK show its consent form when one is required, and then passes the
// game's own consent gate through the menu hub. It also stops the splash's
// consent fallback while a consent form may be on screen. Its state is
// static: it lives for the process.
//
// CMP_Button: the privacy-options button of the menu's privacy screen. It
// opens the SDK's privacy-options form, tells the resolver when the form
// closes, and hides itself where consent is not required.
#include <optional>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Button.h"
#include "sdk/consent/ConsentSdk.h"

class CMP : public engine::Component {
public:
    static constexpr const char* kTypeName = "CMP";

    // The information update was requested in this process.
    static inline bool isCMPchecked = false;
    // The information update, or loading or showing the form, reported an error.
    static inline bool error_consent = false;
    static inline bool error_form = false;
    // The consent flow has answered in this process: the information update
    // failed, or the form step ended (whatever the answer). From then on the
    // answer stands for the process; the splash's fallback must not pass the
    // gate in its place.
    static inline bool consentAnswered = false;

    void Start() override;

    // The callback of the information update; any thread.
    static void OnConsentInfoUpdated(const std::optional<sdk::FormError>& error);

    static void ResetProcessState();

private:
    static void OnFormDismissed(const std::optional<sdk::FormError>& error);
    static void OpenGdprPanel();
};

class CMP_Button : public engine::Component {
public:
    static constexpr const char* kTypeName = "CMP_Button";
    static void Describe(engine::Fields<CMP_Button>& f) {
        f.Field("_privacyButton", &CMP_Button::_privacyButton)
            .Method("ShowPrivacyOptionsForm", &CMP_Button::ShowPrivacyOptionsForm)
            .Method("Firebase_CMP_Button_Pressed", &CMP_Button::Firebase_CMP_Button_Pressed);
    }

    engine::Ref<engine::ui::Button> _privacyButton;

    // Hides the button where the SDK reports consent as not required (read
    // once, here; any other status leaves it visible).
    void Start() override;

    // The button's action: opens the privacy-options form and logs the press
    // at once, without waiting for the form.
    void ShowPrivacyOptionsForm();
    // Logs "cmp_button_pp" when analytics is ready.
    void Firebase_CMP_Button_Pressed();

    // The form closed (with an error or none); any thread.
    static void OnPrivacyOptionsClosed(const std::optional<sdk::FormError>& error);
};
