// The farm map's scene data: the hub with its panels, the nine vehicles, the
// harvesters' headers, cutting triggers and pipes, the fields, the markets
// and the pile holders, the weather, bound to each other; and the committed
// file is exactly what its generator writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>

#include "FarmFixture.h"
#include "engine/graphics/Looks.h"
#include "garage/weather/weatherController.h"
#include "engine/ui/UiSnapshot.h"
#include "farm/childDestroyer.h"
#include "farm/counterEggs.h"
#include "farm/counterOil.h"
#include "farm/eggScript.h"
#include "farm/oilScript.h"
#include "farm/oilTriggers.h"
#include "farm/headerController.h"
#include "farm/koszenieScript.h"
#include "farm/skupController.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

using farm_test::FarmFixture;

namespace {

// Opens the real farm scene in the engine that FarmFixture holds as e, so these tests check the
// scene data itself. A test that stores more settings does so before Load, because the scene's
// start code runs inside it.
class MainMap : public FarmFixture {
public:
    // Stores the settings first, then loads and runs one 0.02 s frame, so the checks see the scene
    // after its start code has run. A null weatherKey stores no weather at all. The ASSERT leaves
    // this helper and not the calling test, which is one reason the tests check the Instance
    // pointers before using them.
    void Load(const char* weatherKey = nullptr) {
        settings().SetInt("selectedCar", 1);
        if (weatherKey != nullptr) {
            settings().SetString(weatherKey, "x");
        }
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    engine::GameObject* Find(const char* name) { return e->Find(name); }
    // Active or not; fails the test when there is none.
    engine::GameObject& FindAny(const char* name) {
        // The true asks for inactive objects too. The rain, campfire and city light objects are
        // switched off in some looks, and a test must still reach them to read activeSelf.
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return *o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        // The failure is already recorded, so the first object is returned just to keep the
        // reference valid and let the test run on. This needs a scene with at least one object.
        return *e->AllObjects(true).front();
    }
};

} // namespace

TEST_F(MainMap, HasTheHubWithItsPanels) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().name(), "mapManager");
    EXPECT_NE(hub->audioSmap.get(), nullptr);
    // Pointers to the hub's own references are walked, so a reference the scene data leaves
    // unbound comes back null and fails here. The list checks that something is bound, not which
    // object it is.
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
    // A sale empties its crop's pile through childDestroyer, so a pile without that component
    // could not be cleared. The ASSERT comes first because the next line dereferences the result
    // of Find.
    for (const char* pile : {"WheatPile", "CornPile", "RicePile", "HayPile"}) {
        ASSERT_NE(Find(pile), nullptr) << pile;
        EXPECT_NE(Find(pile)->GetComponent<childDestroyer>(), nullptr) << pile;
    }
    // Compares identity and not just presence, so wheat and rice bound to each other's piles would
    // fail here although both references are set.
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
    // The prefix builds the names of the parts: "Bizon" gives BizonHeader, BizonCutter and
    // BizonPipe, all expected directly under the vehicle. The straw flag says whether the cutter
    // must have a straw prefab; the corn harvester must have none.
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
        // A fatal check, because the lines below call parent() and GetComponent on these pointers.
        // A missing vehicle is not caught here but by the parent comparisons, since a part that
        // was found under some other parent does not equal null.
        ASSERT_TRUE(header && cutter && pipe) << h.prefix;
        EXPECT_EQ(header->parent(), vehicle);
        EXPECT_EQ(cutter->parent(), vehicle);
        EXPECT_EQ(pipe->parent(), vehicle);
        auto* k = cutter->GetComponent<koszenieScript>();
        auto* hc = header->GetComponent<headerController>();
        auto* p = pipe->GetComponent<pipeController>();
        ASSERT_TRUE(k && hc && p) << h.prefix;
        // Each comparison counts as 0 or 1, so the sum is the number of header references that are
        // set. A cutter bound to its one header gives 1 + 0 + 0 = 1; an unbound one gives 0 and
        // one bound twice gives 2, and both fail.
        const int set = (k->header_bizon.get() != nullptr) + (k->header_corn.get() != nullptr) +
                        (k->header_class.get() != nullptr);
        EXPECT_EQ(set, 1) << h.prefix;
        EXPECT_EQ(k->slomaPrefab.get() != nullptr, h.straw) << h.prefix;
        EXPECT_NE(p->ziarnoPrefab.get(), nullptr);
        // The grain's parent must be an object that can be emptied by a sale, so the check goes
        // through the reference to the childDestroyer on the pile.
        EXPECT_NE(p->ziarnoParent->GetComponent<childDestroyer>(), nullptr) << h.prefix;
        EXPECT_NE(hc->vehiclectr_bizon.get(), nullptr);
    }
    // The camera refers to the header by its HarvesterHeader interface. The cast turns the
    // component pointer into the same base pointer before comparing, and the pipe below is treated
    // alike. The Bizon header and the Class pipe are the two samples taken.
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
        // rfind with position 0 matches at the start of the tag alone, so it means "begins with".
        // Both "koszenie" and "koszenie_corn" pass, yet they are counted apart because the whole
        // tag is the map key. Rice ears have an unrelated tag and need their own test.
        if (o->tag().rfind("koszenie", 0) == 0 || o->CompareTag("klos_rice")) {
            ++crops[o->tag()];
        }
    }
    // The minimum is written in full tanks, so it moves with kTankFull when the tank size changes.
    // A crop with no objects reads as 0 from the map and fails the comparison.
    EXPECT_GE(crops["koszenie"], 5 * koszenieScript::kTankFull);
    EXPECT_GE(crops["koszenie_corn"], 3 * koszenieScript::kTankFull);
    // The paddy's ears, harvestable once its crew has planted them.
    EXPECT_GE(crops["klos_rice"], 3 * koszenieScript::kTankFull);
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

