// The cross-promotion picture against a fake transport: success, offline,
// time-out, oversize, undecodable, a plain-http address; and the social
// page link.
#include <gtest/gtest.h>

#include "engine/platform/Links.h"
#include "services/ServicesFixture.h"
#include "services/ads/GameAccount.h"
#include "services/crosspromo/DownloadImage.h"

namespace services_test {
namespace {

// Replaces the downloader's transport with one that records the address and options and holds the
// callback, so a test decides when and how the request ends. AddDownloader starts the component,
// Answer delivers a response, and the checks read the target image, the cached sprite and the
// logged failure events. One test removes the fake to go through the engine's own client, and the
// last one covers the social page link.
class CrossPromo : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        DownloadImage::transport = [this](engine::Component&, const std::string& url,
                                          const engine::HttpOptions& options,
                                          DownloadImage::Done done) {
            urls.push_back(url);
            seen = options;
            pending = std::move(done);
        };
    }
    // The address and target are set before the frame runs, so the component finds them when it
    // starts. The placeholder sprite lets a test see whether the picture was replaced.
    DownloadImage& AddDownloader(const std::string& url = "") {
        engine::GameObject& o = e->CreateObject("crosspromo_downloader");
        image = &o.AddComponent<engine::ui::Image>();
        image->sprite = "placeholder";
        auto& d = o.AddComponent<DownloadImage>();
        d.imageUrl = url;
        d.targetImage = image;
        e->Frame();
        return d;
    }
    // The callback is moved out and pending emptied before the call, so a request made from inside
    // it would be kept. A second Answer without a new request fails at the assertion.
    void Answer(const engine::HttpResponse& r) {
        ASSERT_TRUE(pending);
        auto done = std::move(pending);
        pending = {};
        done(r);
        e->RunFrames(2);
    }
    // Four bytes per pixel, all 255: a 320 by 180 picture has 230400 bytes. The cast comes first
    // so that the product is computed as size_t and not as int.
    static engine::HttpResponse Picture(int w, int h) {
        engine::HttpResponse r;
        r.result = engine::HttpResult::Done;
        r.status = 200;
        r.image.width = w;
        r.image.height = h;
        r.image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        return r;
    }
    // Carries no picture, so even the result Done stands for a body that couldn't be decoded.
    static engine::HttpResponse Failed(engine::HttpResult result) {
        engine::HttpResponse r;
        r.result = result;
        return r;
    }
    std::size_t Failures() {
        std::size_t n = 0;
        for (const auto& name : EventNames()) {
            n += name == "download_img_failed" ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> urls;
    engine::HttpOptions seen;
    DownloadImage::Done pending;
    engine::ui::Image* image = nullptr;
};

TEST_F(CrossPromo, DownloadedPictureFillsTheTargetWithAWholeCentredSprite) {
    DownloadImage& d = AddDownloader();
    ASSERT_EQ(urls, std::vector<std::string>{std::string(GameAccount::kCrossPromoImageUrl)});
    EXPECT_TRUE(seen.decodeImage);
    EXPECT_EQ(seen.timeoutSeconds, DownloadImage::TimeoutSeconds);
    EXPECT_EQ(seen.maxBodyBytes, DownloadImage::MaxBodyBytes);
    EXPECT_EQ(seen.maxImageWidth, DownloadImage::MaxPictureSide);
    Answer(Picture(320, 180));
    ASSERT_TRUE(d.cachedSprite.has_value());
    EXPECT_EQ(d.cachedSprite->width, 320);
    EXPECT_EQ(d.cachedSprite->height, 180);
    EXPECT_EQ(d.cachedSprite->x, 0);
    EXPECT_EQ(d.cachedSprite->pivotX, 0.5f);
    EXPECT_EQ(d.cachedSprite->pivotY, 0.5f);
    EXPECT_EQ(image->sprite, DownloadImage::SpriteName);
    EXPECT_EQ(Failures(), 0u);
    // No log line may contain the picture's address, even when the download succeeds.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(GameAccount::kCrossPromoImageUrl), std::string::npos);
    }
}

struct FailCase {
    const char* name;
    engine::HttpResponse response;
};
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}
class CrossPromoFailures : public CrossPromo, public ::testing::WithParamInterface<FailCase> {};

