#pragma once
// The real road scene "Desert" on a fresh engine, with ads that initialise at
// once and load in 1 s, and helpers to drive a run at a chosen road speed
// (the ground scroll's published speed, which the hub reads) and frame length.
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "garage/GarageFixture.h"
#include "road/AddCar.h"
#include "road/Manager.h"
#include "road/ScrollTexture.h"

namespace road_test {

class RoadFixture : public garage_test::GarageFixture {
public:
    // Loads "Desert" (its objects created, nothing started yet).
    void Load(const char* mode = Manager::kRaceKey) {
        settings().DeleteKey(Manager::kRaceKey);
        settings().DeleteKey(Manager::kDemolitionKey);
        settings().SetString(mode, mode == std::string(Manager::kRaceKey) ? "ra" : "dm");
        ASSERT_TRUE(e->LoadSceneNow("Desert")) << log.Dump();
    }
    // Load, then the first frame (every Start) with analytics ready.
    void Open(const char* mode = Manager::kRaceKey) {
        Load(mode);
        firebase_init_kvt::SetAnalyticsReady(true);
        e->Frame(1.0f / 60);
    }
    Manager& Hub() {
        Manager* m = Manager::Instance.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Holds the road speed by hand: the ground scroll stops publishing the
    // vehicle's speed, and each frame publishes `speed` instead.
    void HoldSpeed(float speed) {
        if (ScrollTexture* s = e->FindObjectOfType<ScrollTexture>()) {
            s->SetEnabled(false);
        }
        speed_ = speed;
        ScrollTexture::bikeSpeedScroll = speed;
        ScrollTexture::bikeSpeedScrollScore = speed > ScrollTexture::kScoreSpeedThreshold ? speed : 0.0f;
    }
    // Frames of `dt` game seconds at the held speed, for `seconds`.
    void Drive(double seconds, float dt) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            ScrollTexture::bikeSpeedScroll = speed_;
            ScrollTexture::bikeSpeedScrollScore =
                speed_ > ScrollTexture::kScoreSpeedThreshold ? speed_ : 0.0f;
            e->Frame(dt);
        }
    }
    std::string TextOf(const std::string& name) { return Text(name); }
    engine::Color ScoreColor() {
        engine::GameObject* o = Object("Score text");
        return o->GetComponent<engine::ui::Text>()->color;
    }
    int BannerShows() { return ads().bannerAd() ? ads().bannerAd()->showCalls() : 0; }
    int BannerHides() { return ads().bannerAd() ? ads().bannerAd()->hideCalls() : 0; }

private:
    float speed_ = 0;
};

} // namespace road_test