// A plain TEST without the fixture, as no engine is needed: the generator is run in its check mode
// and judged by its exit code. After changing the scene, change the generator and its output
// together, or this fails.
TEST(MainMapFile, IsExactlyTheGeneratorsOutput) {
    const std::filesystem::path script =
        testing_support::AssetDir().parent_path() / "scripts" / "gen_farm_scene.py";
    // The quotes keep a path with spaces in one piece. Sending the error stream into the output
    // puts the script's own complaint into the text that the assertions print.
    const std::string command = "python3 '" + script.string() + "' --check 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    // Reads until the script closes its output, before pclose waits for it. Stopping early could
    // leave the script blocked on a full pipe or ended by a write to a closed one.
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        out += buf;
    }
    const int status = pclose(pipe);
    // The exit code has a meaning only if the process ended normally, so that is checked first. If
    // python3 is not installed, the shell itself exits with 127 and the test fails with the
    // shell's message.
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
}

TEST_F(MainMap, TheWeatherHasItsSunRainAndMapCameras) {
    Load();
    weatherController* weather = weatherController::Instance.get();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->dirLight->type, engine::LightType::Directional);
    EXPECT_EQ(weather->sunObj.get(), &weather->dirLight->gameObject());
    EXPECT_NE(weather->rain.get(), nullptr);
    EXPECT_NE(weather->rainSound.get(), nullptr);
    // The order matters: the first nine entries run parallel to the cameras and vehicles below and
    // are compared by index. The train, plane and ship rains come after them and are checked just
    // for being bound and switched off.
    const engine::ObjectRef* rains[] = {
        &weather->rainMap1, &weather->rainMap2, &weather->rainMap3, &weather->rainMap4,
        &weather->rainMap5, &weather->rainMap6, &weather->rainMap7, &weather->rainMap8,
        &weather->rainMap9, &weather->rainMap_train, &weather->rainMap_train2,
        &weather->rainMap_plane, &weather->rainMap_ship};
    for (const engine::ObjectRef* r : rains) {
        ASSERT_NE(r->get(), nullptr);
        EXPECT_FALSE((*r)->activeSelf()) << (*r)->name() << " only in rain";
    }
    const engine::Ref<engine::Camera>* cams[] = {
        &weather->mapCam1, &weather->mapCam2, &weather->mapCam3, &weather->mapCam4,
        &weather->mapCam5, &weather->mapCam6, &weather->mapCam7, &weather->mapCam8,
        &weather->mapCam9};
    const char* vehicles[] = {"TRACTOR_CLASSIC", "HARVESTER",  "PICKUP",
                              "HARVESTER_CORN",  "TRACTOR_BACKHOE", "TRACTOR_NEW",
                              "TRACTOR_FL",      "CABRIO",     "HARVESTER_SF"};
    // One index ties three lists together. At 0, mapCam1 and rainMap1 must both hang under
    // TRACTOR_CLASSIC; at 8, mapCam9 and rainMap9 under HARVESTER_SF. Reordering one list without
    // the others breaks the pairing.
    for (int i = 0; i < 9; ++i) {
        const engine::Camera* cam = cams[i]->get();
        ASSERT_NE(cam, nullptr) << i;
        EXPECT_FALSE(cam->enabled()) << "a map camera draws only when the map is open";
        EXPECT_EQ(cam->gameObject().parent(), Find(vehicles[i]));
        EXPECT_EQ(rains[i]->get()->parent(), Find(vehicles[i]));
    }
    EXPECT_EQ(engine::Camera::main(), Find("DrivingCamera")->GetComponent<engine::Camera>())
        << "the map cameras leave the driving camera the main one";
}

