#pragma once
// Downloads the cross-promotion picture once its object becomes active and
// shows it in the target image; a download that fails (no connection, an
// HTTP error, a picture that cannot be decoded, a time-out, a body or
// picture too large, an address that is not HTTPS) leaves the scene's
// placeholder and logs "download_img_failed". No retry.
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/platform/Http.h"
#include "engine/ui/Image.h"

class DownloadImage : public engine::Component {
public:
    static constexpr const char* kTypeName = "DownloadImage";
    static void Describe(engine::Fields<DownloadImage>& f) {
        f.Field("imageUrl", &DownloadImage::imageUrl).Field("targetImage", &DownloadImage::targetImage);
    }

    static constexpr double TimeoutSeconds = 15;
    static constexpr std::size_t MaxBodyBytes = 2 * 1024 * 1024;
    static constexpr int MaxPictureSide = 2048;
    // The sprite name the downloaded picture is shown under.
    static constexpr const char* SpriteName = "DRCU2_CrossPromoIMG";

    // How a picture is fetched: the engine's HTTP client unless a test puts
    // in another transport. It must call `done` exactly once, later.
    using Done = std::function<void(const engine::HttpResponse&)>;
    using Transport = std::function<void(engine::Component& owner, const std::string& url,
                                         const engine::HttpOptions& options, Done done)>;
    static inline Transport transport;

    // The sprite made from the downloaded picture: its whole area, pivot at
    // the centre.
    struct Sprite {
        int x = 0, y = 0, width = 0, height = 0;
        float pivotX = 0.5f, pivotY = 0.5f;
    };

    // Empty: the account's address (GameAccount::kCrossPromoImageUrl).
    std::string imageUrl;
    engine::Ref<engine::ui::Image> targetImage;
    std::optional<Sprite> cachedSprite;

    void Start() override;

private:
    engine::Task DownloadImageRoutine();
    void StartDownload();
    void FinishDownload();
    void ShowSprite();
    void Fetch(const std::string& url, const engine::HttpOptions& options, Done done);

    std::optional<engine::HttpResponse> response_;
};

// The menu's button to the maker's page on the social network.
class FB_Like_Button : public engine::Component {
public:
    static constexpr const char* kTypeName = "FB_Like_Button";
    static void Describe(engine::Fields<FB_Like_Button>& f) {
        f.Method("Like_Button", &FB_Like_Button::Like_Button);
    }
    // Opens the page in the social network's app.
    void Like_Button();
};

// Holds the RimRoar and GravelJet icons of the cross-promotion; no behaviour.
class QWL_ad : public engine::Component {
public:
    static constexpr const char* kTypeName = "QWL_ad";
    static void Describe(engine::Fields<QWL_ad>& f) {
        f.Field("qwl_icon", &QWL_ad::qwl_icon).Field("gjt_icon", &QWL_ad::gjt_icon);
    }
    engine::ObjectRef qwl_icon;
    engine::ObjectRef gjt_icon;
};
