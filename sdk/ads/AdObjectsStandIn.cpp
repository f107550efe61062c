/*
 * Plays the ads themselves: full-screen ads with an overlay, and a banner. A load or show takes
 * the next answer from the script shared by its kind, and Later queues the state change and event
 * for the main thread. Callbacks hold a weak reference to alive_, so those that come after the
 * ad's destruction do nothing. For full-screen ads, loadSerial_ ties each show to the load it
 * used, and an open overlay is driven by AdOverlayClock, which calls Tick once a frame until the
 * countdown ends. The banner keeps two flags, loaded and shown, and Refresh makes the screen match
 * them.
 */
#include "sdk/ads/AdObjectsStandIn.h"

#include <cmath>
#include <functional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sdk {

namespace {

// Drives an overlay's countdown once a frame.
class AdOverlayClock : public engine::Component {
public:
    static constexpr const char* kTypeName = "AdOverlayClock";
    std::function<void()> tick;
    void Update() override {
        // Calling an empty std::function throws, so a clock whose tick isn't set yet has to be
        // skipped.
        if (tick) {
            tick();
        }
    }
};

double RealNow() {
    return engine::Engine::Current().time().realTime;
}

engine::GameObject& Child(engine::Engine& e, engine::GameObject& parent, const std::string& name) {
    engine::GameObject& o = e.CreateObject(name);
    o.SetParent(&parent, false);
    return o;
}

// The label is a text on a child object named after the button, for example
// "RewardedAdCloseButtonLabel".
engine::GameObject& AddButton(engine::Engine& e, engine::GameObject& parent,
                              const std::string& name, const char* label,
                              std::function<void()> onClick) {
    engine::GameObject& b = Child(e, parent, name);
    b.AddComponent<engine::ui::Button>().clicked.Add(std::move(onClick));
    Child(e, b, name + "Label").AddComponent<engine::ui::Text>().text = label;
    return b;
}

// Does nothing when the object is gone or has no text, so callers needn't check the reference
// first.
void SetText(const engine::ObjectRef& object, const std::string& text) {
    if (engine::GameObject* o = object.get()) {
        if (auto* t = o->GetComponent<engine::ui::Text>()) {
            t->text = text;
        }
    }
}

// The reference is emptied even if the object has already gone. Callers use an empty reference as
// the sign that no overlay is open.
void DestroyObject(engine::ObjectRef& object) {
    if (engine::GameObject* o = object.get()) {
        o->engine().Destroy(o);
    }
    object.reset();
}

// Rounds up, so 4.2 gives "5 s". The small subtraction absorbs rounding noise: 5.0000000001 gives
// "5 s" and not "6 s". Negative input counts as 0.
std::string Seconds(double remaining) {
    std::string s = std::to_string(static_cast<int>(std::ceil(std::max(0.0, remaining) - 1e-9)));
    s += " s";
    return s;
}

// The figures are fixed by kind, so a test can expect exact revenue: 0.012 for rewarded, 0.006 for
// interstitial and 0.0004 for a banner.
ImpressionData MakeImpression(AdKind kind, const std::string& placement) {
    ImpressionData d;
    d.revenue = kind == AdKind::Banner ? 0.0004 : (kind == AdKind::Rewarded ? 0.012 : 0.006);
    d.adNetwork = "ironSource";
    d.adFormat = kind == AdKind::Banner
                     ? "Banner"
                     : (kind == AdKind::Rewarded ? "Rewarded Video" : "Interstitial");
    d.instanceName = "Bidding";
    d.placement = placement;
    return d;
}

} // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Rewarded:
        return "rewarded";
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Banner:
        return "banner";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// A queued answer is removed and serves one call, whichever object of the kind makes it; the
// default is copied and can serve any number of calls.
LoadScript AdFormatScript::NextLoad() {
    if (loads.empty()) {
        return defaultLoad;
    }
    LoadScript s = std::move(loads.front());
    loads.pop_front();
    return s;
}

// Uses its own queue, so scripted shows and scripted loads advance independently.
ShowScript AdFormatScript::NextShow() {
    if (shows.empty()) {
        return defaultShow;
    }
    ShowScript s = std::move(shows.front());
    shows.pop_front();
    return s;
}

// ---------------------------------------------------------------- full-screen ads

