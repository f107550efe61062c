/*
 * Prepares the ad tests: SetUp installs default answers for initialisation, loads and shows, and
 * the helpers build scripts that a test queues to replace them. A test usually scripts first, then
 * starts a recorder, then calls InitAds or ReadyRewarded and advances frames. The recorders
 * subscribe to facade events and write them to one shared trace, in the order they arrive. Times
 * in the trace count from the last Mark.
 */
#pragma once
// The ad formats of the facade on a fresh engine: consent resolved, the SDK
// initialised at once, each ad load answered after 1 s unless a test scripts
// otherwise. Events of the facade are recorded into `trace` as
// "<what>@<seconds since mark>" (tenths of a second).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "services/ServicesFixture.h"

namespace services_test {

class AdsFixture : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Completes on the caller's thread with no delay, which lets InitAds check the result
        // without running a frame.
        ads().SetDefaultInit(
            sdk::InitScript{sdk::Outcome::Complete, sdk::Delivery::CallerThread, 0, std::nullopt});
        for (sdk::AdKind kind :
             {sdk::AdKind::Rewarded, sdk::AdKind::Interstitial, sdk::AdKind::Banner}) {
            // Used when a format's own queue of loads is empty, so a test scripts only the loads
            // that should differ.
            ads().script(kind).defaultLoad = Loads(1.0);
            ads().script(kind).defaultShow = sdk::ShowScript::Of(sdk::ShowMode::Silent);
        }
    }

    static sdk::LoadScript Loads(double after) {
        return sdk::LoadScript{sdk::Outcome::Complete, after, std::nullopt};
    }
    // Passing std::nullopt is different from leaving the argument out: it makes a failure that
    // carries no error, where the default carries code 509.
    static sdk::LoadScript Fails(double after,
                                 std::optional<sdk::AdError> error = sdk::AdError{509, "no fill"}) {
        return sdk::LoadScript{sdk::Outcome::Fail, after, std::move(error)};
    }
    // For outcomes that need neither a delay nor an error, such as Silent or Throw.
    static sdk::LoadScript LoadIs(sdk::Outcome outcome) {
        return sdk::LoadScript{outcome, 0, std::nullopt};
    }

    sdk::AdFormatScript& rewardedScript() { return ads().script(sdk::AdKind::Rewarded); }
    sdk::AdFormatScript& interstitialScript() { return ads().script(sdk::AdKind::Interstitial); }
    sdk::AdFormatScript& bannerScript() { return ads().script(sdk::AdKind::Banner); }
    // This accessor and the two below dereference without a check. The banner pointer is null when
    // its unit is not configured, so call them only once the ad exists.
    sdk::RewardedAdStandIn& rewarded() { return *ads().rewardedAd(); }
    sdk::InterstitialAdStandIn& interstitial() { return *ads().interstitialAd(); }
    sdk::BannerAdStandIn& banner() { return *ads().bannerAd(); }

    // Consent resolved and the SDK initialised, inside this call.
    void InitAds() {
        // Consent comes first, so that Initialize can finish within its own call.
        LevelPlayConsent::OnFormFinished(std::nullopt);
        LevelPlayAds::Initialize("key");
        ASSERT_TRUE(LevelPlayAds::IsInitialized()) << log.Dump();
    }
    // Initialised, the reward router registered, the rewarded video loaded.
    void ReadyRewarded() {
        // A failed assertion inside InitAds does not stop this helper; the remaining steps still
        // run.
        InitAds();
        LevelPlayAds::RegisterRewardedConsumer();
        // Just over the default 1 s load. A test that scripts a slower or failing first load
        // cannot use this helper.
        RunFor(1.1);
        ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable()) << log.Dump();
    }

    void Mark() { mark = now(); }
    std::string At() const {
        char buf[32];
        // Rounds to tenths before printing, with halves going away from zero: 0.25 s becomes 2.5,
        // then 3, and prints as @0.3.
        std::snprintf(buf, sizeof buf, "@%.1f", std::round((now() - mark) * 10) / 10);
        return buf;
    }
    void Note(const std::string& what) { trace.push_back(what + At()); }

    // The handlers capture this, so the events must not fire after the fixture is gone. Register
    // before the action under test, as earlier events are not recorded.
    void RecordRewardedEvents() {
        LevelPlayAds::RewardedOpened.Add([this] { Note("Opened"); });
        LevelPlayAds::RewardedGranted.Add(
            [this](const std::string& p) { Note(std::string("Granted:") + p); });
        LevelPlayAds::RewardedClosed.Add(
            [this](bool granted) { Note(granted ? "Closed:true" : "Closed:false"); });
        LevelPlayAds::RewardedShowFailed.Add([this](int code, const std::string& reason) {
            Note(std::string("ShowFailed:") + std::to_string(code) + ":" + reason);
        });
        LevelPlayAds::RewardedClicked.Add([this] { Note("Clicked"); });
        LevelPlayAds::RewardedAbandoned.Add(
            [this](bool granted) { Note(granted ? "Abandoned:true" : "Abandoned:false"); });
    }
    // Kept apart from the other rewarded events, so availability entries enter the trace only when
    // a test asks for them.
    void RecordAvailability() {
        LevelPlayAds::RewardedAvailabilityChanged.Add(
            [this](bool a) { Note(a ? "Available:true" : "Available:false"); });
    }
    // Entries do not name the ad format, and the banner recorder also writes Loaded, LoadFailed
    // and Clicked. With both active in one test, those entries cannot be told apart.
    void RecordInterstitialEvents() {
        LevelPlayAds::InterstitialLoaded.Add([this] { Note("Loaded"); });
        LevelPlayAds::InterstitialLoadFailed.Add([this](int code, const std::string& m) {
            Note(std::string("LoadFailed:") + std::to_string(code) + ":" + m);
        });
        LevelPlayAds::InterstitialOpened.Add([this] { Note("Opened"); });
        LevelPlayAds::InterstitialShowFailed.Add([this](int code, const std::string& m) {
            Note(std::string("ShowFailed:") + std::to_string(code) + ":" + m);
        });
        LevelPlayAds::InterstitialClicked.Add([this] { Note("Clicked"); });
        LevelPlayAds::InterstitialClosed.Add([this] { Note("Closed"); });
    }
    void RecordBannerEvents() {
        LevelPlayAds::BannerLoaded.Add([this] { Note("Loaded"); });
        LevelPlayAds::BannerLoadFailed.Add([this](int code, const std::string& m) {
            Note(std::string("LoadFailed:") + std::to_string(code) + ":" + m);
        });
        LevelPlayAds::BannerClicked.Add([this] { Note("Clicked"); });
    }

    // Frames until `t` (seconds since the mark), calling `each` after every frame.
    template <class F> void RunMarkedUntil(double t, F&& each) {
        // The small tolerance stops rounding in the summed frame times from adding an extra frame
        // when the clock lands a hair below t. If t has already passed, no frame runs and each is
        // not called.
        while (now() - mark < t - 1e-9) {
            e->Frame();
            each();
        }
    }

    // Stays 0 until Mark is called, so times then equal the engine clock.
    double mark = 0;
    std::vector<std::string> trace;
};

} // namespace services_test
