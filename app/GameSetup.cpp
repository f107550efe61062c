#include "GameSetup.h"

#include "engine/ui/UiSnapshot.h"
#include "navigation/Navigation.h"

namespace app {

void RegisterGame() {
    engine::ui::RegisterUiComponents();
    navigation::RegisterComponents();
}

} // namespace app
