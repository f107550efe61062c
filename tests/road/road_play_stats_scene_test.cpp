// The road scene's data for the play-time counters and the Dreadcube2
// promotion picture: the counters count a visit, the downloader sits on the
// hub's downloader object and fills the picture of the Dreadcube2 button,
// fetched only under the remote switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadFixture.h"
#include "engine/ui/Image.h"
#include "services/crosspromo/DownloadImage.h"
#include "services/playtime/timeInGame.h"

namespace road_test {
namespace {

class RoadPlayStats : public RoadFixture {
public:
    // The fixture is set up first, and then the static transport is replaced by one that only
    // notes the address. It never calls Done, so a request stays unanswered and nothing goes over
    // the network.
    void SetUp() override {
        RoadFixture::SetUp();
        DownloadImage::transport = [this](engine::Component&, const std::string& url,
                                          const engine::HttpOptions&, DownloadImage::Done) {
            fetched.push_back(url);
        };
    }
    void TearDown() override {
        // The transport holds a pointer to this fixture and is static, so it has to be emptied
        // before the fixture is gone.
        DownloadImage::transport = {};
        RoadFixture::TearDown();
    }
    std::vector<std::string> fetched;
};

TEST_F(RoadPlayStats, TheCountersAreInTheSceneAndCountAVisit) {
    // Three minutes from earlier visits are stored, to show that this visit is added and does not
    // replace them.
    settings().SetInt("Time_InGame", 3);
    Open();
    engine::GameObject* stats = Object("PlayStats");
    ASSERT_NE(stats, nullptr);
    timeInGame* counter = stats->GetComponent<timeInGame>();
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(stats->GetComponent<playedGamesCounter>(), nullptr);
    EXPECT_EQ(timeInGame::Instance.get(), counter) << "the road's reward branch reaches it";
    EXPECT_EQ(playedGamesCounter::played_games_count, 1);
    EXPECT_FALSE(counter->start_checking) << "the popup of this component is the farm's only";
    // 210.5 seconds are just over three and a half minutes; the extra half second keeps the result
    // clear of the rounding boundary.
    Drive(210.5, 0.05f);
    // The totals are read after the road has been left for another scene, with one more frame run
    // there.
    ASSERT_TRUE(e->LoadSceneNow("tests/services/empty"));
    e->Frame(0.02f);
    EXPECT_EQ(settings().GetInt("Time_InGame"), 3 + 4) << "3 min 30 s rounds to 4";
    // This key held nothing before, so it shows the 4 minutes of this visit alone.
    EXPECT_EQ(settings().GetInt("Time_InGame_Rate"), 4);
}

TEST_F(RoadPlayStats, TheDownloaderFillsTheDreadcube2PictureAndWaitsForTheSwitch) {
    Open();
    Manager& hub = Hub();
    engine::GameObject* downloaderObject = hub.crosspromo_downloader.get();
    ASSERT_NE(downloaderObject, nullptr);
    auto* downloader = downloaderObject->GetComponent<DownloadImage>();
    ASSERT_NE(downloader, nullptr);
    engine::GameObject* picture = Object("DRCU2Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(downloader->targetImage.get(), picture->GetComponent<engine::ui::Image>());
    EXPECT_EQ(picture->parent(), Object("DRCU2Button"));
    EXPECT_EQ(picture->parent()->parent(), hub.crosspromo_drcu2.get());
    EXPECT_FALSE(downloaderObject->activeSelf());
    // Even with the options panel open, the downloader must stay quiet while its object is
    // inactive.
    Object("options panel")->SetActive(true);
    e->RunFrames(3);
    EXPECT_TRUE(fetched.empty()) << "no download without the remote switch";
}

TEST_F(RoadPlayStats, WithTheSwitchThePictureIsFetchedOnce) {
    settings().SetString("RCONF_CROSSPROMO_DRCU2", "rccrdr2");
    Open();
    ASSERT_TRUE(Hub().crosspromo_downloader->activeSelf());
    Object("options panel")->SetActive(true);
    e->RunFrames(3);
    // Switching the downloader off and on again must not fetch the picture a second time, so one
    // address remains in the list.
    Hub().crosspromo_downloader->SetActive(false);
    e->RunFrames(2);
    Hub().crosspromo_downloader->SetActive(true);
    e->RunFrames(2);
    // This has to stop the test on failure, because front() may not be called on an empty list.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_NE(fetched.front().find("/DRCU2_CrossPromoIMG.png"), std::string::npos);
}

} // namespace
} // namespace road_test
