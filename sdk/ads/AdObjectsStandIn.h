#pragma once
// The ad objects of the in-process ad mediation SDK. Every answer arrives on
// the main thread, in a later frame (after a delay in real time when one is
// scripted), never inside the call.
//
// Loads: each LoadAd call takes the next scripted answer of its kind, or the
// kind's default: loaded (the ad becomes ready), failed with an error, no
// answer at all, or a throwing call.
//
// Shows of a rewarded video or an interstitial: each ShowAd call takes the
// next scripted show of its kind, or the default:
//   Overlay  the ad is displayed as an overlay over the UI (below), with a
//            countdown in real time; a rewarded video grants its reward when
//            the countdown ends; the ad closes when its close button is
//            tapped (a rewarded video closed early grants nothing)
//   Watch    the same overlay, watched to the end and closed by itself
//   Fail     display failed with the script's error
//   Silent   no notification at all
//   Throw    the show call throws SdkCallError
//   Steps    the scripted notifications (displayed, rewarded, closed,
//            display failed, clicked, impression), each at its own delay
//            after the call, in any order, repeated or left out
// A show with no ad loaded fails to display. The ad stops being ready once
// its show is displayed, closed or has failed to display (a late
// notification does not use up an ad loaded after it), so an ad whose show
// got no answer is still loaded. A placement is capped once it has been shown
// as often as its cap (a cap of 0: always capped).
//
// The overlay of a rewarded video ("RewardedAd") or interstitial
// ("InterstitialAd") is a root object kept across scene loads and drawn over
// the scene's canvas; its children are the texts "<root>Text" and
// "<root>Countdown" and the buttons "<root>CloseButton" ("Close") and
// "<root>ClickButton" ("Learn more", reports a click). The banner, while
// loaded and shown, is the button "BannerAd" ("Banner ad", reports a click).
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handles.h"
#include "sdk/Delivery.h"
#include "sdk/ads/AdFormats.h"
#include "sdk/ads/AdMediation.h"

namespace sdk {

enum class AdKind { Rewarded, Interstitial, Banner };
// "rewarded", "interstitial", "banner".
const char* AdKindName(AdKind kind);

struct LoadScript {
    Outcome outcome = Outcome::Complete;
    double delaySeconds = 1.0; // real time before the answer
    // The failure's error; nullopt: a failure without an error object.
    std::optional<AdError> error = AdError{509, "no fill"};
};

enum class AdNotice { Displayed, Rewarded, Closed, DisplayFailed, Clicked, Impression };

struct ShowStep {
    AdNotice notice = AdNotice::Displayed;
    double atSeconds = 0; // real time after the show call
    // DisplayFailed: the error; nullopt: no error object.
    std::optional<AdError> error;
    // Rewarded: the placement name of the ad info; nullopt: the shown placement.
    std::optional<std::string> placementName;
    // Rewarded: no ad info at all.
    bool withoutInfo = false;
};

enum class ShowMode { Overlay, Watch, Fail, Silent, Throw, Steps };

struct ShowScript {
    ShowMode mode = ShowMode::Overlay;
    std::vector<ShowStep> steps; // Steps
    // Fail: the error; nullopt: no error object.
    std::optional<AdError> error = AdError{520, "ad could not be displayed"};

    static ShowScript Of(ShowMode mode) {
        return ShowScript{mode, {}, AdError{520, "ad could not be displayed"}};
    }
    static ShowScript Of(std::vector<ShowStep> steps) {
        return ShowScript{ShowMode::Steps, std::move(steps), std::nullopt};
    }
};

// The answers of every ad object of one kind. The stand-in keeps one per
// kind, and its objects read it at each call, so that answers can be
// scripted before the object exists.
struct AdFormatScript {
    LoadScript defaultLoad;
    std::deque<LoadScript> loads; // for the next LoadAd calls, in order
    ShowScript defaultShow;
    std::deque<ShowScript> shows;                          // for the next ShowAd calls, in order
    double watchSeconds = 5;                               // the overlay's countdown
    std::map<std::string, int, std::less<>> placementCaps; // shows allowed per placement
    bool readyTestThrows = false;
    bool cappedTestThrows = false;
    bool showHideThrows = false; // the banner's ShowAd and HideAd

    LoadScript NextLoad();
    ShowScript NextShow();
};

// What the rewarded and the interstitial stand-ins share: the scripted
// loads and shows, readiness, capping, the overlay and the records.
class FullScreenAdStandIn {
public:
    virtual ~FullScreenAdStandIn();
    FullScreenAdStandIn(const FullScreenAdStandIn&) = delete;
    FullScreenAdStandIn& operator=(const FullScreenAdStandIn&) = delete;

    AdKind kind() const { return kind_; }
    bool ready() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }

