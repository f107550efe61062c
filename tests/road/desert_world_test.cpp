// The road world in the real road scene "Desert": the hub serves the scenery
// spawner, the coins and the barrier segments; the spawner's, the barrier's,
// the weather's, the game service's and the GIF recorder's scene data are
// bound; the barrier is handed on one for one along the whole drive; a coin
// pays the hub once; the stored look shows on the road; a new best distance
// reaches the distance leaderboard; the GIF recording follows the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "garage/weather/weatherController.h"
#include "road/EnvironmentSpawner.h"
#include "road/RoadFixture.h"
#include "road/RoadRig.h"
#include "road/destroyBuildings.h"
#include "road/moveBariera.h"
#include "road/offCanvasGif.h"
#include "sdk/games/GameServicesStandIn.h"
#include "services/ads/GameAccount.h"
#include "services/games/GPautentication.h"
#include "services/games/GameServiceHubs.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleHubs.h"

namespace road_test {
namespace {

class DesertWorld : public RoadFixture {
public:
    EnvironmentSpawner& Spawner() {
        EnvironmentSpawner* s = EnvironmentSpawner::Instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The live barrier segments' x, in order.
    std::vector<float> BarrierXs() {
        std::vector<float> xs;
        for (moveBariera* b : e->FindObjectsOfType<moveBariera>(false)) {
            if (!b->gameObject().destroying()) {
                xs.push_back(b->transform().position().x);
            }
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    VehicleControl& Vehicle() { return *VehicleControl::Instance.get(); }
    // Carries the vehicle `step` units along −x per frame of one physics
    // step, for `frames` frames, and checks after each frame.
    void CarryVehicle(float step, int frames, const std::function<void()>& check) {
        engine::Rigidbody* rb = Vehicle().gameObject().GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        rb->SetIsKinematic(true);
        engine::Vec3 p = rb->transform().position();
        for (int i = 0; i < frames; ++i) {
            p.x -= step;
            rb->SetPosition(p);
            e->Frame(0.02f);
            check();
        }
    }
};

TEST_F(DesertWorld, TheSpawnersDataIsBoundAndSound) {
    Load();
    EnvironmentSpawner& s = Spawner();
    EXPECT_TRUE(s.sceneDataValid) << log.Dump();
    EXPECT_FALSE(log.Contains("EnvironmentSpawner:")) << log.Dump();
    ASSERT_EQ(s.objects.size(), TemplateNames().size());
    for (std::size_t i = 0; i < s.objects.size(); ++i) {
        const engine::GameObject* t = s.objects[i].get();
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->name(), TemplateNames()[i]) << i;
        EXPECT_FALSE(t->activeInHierarchy()) << t->name() << ": templates stay out of the world";
    }
    EXPECT_EQ(s.objectsExcluder.size(), 22u);
    EXPECT_EQ(s.spawnStartPos.size(), 29u);
    // Obstacles end up on the road surface: anchor y + 1 within 0.05 of 0.
    EXPECT_LE(std::fabs(s.spawnPos1.y + 1) + s.randomSpawnRange, 0.05f);
    EXPECT_FLOAT_EQ(s.spawnPos1.x, -290);
    for (const engine::ObjectRef* piece : {&s.bridge, &s.roadAddon, &s.tramWay, &s.bridgeDoubleNew}) {
        ASSERT_TRUE(piece->alive());
        EXPECT_FALSE((*piece)->activeInHierarchy()) << (*piece)->name();
    }
    ASSERT_TRUE(s.barieraPrawa.alive());
    EXPECT_FALSE(s.barieraPrawa->activeInHierarchy())
        << "a live template would hand itself on";
    EXPECT_TRUE(s.barieraPrawa->CompareTag("barieraPrawa"));
}

TEST_F(DesertWorld, TheBarriersStandOnTheRoadsEdgesAndTheGrassBelowTheRoad) {
    Open();
    e->Frame(1.0f / 60);
    const engine::GameObject* road = Object("road");
    const engine::GameObject* left = Object("barieraLewa");
    const engine::GameObject* grass = Object("Grass");
    ASSERT_TRUE(road != nullptr && left != nullptr && grass != nullptr);
    const auto box = [](const engine::GameObject* o) {
        return o->GetComponent<engine::BoxCollider>()->size();
    };
    const engine::Vec3 r = road->transform().position();
    const float leftEdge = r.z - box(road).z / 2;
    const float rightEdge = r.z + box(road).z / 2;
    const float top = r.y + box(road).y / 2;
    // The left barrier's inner face and the right segments' at the edges.
    EXPECT_NEAR(left->transform().position().z + box(left).z / 2, leftEdge, 0.3f);
    EXPECT_LE(left->transform().position().y - box(left).y / 2, top) << "no gap under it";
    for (moveBariera* b : e->FindObjectsOfType<moveBariera>(false)) {
        const engine::Vec3 p = b->transform().position();
        EXPECT_NEAR(p.z - b->GetComponent<engine::BoxCollider>()->size().z / 2, rightEdge, 0.3f);
        EXPECT_LE(p.y - b->GetComponent<engine::BoxCollider>()->size().y / 2, top);
    }
    // The grass lies just below the road surface, across the whole road.
    const engine::Vec3 g = grass->transform().position();
    EXPECT_NEAR(g.y + box(grass).y / 2, top, 0.05f);
    EXPECT_LT(g.y + box(grass).y / 2, top);
    EXPECT_NEAR(g.z, r.z, 0.01f);
}

TEST_F(DesertWorld, TheHubIsTheRoadWorldsHub) {
    Open();
    EXPECT_EQ(RoadHubs::spawnerHub.get(), static_cast<RoadSpawnerHub*>(&Hub()));
    e->Frame(1.0f / 60);
    const VehicleControl& v = Vehicle();
    ASSERT_TRUE(Hub().PlayerPosX().has_value());
    EXPECT_FLOAT_EQ(*Hub().PlayerPosX(), v.playerPosXstatic);
    EXPECT_FALSE(Hub().PlayerCrashed());
    HoldSpeed(80);
    Drive(0.1, 1.0f / 60);
    EXPECT_FLOAT_EQ(Hub().bikeSpeedScroll(), 80);
    Vehicle().crash = true;
    EXPECT_TRUE(Hub().PlayerCrashed());
    // The initial fill is in place at once.
    EXPECT_EQ(Spawner().created().scenery, 29);
}

TEST_F(DesertWorld, TheRightBarrierIsHandedOnOneForOneAllAlongTheDrive) {
    settings().SetString("RaceDialogOK", "rdok");
    Open();
    e->Frame(1.0f / 60);
    const std::size_t segments = BarrierXs().size();
    EXPECT_EQ(segments, 20u);
    // Laid out for the player's start (30 short of the vehicle's place in
    // the scene): the first 242.4 ahead, none handed on while it stands.
    for (int i = 0; i < 60; ++i) {
        e->Frame(1.0f / 60);
    }
    EXPECT_NEAR(BarrierXs().front(), Vehicle().playerPosXstatic - 242.4f, 0.5f);
    EXPECT_EQ(Spawner().created().barriers, 0);
    // 3000 units, short of the floating-origin shift, at the fastest
    // vehicle's top speed (75 units a second, 1.5 a frame). A segment
    // goes in the first frame it lies more than 245 behind and its successor
    // is placed 242.4 ahead of the player then, so the segments lie 24.37
    // apart to within the travel of a frame or two (the player's position is
    // read before or after its own update); they are 24.4 long.
    constexpr float kStep = 1.5f;
    CarryVehicle(kStep, 2000, [&] {
        const std::vector<float> xs = BarrierXs();
        ASSERT_EQ(xs.size(), segments);
        const float px = Vehicle().playerPosXstatic;
        EXPECT_LE(xs.front(), px - 242.4f + 24.4f + 2 * kStep);
        EXPECT_GE(xs.back(), px + 245 - 24.4f - 2 * kStep);
        for (std::size_t i = 1; i < xs.size(); ++i) {
            EXPECT_LE(xs[i] - xs[i - 1], 24.4f + 2 * kStep) << "a gap in the barrier at " << xs[i];
        }
    });
    EXPECT_GE(Spawner().created().barriers, 3000 / 25 - 1);
    EXPECT_FALSE(Hub().GameOver()) << log.Dump();
}

// Two floating-origin shifts (7300 units at 125 units a second): at each
// shift every live roadside building and barrier segment moves by the same
// +3600 as the vehicle, y and z kept, so the right barrier stays continuous
// around the player and the buildings keep their places beside the road.
TEST_F(DesertWorld, TheRoadObjectsMoveWithTheVehicleAtEachFloatingOriginShift) {
    settings().SetString("RaceDialogOK", "rdok");
    Open();
    e->Frame(1.0f / 60);
    const std::size_t segments = BarrierXs().size();
    ASSERT_EQ(segments, 20u);
    ASSERT_NE(VehicleHubs::roadFinder.get(), nullptr) << "the scene's finder serves the vehicle";
    engine::Rigidbody* rb = Vehicle().gameObject().GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    rb->SetIsKinematic(true);
    struct Placed {
        engine::ObjectId id;
        engine::Vec3 at;
    };
    const auto buildings = [&] {
        std::vector<Placed> all;
        for (destroyBuildings* b : e->FindObjectsOfType<destroyBuildings>(false)) {
            if (!b->gameObject().destroying()) {
                all.push_back({b->gameObject().id(), b->transform().position()});
            }
        }
        return all;
    };
    constexpr float kStep = 2.5f;
    int shifts = 0;
    for (int i = 0; i < 2920; ++i) {
        const std::vector<Placed> before = buildings();
        engine::Vec3 p = rb->transform().position();
        const float fromX = p.x;
        p.x -= kStep;
        rb->SetPosition(p);
        e->Frame(0.02f);
        const float px = Vehicle().playerPosXstatic;
        const bool shifted = px > fromX;
        if (shifted) {
            ++shifts;
            EXPECT_NEAR(px, fromX - kStep + VehicleControl::kFloatingOriginShift, 0.01f);
            std::size_t kept = 0;
            for (const Placed& b : before) {
                const engine::GameObject* o = e->Get(b.id);
                if (o == nullptr || o->destroying()) {
                    continue;
                }
                ++kept;
                const engine::Vec3 now = o->transform().position();
                EXPECT_NEAR(now.x, b.at.x + VehicleControl::kFloatingOriginShift, 0.01f) << o->name();
                EXPECT_FLOAT_EQ(now.y, b.at.y) << o->name();
                EXPECT_FLOAT_EQ(now.z, b.at.z) << o->name();
            }
            EXPECT_GE(kept * 10, before.size() * 9) << "the buildings beside the road stay";
        }
        const std::vector<float> xs = BarrierXs();
        ASSERT_EQ(xs.size(), segments) << "frame " << i;
        EXPECT_LE(xs.front(), px - 242.4f + 24.4f + 2 * kStep) << "frame " << i;
        EXPECT_GE(xs.back(), px + 245 - 24.4f - 2 * kStep) << "frame " << i;
        for (std::size_t k = 1; k < xs.size(); ++k) {
            ASSERT_LE(xs[k] - xs[k - 1], 24.4f + 2 * kStep) << "a gap in the barrier at " << xs[k]
                                                             << ", frame " << i;
        }
    }
    EXPECT_EQ(shifts, 2);
    EXPECT_FALSE(Hub().GameOver()) << log.Dump();
}

TEST_F(DesertWorld, ACoinThePlayerDrivesIntoPaysTheHubOnce) {
    settings().SetString("RaceDialogOK", "rdok");
    Open();
    e->Frame(1.0f / 60);
    const engine::GameObject* coinTemplate = Spawner().objects[27].get();
    ASSERT_NE(coinTemplate, nullptr);
    const engine::Vec3 at = Vehicle().transform().position();
    engine::GameObject& coin = e->Instantiate(*coinTemplate, at, engine::Quat());
    coin.SetActive(true);
    const engine::ObjectId id = coin.id();
    const double before = Manager::scorePoints;
    for (int i = 0; i < 10; ++i) {
        e->Frame(1.0f / 60);
    }
    EXPECT_EQ(e->Get(id), nullptr) << "collected";
    EXPECT_EQ(Hub().CoinsPaid(), 1);
    EXPECT_NEAR(Manager::scorePoints - before, Manager::kCoinPoints, 1.0);
    EXPECT_TRUE(Active("ShFX_Pickup4"));
}

// ---- The weather on the road
struct RoadLookCase {
    const char* name;
    const char* key;
    const char* sky;
    float fogStart, fogEnd;
    float intensity;
    bool rain;
};

class DesertWeather : public DesertWorld, public ::testing::WithParamInterface<RoadLookCase> {};

TEST_P(DesertWeather, TheStoredLookShowsOnTheRoad) {
    const RoadLookCase& c = GetParam();
    if (c.key != nullptr) {
        settings().SetString(c.key, "x");
    }
    Open();
    const weatherController* w = weatherController::Instance.get();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->dirLight.alive() && w->sunObj.alive() && w->rain.alive() && w->rainSound.alive());
    EXPECT_EQ(engine::RenderSettings::skybox().name(), c.sky);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), c.fogStart);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), c.fogEnd);
    EXPECT_FLOAT_EQ(w->dirLight->intensity, c.intensity);
    EXPECT_EQ(Active("Rain"), c.rain);
    EXPECT_EQ(Active("RainSound"), c.rain);
    EXPECT_EQ(w->thunderScheduled(), c.rain);
    // The ground the road scrolls is the one whose texture the look sets.
    ASSERT_FALSE(e->FindObjectOfType<ScrollTexture>(true)->materials.empty());
    EXPECT_EQ(w->road_bright.name(), e->FindObjectOfType<ScrollTexture>(true)->materials[0].name());
}

