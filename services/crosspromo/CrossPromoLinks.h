#pragma once
// The store buttons that promote the maker's other games, shared by the farm
// and road hubs: each opens the sibling game's store page with this game
// named as the source, stores its key (if any) and logs its event. Every
// address is a constant.
#include <string>

namespace crosspromo {

// The URL-encoded referrer of every link: utm_source, utm_medium and anid.
constexpr const char* kReferrer =
    "&referrer=utm_source%3DKVT%26utm_medium%3DCrosspromo%26anid%3Dadmob";

struct SiblingGame {
    const char* package;
    const char* key;   // stored once the link was opened; nullptr: none
    const char* value; // the key's value
    const char* event;
};

constexpr SiblingGame kQWL{"com.vornak.RimRoar", "WasInQWL", "wirq", "crosspromo_qwl"};
constexpr SiblingGame kGJT{"com.vornak.GravelJet", "WasInGJT", "wigt", "crosspromo_gjt"};
constexpr SiblingGame kDRCU{"com.vornak.Dreadcube.Zombie.Shooter", nullptr, nullptr,
                            "crosspromo_dreadcube"};
constexpr SiblingGame kWFY{"com.vornak.WheelFury", nullptr, nullptr, "crosspromo_wfy"};
constexpr SiblingGame kDRCU2{"com.vornak.Dreadcube2", nullptr, nullptr, "crosspromo_dreadcube2"};

// "market://details?id=" + the package + kReferrer.
std::string StoreLink(const SiblingGame& game);
// Opens the link, stores the key, logs the event (when analytics is ready).
void Open(const SiblingGame& game);

} // namespace crosspromo
