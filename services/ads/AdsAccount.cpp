/*
 * Runs each account value through one shared lookup, Value, which returns at the first usable text
 * and so reads the device profile only when the settings store has none. The four accessors differ
 * only in the key, field and default they pass. Nothing is kept between calls, so each call
 * searches again.
 */
#include "services/ads/AdsAccount.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"

namespace {
std::string Value(const char* setting, const char* profileField, const char* fallback) {
    engine::Settings& prefs = engine::Prefs();
    // A bad setting does not end the search: with the number 5 under the key, the warning is
    // written and a profile text "abc" is still returned.
    if (prefs.HasKey(setting)) {
        const std::optional<engine::SettingValue> v = prefs.Get(setting);
        if (v && std::holds_alternative<std::string>(*v) && !std::get<std::string>(*v).empty()) {
            return std::get<std::string>(*v);
        }
        std::string line = "AdsAccount: setting \"";
        line += setting;
        line += "\" is not a non-empty text; ignoring it";
        engine::Log::Warning(line);
    }
    const nlohmann::json& section = engine::Device::Profile().Section(AdsAccount::kProfileSection);
    // A null section goes to the default without a warning, while an array or a number here is
    // reported first.
    if (section.is_object()) {
        if (const auto it = section.find(profileField); it != section.end()) {
            if (it->is_string() && !it->get<std::string>().empty()) {
                return it->get<std::string>();
            }
            std::string line = "device profile: field \"";
            line += AdsAccount::kProfileSection;
            line += ".";
            line += profileField;
            line += "\" is not a non-empty text; ignoring it";
            engine::Log::Warning(line);
        }
    } else if (!section.is_null()) {
        std::string line = "device profile: section \"";
        line += AdsAccount::kProfileSection;
        line += "\" is not an object; ignoring it";
        engine::Log::Warning(line);
    }
    return fallback;
}
} // namespace

std::string AdsAccount::AppKey() {
    return Value(kAppKeySetting, "appKey", kDefaultAppKey);
}

std::string AdsAccount::InterstitialAdUnitId() {
    return Value(kInterstitialSetting, "interstitialAdUnitId", kDefaultInterstitialAdUnitId);
}

std::string AdsAccount::RewardedAdUnitId() {
    return Value(kRewardedSetting, "rewardedAdUnitId", kDefaultRewardedAdUnitId);
}

std::string AdsAccount::BannerAdUnitId() {
    return Value(kBannerSetting, "bannerAdUnitId", kDefaultBannerAdUnitId);
}
