// The farm map's scene data for the buying-station cows and the free gift:
// three cows at each crop station with their walk and eat states, a cows'
// trigger over the market yard that a falling grain really reaches, and the
// gift's box, panels and questions bound to the gift, the hub and the pause
// menu's quit button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneUi.h"
#include "engine/ui/UiSnapshot.h"
#include "farm/FreeGift.h"
#include "farm/skupAnimalsController.h"
#include "farm/skupController.h"

using farm_test::FarmFixture;

namespace {

// Checks the map's own data after a real scene load, where the other station tests build their
// objects by hand. A reference left unbound in the scene therefore shows up here.
class StationGiftScene : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        skupAnimalsController::feed_counter = 0;
    }
    // The vehicle is stored before the load so that the scene starts with it. A failed ASSERT
    // leaves only this helper, so the calling test goes on and fails at its own checks.
    void Load() {
        settings().SetInt("selectedCar", 1);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    std::vector<skupAnimalsController*> Stations() {
        return e->FindObjectsOfType<skupAnimalsController>(true);
    }
    std::string Binding(const char* button) {
        engine::ui::Button* b = engine::ui::FindButton(*e, button);
        if (b == nullptr || b->onClick.empty()) {
            return "<none>";
        }
        const engine::Component* target = b->onClick.front().target.get();
        return (target == nullptr ? std::string("?") : std::string(target->type().name)) + "." +
               b->onClick.front().method;
    }
};

TEST_F(StationGiftScene, EachCropStationHasThreeCowsThatCanWalkAndEat) {
    Load();
    const std::vector<skupAnimalsController*> stations = Stations();
    ASSERT_EQ(stations.size(), 3u);
    const std::vector<skupController*> markets = e->FindObjectsOfType<skupController>(true);
    for (skupAnimalsController* s : stations) {
        EXPECT_GT(s->speed, 0.5f);
        EXPECT_LT(s->speed, 3.0f) << "a cow, not a horse";
        const engine::Vec3 yard = s->transform().position();
        auto* box = s->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        // The trigger lies over one market's yard.
        int over = 0;
        for (skupController* m : markets) {
            const engine::Vec3 d = m->transform().position() - yard;
            // Compares x and z only, within a metre, since the trigger and the market may lie at
            // different heights. The sum must be exactly 1: a trigger over no market fails, and so
            // does one over two.
            over += (std::abs(d.x) < 1 && std::abs(d.z) < 1) ? 1 : 0;
        }
        EXPECT_EQ(over, 1) << s->gameObject().name();
        for (const engine::ObjectRef* cow : {&s->Cow1, &s->Cow2, &s->Cow3}) {
            ASSERT_NE(cow->get(), nullptr);
            // Measured from the yard's middle at ground level, because the trigger object itself
            // may be placed higher than the cows.
            const float d =
                engine::Distance((*cow)->transform().position(), engine::Vec3{yard.x, 0, yard.z});
            EXPECT_GT(d, 8) << "the cows stand at the yard's corner, off the vehicle's way";
            EXPECT_LT(d, 15) << "and walk to its middle in seconds";
        }
        for (const engine::Ref<engine::Animator>* a :
             {&s->_animCow1, &s->_animCow2, &s->_animCow3}) {
            ASSERT_NE(a->get(), nullptr);
            // These are the state names the walk relies on: "walk" on the way and "Eat" on
            // arrival, spelled with that capital.
            EXPECT_TRUE((*a)->HasState("walk"));
            EXPECT_TRUE((*a)->HasState("Eat"));
        }
    }
}

