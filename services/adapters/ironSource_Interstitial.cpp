/*
 * Turns the ad facade's interstitial callbacks into analytics events. Awake claims the shared
 * instance, and Start connects the handlers only when this copy holds it, so one ad event is not
 * reported by two copies. Load and show failures each give two events, a fixed name and one built
 * from the error code; the ready and closed handlers report nothing.
 */
#include "services/adapters/ironSource_Interstitial.h"

#include "services/adapters/AdEvents.h"
#include "services/adapters/SingleCopy.h"
#include "services/ads/LevelPlayAds.h"

void ironSource_Interstitial::Awake() {
    adapters::ClaimSingleCopy(*this, instance);
}

void ironSource_Interstitial::Start() {
    if (instance.get() != this) {
        return;
    }
    // Removes handlers left from an earlier Start, so that a repeated call does not report an
    // event twice.
    Unsubscribe();
    LevelPlayAds::InterstitialLoaded.Add([this] { InterstitialOnAdReadyEvent(); }, this);
    LevelPlayAds::InterstitialLoadFailed.Add(
        [this](int code, const std::string& m) { InterstitialOnAdLoadFailed(code, m); }, this);
    LevelPlayAds::InterstitialShowFailed.Add(
        [this](int code, const std::string& m) { InterstitialOnAdShowFailedEvent(code, m); },
        this);
    LevelPlayAds::InterstitialClicked.Add([this] { InterstitialOnAdClickedEvent(); }, this);
    LevelPlayAds::InterstitialOpened.Add([this] { InterstitialOnAdOpenedEvent(); }, this);
    LevelPlayAds::InterstitialClosed.Add([this] { InterstitialOnAdClosedEvent(); }, this);
}

void ironSource_Interstitial::OnDestroy() {
    Unsubscribe();
}

// Must name the same events as Start. A handler left behind would keep a raw pointer to this
// object after its destruction.
void ironSource_Interstitial::Unsubscribe() {
    LevelPlayAds::InterstitialLoaded.RemoveKey(this);
    LevelPlayAds::InterstitialLoadFailed.RemoveKey(this);
    LevelPlayAds::InterstitialShowFailed.RemoveKey(this);
    LevelPlayAds::InterstitialClicked.RemoveKey(this);
    LevelPlayAds::InterstitialOpened.RemoveKey(this);
    LevelPlayAds::InterstitialClosed.RemoveKey(this);
}

void ironSource_Interstitial::InterstitialOnAdReadyEvent() {}

// The error text is dropped; only the code reaches analytics, as part of the second event's name.
void ironSource_Interstitial::InterstitialOnAdLoadFailed(int code, const std::string&) {
    adapters::LogPlain("ad_interstitialLoadFailed");
    adapters::LogPlain(adapters::WithCode("ad_intFail_", code));
}

void ironSource_Interstitial::InterstitialOnAdShowFailedEvent(int code, const std::string&) {
    adapters::LogPlain("ad_interstitialShowFailed");
    adapters::LogPlain(adapters::WithCode("ad_intShowFail_", code));
}

void ironSource_Interstitial::InterstitialOnAdClickedEvent() {
    adapters::LogPlain("ad_interstitialLeaving");
}

void ironSource_Interstitial::InterstitialOnAdOpenedEvent() {
    adapters::LogPlain("ad_interstitialOpened");
}

void ironSource_Interstitial::InterstitialOnAdClosedEvent() {}
