#pragma once
// Reports the facade's interstitial events to analytics. One copy survives
// scene loads; it subscribes before its first frame and unsubscribes when
// its object is destroyed.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class ironSource_Interstitial : public engine::Component {
public:
    static constexpr const char* kTypeName = "ironSource_Interstitial";
    static void Describe(engine::Fields<ironSource_Interstitial>&) {}

    static inline engine::Ref<ironSource_Interstitial> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InterstitialOnAdReadyEvent();
    void InterstitialOnAdLoadFailed(int code, const std::string& message);
    void InterstitialOnAdShowFailedEvent(int code, const std::string& message);
    void InterstitialOnAdClickedEvent();
    void InterstitialOnAdOpenedEvent();
    void InterstitialOnAdClosedEvent();

private:
    void Unsubscribe();
};
