/*
 * Makes the menu, showcase and weather components known to the engine and reports the current
 * weather as JSON. RegisterComponents also installs a hook that clears static references those
 * components keep. WriteWeatherState depends on one of them, weatherController::Instance, and
 * takes null to mean that there is no weather to report.
 */
#include "garage/panels/MenuPanels.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/graphics/Looks.h"
#include "garage/panels/CreditsPanel.h"
#include "garage/panels/MenuLinks.h"
#include "garage/panels/PrivacyPanel.h"
#include "garage/panels/QuitPanel.h"
#include "garage/panels/SettingsPanel.h"
#include "garage/showcase/DebugPanel.h"
#include "garage/showcase/animBikerMenu.h"
#include "garage/showcase/menuCarSound.h"
#include "garage/showcase/menuFlamesDodge.h"
#include "garage/showcase/menuLabels.h"
#include "garage/weather/WeatherButtons.h"
#include "garage/weather/weatherController.h"

namespace menu_panels {

void RegisterComponents() {
    engine::RegisterComponent<SettingsPanel>();
    engine::RegisterComponent<PrivacyPanel>();
    engine::RegisterComponent<MenuLinks>();
    engine::RegisterComponent<CreditsPanel>();
    engine::RegisterComponent<QuitPanel>();
    engine::RegisterComponent<weatherController>();
    engine::RegisterComponent<WeatherButtons>();
    engine::RegisterComponent<animBikerMenu>();
    engine::RegisterComponent<menuCarSound>();
    engine::RegisterComponent<menuFlamesDodge>();
    engine::RegisterComponent<menuScore>();
    engine::RegisterComponent<checkVer>();
#ifndef NDEBUG
    engine::RegisterComponent<vuxoDebug>();
    engine::RegisterComponent<testPropability>();
#endif
    // These statics belong to the classes, not to a scene, so they would carry old references into
    // a new start. PrivacyPanel clears itself because it has a report flag to reset as well.
    engine::Engine::AddProcessStartHook("menu panels", [](engine::Engine&) {
        SettingsPanel::Instance.reset();
        PrivacyPanel::ResetProcessState();
        weatherController::Instance.reset();
        animBikerMenu::Instance.reset();
        menuFlamesDodge::Instance.reset();
        menuScore::Instance.reset();
    });
}

void WriteWeatherState(engine::Engine&, nlohmann::json& state) {
    const weatherController* weather = weatherController::Instance.get();
    if (weather == nullptr) {
        // Leaves `state` untouched, so the `weather` key is absent rather than empty.
        return;
    }
    static constexpr const char* kLooks[] = {"day", "night", "sunset", "rain"};
    nlohmann::json w;
    // The enum value is the index, so kLooks must keep the enum's order and gain a name with every
    // new look: value 2 gives "sunset".
    w["look"] = kLooks[static_cast<int>(weather->current())];
    const engine::Material sky = engine::RenderSettings::skybox();
    w["sky"] = sky ? sky.name() : "";
    // Without a sun light the `sunIntensity` key is left out instead of being written as 0.
    if (const engine::Light* sun = weather->dirLight.get()) {
        w["sunIntensity"] = sun->intensity;
    }
    w["fogStart"] = engine::RenderSettings::fogStartDistance();
    w["fogEnd"] = engine::RenderSettings::fogEndDistance();
    state["weather"] = std::move(w);
}

} // namespace menu_panels
