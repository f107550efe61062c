#pragma once
// The rest of the game's account configuration, beside the ad network's keys
// (AdsAccount): the game service's leaderboard and achievement ids, the
// social page's id and the cross-promotion picture's address. These are
// build configuration: never remote values, and never logged.
#include <array>
#include <string_view>

namespace GameAccount {

// In the order of the game's leaderboards: best race score, destroyed
// cars, distance, farm score, eggs, oil barrels, air time.
inline constexpr std::array<std::string_view, 7> kLeaderboardIds = {
    "Tq7mZx2RwLp9NcVdra", "Tq7mZx2RwLp9NcVdrb", "Tq7mZx2RwLp9NcVdrc", "Tq7mZx2RwLp9NcVdrd",
    "Tq7mZx2RwLp9NcVdre", "Tq7mZx2RwLp9NcVdrf", "Tq7mZx2RwLp9NcVdrh",
};

// In the order of the game's achievements (GPautentication's table).
inline constexpr std::array<std::string_view, 23> kAchievementIds = {
    "Tq7mZx2RwLp9NcVdsa", "Tq7mZx2RwLp9NcVdsb", "Tq7mZx2RwLp9NcVdsc", "Tq7mZx2RwLp9NcVdsd",
    "Tq7mZx2RwLp9NcVdse", "Tq7mZx2RwLp9NcVdsf", "Tq7mZx2RwLp9NcVdsh", "Tq7mZx2RwLp9NcVdsj",
    "Tq7mZx2RwLp9NcVdsk", "Tq7mZx2RwLp9NcVdsm", "Tq7mZx2RwLp9NcVdsn", "Tq7mZx2RwLp9NcVdsp",
    "Tq7mZx2RwLp9NcVdsq", "Tq7mZx2RwLp9NcVdsr", "Tq7mZx2RwLp9NcVdss", "Tq7mZx2RwLp9NcVdst",
    "Tq7mZx2RwLp9NcVdsu", "Tq7mZx2RwLp9NcVdsv", "Tq7mZx2RwLp9NcVdsw", "Tq7mZx2RwLp9NcVdsx",
    "Tq7mZx2RwLp9NcVdsy", "Tq7mZx2RwLp9NcVdsz", "Tq7mZx2RwLp9NcVdt2",
};

// The maker's page on the social network (its numeric id) and the app link
// that opens it.
inline constexpr std::string_view kSocialPageId = "104729385561234";
inline constexpr std::string_view kSocialPageLinkPrefix = "fb://page/";

// The cross-promotion picture on the maker's web server.
inline constexpr std::string_view kCrossPromoImageUrl =
    "https://games.vornak-studio.example/DRCU2_CrossPromoIMG.png";

} // namespace GameAccount
