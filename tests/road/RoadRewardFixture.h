#pragma once
// The road scene with the reward router (kept across scenes, as the menu's
// is), rewarded videos whose answers a test scripts, and a returning player
// (both first-play dialogs seen).
#include <string>
#include <vector>

#include "engine/ui/GifRecorder.h"
#include "road/RoadFixture.h"
#include "services/adapters/ironSource_Rewarded.h"
#include "services/ads/LevelPlayAds.h"

namespace road_test {

using sdk::AdNotice;
using sdk::ShowScript;

inline sdk::ShowStep Step(AdNotice notice, double at) {
    sdk::ShowStep step;
    step.notice = notice;
    step.atSeconds = at;
    return step;
}

class RoadRewardFixture : public RoadFixture {
public:
    // A returning player's round of `mode` with the reward router (kept across
    // scenes, as the menu's is), a rewarded video loaded when `videos`.
    void OpenMode(const char* mode, bool videos = true) {
        if (!ironSource_Rewarded::instance.alive()) {
            e->CreateObject("IS_Rewarded").AddComponent<ironSource_Rewarded>();
            e->Frame(1.0f / 60);
        }
        if (videos && !LevelPlayAds::IsInitialized()) {
            ReadyAds();
        } else if (videos) {
            WaitForVideo();
        }
        settings().SetString("RaceDialogOK", "rdok");
        settings().SetString("DemolishionDialogOK", "ddok");
        RoadFixture::Open(mode);
    }
    // The next rewarded video: displayed, paid after `paidAt` s (never when
    // negative), closed after `closedAt` s.
    void NextVideo(double paidAt, double closedAt) {
        std::vector<sdk::ShowStep> steps{Step(AdNotice::Displayed, 0)};
        if (paidAt >= 0) {
            steps.push_back(Step(AdNotice::Rewarded, paidAt));
        }
        steps.push_back(Step(AdNotice::Closed, closedAt));
        ads().script(sdk::AdKind::Rewarded).shows.push_back(ShowScript::Of(steps));
    }
    void NextVideo(sdk::ShowMode mode) {
        ads().script(sdk::AdKind::Rewarded).shows.push_back(ShowScript::Of(mode));
    }
    void Frame() { e->Frame(1.0f / 60); }
    std::string Screen() { return Hub().ScreenName(); }
    engine::ui::GifRecorder& Gif() { return *e->FindObjectOfType<engine::ui::GifRecorder>(); }
    // Until a rewarded video is loaded again (after the last one's reload).
    void WaitForVideo() {
        for (int i = 0; i < 600 && !LevelPlayAds::IsRewardedAvailable(); ++i) {
            Frame();
        }
        ASSERT_TRUE(LevelPlayAds::IsRewardedAvailable());
    }
};

} // namespace road_test
