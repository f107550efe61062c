/*
 * Fetches a picture over HTTP in a coroutine, validates it and points the target image at it; a
 * small button component opens the social page. StartDownload and FinishDownload communicate
 * through `response_`: the first empties it, the HTTP callback or an early refusal fills it, and
 * the coroutine waits for that before calling the second. `cachedSprite` is set only after a valid
 * answer and makes a later run skip the download.
 */
#include "services/crosspromo/DownloadImage.h"


#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Links.h"
#include "services/ads/GameAccount.h"
#include "services/analytics/AnalyticsExtra.h"

void DownloadImage::Start() {
    StartCoroutine(DownloadImageRoutine());
}

// An installed transport takes over entirely, including the offline check.
void DownloadImage::Fetch(const std::string& url, const engine::HttpOptions& options, Done done) {
    if (transport) {
        transport(*this, url, options, std::move(done));
        return;
    }
    if (!engine::Device::InternetReachable()) {
        // Offline: the request fails like one without a connection (on the next frame).
        engine::Http::Of(engine()).Get(*this, "offline:", options, std::move(done));
        return;
    }
    engine::Http::Of(engine()).Get(*this, url, options, std::move(done));
}

// The answer lives in a member and the wait captures only `this`, so no
// value with a destructor crosses the suspension.
engine::Task DownloadImage::DownloadImageRoutine() {
    if (cachedSprite) {
        ShowSprite();
    } else {
        StartDownload();
        co_await engine::WaitUntil([this] { return response_.has_value(); });
        FinishDownload();
    }
}

void DownloadImage::ShowSprite() {
    if (engine::ui::Image* image = targetImage.get()) {
        image->sprite = SpriteName;
    }
}

void DownloadImage::StartDownload() {
    // An answer left from an earlier run would end the wait at once.
    response_.reset();
    const std::string url = imageUrl.empty() ? std::string(GameAccount::kCrossPromoImageUrl)
                                             : imageUrl;
    engine::HttpOptions options;
    options.timeoutSeconds = TimeoutSeconds;
    options.maxBodyBytes = MaxBodyBytes;
    options.decodeImage = true;
    options.maxImageWidth = MaxPictureSide;
    options.maxImageHeight = MaxPictureSide;
    options.logName = "the cross-promotion picture";
    // rfind with position 0 tests only the start of the text, so this is a case-sensitive prefix
    // check. The refusal is stored as a failed answer, so the waiting coroutine resumes and takes
    // the usual failure path.
    if (url.rfind("https://", 0) != 0) {
        engine::Log::Warning("DownloadImage: the picture's address is not HTTPS; not downloading");
        engine::HttpResponse refused;
        refused.result = engine::HttpResult::ConnectionError;
        refused.error = "not https";
        response_ = std::move(refused);
        return;
    }
    // The callback holds a Ref instead of `this`, because the component may be destroyed before
    // the answer arrives; the answer is then dropped.
    const engine::Ref<DownloadImage> self(this);
    Fetch(url, options, [self](const engine::HttpResponse& r) {
        if (DownloadImage* me = self.get()) {
            me->response_ = r;
        }
    });
}

void DownloadImage::FinishDownload() {
    const engine::HttpResponse& r = *response_;
    // The buffer must hold exactly four bytes per pixel: 512 x 256 needs 524288 bytes. The sides
    // are widened to size_t before multiplying, and the checks before it rule out negative values.
    const bool decoded = r.result == engine::HttpResult::Done && r.image.width > 0 &&
                         r.image.height > 0 && r.image.width <= MaxPictureSide &&
                         r.image.height <= MaxPictureSide &&
                         r.image.rgba.size() == static_cast<std::size_t>(r.image.width) *
                                                    static_cast<std::size_t>(r.image.height) * 4;
    if (decoded) {
        cachedSprite = Sprite{0, 0, r.image.width, r.image.height, 0.5f, 0.5f};
        ShowSprite();
    } else {
        engine::Log::Info(std::string("DownloadImage: the picture was not downloaded (") +
                          engine::HttpResultName(r.result) + ")");
        AnalyticsExtra::Log("download_img_failed");
    }
    // The request's buffers go with the answer.
    response_.reset();
}

// The address is joined from two constants, prefix first.
void FB_Like_Button::Like_Button() {
    const std::string link =
        std::string(GameAccount::kSocialPageLinkPrefix) + std::string(GameAccount::kSocialPageId);
    engine::Links::OpenPrivate(link, "the maker's social page");
}
