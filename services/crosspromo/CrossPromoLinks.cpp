/*
 * Builds a sibling game's store link and handles a press on its button: link first, then the
 * optional settings key, then the analytics event.
 */
#include "services/crosspromo/CrossPromoLinks.h"

#include "engine/Engine.h"
#include "engine/platform/Links.h"
#include "services/analytics/AnalyticsExtra.h"

namespace crosspromo {

std::string StoreLink(const SiblingGame& game) {
    return std::string("market://details?id=") + game.package + kReferrer;
}

void Open(const SiblingGame& game) {
    engine::Links::Open(StoreLink(game));
    // Some entries have no key, and a null pointer must not reach SetString.
    if (game.key != nullptr) {
        engine::Prefs().SetString(game.key, game.value);
    }
    AnalyticsExtra::Log(game.event);
}

} // namespace crosspromo