FullScreenAdStandIn::FullScreenAdStandIn(AdKind kind, std::string adUnitId, FullScreenAd& self,
                                         Deliverer& deliverer,
                                         std::shared_ptr<AdFormatScript> script)
    : adUnitId_(std::move(adUnitId)), kind_(kind), self_(self), deliverer_(deliverer),
      script_(std::move(script)) {}

// Dropping the only strong reference makes each pending callback, overlay button and clock tick
// find the ad gone and leave its members alone.
FullScreenAdStandIn::~FullScreenAdStandIn() {
    alive_.reset();
}

// Reads placement_ when the event is raised, not when it was queued. Before the first show it is
// empty, and after that a loaded event carries the placement of the last show.
AdInfo FullScreenAdStandIn::Info() const {
    return AdInfo{adUnitId_, AdKindName(kind_), placement_, "ironSource"};
}

// The action may hold a plain this, because it runs only after the token check. The token is
// captured weakly; a strong copy would keep the check true after the ad's destruction.
void FullScreenAdStandIn::Later(double seconds, std::function<void()> action) {
    std::weak_ptr<int> alive = alive_;
    deliverer_.Deliver(Delivery::MainThreadNextFrame, seconds, [alive, action = std::move(action)] {
        if (alive.lock()) {
            action();
        }
    });
}

int FullScreenAdStandIn::showsOf(const std::string& placement) const {
    int n = 0;
    for (const std::string& p : shows_) {
        n += p == placement ? 1 : 0;
    }
    return n;
}

// The call is counted and its scripted answer used up even when the outcome is a throw. A failed
// or silent load doesn't touch ready_, so an ad loaded earlier stays ready.
void FullScreenAdStandIn::DoLoad() {
    ++loadCalls_;
    const LoadScript s = script_->NextLoad();
    {
        std::string line = "ads stand-in: ";
        line += AdKindName(kind_);
        line += " load requested, answer ";
        line += OutcomeName(s.outcome);
        engine::Log::Info(line);
    }
    switch (s.outcome) {
    case Outcome::Throw: {
        std::string message = "ads stand-in: ";
        message += AdKindName(kind_);
        message += " load refused";
        throw SdkCallError(message);
    }
    case Outcome::Silent:
        return;
    case Outcome::Complete:
        Later(s.delaySeconds, [this] {
            // State is set before the event, so a listener that tests readiness or shows the ad
            // from its loaded handler finds it ready. The new serial sets this ad apart from the
            // one before it.
            ready_ = true;
            ++loadSerial_;
            self_.loaded.Raise(Info());
        });
        return;
    case Outcome::Fail:
        Later(s.delaySeconds, [this, error = s.error] { self_.loadFailed.Raise(error); });
        return;
    }
}

bool FullScreenAdStandIn::DoIsReady() {
    // Counted before the scripted throw, so failed tests are in the record too.
    ++readyTests_;
    if (script_->readyTestThrows) {
        throw SdkCallError("ads stand-in: the ready test failed");
    }
    return ready_;
}

// With a cap of 2, one earlier show gives false and two give true; a cap of 0 gives true at once,
// since 0 >= 0. A placement without an entry isn't capped. The count covers this object only and
// includes shows that failed to display.
bool FullScreenAdStandIn::DoIsCapped(const std::string& placement) {
    ++cappedTests_;
    if (script_->cappedTestThrows) {
        throw SdkCallError("ads stand-in: the capping test failed");
    }
    const auto it = script_->placementCaps.find(placement);
    return it != script_->placementCaps.end() && showsOf(placement) >= it->second;
}

