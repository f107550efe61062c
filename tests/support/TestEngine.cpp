#include "support/TestEngine.h"

#include "GameSetup.h"
#include "engine/ui/UiSnapshot.h"

namespace testing_support {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void RegisterTestComponents() {
    engine::RegisterComponent<Recorder>();
    app::RegisterGame(); // every game and engine component type
    engine::ui::RegisterUiComponents();
}

} // namespace testing_support
