/*
 * Hands the back key and the hint component to the engine by type.
 */
#include "navigation/Navigation.h"

#include "navigation/RandomHint.h"
#include "navigation/returnButton.h"

namespace navigation {
void RegisterComponents() {
    engine::RegisterComponent<returnButton>();
    engine::RegisterComponent<RandomHint>();
}
} // namespace navigation