namespace {

// One row is a pair of stored settings, weather key and quality, followed by what the farm must
// show for them. The city lights need both high quality and night or rain, while the campfires
// depend on the weather alone.
struct FarmLookCase {
    std::string name;
    const char* key; // nullptr: none stored
    bool hiQuality;
    const char* sky;
    float fogStart, fogEnd;
    bool rain;      // the rain, its sound and the vehicles' rain
    bool campfires; // night or rain
    bool cityLights;
};

class FarmLook : public MainMap, public ::testing::WithParamInterface<FarmLookCase> {};

} // namespace

TEST_P(FarmLook, TheStoredLookShowsOnTheFarm) {
    const FarmLookCase& c = GetParam();
    // The quality key has to be stored before Load, which starts the scene. Stored afterwards, it
    // would come too late for the look that is checked here.
    if (c.hiQuality) {
        settings().SetString("Hi_Quality", "x");
    }
    Load(c.key);
    weatherController* weather = weatherController::Instance.get();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(engine::RenderSettings::skybox().name(), c.sky);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), c.fogStart);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), c.fogEnd);
    // A sample of the rain objects: the rain, its sound, three of the vehicle rains, and the train
    // and ship. FindAny is needed because they are inactive in the dry rows, where c.rain is
    // false.
    for (const char* name : {"Rain", "RainSound", "rainMap1", "rainMap5", "rainMap9",
                             "rainMap_train", "rainMap_ship"}) {
        EXPECT_EQ(FindAny(name).activeSelf(), c.rain) << name;
    }
    EXPECT_EQ(FindAny("Campfire").activeSelf(), c.campfires);
    EXPECT_EQ(FindAny("Campfire2").activeSelf(), c.campfires);
    EXPECT_EQ(FindAny("CemeteryMist").activeSelf(), c.campfires);
    EXPECT_EQ(FindAny("CityLights").activeSelf(), c.cityLights);
    EXPECT_EQ(FindAny("CityLights2").activeSelf(), c.cityLights);
    EXPECT_EQ(weather->thunderScheduled(), c.rain);
}

