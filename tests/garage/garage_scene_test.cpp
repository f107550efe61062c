// The menu scene's data: every object the hub finds by name, the nine
// vehicles in index order, the bindings of the menu's buttons, the services
// of the menu and the hubs they reach, and no debug control bound.
#include "engine/platform/Links.h"
#include "engine/ui/Button.h"
#include "garage/GarageFixture.h"
#include "garage/GarageHubs.h"
#include "services/RewardHubs.h"
#include "services/ads/GameAccount.h"
#include "services/games/GPautentication.h"
#include "services/rating/InAppReviewManager.h"
#include "services/rating/RatingHubs.h"

namespace garage_test {
namespace {

// Loads the menu scene and checks its stored data against what the code looks up by name, index or
// method. The tests load the scene through the fixture, in places run a frame so that start-up
// work has happened, then walk the live objects and hub references. This helper turns a button's
// click list into readable "Type.Method" strings, which the binding tests compare with expected
// lists or search for debug methods.
std::vector<std::string> Bindings(const engine::ui::Button& b) {
    std::vector<std::string> out;
    for (const engine::MethodBinding& m : b.onClick) {
        // A binding whose target no longer resolves becomes "?.method", so the comparison fails
        // with a readable name instead of following a null pointer.
        engine::Component* target = m.target.get();
        out.push_back((target == nullptr ? std::string("?") : target->type().name) + "." +
                      m.method);
    }
    return out;
}

TEST_F(GarageFixture, TheMenuSceneHasEveryObjectTheHubFindsAndTheNineVehicles) {
    LoadMenu();
    for (const char* name : {"locked car panel", "car price", "MusicObj", "Start panel",
                             "start panel content", "location panel", "steering panel",
                             "loading", "left", "right", "car name"}) {
        EXPECT_NE(Object(name), nullptr) << name;
    }
    // The frame comes before the log is read, so that a lookup failing during the first update is
    // caught too.
    e->Frame();
    EXPECT_FALSE(log.Contains("garage: no object")) << log.Dump();
    garage& hub = Hub();
    const std::vector<std::string> names = {"URSUS", "BIZON", "PICKUP", "CORNHARV", "BACKHOE",
                                            "JD",    "MODERN", "CABRIO", "CLASS"};
    // This must be fatal: the loop below indexes the hub's list by the positions of the expected
    // names.
    ASSERT_EQ(hub.cars.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hub.cars[i].carName, names[i]) << "stored data: the ownership keys never change";
        // The number is one-based while the list is zero-based: URSUS at index 0 has number 1 and
        // CLASS at index 8 has number 9.
        EXPECT_EQ(hub.cars[i].carNumber, static_cast<int>(i) + 1);
        ASSERT_TRUE(hub.cars[i].carPrefab);
    }
    // The list holds pointers to the hub's own fields, so the references are tested in place; one
    // left unset in the scene converts to false and fails here.
    for (const engine::ObjectRef* ref :
         {&hub.garageMenu, &hub.videoAdsPanel, &hub.cabrioOfferPanel, &hub.no_internet,
          &hub.raceButton, &hub.unlockParticle, &hub.icoWheat, &hub.icoCorn, &hub.icoRice,
          &hub.buyButtonFree, &hub.buyButtonFreeKG, &hub.buyButtonFree48h, &hub.buyButtonFreeOil,
          &hub.text_ready_unlock, &hub.text_notready_unlock, &hub.text_ready_unlock_kg,
          &hub.text_notready_unlock_kg, &hub.text_ready_unlock_48h,
          &hub.text_notready_unlock_48h, &hub.text_ready_unlock_oil,
          &hub.text_notready_unlock_oil, &hub.badge_AnimalLover, &hub.dechaTopCars,
          &hub.backbuttonCars}) {
        EXPECT_TRUE(*ref);
    }
    EXPECT_TRUE(hub.carNumber && hub.carPrice_kg && hub.carPrice_oil && hub.textDecrease_farmscore &&
                hub.TimerAds_48h && hub._audioSource);
    EXPECT_GT(hub.CornHarv_kg, 0);
    EXPECT_GT(hub.Classy_oil, 0);
    // The singleton is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_NE(GameModeOrderManager::Instance.get(), nullptr);
    const GameModeOrderManager& order = *GameModeOrderManager::Instance.get();
    EXPECT_TRUE(order.gm_image_D && order.gm_image_R && order.gm_image_F &&
                order.gm_background_D && order.gm_background_R && order.gm_background_F &&
                order.gm_Text_txt_D && order.gm_Text_txt_R && order.gm_Text_txt_F &&
                order.gm_Text_txt_F_sim && order.padlockDemolition && order.demolitionLockedTXT);
}

TEST_F(GarageFixture, TheMenuButtonsAreBoundAndNoDebugControlIs) {
    LoadMenu();
    // The order inside a list matters, because whole vectors are compared. RaceModeButton, for
    // example, must call Race_Level first and Race_Gameplay second; the same two methods swapped
    // would fail, as would an extra binding.
    const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
        {"PlayButton", {"garage.play"}},
        {"left", {"garage.left"}},
        {"right", {"garage.right"}},
        {"RaceButton", {"garage.race"}},
        {"BackButtonCars", {"garage.MainMenu"}},
        {"BuyButtonFree", {"garage.buyCar"}},
        {"BuyButtonFreeKG", {"garage.buyCar_kg"}},
        {"BuyButtonFree48h", {"garage.buyCar_48h"}},
        {"BuyButtonFreeOil", {"garage.buyCar_oil"}},
        {"RaceModeButton", {"garage.Race_Level", "garage.Race_Gameplay"}},
        {"DemolitionModeButton", {"garage.Demolishion_Level", "garage.Demolishion_Gameplay"}},
        {"FarmModeButton", {"garage.City_Level", "garage.City_Gameplay"}},
        {"LocationBackButton", {"garage.backFromLocation", "garage.RestoreCarChooser"}},
        {"WatchVideoFarmButton", {"garage.ShowRewardedAd"}},
        {"VideoAdsBackButton", {"garage.backFromVideoPanel"}},
        {"WatchVideoCabrioButton", {"garage.ShowRewardedAd_Cabrio"}},
        {"CabrioOfferCloseButton", {"garage.Exit_CabrioOffer_Panel"}},
        {"AchievementsButton", {"GPautentication.AchievementsButton"}},
        {"LeaderboardsButton", {"GPautentication.LeaderboardsButton"}},
        {"LikeButton", {"FB_Like_Button.Like_Button"}},
    };
    for (const auto& [name, bindings] : expected) {
        engine::GameObject* o = Object(name);
        // A missing object ends the test with its name, since the component lookup below needs a
        // real object.
        ASSERT_NE(o, nullptr) << name;
        auto* b = o->GetComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(Bindings(*b), bindings) << name;
    }
    for (auto* b : e->FindObjectsOfType<engine::ui::Button>(true)) {
        for (const std::string& binding : Bindings(*b)) {
            for (const char* debug :
                 {"DelAllPrefs", "GiveMeMinutes", "GiveMe60Minutes", "Test_Start_DR"}) {
                // The text is searched as a substring, so a debug method is found whichever
                // component it is bound on: "garage.GiveMeMinutes" would match just as a binding
                // on another type would.
                EXPECT_EQ(binding.find(debug), std::string::npos) << b->name();
            }
        }
    }
}