// The scripted answer is taken first, so each call uses one up, including calls that throw or find
// no ad loaded.
void FullScreenAdStandIn::DoShow(const std::string& placement) {
    const ShowScript s = script_->NextShow();
    // Must come before the records below: a refused show doesn't count towards a cap and doesn't
    // change the current placement.
    if (s.mode == ShowMode::Throw) {
        throw SdkCallError("ads stand-in: ShowAd refused");
    }
    shows_.push_back(placement);
    placement_ = placement;
    {
        std::string line = "ads stand-in: ";
        line += AdKindName(kind_);
        line += " shown for ";
        line += placement;
        engine::Log::Info(line);
    }
    // Overrides the scripted mode: without an ad, even a silent show reports a display failure.
    // The show is already in shows_ and so counts towards the cap.
    if (!ready_) {
        Later(0, [this] {
            self_.displayFailed.Raise(Info(), AdError{510, "ads stand-in: no ad loaded"});
        });
        return;
    }
    // The notifications of this show use up the ad it showed, not one
    // loaded after it.
    const int serial = loadSerial_;
    switch (s.mode) {
    case ShowMode::Overlay:
    case ShowMode::Watch:
        // The ad is used up when this callback runs, not in the call, so the ready test still
        // answers true until then.
        Later(0, [this, serial, watch = s.mode == ShowMode::Watch] {
            Consume(serial);
            OpenOverlay(watch);
        });
        return;
    case ShowMode::Fail:
        Later(0, [this, serial, error = s.error] {
            Consume(serial);
            self_.displayFailed.Raise(Info(), error);
        });
        return;
    // Silent leaves ready_ as it is, so the same ad can be shown again. Throw has already left the
    // method above.
    case ShowMode::Silent:
    case ShowMode::Throw:
        return;
    case ShowMode::Steps:
        for (const ShowStep& step : s.steps) {
            // Each delay counts from the show call, not from the step before: steps at 1 and 3
            // come 1 s and 3 s after it. The step is captured by value because s ends with this
            // call.
            Later(step.atSeconds, [this, serial, step] { RaiseStep(step, serial); });
        }
        return;
    }
}

// Listeners get a pointer to a local, which is gone after the raise, so they have to copy what
// they keep.
void FullScreenAdStandIn::RaiseImpression() {
    const ImpressionData data = MakeImpression(kind_, placement_);
    self_.impression.Raise(&data);
}

// Suppose a show starts with serial 1 and another load completes, making the serial 2. A late
// closed notice of the first show then brings 1, which doesn't match, and the new ad stays ready.
void FullScreenAdStandIn::Consume(int serial) {
    if (serial == loadSerial_) {
        ready_ = false;
    }
}

// Passes the current serial, so a displayed, closed or display-failed notice raised by hand always
// uses up the ad now loaded.
void FullScreenAdStandIn::RaiseNow(const ShowStep& step) {
    RaiseStep(step, loadSerial_);
}

// Displayed, Closed and DisplayFailed each use up the ad, since a script may leave any of them
// out; repeats change nothing more. The other notices leave readiness alone.
void FullScreenAdStandIn::RaiseStep(const ShowStep& step, int serial) {
    switch (step.notice) {
    case AdNotice::Displayed:
        Consume(serial);
        self_.displayed.Raise(Info());
        return;
    case AdNotice::Rewarded: {
        if (step.withoutInfo) {
            RaiseRewarded(nullptr);
            return;
        }
        AdInfo info = Info();
        // Changes only this copy of the info, so the reward can name a different placement from
        // the show while later events keep the real one.
        if (step.placementName) {
            info.placementName = *step.placementName;
        }
        RaiseRewarded(&info);
        return;
    }
    case AdNotice::Closed:
        Consume(serial);
        self_.closed.Raise(Info());
        return;
    case AdNotice::DisplayFailed:
        Consume(serial);
        self_.displayFailed.Raise(Info(), step.error);
        return;
    case AdNotice::Clicked:
        self_.clicked.Raise(Info());
        return;
    case AdNotice::Impression:
        RaiseImpression();
        return;
    }
}

