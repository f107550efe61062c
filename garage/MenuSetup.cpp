#include "garage/MenuSetup.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "garage/garage.h"
#include "startup/Startup.h"

namespace garage_menu {

void RegisterComponents() {
    startup::RegisterComponents();
    engine::RegisterComponent<garage>();
    engine::Engine::AddProcessStartHook("garage",
                                        [](engine::Engine&) { garage::ResetProcessState(); });
}

} // namespace garage_menu
