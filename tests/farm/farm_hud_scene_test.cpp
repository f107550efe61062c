// The farm map's scene data for the HUD's function buttons and hints, the
// guide arrows and the vehicle carousel: every object by name with its
// component, every reference and every button's calls.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "FarmFixture.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "farm/AnimalLoverHints.h"
#include "farm/FarmJobHints.h"
#include "farm/arrowsController.h"
#include "farm/buttonLooks.h"
#include "farm/carSelector.h"
#include "farm/featuresGUIController.h"
#include "farm/koszenieScript.h"
#include "onfoot/OnFootUi.h"
#include "vehicles/VehicleCamera.h"

using farm_test::FarmFixture;

namespace {

// Loads the real A_MainMap scene and compares its wiring with names and call lists written out in
// the tests. Load fetches the HUD and the carousel from their singletons, Named finds scene
// objects by name, and Calls turns a button's bindings into readable text. Most checks then
// compare a component's field with the object of the expected name, by identity. Renaming an
// object, rebinding a button or reordering its calls in the scene therefore has to be matched
// here.
class MainMapHud : public FarmFixture {
public:
    // Settings that the scene reads as it starts must be saved before this call. Both pointers
    // stay null until it has run.
    void Load() {
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
        hud = featuresGUIController::Instance.get();
        cars = carSelector::Instance.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(cars, nullptr);
    }
    // Passing true takes in switched-off objects as well, which the hidden panels and cameras
    // need. The first match wins, so a checked name should be unique in the scene. A missing name
    // records a failure and gives null, so callers that use the result must allow for that.
    engine::GameObject* Named(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    // The button's calls, as "Component.Method".
    std::vector<std::string> Calls(const std::string& button) {
        std::vector<std::string> out;
        engine::GameObject* o = Named(button);
        const auto* b = o == nullptr ? nullptr : o->GetComponent<engine::ui::Button>();
        if (b == nullptr) {
            ADD_FAILURE() << button << " is no button";
            return out;
        }
        // The calls keep their order, so comparing the lists also checks which runs first. A
        // binding whose target is gone becomes "?.Method" and shows up in the mismatch instead of
        // crashing; typeid on the object itself gives its actual class, not Component.
        for (const engine::MethodBinding& call : b->onClick) {
            engine::Component* target = call.target.get();
            out.push_back(
                (target == nullptr ? std::string("?") : engine::DemangledName(typeid(*target))) +
                "." + call.method);
        }
        return out;
    }

    featuresGUIController* hud = nullptr;
    carSelector* cars = nullptr;
};

TEST_F(MainMapHud, TheFunctionButtonsAreBoundToTheDrivingHubAndTheirLooks) {
    Load();
    using V = std::vector<std::string>;
    // If the object is missing, Named reports it, so an unset field that equals a null result
    // still fails the test.
    EXPECT_EQ(hud->header_button.get(), Named("HEADER_DOWN"));
    EXPECT_EQ(hud->header_button_closed.get(), Named("HEADER_UP"));
    EXPECT_EQ(hud->pipe_button.get(), Named("PIPE_OPEN"));
    EXPECT_EQ(hud->pipe_button_closed.get(), Named("PIPE_CLOSE"));
    EXPECT_EQ(hud->horn_button.get(), Named("HORN"));
    EXPECT_EQ(hud->detach_button.get(), Named("DETACH"));
    EXPECT_EQ(hud->backhoeSlider.get(), Named("BackhoeArm"));
    EXPECT_EQ(hud->backhoeRelease_button.get(), Named("BACKHOE_RELEASE"));
    EXPECT_NE(Named("BackhoeArm")->GetComponent<engine::ui::Slider>(), nullptr);
    // The vehicle command comes first and the change of look second, and the comparison holds the
    // scene to that order.
    EXPECT_EQ(Calls("HEADER_DOWN"),
              (V{"VehicleCamera.Down_Harvester_Header", "buttonLooks.Switch"}));
    EXPECT_EQ(Calls("HEADER_UP"), (V{"VehicleCamera.Up_Harvester_Header", "buttonLooks.Switch"}));
    EXPECT_EQ(Calls("PIPE_OPEN"), (V{"VehicleCamera.Open_Pipe_Harvester", "buttonLooks.Switch"}));
    EXPECT_EQ(Calls("PIPE_CLOSE"), (V{"VehicleCamera.Close_Pipe_Harvester", "buttonLooks.Switch"}));
    // Each pair of buttons forms a loop: HEADER_DOWN names itself as the pressed look and
    // HEADER_UP as the next, and HEADER_UP names them the other way round. One wrong link would
    // leave the player without the button for the opposite action.
    for (auto [pressed, next] :
         {std::pair{"HEADER_DOWN", "HEADER_UP"}, std::pair{"HEADER_UP", "HEADER_DOWN"},
          std::pair{"PIPE_OPEN", "PIPE_CLOSE"}, std::pair{"PIPE_CLOSE", "PIPE_OPEN"}}) {
        const buttonLooks* looks = Named(pressed)->GetComponent<buttonLooks>();
        ASSERT_NE(looks, nullptr) << pressed;
        EXPECT_EQ(looks->pressedLook.get(), Named(pressed));
        EXPECT_EQ(looks->nextLook.get(), Named(next));
    }
    EXPECT_NE(Named("PIPE_OPEN")->GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_NE(Named("PIPE_CLOSE")->GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_EQ(Calls("HORN"), V{"VehicleCamera.Horn_Car"});
    EXPECT_EQ(Calls("DETACH"), V{"VehicleCamera.CheckAndDetachMachine"});
    EXPECT_EQ(Calls("BACKHOE_RELEASE"), V{"VehicleCamera.Release_Digger"});
    EXPECT_FALSE(VehicleCamera::Instance->horn_car.name().empty());
    EXPECT_EQ(hud->koszenie_bizon.get(), Named("BizonCutter")->GetComponent<koszenieScript>());
    EXPECT_EQ(hud->koszenie_corn.get(), Named("CornHarvCutter")->GetComponent<koszenieScript>());
    EXPECT_EQ(hud->koszenie_class.get(), Named("ClassCutter")->GetComponent<koszenieScript>());
    // Only checks that a picture is named for each step, not which one it is.
    for (const std::string* picture :
         {&hud->pipe_0_0, &hud->pipe_0_25, &hud->pipe_0_5, &hud->pipe_0_75, &hud->pipe_1_0}) {
        EXPECT_FALSE(picture->empty());
    }
    // The walking HUD hides the new buttons with the other driving ones.
    const OnFootUi* walkHud = Named("OnFoot")->GetComponent<OnFootUi>();
    // Looks for each button anywhere in the list, so the order of drivingElements does not matter.
    // A button left out would stay on screen while the player walks.
    for (const char* name : {"HORN", "DETACH", "BackhoeArm", "BACKHOE_RELEASE"}) {
        bool listed = false;
        for (const engine::ObjectRef& d : walkHud->drivingElements) {
            listed = listed || d.get() == Named(name);
        }
        EXPECT_TRUE(listed) << name;
    }
}

TEST_F(MainMapHud, TheTankNoticeAndTheHintPanelsStartHidden) {
    Load();
    EXPECT_EQ(hud->tankFull_UI.get(), Named("TankFull"));
    // The pairs hold pointers to the HUD's fields, so panel->get() reads the reference and
    // (*panel)-> reaches the object behind it.
    for (auto [panel, name] :
         {std::pair{&hud->tankFull_UI, "TankFull"}, std::pair{&hud->harvest_tut_UI, "HarvestHint"},
          std::pair{&hud->wheatWarning_UI, "WheatWarning"},
          std::pair{&hud->cornWarning_UI, "CornWarning"},
          std::pair{&hud->riceWarning_UI, "RiceWarning"},
          std::pair{&hud->waterField_UI, "WaterFieldHint"},
          std::pair{&hud->sellCrops_UI, "SellCropsHint"},
          std::pair{&hud->sellHay_UI, "SellHayHint"}, std::pair{&hud->seedRice_UI, "SeedRiceHint"},
          std::pair{&hud->readyRice_UI, "ReadyRiceHint"},
          std::pair{&hud->animalLover_UI, "AnimalLoverHint"},
          std::pair{&hud->AnimalLover_Badge_UI, "AnimalLoverBadge"}}) {
        EXPECT_EQ(panel->get(), Named(name)) << name;
        // Stops the test here, because the next check goes through the reference.
        ASSERT_NE(panel->get(), nullptr) << name;
        EXPECT_FALSE((*panel)->activeSelf()) << name;
        // Every panel needs a text object named after it, such as TankFullText for TankFull, and
        // its text must not be empty.
        EXPECT_FALSE(TextOf(Named(std::string(name) + "Text")).empty()) << name;
    }
    ASSERT_NE(hud->_animator_map.get(), nullptr);
    EXPECT_EQ(&hud->_animator_map->gameObject(), Named("MAP"));
    // The crop and hay selling hints end by putting the map button into its on state, so the
    // scene's animator has to have it.
    EXPECT_TRUE(hud->_animator_map->HasState(featuresGUIController::kMapOnState));
}

// The buying-station cows reach the HUD's animal-lover hint and badge
// panel; the paddy, the watering and the bucket its hints and release button.
TEST_F(MainMapHud, TheCowsPaddyAndBucketHintsAreTheHuds) {
    Load();
    // The HUD is reached through two base types. The cast turns hud into a pointer to that base
    // before comparing, as a base part may lie at another address within the object.
    ASSERT_EQ(FarmJobHints::Instance.get(), static_cast<FarmJobHints*>(hud));
    ASSERT_EQ(FarmAnimalLoverHints::Instance.get(), static_cast<FarmAnimalLoverHints*>(hud));
    // Called through the base type, as other code would do it, to show that the call ends at the
    // HUD's own panel.
    FarmAnimalLoverHints::Instance->AnimalLover_Badge();
    e->Frame(0.02f);
    EXPECT_TRUE(Named("AnimalLoverBadge")->activeSelf());
}

TEST_F(MainMapHud, TheGuideArrowsSpanTheYardsExitAndGoWhenDone) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    EXPECT_EQ(hub->arrowsObj.get(), Named("GuideArrows"));
    EXPECT_TRUE(Named("GuideArrows")->activeSelf()) << "shown to a new player";
    engine::GameObject* trigger = Named("GuideArrowsTrigger");
    ASSERT_NE(trigger, nullptr);
    EXPECT_NE(trigger->GetComponent<arrowsController>(), nullptr);
    const auto* box = trigger->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // Across all nine lanes (z -36..36), ahead of the parked vehicles.
    EXPECT_LT(trigger->transform().position().x, -5);
    // The lanes span 72 units from -36 to 36, so a box over 80 long reaches past both outer lanes
    // if it is centred on them. A shorter one could let a vehicle leave the yard without setting
    // it off.
    EXPECT_GT(box->size().z, 80);
}

TEST_F(MainMapHud, TheCarouselIsWired) {
    // Has to be saved before the scene loads, since the arrows are already expected to be hidden
    // after its first frame.
    settings().SetString("Arrows_Done", "arrd");
    Load();
    EXPECT_FALSE(Named("GuideArrows")->activeSelf()) << "done before";
    using V = std::vector<std::string>;
    EXPECT_EQ(Calls("CARS"), (V{"mapManager.Open_CarSelect_Panel", "carSelector.SelectButton"}));
    EXPECT_EQ(Calls("CAR_LEFT"), V{"carSelector.Arrow_Left"});
    EXPECT_EQ(Calls("CAR_RIGHT"), V{"carSelector.Arrow_Right"});
    EXPECT_EQ(Calls("SELECT_CAR"), V{"carSelector.Select_Button_Activate"});
    // Closing takes four calls in this order: the default camera comes on before the panel closes
    // and the car camera goes off, and FunctionSelector runs last.
    EXPECT_EQ(Calls("CLOSE_CARS"),
              (V{"carSelector.Default_Camera_On", "mapManager.Exit_CarSelect_Panel",
                 "VehicleCamera.Cam_Car_Off", "featuresGUIController.FunctionSelector"}));
    engine::GameObject* panel = Named("SelectCarPanel");
    EXPECT_EQ(mapManager::Instance->selectCarPanel.get(), panel);
    for (auto [field, name] :
         {std::pair{&cars->leftButton, "CAR_LEFT"}, std::pair{&cars->rightButton, "CAR_RIGHT"},
          std::pair{&cars->selectButton, "SELECT_CAR"}, std::pair{&cars->lockedButton, "CarLocked"},
          std::pair{&cars->icoWheat, "IcoWheat"}, std::pair{&cars->icoCorn, "IcoCorn"},
          std::pair{&cars->icoRice, "IcoRice"}}) {
        EXPECT_EQ(field->get(), Named(name)) << name;
        // Being direct children of the panel, these controls appear and vanish with it and need no
        // switching of their own on closing.
        EXPECT_EQ((*field)->transform().parent(), &panel->transform()) << name;
    }
    EXPECT_NE(&cars->gameObject(), panel) << "it outlives the panel's closing";
    ASSERT_NE(cars->car_name.get(), nullptr);
    EXPECT_EQ(&cars->car_name->gameObject(), Named("CarName"));
    EXPECT_EQ(cars->defaultCam.get(), Named("DefaultCam"));
    const std::vector<std::string> names = {"URSUS", "BIZON",  "PICKUP", "CORNHARV", "BACKHOE",
                                            "JD",    "MODERN", "CABRIO", "CLASS"};
    // The position in this list is the car's index, which cam_car shares, so a new car has to take
    // the same place in both.
    EXPECT_EQ(cars->car_name_string, names);
    // Must hold before the loop, which indexes cam_car up to 8.
    ASSERT_EQ(cars->cam_car.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        engine::GameObject* cam = cars->cam_car[i].get();
        // The camera's name is built from the car's: index 3 has to be CarCam_CORNHARV. Two
        // swapped cameras would fail here even though the count is right.
        ASSERT_EQ(cam, Named("CarCam_" + names[i])) << i;
        EXPECT_NE(cam->GetComponent<engine::Camera>(), nullptr) << i;
        EXPECT_FALSE(cam->activeSelf()) << i;
    }
}

} // namespace