void FullScreenAdStandIn::OpenOverlay(bool watchToEnd) {
    // Keeps at most one overlay per ad. One replaced in this way raises no closed event.
    DestroyObject(overlay_);
    engine::Engine& e = engine::Engine::Current();
    const bool rewardedVideo = kind_ == AdKind::Rewarded;
    const std::string root = rewardedVideo ? "RewardedAd" : "InterstitialAd";
    engine::GameObject& r = e.CreateObject(root);
    e.DontDestroyOnLoad(r);
    std::string title = rewardedVideo ? "Rewarded video" : "Interstitial ad";
    if (!placement_.empty()) {
        title += " (";
        title += placement_;
        title += ")";
    }
    Child(e, r, root + "Text").AddComponent<engine::ui::Text>().text = title;
    engine::GameObject& countdown = Child(e, r, root + "Countdown");
    countdown.AddComponent<engine::ui::Text>();
    // The buttons and the clock belong to engine objects, which can outlast the ad, so each
    // handler checks the token before it uses this.
    std::weak_ptr<int> alive = alive_;
    AddButton(e, r, root + "CloseButton", "Close", [this, alive] {
        if (alive.lock()) {
            CloseOverlay();
        }
    });
    AddButton(e, r, root + "ClickButton", "Learn more", [this, alive] {
        if (alive.lock()) {
            ClickOverlay();
        }
    });
    r.AddComponent<AdOverlayClock>().tick = [this, alive] {
        if (alive.lock()) {
            Tick();
        }
    };
    // All overlay state is in place before the events below, because a listener may call
    // CloseOverlay from its displayed handler. Tick then finds no overlay and returns.
    overlay_ = engine::ObjectRef(r);
    countdown_ = engine::ObjectRef(countdown);
    overlayStart_ = RealNow();
    overlayEnded_ = false;
    watchToEnd_ = watchToEnd;
    self_.displayed.Raise(Info());
    RaiseImpression();
    // Fills in the countdown at once instead of a frame later. With watchSeconds at 0 the
    // countdown ends right here.
    Tick();
}

// The guard on overlayEnded_ lets the end of the countdown, and with it the reward, happen once
// per overlay, although the clock keeps calling until the overlay closes.
void FullScreenAdStandIn::Tick() {
    if (!overlay_ || overlayEnded_) {
        return;
    }
    const bool rewardedVideo = kind_ == AdKind::Rewarded;
    // With 5 s to watch, a start at 10.0 and the time now 12.5, 2.5 s remain and the text is
    // "Reward in 3 s". watchSeconds is read afresh each time, so a script change moves the end of
    // a running countdown.
    const double remaining = script_->watchSeconds - (RealNow() - overlayStart_);
    if (remaining > 1e-9) {
        std::string text = rewardedVideo ? "Reward in " : "Ad ends in ";
        text += Seconds(remaining);
        SetText(countdown_, text);
        return;
    }
    // Set before the reward is raised: a listener that closes the overlay in response is logged as
    // closing after the end, and can't cause a second reward.
    overlayEnded_ = true;
    SetText(countdown_, rewardedVideo ? "Reward earned" : "Ad finished");
    if (rewardedVideo) {
        const AdInfo info = Info();
        RaiseRewarded(&info);
    }
    if (watchToEnd_) {
        // If the reward's listener has closed the overlay already, this returns false and no
        // second closed event is raised.
        CloseOverlay();
    }
}

bool FullScreenAdStandIn::overlayOpen() const {
    return static_cast<bool>(overlay_);
}

std::string FullScreenAdStandIn::countdownText() const {
    if (engine::GameObject* o = countdown_.get()) {
        if (auto* t = o->GetComponent<engine::ui::Text>()) {
            return t->text;
        }
    }
    return "";
}

// The overlay is gone before closed is raised, so listeners see it closed and repeated calls
// return false. It grants no reward itself; that comes from Tick alone, so closing early forfeits
// it.
bool FullScreenAdStandIn::CloseOverlay() {
    if (!overlay_) {
        return false;
    }
    DestroyObject(overlay_);
    countdown_.reset();
    {
        std::string line = "ads stand-in: ";
        line += AdKindName(kind_);
        line += overlayEnded_ ? " closed after the end" : " closed before the end";
        engine::Log::Info(line);
    }
    self_.closed.Raise(Info());
    return true;
}

// The overlay stays open and its countdown runs on after a click.
bool FullScreenAdStandIn::ClickOverlay() {
    if (!overlay_) {
        return false;
    }
    self_.clicked.Raise(Info());
    return true;
}

// *this is passed as the event source. RewardedAd comes first in the base list, so that part is
// already built when the shared base stores the reference.
RewardedAdStandIn::RewardedAdStandIn(std::string adUnitId, Deliverer& deliverer,
                                     std::shared_ptr<AdFormatScript> script)
    : FullScreenAdStandIn(AdKind::Rewarded, std::move(adUnitId), *this, deliverer,
                          std::move(script)) {}

