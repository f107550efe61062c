#include "GameSetup.h"

#include "engine/ui/UiSnapshot.h"

namespace app {

void RegisterGame() {
    engine::ui::RegisterUiComponents();
}

} // namespace app
