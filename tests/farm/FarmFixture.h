/*
 * Gives the farm's component tests one base: SetUp brings the settings and process-wide statics to
 * a known state, MakeHub wires a mapManager to panels, texts and buttons made by hand, and small
 * readers turn texts, sprites, played clips and logged events into plain values to compare. The
 * object pointers stay null until MakeHub has run, so a test that reads them has to call it first.
 * A derived fixture with its own SetUp or TearDown must still call these.
 */
#pragma once
// A fresh engine with the services' process start and the farm's statics
// reset, and a hand-built farm hub with the panels and texts it switches,
// for the farm's component tests. Time moves only by frames.
#include <string>

#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "farm/mapManager.h"
#include "farm/oilScript.h"
#include "farm/pipeController.h"
#include "farm/prasaController.h"
#include "navigation/returnButton.h"
#include "services/ServicesFixture.h"

namespace farm_test {

class FarmFixture : public services_test::ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // A player who has seen the farm's tutorial: its intro holds the
        // driving HUD back on a first visit (the tutorial's own tests
        // take the key away again).
        settings().SetString("Tutorial_Done", "tudo");
        // These values belong to the process, not to an object, so without a reset a test would
        // start with the loads and oil score of the one before.
        pipeController::ResetProcessState();
        prasaController::ResetLoads();
        oilScript::oilScore = 0;
    }
    void TearDown() override {
        // Cleared again on the way out, so that tests of other fixtures in the same process do not
        // inherit them. The base teardown comes last, the reverse of SetUp.
        pipeController::ResetProcessState();
        prasaController::ResetLoads();
        oilScript::oilScore = 0;
        ServicesFixture::TearDown();
    }

    engine::GameObject& Object(const std::string& name, engine::GameObject* parent = nullptr,
                               bool active = true) {
        // Pass active = false for an object whose components need wiring first: add them, set
        // their references, then activate it.
        engine::GameObject& o = e->CreateObject(name);
        if (parent != nullptr) {
            o.SetParent(parent, false);
        }
        o.SetActive(active);
        return o;
    }
    engine::GameObject& TextObject(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = Object(name, parent);
        o.AddComponent<engine::ui::Text>();
        return o;
    }
    engine::GameObject& ImageObject(const std::string& name, engine::GameObject* parent = nullptr,
                                    bool active = true) {
        engine::GameObject& o = Object(name, parent, active);
        o.AddComponent<engine::ui::Image>();
        return o;
    }

    // The hub with its panels, started (its first frame run).
    mapManager& MakeHub() {
        engine::GameObject& back = Object("returnButton");
        back.AddComponent<returnButton>();
        engine::GameObject& canvas = Object("Canvas");
        gameGUI = &Object("GameGUI", &canvas);
        pausePanel = &Object("PausePanel", &canvas, false);
        skupPanel = &Object("SkupPanel", &canvas, false);
        nitro = &ImageObject("NITRO", gameGUI, false);
        handbrake = &Object("BRAKE", gameGUI, false);
        arrows = &Object("SteeringArrows", gameGUI);
        arrowsObj = &Object("Arrows", nullptr, false);
        // The hub stays inactive while its references are filled in below. Activated earlier, it
        // could start with empty panels and texts.
        engine::GameObject& hubObject = Object("mapManager", nullptr, false);
        hubObject.AddComponent<engine::AudioSource>();
        mapManager& hub = hubObject.AddComponent<mapManager>();
        hub.gameGUI = *gameGUI;
        hub.pausePanel = *pausePanel;
        hub.skupPanel = *skupPanel;
        hub.button_wheelie_text = *nitro;
        hub.button_handbrake_map = *handbrake;
        hub.buttonsArrowsMap = *arrows;
        hub.arrowsObj = *arrowsObj;
        hub.pause_farmscore_txt = TextObject("PauseFarmScore", pausePanel);
        hub.pause_eggscore_txt = TextObject("PauseEggScore", pausePanel);
        hub.pause_oilscore_txt = TextObject("PauseOilScore", pausePanel);
        hub.wheat_score_txt = TextObject("WheatLoad", skupPanel);
        hub.corn_score_txt = TextObject("CornLoad", skupPanel);
        hub.hay_score_txt = TextObject("HayLoad", skupPanel);
        hub.rice_score_txt = TextObject("RiceLoad", skupPanel);
        hub.farmscore_txt = TextObject("FarmScore", skupPanel);
        hub.sell_wheat_button = ImageObject("SELL_WHEAT", skupPanel);
        hub.sell_corn_button = ImageObject("SELL_CORN", skupPanel);
        hub.sell_hay_button = ImageObject("SELL_HAY", skupPanel);
        hub.sell_rice_button = ImageObject("SELL_RICE", skupPanel);
        hub.sell_on = "sell_on";
        hub.sell_off = "sell_off";
        hub.sound_accessdenied = engine::AudioClip::Find("farm_access_denied");
        hub.sound_happysell = engine::AudioClip::Find("farm_happysell");
        hubObject.SetActive(true);
        e->Frame(0.02f);
        return hub;
    }

    std::string TextOf(const engine::ObjectRef& o) {
        // An empty reference and an object without a Text both give the placeholder, so a
        // comparison fails with a readable message instead of dereferencing null.
        auto* t = o.get() == nullptr ? nullptr : o->GetComponent<engine::ui::Text>();
        return t == nullptr ? "<no text>" : t->text;
    }
    std::string SpriteOf(const engine::ObjectRef& o) {
        auto* i = o.get() == nullptr ? nullptr : o->GetComponent<engine::ui::Image>();
        return i == nullptr ? "<no image>" : i->sprite;
    }
    // Counts the plays logged under the object name "mapManager", so it depends on the name
    // MakeHub gives the hub's object.
    std::size_t Plays(const std::string& clip) {
        return engine::AudioSystem::Of(*e).log().Count("mapManager", clip);
    }
    // Counts exact matches among the logged names: for a, b, a it gives 2 for a.
    int Events(const std::string& name) {
        int n = 0;
        for (const std::string& ev : EventNames()) {
            n += ev == name ? 1 : 0;
        }
        return n;
    }
    const sdk::LoggedEvent* LastEvent(const std::string& name) {
        // The list is copied into a member so that the returned pointer outlives this call. The
        // next call replaces the copy, so do not keep an earlier result across it. Searching from
        // the back finds the newest event of that name.
        events_ = analytics().events();
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if (it->name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
    std::int64_t IntParam(const std::string& event, const std::string& param) {
        const sdk::LoggedEvent* ev = LastEvent(event);
        const sdk::AnalyticsParameter* p = ev == nullptr ? nullptr : services_test::Param(*ev, param);
        if (p == nullptr) {
            // A missing event or parameter marks the test as failed and gives -1, so the caller
            // can go on. A parameter holding another type than a 64-bit integer makes std::get
            // throw.
            ADD_FAILURE() << event << " has no " << param;
            return -1;
        }
        return std::get<std::int64_t>(p->value);
    }

    engine::GameObject* gameGUI = nullptr;
    engine::GameObject* pausePanel = nullptr;
    engine::GameObject* skupPanel = nullptr;
    engine::GameObject* nitro = nullptr;
    engine::GameObject* handbrake = nullptr;
    engine::GameObject* arrows = nullptr;
    engine::GameObject* arrowsObj = nullptr;

private:
    std::vector<sdk::LoggedEvent> events_;
};

} // namespace farm_test
