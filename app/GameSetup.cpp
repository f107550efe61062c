/*
 * Wires the game together at start-up: it runs the component registrations of the subsystems and
 * hands the harness callbacks that add their fields to the `state` line. Run calls it before it
 * builds the engine, so the component types are known by the time the first scene is loaded.
 */
#include "GameSetup.h"

#include "Harness.h"
#include "customisation/CustomisationSetup.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSnapshot.h"
#include "farm/FarmSetup.h"
#include "farm/FarmWorld.h"
#include "garage/MenuSetup.h"
#include "garage/panels/MenuPanels.h"
#include "navigation/Navigation.h"
#include "road/Road.h"
#include "road/RoadSetup.h"
#include "services/ServiceComponents.h"
#include "onfoot/OnFoot.h"
#include "services/Services.h"
#include "vehicles/Vehicles.h"

namespace app {

void RegisterGame() {
    engine::ui::RegisterUiComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAudioComponents();
    engine::RegisterGraphicsComponents();
    navigation::RegisterComponents();
    services::RegisterComponents();
    garage_menu::RegisterComponents();
    vehicles::RegisterComponents();
    road::RegisterComponents();
    road::RegisterWorldComponents();
    // AddStateProvider uses the name as its key, and a second call with the same name replaces the
    // first callback, so two subsystems must not share one. State runs the callbacks in the order
    // of these calls.
    AddStateProvider("vehicle", &vehicles::WriteState);
    AddStateProvider("garage", &garage_menu::WriteState);
    AddStateProvider("road", &road::WriteState);
    AddStateProvider("weather", &menu_panels::WriteWeatherState);
    farm::RegisterComponents();
    AddStateProvider("farm", &farm::WriteState);
    farm::RegisterWorldComponents();
    AddStateProvider("farmWorld", &farm::WriteWorldState);
    AddStateProvider("services", &services::WriteServicesState);
    onfoot::RegisterComponents();
    AddStateProvider("onFoot", &onfoot::WriteState);
    AddStateProvider("looks", &customisation::WriteState);
    AddStateProvider("roadWorld", &road::WriteWorldState);
}

} // namespace app
