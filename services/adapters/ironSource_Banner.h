#pragma once
// Reports the facade's banner events to analytics. One copy survives scene
// loads; it subscribes before its first frame and unsubscribes when its
// object is destroyed.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class ironSource_Banner : public engine::Component {
public:
    static constexpr const char* kTypeName = "ironSource_Banner";
    static void Describe(engine::Fields<ironSource_Banner>& f) {
        f.Method("LoadBannerAgain", &ironSource_Banner::LoadBannerAgain);
    }

    static inline engine::Ref<ironSource_Banner> instance;

    // The last banner load failed (the hubs then ask for LoadBannerAgain).
    static bool isBannerFailed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadBannerAgain();

    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(int code, const std::string& message);
    void BannerOnAdClickedEvent();

private:
    void Unsubscribe();
};
