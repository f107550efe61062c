#pragma once
// The analytics helper of the newer modules: an event name plus a parameter
// builder that runs only when analytics is ready, so that nothing is built
// for an event that would be dropped and no analytics failure reaches game
// code. Events raised before readiness are dropped, never queued. Also the
// shared parameter builders and identifiers, and the user property
// "vehicles_owned". Main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsSdk.h"

class AnalyticsExtra {
public:
    using Params = sdk::AnalyticsParameters;
    // Returns the parameters, or nothing; may throw.
    using Builder = std::function<std::optional<Params>()>;

    // Logs the event when analytics is ready; never throws.
    static void Log(const std::string& eventName, const Builder& build = {});

    // "item_id", "method", "currency_type", then "price" when >= 0 and
    // "balance" when >= 0.
    static Params Unlocked(const std::string& itemId, const std::string& method,
                           const std::string& currencyType, std::int64_t price,
                           std::int64_t balance);
    static Params Item(const std::string& itemId);
    // "amount", then "balance_after" when >= 0.
    static Params Amount(std::int64_t amount, std::int64_t balanceAfter);
    // Nothing for an empty name; else "placement" cut to 100 characters.
    static std::optional<Params> Placement(std::string_view placement);

    // The analytics id of a vehicle index ("selectedCar" order).
    static std::string VehicleId(int selectedCar);
    // "unknown" for an empty text; else without "_offer", lower case.
    static std::string OfferItemId(std::string_view generated);
    // "unknown" for an empty text; else without "_Unlocked", lower case.
    static std::string UnlockKeyItemId(std::string_view unlockedKey);

    // Sets "vehicles_owned" (3 to 9) when analytics is ready.
    static void SetVehiclesOwned();

    static constexpr std::size_t kPlacementMaxChars = 100;
};