TEST_F(StationGiftScene, GrainFallingOntoTheWheatYardSendsItsCowsWalking) {
    Load();
    skupAnimalsController* wheat = nullptr;
    for (skupAnimalsController* s : Stations()) {
        // The wheat station is told from the other two by its place on the map, z at about -27.
        if (std::abs(s->transform().position().z - -27) < 1) {
            wheat = s;
        }
    }
    ASSERT_NE(wheat, nullptr);
    const engine::Vec3 yard = wheat->transform().position();
    engine::GameObject& grain = e->CreateObject("Grain");
    grain.SetTag("ziarno");
    // Dropped from 4.5 m and well off the middle, so the trigger must really cover the yard.
    // Nothing calls the handler here: the grain has to reach the trigger through physics, for
    // which it needs both the rigidbody and the collider.
    grain.transform().SetPosition({yard.x + 3, 4.5f, yard.z - 4});
    grain.AddComponent<engine::Rigidbody>();
    grain.AddComponent<engine::BoxCollider>().SetSize({0.22f, 0.22f, 0.22f});
    // At most 2 s. A free fall from this height takes about one second under Earth's gravity. The
    // loop ends as soon as the cows start.
    for (int i = 0; i < 100 && !wheat->walking(); ++i) {
        e->Frame(0.02f);
    }
    EXPECT_TRUE(wheat->walking());
    EXPECT_EQ(wheat->_animCow1->currentState(), "walk");
    // 750 frames are 15 s. That covers the walk and also the 13 s after which a feeding is
    // counted, so the counter below can already be 1.
    for (int i = 0; i < 15 * 50; ++i) {
        e->Frame(0.02f);
    }
    EXPECT_FALSE(wheat->walking()) << "the cows reached the grain within 15 s";
    EXPECT_EQ(wheat->_animCow2->currentState(), "Eat");
    EXPECT_EQ(skupAnimalsController::feed_counter, 1);
}

TEST_F(StationGiftScene, TheGiftIsBoundToItsBoxPanelsTheHubAndThePauseMenusQuitButton) {
    // Stored before the load, so the gift starts with a countdown of 300 s. Load runs one frame of
    // 0.02 s, which leaves 299.98 s and the "04:59" expected below.
    settings().SetInt("RCONF_GIFT_ENABLED", 300);
    Load();
    FreeGift* gift = FreeGift::Instance.get();
    ASSERT_NE(gift, nullptr);
    for (const engine::ObjectRef* r :
         {&gift->FreeGiftObjects, &gift->Gift_Timer_in_Game, &gift->Gift_Timer_in_Panel,
          &gift->FreeGift_Panel, &gift->Gift_Panel_Title, &gift->Gift_Panel_Content,
          &gift->gift_img, &gift->gift_img_shiny_effect, &gift->GiftPanel_Before_Exit,
          &gift->GiftPanel_Return_Button_TXT, &gift->old_exit_panel_question, &gift->RV_elements}) {
        EXPECT_NE(r->get(), nullptr);
    }
    for (const std::string* picture :
         {&gift->gift_img_cornharv, &gift->gift_img_backhoe, &gift->gift_img_jd,
          &gift->gift_img_modern, &gift->gift_img_cabrio, &gift->gift_img_classy}) {
        // The pictures are held as strings, and this proves only that each is filled in, not that
        // the picture can be loaded.
        EXPECT_FALSE(picture->empty());
    }
    EXPECT_EQ(gift->bonusPoints, 100);
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    // The hub and the gift each hold a reference to the collect panel, and both must mean the same
    // object.
    EXPECT_EQ(hub->gift_collect_panel.get(), gift->FreeGift_Panel.get());
    for (const engine::AudioClip* clip :
         {&hub->sound_gift_ready, &hub->sound_gift_notready, &hub->sound_gift_collected}) {
        EXPECT_TRUE(static_cast<bool>(*clip));
    }
    EXPECT_TRUE(gift->FreeGiftObjects->activeInHierarchy());
    EXPECT_EQ(engine::ui::TextOf(gift->Gift_Timer_in_Game), "04:59");
    // Opening, collecting and the questions before leaving go to the gift. Only the two answers
    // that really quit, QUIT_YES and GIFT_QUIT, go to the hub's garageMap.
    EXPECT_EQ(Binding("GIFT"), "FreeGift.Gift_ButtonOpen");
    EXPECT_EQ(Binding("GIFT_COLLECT"), "FreeGift.Gift_ButtonGet");
    EXPECT_EQ(Binding("GIFT_RETURN"), "FreeGift.Gift_Exit_or_OpenCollect");
    EXPECT_EQ(Binding("QUIT_NO"), "FreeGift.Gift_ReturnFromOldExitPanel");
    EXPECT_EQ(Binding("MENU"), "FreeGift.Gift_CheckExitPanel");
    EXPECT_EQ(Binding("QUIT_YES"), "mapManager.garageMap");
    EXPECT_EQ(Binding("GIFT_QUIT"), "mapManager.garageMap");
}

// No RCONF_GIFT_ENABLED is stored by this test. The gift component must still exist and be
// reachable through Instance; only its objects are switched off.
TEST_F(StationGiftScene, WithTheRemoteSwitchOffTheBoxIsHidden) {
    Load();
    FreeGift* gift = FreeGift::Instance.get();
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(gift->FreeGiftObjects->activeSelf());
}

} // namespace
