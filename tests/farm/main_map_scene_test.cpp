// The farm map's scene data: the hub with its panels, the nine vehicles, the
// harvesters' headers, cutting triggers and pipes, the fields, the markets
// and the pile holders, bound to each other.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FarmFixture.h"
#include "engine/ui/UiSnapshot.h"
#include "farm/childDestroyer.h"
#include "farm/headerController.h"
#include "farm/koszenieScript.h"
#include "farm/skupController.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

using farm_test::FarmFixture;

namespace {

class MainMap : public FarmFixture {
public:
    void Load() {
        settings().SetInt("selectedCar", 1);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    engine::GameObject* Find(const char* name) { return e->Find(name); }
};

} // namespace

TEST_F(MainMap, HasTheHubWithItsPanels) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().name(), "mapManager");
    EXPECT_NE(hub->audioSmap.get(), nullptr);
    for (const engine::ObjectRef* r :
         {&hub->pausePanel, &hub->gameGUI, &hub->skupPanel, &hub->skupPanel_oil,
          &hub->farmscore_txt, &hub->wheat_score_txt, &hub->corn_score_txt, &hub->hay_score_txt,
          &hub->rice_score_txt, &hub->oil_score_txt, &hub->oilscoreGlobal_txt,
          &hub->sell_wheat_button, &hub->sell_corn_button, &hub->sell_hay_button,
          &hub->sell_rice_button, &hub->sell_oil_button, &hub->loadingScreenMap,
          &hub->selectCarPanel, &hub->selectPetPanel, &hub->pause_farmscore_txt,
          &hub->button_wheelie_text, &hub->buttonsArrowsMap}) {
        EXPECT_NE(r->get(), nullptr);
    }
    EXPECT_FALSE(hub->skupPanel->activeSelf());
    EXPECT_FALSE(hub->pausePanel->activeSelf());
    for (const char* pile : {"WheatPile", "CornPile", "RicePile", "HayPile"}) {
        ASSERT_NE(Find(pile), nullptr) << pile;
        EXPECT_NE(Find(pile)->GetComponent<childDestroyer>(), nullptr) << pile;
    }
    EXPECT_EQ(hub->_childDestroyer_Wheat.get(), Find("WheatPile"));
    EXPECT_EQ(hub->_childDestroyer_Rice.get(), Find("RicePile"));
}

TEST_F(MainMap, HasTheNineVehiclesTaggedBike) {
    Load();
    for (const char* name : {"TRACTOR_CLASSIC", "HARVESTER", "PICKUP", "HARVESTER_CORN",
                             "TRACTOR_BACKHOE", "TRACTOR_NEW", "TRACTOR_FL", "CABRIO",
                             "HARVESTER_SF"}) {
        engine::GameObject* v = Find(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->CompareTag("bike")) << name;
        EXPECT_NE(v->GetComponent<VehicleControl>(), nullptr) << name;
    }
}

TEST_F(MainMap, TheHarvestersCarryTheirHeadersCuttersAndPipes) {
    Load();
    VehicleCamera* cam = VehicleCamera::Instance.get();
    ASSERT_NE(cam, nullptr);
    struct Harvester {
        const char* vehicle;
        const char* prefix;
        bool straw;
    };
    for (const Harvester& h : {Harvester{"HARVESTER", "Bizon", true},
                               Harvester{"HARVESTER_CORN", "CornHarv", false},
                               Harvester{"HARVESTER_SF", "Class", true}}) {
        engine::GameObject* vehicle = Find(h.vehicle);
        engine::GameObject* header = Find((std::string(h.prefix) + "Header").c_str());
        engine::GameObject* cutter = Find((std::string(h.prefix) + "Cutter").c_str());
        engine::GameObject* pipe = Find((std::string(h.prefix) + "Pipe").c_str());
        ASSERT_TRUE(header && cutter && pipe) << h.prefix;
        EXPECT_EQ(header->parent(), vehicle);
        EXPECT_EQ(cutter->parent(), vehicle);
        EXPECT_EQ(pipe->parent(), vehicle);
        auto* k = cutter->GetComponent<koszenieScript>();
        auto* hc = header->GetComponent<headerController>();
        auto* p = pipe->GetComponent<pipeController>();
        ASSERT_TRUE(k && hc && p) << h.prefix;
        const int set = (k->header_bizon.get() != nullptr) + (k->header_corn.get() != nullptr) +
                        (k->header_class.get() != nullptr);
        EXPECT_EQ(set, 1) << h.prefix;
        EXPECT_EQ(k->slomaPrefab.get() != nullptr, h.straw) << h.prefix;
        EXPECT_NE(p->ziarnoPrefab.get(), nullptr);
        EXPECT_NE(p->ziarnoParent->GetComponent<childDestroyer>(), nullptr) << h.prefix;
        EXPECT_NE(hc->vehiclectr_bizon.get(), nullptr);
    }
    EXPECT_EQ(cam->headerController_Bizon.get(),
              static_cast<HarvesterHeader*>(Find("BizonHeader")->GetComponent<headerController>()));
    EXPECT_EQ(cam->pipeController_Class.get(),
              static_cast<HarvesterPipe*>(Find("ClassPipe")->GetComponent<pipeController>()));
    EXPECT_EQ(Find("BizonPipe")->GetComponent<pipeController>()->ziarnoParent_Rice.get(),
              Find("RicePile"));
}

TEST_F(MainMap, TheFieldsHoldSeveralFullTanksOfEachCrop) {
    Load();
    std::map<std::string, int> crops;
    for (engine::GameObject* o : e->AllObjects(true)) {
        if (o->tag().rfind("koszenie", 0) == 0) {
            ++crops[o->tag()];
        }
    }
    EXPECT_GE(crops["koszenie"], 5 * koszenieScript::kTankFull);
    EXPECT_GE(crops["koszenie_corn"], 3 * koszenieScript::kTankFull);
    EXPECT_GE(crops["koszenie_rice"], 3 * koszenieScript::kTankFull);
}

TEST_F(MainMap, HasTheMarketsAndTheButtons) {
    Load();
    EXPECT_NE(Find("CropMarket")->GetComponent<skupController>(), nullptr);
    EXPECT_NE(Find("OilMarket")->GetComponent<skupController_oil>(), nullptr);
    for (const char* button : {"HEADER_DOWN", "HEADER_UP", "PIPE_OPEN", "PIPE_CLOSE", "PAUSE",
                               "SELL_WHEAT", "SELL_CORN", "SELL_HAY", "SELL_RICE", "EXIT_MARKET",
                               "SELL_OIL", "RESUME", "RESTART", "MENU", "GAS"}) {
        EXPECT_NE(engine::ui::FindButton(*e, button), nullptr) << button;
    }
}
