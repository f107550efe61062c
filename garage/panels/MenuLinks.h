#pragma once
// The menu's rating and outbound links: the store's in-app review flow
// (also started by the rating prompt, through RatingHubs), the older rate
// panel's store and feedback answers ("Already_Rated" = "alra": the rating
// prompt never opens again), and the maker's social page and video channel.
// Every address is a fixed constant; none is ever built from remote, stored
// or downloaded values.
#include "engine/Component.h"
#include "engine/Reflection.h"
#include "services/rating/RatingHubs.h"

class MenuLinks : public engine::Component, public MenuRatingHub {
public:
    static constexpr const char* kTypeName = "MenuLinks";
    static void Describe(engine::Fields<MenuLinks>& f);

    static constexpr const char* kStorePageUrl = "market://details?id=com.vornak.farmgame";
    static constexpr const char* kSocialPageUrl = "fb://page/vornakgames";
    static constexpr const char* kVideoChannelUrl = "https://www.youtube.com/@vornakgames";
    static constexpr const char* kRatedKey = "Already_Rated";
    static constexpr const char* kRatedValue = "alra";

    void Awake() override;
    void OnDestroy() override;

    void Open_Rate_Panel_InApp() override;
    void OpenRateUsURL();
    void SendEmail();

    void Open_FB_URL();
    void Open_YT_Page();
    void Open_YT_Page_Menu();
};