// The 120 frames give a retry time to show up. The fake records each request, so a second one
// would make urls longer than 1.
TEST_P(CrossPromoFailures, KeepThePlaceholderLogOnceAndDoNotRetry) {
    DownloadImage& d = AddDownloader();
    Answer(GetParam().response);
    EXPECT_EQ(image->sprite, "placeholder");
    EXPECT_FALSE(d.cachedSprite.has_value());
    e->RunFrames(120);
    EXPECT_EQ(Failures(), 1u);
    EXPECT_EQ(urls.size(), 1u) << "no retry in this scene";
}

// Built before any test runs, which works because the helpers are static and need no fixture
// object. The last row is a complete picture, refused for its width of 4096 alone, so the
// component has to check the size itself and not rely on the limit it gives the transport.
const FailCase kFailures[] = {
    {"Offline", CrossPromo::Failed(engine::HttpResult::ConnectionError)},
    {"TimedOut", CrossPromo::Failed(engine::HttpResult::ConnectionError)},
    {"NotFound", CrossPromo::Failed(engine::HttpResult::ProtocolError)},
    {"BodyOverTheCap", CrossPromo::Failed(engine::HttpResult::DataError)},
    {"DoneButNotDecoded", CrossPromo::Failed(engine::HttpResult::Done)},
    {"PictureOverTheSizeCap", CrossPromo::Picture(4096, 16)},
};
INSTANTIATE_TEST_SUITE_P(Cases, CrossPromoFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The address is refused before the transport is called, so urls stays empty, yet the failure is
// logged once like a failed download.
TEST_F(CrossPromo, PlainHttpAddressIsNotFetched) {
    AddDownloader("http://games.example/DRCU2_CrossPromoIMG.png");
    e->RunFrames(3);
    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(Failures(), 1u);
    EXPECT_EQ(image->sprite, "placeholder");
}

TEST_F(CrossPromo, FailureWithoutAnalyticsIsNotLogged) {
    firebase_init_kvt::SetAnalyticsReady(false);
    AddDownloader();
    Answer(Failed(engine::HttpResult::ConnectionError));
    EXPECT_EQ(Failures(), 0u);
}

TEST_F(CrossPromo, OfflineDeviceFailsThroughTheEngineClient) {
    // An empty transport sends the request through the engine's client, which is where the offline
    // state takes effect.
    DownloadImage::transport = {};
    SetOnline(false);
    AddDownloader();
    e->RunFrames(5);
    EXPECT_EQ(Failures(), 1u);
    EXPECT_EQ(image->sprite, "placeholder");
}

TEST_F(CrossPromo, InactiveDownloaderMakesNoRequest) {
    engine::GameObject& o = e->CreateObject("crosspromo_downloader");
    // Deactivated before the component is added, so the downloader has no active frame in which it
    // could start.
    o.SetActive(false);
    o.AddComponent<DownloadImage>();
    e->RunFrames(5);
    EXPECT_TRUE(urls.empty());
}

// The opened link must be the prefix followed by the page id, while the id itself must stay out of
// the log.
TEST_F(CrossPromo, LikeButtonOpensThePageInTheAppWithoutLoggingItsId) {
    auto& b = e->CreateObject("fb").AddComponent<FB_Like_Button>();
    b.Like_Button();
    const std::string expected = std::string(GameAccount::kSocialPageLinkPrefix) +
                                 std::string(GameAccount::kSocialPageId);
    EXPECT_EQ(engine::Links::Of(*e).opened(), std::vector<std::string>{expected});
    EXPECT_FALSE(log.Contains(std::string(GameAccount::kSocialPageId)));
}

} // namespace
} // namespace services_test