InterstitialAdStandIn::InterstitialAdStandIn(std::string adUnitId, Deliverer& deliverer,
                                             std::shared_ptr<AdFormatScript> script)
    : FullScreenAdStandIn(AdKind::Interstitial, std::move(adUnitId), *this, deliverer,
                          std::move(script)) {}

// ---------------------------------------------------------------- banner

BannerAdStandIn::BannerAdStandIn(std::string adUnitId, BannerConfig config, Deliverer& deliverer,
                                 std::shared_ptr<AdFormatScript> script)
    : adUnitId_(std::move(adUnitId)), config_(config), deliverer_(deliverer),
      script_(std::move(script)) {}

// Same token scheme as the full-screen ads: callbacks still pending after this do nothing.
BannerAdStandIn::~BannerAdStandIn() {
    alive_.reset();
}

AdInfo BannerAdStandIn::Info() const {
    return AdInfo{adUnitId_, AdKindName(AdKind::Banner), "", "ironSource"};
}

void BannerAdStandIn::Later(double seconds, std::function<void()> action) {
    std::weak_ptr<int> alive = alive_;
    deliverer_.Deliver(Delivery::MainThreadNextFrame, seconds, [alive, action = std::move(action)] {
        if (alive.lock()) {
            action();
        }
    });
}

// Counts the call and uses up an answer before acting on it, like DoLoad.
void BannerAdStandIn::LoadAd() {
    ++loadCalls_;
    const LoadScript s = script_->NextLoad();
    engine::Log::Info(std::string("ads stand-in: banner load requested, answer ") +
                      OutcomeName(s.outcome));
    switch (s.outcome) {
    case Outcome::Throw:
        throw SdkCallError("ads stand-in: banner load refused");
    case Outcome::Silent:
        return;
    case Outcome::Complete:
        Later(s.delaySeconds, [this] {
            loaded_ = true;
            // Only ever turns shown_ on. With displayOnLoad off, a ShowAd made before the load
            // still puts the banner up now.
            if (config_.displayOnLoad) {
                shown_ = true;
            }
            // Runs before the loaded event, so a listener that asks onScreen gets the new state.
            Refresh();
            loaded.Raise(Info());
        });
        return;
    case Outcome::Fail:
        Later(s.delaySeconds, [this, error = s.error] { loadFailed.Raise(error); });
        return;
    }
}

// Before a load has completed this only records the wish, and the banner appears when the load
// does. A scripted throw is counted but leaves shown_ unchanged.
void BannerAdStandIn::ShowAd() {
    ++showCalls_;
    if (script_->showHideThrows) {
        throw SdkCallError("ads stand-in: banner ShowAd refused");
    }
    shown_ = true;
    Refresh();
}

// loaded_ is kept, so a later ShowAd brings the banner back without a new load.
void BannerAdStandIn::HideAd() {
    ++hideCalls_;
    if (script_->showHideThrows) {
        throw SdkCallError("ads stand-in: banner HideAd refused");
    }
    shown_ = false;
    Refresh();
}

bool BannerAdStandIn::onScreen() const {
    return static_cast<bool>(overlay_);
}

// Acts only when the wanted state differs from the screen, so repeated ShowAd calls or a reload
// while visible neither add a second button nor report another impression. Hiding and showing
// again does report one.
void BannerAdStandIn::Refresh() {
    const bool want = loaded_ && shown_;
    if (want && !overlay_) {
        engine::Engine& e = engine::Engine::Current();
        engine::GameObject& root = e.CreateObject("BannerAdRoot");
        e.DontDestroyOnLoad(root);
        std::weak_ptr<int> alive = alive_;
        AddButton(e, root, "BannerAd", "Banner ad", [this, alive] {
            if (alive.lock()) {
                Click();
            }
        });
        overlay_ = engine::ObjectRef(root);
        // Put off through Later, so the impression isn't raised inside ShowAd, nor ahead of the
        // loaded event when the load itself displays the banner.
        Later(0, [this] {
            const ImpressionData data = MakeImpression(AdKind::Banner, "");
            impression.Raise(&data);
        });
    } else if (!want && overlay_) {
        DestroyObject(overlay_);
    }
}

// The banner's button and direct callers share this path, so a click on a hidden banner raises
// nothing.
bool BannerAdStandIn::Click() {
    if (!overlay_) {
        return false;
    }
    clicked.Raise(Info());
    return true;
}

} // namespace sdk
