#pragma once
// A fresh engine with the services' process start run on it (fresh facade
// and resolver state, the main thread recorded, the runner created), the SDK
// stand-ins of that engine, and a log capture. Time moves only by frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlatformPrefs.h"
#include "sdk/SdkHost.h"
#include "services/ads/LevelPlayAds.h"
#include "services/ads/LevelPlayConsent.h"
#include "startup/firebase_init_kvt.h"
#include "support/TestEngine.h"

namespace services_test {

class ServicesFixture : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        firebase_init_kvt::SetAnalyticsReady(false);
        e->RunProcessStartHooks();
        host = &sdk::SdkHost::Of(*e);
    }
    void TearDown() override {
        firebase_init_kvt::SetAnalyticsReady(false);
        e.reset();
        LevelPlayAds::ResetProcessState();
        LevelPlayConsent::ResetProcessState();
    }

    sdk::AdMediationStandIn& ads() { return host->adsStandIn(); }
    sdk::ConsentStandIn& consent() { return host->consentStandIn(); }
    sdk::AnalyticsStandIn& analytics() { return host->analyticsStandIn(); }
    engine::Device& device() { return engine::Device::Of(*e); }
    engine::PlatformPrefs& platformPrefs() { return engine::PlatformPrefs::Of(*e); }
    engine::Settings& settings() { return e->settings(); }

    double now() const { return e->time().realTime; }
    // Frames at the target rate until the unscaled clock reaches `t`.
    void RunUntil(double t) {
        while (e->time().realTime < t - 1e-9) {
            e->Frame();
        }
    }
    void RunFor(double seconds) { RunUntil(now() + seconds); }

    void SetOnline(bool online) {
        device().SetReachability(online ? engine::NetworkReachability::ViaLocalNetwork
                                        : engine::NetworkReachability::NotReachable);
    }

    std::vector<std::string> EventNames() { return analytics().eventNames(); }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> e;
    sdk::SdkHost* host = nullptr;
};

// The parameter of that name in an event, or nullptr.
inline const sdk::AnalyticsParameter* Param(const sdk::LoggedEvent& event,
                                            const std::string& name) {
    for (const auto& p : event.parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace services_test
