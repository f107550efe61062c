#pragma once
// The services' fixture (a fresh engine with every process-start hook run,
// the SDK stand-ins, a log capture) plus the real menu scene "Garage" and
// its start-up chain: the splash and consent gate, the service switch, the
// remote-configuration start-up. The remote "server" sends no values unless
// a test gives some.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "services/ServicesFixture.h"
#include "startup/StartupHubs.h"

namespace startup_test {

// Counts the menu checks (installed in place of the menu hub's handle).
struct CountingMenu : engine::Component, MenuStartupHub {
    std::vector<std::string> calls;
    void RC_Settings_TrialCar_RV() override { calls.push_back("RC_Settings_TrialCar_RV"); }
    void Check_YT_Button_RC() override { calls.push_back("Check_YT_Button_RC"); }
    void Check_Tilt_Button_RC() override { calls.push_back("Check_Tilt_Button_RC"); }
    void Activation_Event_NOS() override { calls.push_back("Activation_Event_NOS"); }
    void Check_InAppReview_rate_button() override {
        calls.push_back("Check_InAppReview_rate_button");
    }
    void Set_No_GPGS() override { calls.push_back("Set_No_GPGS"); }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

class StartupFixture : public services_test::ServicesFixture {
public:
    static constexpr const char* kGateKey = "GDPR_Accept_new";

    void SetUp() override {
        ServicesFixture::SetUp();
        remote().SetServerValues(nlohmann::json::object());
    }

    sdk::RemoteConfigStandIn& remote() { return analytics().remoteConfigStandIn(); }

    void LoadMenu() { ASSERT_TRUE(e->LoadSceneNow("Garage")); }
    // Leaves the menu for a level and comes back.
    void ReturnToMenu(double secondsInLevel = 0.5) {
        ASSERT_TRUE(e->LoadSceneNow("Desert"));
        RunFor(secondsInLevel);
        LoadMenu();
    }
    // The gate passed on an earlier launch.
    void PassGateEarlier() { settings().SetString(kGateKey, "gaccnew"); }
    bool GatePassed() { return settings().HasKey(kGateKey); }

    bool Visible(const std::string& fragment) {
        for (const std::string& l : engine::ui::VisibleUi(*e)) {
            if (l.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    bool SplashVisible() { return Visible("text SplashText:"); }
    void Tap(const char* name) {
        engine::ui::Button* b = engine::ui::FindButton(*e, name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->Click()) << name;
    }
    // An object of the loaded scenes by name, active or not.
    engine::GameObject* Object(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name && !o->destroying()) {
                return o;
            }
        }
        return nullptr;
    }
    bool Active(const std::string& name) {
        engine::GameObject* o = Object(name);
        return o != nullptr && o->activeInHierarchy();
    }
    int Count(const std::string& event) {
        int n = 0;
        for (const auto& name : EventNames()) {
            n += name == event ? 1 : 0;
        }
        return n;
    }
    const sdk::LoggedEvent* Event(const std::string& name) {
        events_ = analytics().events();
        for (const auto& ev : events_) {
            if (ev.name == name) {
                return &ev;
            }
        }
        return nullptr;
    }
    std::string TextParam(const sdk::LoggedEvent& ev, const std::string& name) {
        const sdk::AnalyticsParameter* p = services_test::Param(ev, name);
        if (p == nullptr) {
            return "<none>";
        }
        const std::string* s = std::get_if<std::string>(&p->value);
        return s == nullptr ? "<not text>" : *s;
    }

    // Replaces the menu hub's handle with a counter that lives across scene
    // loads (the menu hub then keeps it: a live hub stays registered).
    CountingMenu& InstallCountingMenu() {
        engine::GameObject& o = e->CreateObject("CountingMenu");
        e->DontDestroyOnLoad(o);
        CountingMenu& m = o.AddComponent<CountingMenu>();
        StartupHubs::menu = engine::Ref<MenuStartupHub>(&m);
        return m;
    }

private:
    std::vector<sdk::LoggedEvent> events_;
};

} // namespace startup_test
