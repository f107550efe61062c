#pragma once
// The real menu scene "Garage" on a fresh engine, for a returning player
// (the consent gate passed earlier), with ads that initialise at once and
// load in 1 s, and helpers to read the menu's objects.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/ui/Text.h"
#include "garage/GameModeOrderManager.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "startup/StartupFixture.h"

namespace garage_test {

class GarageFixture : public startup_test::StartupFixture {
public:
    void SetUp() override {
        StartupFixture::SetUp();
        ads().SetDefaultInit(
            sdk::InitScript{sdk::Outcome::Complete, sdk::Delivery::CallerThread, 0, std::nullopt});
        for (sdk::AdKind kind :
             {sdk::AdKind::Rewarded, sdk::AdKind::Interstitial, sdk::AdKind::Banner}) {
            ads().script(kind).defaultLoad = sdk::LoadScript{sdk::Outcome::Complete, 1.0, std::nullopt};
            ads().script(kind).defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Silent);
        }
        PassGateEarlier();
    }

    // The menu scene, started (its first frame run), analytics ready.
    void Open() {
        LoadMenu();
        RunFor(0.1);
        firebase_init_kvt::SetAnalyticsReady(true);
    }
    // Open, then the start panel's play button.
    void OpenGarage() {
        Open();
        Tap("PlayButton");
    }
    garage& Hub() {
        garage* g = garage::Instance.get();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    returnButton& BackKey() { return *returnButton::Instance.get(); }
    std::string Text(const std::string& name) {
        engine::GameObject* o = Object(name);
        if (o == nullptr) {
            return "<no object>";
        }
        auto* t = o->GetComponent<engine::ui::Text>();
        return t == nullptr ? "<no text>" : t->text;
    }
    bool Tappable(const std::string& name) {
        engine::ui::Button* b = engine::ui::FindButton(*e, name);
        return b != nullptr && b->Clickable();
    }
    std::size_t Plays(const std::string& clip) {
        return engine::AudioSystem::Of(*e).log().Count("garage", clip);
    }
    int StoredCar() { return settings().GetInt("selectedCar", 0); }
    // The remote demolition lock, as the server sends it (the remote mirror
    // would otherwise delete the key once the fetch completes).
    void RemoteDemolitionLock(nlohmann::json values = nlohmann::json::object()) {
        values["rconf_demolition_locked"] = true;
        remote().SetServerValues(values);
        settings().SetInt("RCONF_DEMOLITION_LOCKED", 1);
    }
    // Ads initialised and a rewarded video and an interstitial loaded.
    void ReadyAds() {
        LevelPlayConsent::OnFormFinished(std::nullopt);
        LevelPlayAds::Initialize("key");
        LevelPlayAds::RegisterRewardedConsumer();
        RunFor(1.2);
        ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    }
    std::string Scene() { return e->activeScene().name; }
};

} // namespace garage_test