    // ---- Records
    int loadCalls() const { return loadCalls_; }
    int readyTests() const { return readyTests_; }
    int cappedTests() const { return cappedTests_; }
    // The placements of the ShowAd calls that did not throw, in order.
    const std::vector<std::string>& shows() const { return shows_; }
    int showsOf(const std::string& placement) const;

    // ---- The overlay (what its buttons do). False when none is open.
    bool overlayOpen() const;
    bool CloseOverlay();
    bool ClickOverlay();
    // The countdown's text, "" without an overlay.
    std::string countdownText() const;

    // A notification at once, for the placement of the last show.
    void RaiseNow(const ShowStep& step);

protected:
    FullScreenAdStandIn(AdKind kind, std::string adUnitId, FullScreenAd& self, Deliverer& deliverer,
                        std::shared_ptr<AdFormatScript> script);

    void DoLoad();
    bool DoIsReady();
    bool DoIsCapped(const std::string& placement);
    void DoShow(const std::string& placement);
    virtual void RaiseRewarded(const AdInfo* info) = 0;

    std::string adUnitId_;

private:
    AdInfo Info() const;
    void Later(double seconds, std::function<void()> action);
    void Consume(int loadSerial);
    void RaiseStep(const ShowStep& step, int loadSerial);
    void OpenOverlay(bool watchToEnd);
    void Tick();
    void RaiseImpression();

    AdKind kind_;
    FullScreenAd& self_;
    Deliverer& deliverer_;
    std::shared_ptr<AdFormatScript> script_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool ready_ = false;
    int loadSerial_ = 0;    // loads answered so far
    std::string placement_; // of the last show
    int loadCalls_ = 0;
    int readyTests_ = 0;
    int cappedTests_ = 0;
    std::vector<std::string> shows_;

    engine::ObjectRef overlay_;
    engine::ObjectRef countdown_;
    double overlayStart_ = 0;
    bool overlayEnded_ = false;
    bool watchToEnd_ = false;
};

class RewardedAdStandIn final : public RewardedAd, public FullScreenAdStandIn {
public:
    RewardedAdStandIn(std::string adUnitId, Deliverer& deliverer,
                      std::shared_ptr<AdFormatScript> script);
    const std::string& adUnitId() const override { return adUnitId_; }
    void LoadAd() override { DoLoad(); }
    bool IsAdReady() override { return DoIsReady(); }
    bool IsPlacementCapped(const std::string& placement) override { return DoIsCapped(placement); }
    void ShowAd(const std::string& placement) override { DoShow(placement); }

private:
    void RaiseRewarded(const AdInfo* info) override { rewarded.Raise(info); }
};

class InterstitialAdStandIn final : public InterstitialAd, public FullScreenAdStandIn {
public:
    InterstitialAdStandIn(std::string adUnitId, Deliverer& deliverer,
                          std::shared_ptr<AdFormatScript> script);
    const std::string& adUnitId() const override { return adUnitId_; }
    void LoadAd() override { DoLoad(); }
    bool IsAdReady() override { return DoIsReady(); }
    bool IsPlacementCapped(const std::string& placement) override { return DoIsCapped(placement); }
    void ShowAd(const std::string& placement) override { DoShow(placement); }

private:
    void RaiseRewarded(const AdInfo*) override {}
};

class BannerAdStandIn final : public BannerAd {
public:
    BannerAdStandIn(std::string adUnitId, BannerConfig config, Deliverer& deliverer,
                    std::shared_ptr<AdFormatScript> script);
    ~BannerAdStandIn() override;
    BannerAdStandIn(const BannerAdStandIn&) = delete;
    BannerAdStandIn& operator=(const BannerAdStandIn&) = delete;

    const std::string& adUnitId() const override { return adUnitId_; }
    const BannerConfig& config() const override { return config_; }
    void LoadAd() override;
    void ShowAd() override;
    void HideAd() override;

    bool isLoaded() const { return loaded_; }
    // On screen: loaded and shown.
    bool onScreen() const;
    int loadCalls() const { return loadCalls_; }
    int showCalls() const { return showCalls_; }
    int hideCalls() const { return hideCalls_; }
    // What a tap on the banner does. False when it is not on screen.
    bool Click();

private:
    AdInfo Info() const;
    void Later(double seconds, std::function<void()> action);
    void Refresh();

    std::string adUnitId_;
    BannerConfig config_;
    Deliverer& deliverer_;
    std::shared_ptr<AdFormatScript> script_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool loaded_ = false;
    bool shown_ = false;
    int loadCalls_ = 0;
    int showCalls_ = 0;
    int hideCalls_ = 0;
    engine::ObjectRef overlay_;
};

} // namespace sdk