INSTANTIATE_TEST_SUITE_P(
    Looks, DesertWeather,
    ::testing::Values(RoadLookCase{"noKey", nullptr, "sky_day", 100, 350, 1.3f, false},
                      RoadLookCase{"night", "Weather_Night", "sky_night_low", 58, 350, 1, false},
                      RoadLookCase{"sunset", "Weather_Sunset", "sky_sunset", 58, 350, 4.36f, false},
                      RoadLookCase{"rain", "Weather_Rain", "sky_rain", 35, 200, 0.1f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesertWorld, RainThundersOnTheRoadHubsSoundAfterTwoSecondsThenEveryThirty) {
    settings().SetString("Weather_Rain", "wr");
    Open();
    const auto thunders = [&] { return engine::AudioSystem::Of(*e).log().Count("road_thunder"); };
    RunFor(1.9);
    EXPECT_EQ(thunders(), 0u);
    RunFor(0.2);
    EXPECT_EQ(thunders(), 1u);
    RunFor(30);
    EXPECT_EQ(thunders(), 2u);
}

// ---- The game service
class DesertGameService : public DesertWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(DesertGameService, ANewBestDistanceReachesTheDistanceLeaderboardWhenSignedIn) {
    const bool signedIn = GetParam();
    auto& games = sdk::GameServicesStandIn::Of(*e);
    games.SetSignedIn(signedIn);
    settings().SetFloat("bestDistance", 1);
    Open();
    ASSERT_NE(GameServiceHubs::road.get(), nullptr) << "the scene's game service registers";
    EXPECT_EQ(GameServiceHubs::road.get(),
              static_cast<RoadGameService*>(GPautentication::Instance.get()));
    games.ClearRecords();
    Manager::distance = 2.3456;
    Hub().Crash();
    if (!signedIn) {
        EXPECT_TRUE(games.scores().empty());
        return;
    }
    ASSERT_EQ(games.scores().size(), 1u);
    EXPECT_EQ(games.scores()[0].id, std::string(GameAccount::kLeaderboardIds[2]));
    EXPECT_EQ(games.scores()[0].value, 234);
}

TEST_F(DesertWorld, ARunShortOfTheBestReportsNothing) {
    auto& games = sdk::GameServicesStandIn::Of(*e);
    games.SetSignedIn(true);
    settings().SetFloat("bestDistance", 3);
    Open();
    games.ClearRecords();
    Manager::distance = 2;
    Hub().Crash();
    EXPECT_TRUE(games.scores().empty());
}

INSTANTIATE_TEST_SUITE_P(SignIn, DesertGameService, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "signedIn" : "signedOut"; });

// ---- GIF recording
class DesertGif : public DesertWorld {
public:
    engine::ui::GifRecorder& Gif() {
        engine::ui::GifRecorder* g = Hub().gifRecorder.get();
        EXPECT_NE(g, nullptr);
        return *g;
    }
};

TEST_F(DesertGif, TheRunIsRecordedFromTheStart) {
    Open();
    EXPECT_EQ(Gif().state(), engine::ui::GifRecorder::State::Recording);
    ASSERT_TRUE(offCanvasGif::Instance.alive());
    EXPECT_TRUE(Active("GifCanvas"));
}

TEST_F(DesertGif, NothingIsRecordedOrShownUnderGifOff) {
    settings().SetString("GIF_OFF", "gio");
    Open();
    EXPECT_EQ(Gif().state(), engine::ui::GifRecorder::State::Idle);
    Hub().GifToggle();
    Hub().GifShowButton();
    EXPECT_EQ(Gif().state(), engine::ui::GifRecorder::State::Idle);
    EXPECT_FALSE(Gif().buttonShown());
    Hub().Open_RemoveBannerAds_Panel();
    Hub().Exit_RemoveBannerAds_Panel_Dismissed();
    EXPECT_FALSE(Active("GifCanvas")) << "the canvas stays off under GIF_OFF";
}

TEST_F(DesertGif, TheHubsCallsDriveTheRecorder) {
    Open();
    Hub().GifToggle();
    EXPECT_EQ(Gif().state(), engine::ui::GifRecorder::State::Paused);
    Hub().GifSave();
    EXPECT_EQ(Gif().saves().size(), 1u);
    EXPECT_EQ(Gif().state(), engine::ui::GifRecorder::State::Idle);
    Hub().GifShowButton();
    EXPECT_TRUE(Gif().buttonShown());
}

TEST_F(DesertGif, TheCanvasGoesWhileTheRemoveBannerOfferIsOpen) {
    Open();
    Hub().Open_RemoveBannerAds_Panel();
    EXPECT_FALSE(Active("GifCanvas"));
    Hub().Exit_RemoveBannerAds_Panel_Dismissed();
    EXPECT_TRUE(Active("GifCanvas"));
    Hub().Open_RemoveBannerAds_Panel();
    Hub().Exit_RemoveBannerAds_Panel();
    EXPECT_TRUE(Active("GifCanvas"));
}

TEST_F(DesertGif, TheCanvasGoesAtARestartAndOnTheWayToTheMenu) {
    for (const bool toMenu : {false, true}) {
        SCOPED_TRACE(toMenu ? "menu" : "restart");
        Open();
        if (toMenu) {
            Hub().garage();
        } else {
            Hub().restart();
        }
        EXPECT_FALSE(Active("GifCanvas"));
    }
}

} // namespace
} // namespace road_test
