#include "GameSetup.h"

#include "Harness.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSnapshot.h"
#include "farm/FarmSetup.h"
#include "garage/MenuSetup.h"
#include "navigation/Navigation.h"
#include "services/ServiceComponents.h"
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
    farm::RegisterComponents();
    AddStateProvider("vehicle", &vehicles::WriteState);
    AddStateProvider("garage", &garage_menu::WriteState);
    AddStateProvider("farm", &farm::WriteState);
    AddStateProvider("services", &services::WriteServicesState);
}

} // namespace app