TEST_F(GarageFixture, TheMenuHoldsTheServicesAndTheyReachTheHub) {
    LoadMenu();
    e->Frame();
    garage& hub = Hub();
    for (const char* type : {"GPautentication", "InAppReviewManager", "RateDialogController"}) {
        // Components are counted by type name over all objects. Zero would mean the scene lacks
        // the service, and two would mean that a second copy competes for the same role.
        std::size_t n = 0;
        for (engine::GameObject* o : e->AllObjects()) {
            for (const auto& c : o->components()) {
                n += c->type().name == type ? 1 : 0;
            }
        }
        EXPECT_EQ(n, 1u) << type;
    }
    // The hub is cast to the interface the handle stores, so both sides have the same pointer type
    // even though the hub implements several interfaces.
    EXPECT_EQ(RewardHubs::menu.get(), static_cast<MenuRewardHub*>(&hub));
    EXPECT_TRUE(RatingHubs::menu.alive()) << "the menu answers the rating prompt";
    ASSERT_NE(GPautentication::Instance.get(), nullptr);
    // The service registers itself for the hub to call, the reverse direction of the reward handle
    // above.
    EXPECT_EQ(GarageHubs::achievements.get(),
              static_cast<MenuAchievementsHub*>(GPautentication::Instance.get()));
    EXPECT_NE(InAppReviewManager::Instance.get(), nullptr);
    // The hidden game-service buttons of the remote switch are these two.
    EXPECT_EQ(hub.achievementsButton.get(), Object("AchievementsButton"));
    EXPECT_EQ(hub.leaderboardsButton.get(), Object("LeaderboardsButton"));
}

TEST_F(GarageFixture, TheStartPanelsLikeButtonOpensTheMakersPageInTheSocialApp) {
    Open();
    ASSERT_TRUE(Active("LikeButton"));
    // The parent is checked too, so the button belongs to the start panel's content and is not
    // merely visible somewhere in the scene.
    EXPECT_EQ(Object("LikeButton")->parent(), Object("start panel content"));
    EXPECT_EQ(Text("LikeButtonLabel"), "LIKE US");
    Tap("LikeButton");
    // The whole list of opened links is compared, so one tap must open exactly one link, made of
    // the prefix followed directly by the page id.
    EXPECT_EQ(engine::Links::Of(*e).opened(),
              std::vector<std::string>{std::string(GameAccount::kSocialPageLinkPrefix) +
                                       std::string(GameAccount::kSocialPageId)});
}

} // namespace
} // namespace garage_test
