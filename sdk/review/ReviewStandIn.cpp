/*
 * Hands out review clients whose operations finish by counting frames. A client's request and
 * launch calls both go through Start, which fills in the operation and lists it in running_;
 * BeginFrame counts each listed operation down and drops it at zero. Callers keep their own shared
 * pointer and poll it.
 */
#include "sdk/review/ReviewStandIn.h"

#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "sdk/ProfileSection.h"

namespace sdk {

class ReviewStandIn::Client final : public ReviewClient {
public:
    explicit Client(ReviewStandIn& host) : host_(host) {}
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        ++host_.requests_;
        engine::Log::Info("Review: review information requested");
        if (host_.requestFails) {
            // A failure takes the same number of frames as a success, so the caller has to poll
            // for it too.
            return host_.Start(host_.requestFrames, "review information unavailable", nullptr,
                               false);
        }
        auto info = std::make_shared<ReviewInfo>();
        // Failed requests count as well: if the first fails, the second yields serial 2.
        info->serial = host_.requests_;
        return host_.Start(host_.requestFrames, "", std::move(info), false);
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo&) override {
        ++host_.launches_;
        engine::Log::Info("Review: review flow shown");
        return host_.Start(host_.launchFrames, "", nullptr, true);
    }

private:
    // A client must not outlive the system that made it.
    ReviewStandIn& host_;
};

ReviewStandIn& ReviewStandIn::Of(engine::Engine& engine) {
    if (auto* s = engine.GetSystem<ReviewStandIn>()) {
        return *s;
    }
    auto& s = engine.AddSystem(std::make_unique<ReviewStandIn>());
    s.Configure(engine::Device::Of(engine).profile().Section("review"));
    return s;
}

void ReviewStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "review");
    // The flag doubles as an index into the two choices: 0 is "complete", 1 is "fail".
    int request = requestFails ? 1 : 0;
    s.Choice("request", {"complete", "fail"}, request);
    requestFails = request == 1;
    s.Int("requestFrames", requestFrames);
    s.Int("launchFrames", launchFrames);
    if (requestFrames < 1) {
        requestFrames = 1;
    }
    if (launchFrames < 1) {
        launchFrames = 1;
    }
}

std::unique_ptr<ReviewClient> ReviewStandIn::NewClient() {
    ++clients_;
    return std::make_unique<Client>(*this);
}

std::shared_ptr<ReviewOperation> ReviewStandIn::Start(int frames, std::string error,
                                                      std::shared_ptr<const ReviewInfo> info,
                                                      bool launch) {
    auto op = std::make_shared<ReviewOperation>();
    // Clamped here again because the frame counts are public and can be set without Configure.
    // With 0 the operation would be done as soon as it was returned.
    op->framesLeft_ = frames < 1 ? 1 : frames;
    op->error_ = std::move(error);
    op->info_ = std::move(info);
    // The shared pointer keeps the countdown going, and a launch counted as completed, even if the
    // caller drops the operation.
    running_.push_back(Running{op, launch});
    return op;
}

void ReviewStandIn::BeginFrame() {
    for (auto it = running_.begin(); it != running_.end();) {
        // With 3 frames the count goes 2, 1, 0, so the third BeginFrame finishes it.
        if (--it->op->framesLeft_ <= 0) {
            if (it->launch) {
                ++completedLaunches_;
            }
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
}

std::unique_ptr<ReviewClient> NewReviewClient() {
    return ReviewStandIn::Of(engine::Engine::Current()).NewClient();
}

} // namespace sdk
