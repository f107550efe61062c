#pragma once
// Turns each impression report of the ad SDK into one analytics event,
// "custom_ad_impression", with the ad network and the ad format reduced to
// short, stable names, so that revenue can be summed per source and format.
// Called by the facade's impression handlers (formats "banner",
// "interstitial", "rewarded_video") on the main thread; never fails outward.
#include <string>

#include "sdk/ads/AdMediation.h"

class AdImpressionLogger {
public:
    static constexpr const char* Unknown = "unknown";

    // `data` may be null (no data).
    static void Log(const sdk::ImpressionData* data, const std::string& callbackFormat);

private:
    static std::string NormalizeAdSource(const std::optional<std::string>& raw);
    static std::string NormalizeAdUnitName(const std::string& adFormat,
                                           const std::string& callbackFormat);
    static std::string Squash(const std::string& value);
};