// Quality changes the night sky, sky_night_low against sky_night, but not the rain sky. The fog
// draws in with the weather: it starts at 100 by day, 58 at sunset and night and 35 in rain, where
// it also ends at 200 instead of 350. No stored key gives the day look.
INSTANTIATE_TEST_SUITE_P(
    Looks, FarmLook,
    ::testing::Values(
        FarmLookCase{"DayWithoutAKey", nullptr, false, "sky_day", 100, 350, false, false, false},
        FarmLookCase{"Day", "Weather_Day", true, "sky_day", 100, 350, false, false, false},
        FarmLookCase{"Sunset", "Weather_Sunset", false, "sky_sunset", 58, 350, false, false, false},
        FarmLookCase{"NightLowQuality", "Weather_Night", false, "sky_night_low", 58, 350, false,
                     true, false},
        FarmLookCase{"NightHighQuality", "Weather_Night", true, "sky_night", 58, 350, false, true,
                     true},
        FarmLookCase{"Rain", "Weather_Rain", false, "sky_rain", 35, 200, true, true, false},
        FarmLookCase{"RainHighQuality", "Weather_Rain", true, "sky_rain", 35, 200, true, true,
                     true}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainMap, TheOilFieldAndTheEggsAreLaidOutForANewPlayer) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    oilScript* oil = oilScript::Instance.get();
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->gameObject().name(), "OilField");
    EXPECT_NE(oil->GetComponent<counterOil>(), nullptr);
    EXPECT_NE(counterEggs::Instance.get(), nullptr);
    // These checks compare addresses, so each reference must lead to the very object of that name.
    // FindAny is used since some of them, such as BarrelsPrzyczepa and AuraOil, start switched
    // off.
    EXPECT_EQ(oil->barrels_ground.get(), &FindAny("BarrelsGround"));
    EXPECT_EQ(oil->barrels_przyczepa.get(), &FindAny("BarrelsPrzyczepa"));
    EXPECT_EQ(oil->oil_pour.get(), &FindAny("OilPour"));
    EXPECT_EQ(oil->trigger_barrelsDialog.get(), &FindAny("TriggerBarrels"));
    EXPECT_NE(FindAny("TriggerBarrels").GetComponent<triggerOilBarrels>(), nullptr);
    EXPECT_NE(FindAny("CheckerTrailerOil").GetComponent<checkerTrailerOil>(), nullptr);
    EXPECT_NE(FindAny("TriggerOilDialog").GetComponent<triggerOilDialog>(), nullptr);
    EXPECT_NE(FindAny("TriggerEggDialog").GetComponent<triggerEggDialog>(), nullptr);
    EXPECT_EQ(hub->auraOil.get(), &FindAny("AuraOil"));
    EXPECT_EQ(hub->OilArrows.get(), &FindAny("OilArrows"));
    EXPECT_EQ(hub->TimerOil.get(), &FindAny("TimerOil"));
    EXPECT_EQ(hub->auraEgg.get(), &FindAny("AuraEgg"));
    EXPECT_EQ(hub->eggsArrows.get(), &FindAny("EggsArrows"));
    EXPECT_EQ(hub->TimerEggs.get(), &FindAny("TimerEggs"));
    // With no wait stored, the job is open: barrels, pouring, trigger, arrows.
    EXPECT_TRUE(oil->barrels_ground->activeSelf());
    EXPECT_TRUE(oil->oil_pour->activeSelf());
    EXPECT_TRUE(oil->trigger_barrelsDialog->activeSelf());
    EXPECT_FALSE(oil->barrels_przyczepa->activeSelf());
    EXPECT_FALSE(hub->auraOil->activeSelf());
    ASSERT_GE(hub->eggs.size(), 10u) << "ten eggs make a round";
    for (const engine::ObjectRef& egg : hub->eggs) {
        ASSERT_NE(egg.get(), nullptr);
        EXPECT_NE(egg->GetComponent<eggScript>(), nullptr) << egg->name();
        EXPECT_TRUE(egg->activeSelf()) << egg->name();
    }
}

TEST_F(MainMap, RainThundersOnTheFarmHubsOwnSoundWithEachFlash) {
    Load("Weather_Rain");
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->audioSmap.get(), nullptr);
    // The sound log is asked by source object and clip name, so thunder played from another object
    // would not be counted. The source name is read from the hub's own audio reference.
    const std::string source = hub->audioSmap->gameObject().name();
    const engine::AudioLog& audio = engine::AudioSystem::Of(*e).log();
    const auto thunders = [&] { return audio.Count(source, "farm_thunder"); };
    // Brackets the first flash: 1.9 s is still silent, and 0.2 s more passes the 2 s mark. Another
    // 30 s brings the clock to about 32.1 s, just beyond the second flash at 32 s, so the count is
    // exactly 2.
    RunFor(1.9);
    EXPECT_EQ(thunders(), 0u);
    RunFor(0.2);
    EXPECT_EQ(thunders(), 1u) << "the first flash, 2 s after the look";
    RunFor(30);
    EXPECT_EQ(thunders(), 2u) << "then every 30 s";
    EXPECT_EQ(audio.Count("menu_thunder") + audio.Count("road_thunder"), 0u)
        << "no other scene's thunder";
}

TEST_F(MainMap, ADryFarmDoesNotThunder) {
    Load("Weather_Day");
    // Three seconds go past the 2 s at which rain would have thundered for the first time, so
    // silence here means that no thunder was scheduled.
    RunFor(3);
    EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("farm_thunder"), 0u);
}
