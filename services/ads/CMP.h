#pragma once
// The consent form component of the menu scene. Once per process, before its
// first frame, it asks the consent SDK for the consent information, reports
// the answer to the consent resolver, lets the SDK show its consent form when
// one is required, and then passes the game's own consent gate through the
// menu hub. It also stops the splash's consent fallback while a consent form
// may be on screen. Its state is static: it lives for the process.
#include <optional>

#include "engine/Component.h"
#include "sdk/consent/ConsentSdk.h"

class CMP : public engine::Component {
public:
    static constexpr const char* kTypeName = "CMP";

    // The information update was requested in this process.
    static inline bool isCMPchecked = false;
    // The information update, or loading or showing the form, reported an error.
    static inline bool error_consent = false;
    static inline bool error_form = false;

    void Start() override;

    // The callback of the information update; any thread.
    static void OnConsentInfoUpdated(const std::optional<sdk::FormError>& error);

    static void ResetProcessState();

private:
    static void OnFormDismissed(const std::optional<sdk::FormError>& error);
    static void OpenGdprPanel();
};
