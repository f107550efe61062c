/*
 * Sends analytics events and builds their parameters and item ids. Callers pass Log an event name
 * and a builder that runs only when analytics is ready, so no parameters are prepared for an event
 * that would be dropped. The remaining helpers shape lists and ids for such builders, apart from
 * SetVehiclesOwned, which sets a user property directly. Exceptions from a builder or from the SDK
 * calls end as warnings and do not reach the game code.
 */
#include "services/analytics/AnalyticsExtra.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/text/Strings.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "startup/firebase_init_kvt.h"

namespace {
void Warn(std::string_view prefix, std::string_view name, std::string_view between,
          const std::string& message) {
    std::string line(prefix);
    line += name;
    line += between;
    line += message;
    engine::Log::Warning(line);
}

// Removes matches in one pass without rescanning the joined text: taking "_offer" out of
// "_of_offerfer" leaves "_offer". The part must not be empty, as an empty one matches at pos
// without advancing and the loop would not end.
std::string RemoveAll(std::string_view text, std::string_view part) {
    std::string out;
    std::size_t pos = 0;
    // pos may equal the size when the text ends in a match; substr then yields an empty tail.
    while (pos <= text.size()) {
        const std::size_t hit = text.find(part, pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, hit - pos));
        pos = hit + part.size();
    }
    return out;
}
} // namespace

void AnalyticsExtra::Log(const std::string& eventName, const Builder& build) {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return;
    }
    std::optional<Params> params;
    if (build) {
        // A failing builder costs the event its parameters, not the event itself, which is still
        // sent below.
        try {
            params = build();
        } catch (...) {
            Warn("AnalyticsExtra: params of ", eventName,
                 " skipped: ", services::CurrentFailureMessage());
            params.reset();
        }
    }
    try {
        if (params && !params->empty()) {
            sdk::Analytics().LogEvent(eventName, *params);
        } else {
            sdk::Analytics().LogEvent(eventName);
        }
    } catch (...) {
        Warn("AnalyticsExtra: ", eventName, " ", services::CurrentFailureMessage());
    }
}

// A negative price or balance means not known and is left out; 0 is a real value and is sent.
AnalyticsExtra::Params AnalyticsExtra::Unlocked(const std::string& itemId,
                                                const std::string& method,
                                                const std::string& currencyType, std::int64_t price,
                                                std::int64_t balance) {
    Params p{{"item_id", itemId}, {"method", method}, {"currency_type", currencyType}};
    if (price >= 0) {
        p.emplace_back("price", price);
    }
    if (balance >= 0) {
        p.emplace_back("balance", balance);
    }
    return p;
}

AnalyticsExtra::Params AnalyticsExtra::Item(const std::string& itemId) {
    return Params{{"item_id", itemId}};
}

AnalyticsExtra::Params AnalyticsExtra::Amount(std::int64_t amount, std::int64_t balanceAfter) {
    Params p{{"amount", amount}};
    if (balanceAfter >= 0) {
        p.emplace_back("balance_after", balanceAfter);
    }
    return p;
}

// An empty placement gives nullopt rather than a list with a blank value; longer names are cut to
// kPlacementMaxChars.
std::optional<AnalyticsExtra::Params> AnalyticsExtra::Placement(std::string_view placement) {
    if (placement.empty()) {
        return std::nullopt;
    }
    return Params{{"placement", engine::text::CutToChars(placement, kPlacementMaxChars)}};
}

std::string AnalyticsExtra::VehicleId(int selectedCar) {
    switch (selectedCar) {
    case 2:
        return "pickup";
    case 3:
        return "cornharv";
    case 4:
        return "backhoe";
    case 5:
        return "jd";
    case 6:
        return "modern";
    case 7:
        return "cabrio";
    case 8:
        return "classy";
    // Numbers without a name stay distinguishable: 1 gives "vehicle_1".
    default: {
        std::string id = "vehicle_";
        id += std::to_string(selectedCar);
        return id;
    }
    }
}

std::string AnalyticsExtra::OfferItemId(std::string_view generated) {
    if (generated.empty()) {
        return "unknown";
    }
    // The suffix is removed before lowercasing and the match is case-sensitive, so "Gold_offer"
    // becomes "gold" but "Gold_Offer" becomes "gold_offer".
    return engine::text::ToLowerAscii(RemoveAll(generated, "_offer"));
}

std::string AnalyticsExtra::UnlockKeyItemId(std::string_view unlockedKey) {
    if (unlockedKey.empty()) {
        return "unknown";
    }
    // "CornHarv_Unlocked" becomes "cornharv", the same id VehicleId gives for car 3, so both
    // spellings must change together.
    return engine::text::ToLowerAscii(RemoveAll(unlockedKey, "_Unlocked"));
}

void AnalyticsExtra::SetVehiclesOwned() {
    if (!firebase_init_kvt::AnalyticsReady()) {
        return;
    }
    try {
        // The count starts at 3 and ranges up to 9. A key counts by its presence alone, so one
        // stored with the value 0 still adds to it.
        int count = 3;
        for (const char* key : {"CornHarv_Unlocked", "Backhoe_Unlocked", "JD_Unlocked",
                                "Modern_Unlocked", "Cabrio_Unlocked", "Classy_Unlocked"}) {
            if (engine::Prefs().HasKey(key)) {
                ++count;
            }
        }
        sdk::Analytics().SetUserProperty("vehicles_owned", std::to_string(count));
    } catch (...) {
        Warn("AnalyticsExtra: vehicles_owned ", "", "", services::CurrentFailureMessage());
    }
}
