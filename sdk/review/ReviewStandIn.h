#pragma once
// The store's in-app review, in process. A review client makes two
// asynchronous operations, polled frame by frame: the request for review
// information, then the launch of the review flow with it. Each takes a
// scripted number of frames; the request may end with an error. Configured
// by the device profile:
//   "review": { "request": "complete" | "fail", "requestFrames": 3, "launchFrames": 5 }
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace sdk {

struct ReviewInfo {
    int serial = 0;
};

// One asynchronous operation of the review SDK.
class ReviewOperation {
public:
    bool IsDone() const { return framesLeft_ <= 0; }
    // Once done: empty for success.
    const std::string& Error() const { return error_; }
    // Once a request is done without error.
    const std::shared_ptr<const ReviewInfo>& Result() const { return info_; }

private:
    friend class ReviewStandIn;
    int framesLeft_ = 0;
    std::string error_;
    std::shared_ptr<const ReviewInfo> info_;
};

class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewStandIn : public engine::EngineSystem {
public:
    static ReviewStandIn& Of(engine::Engine& engine);
    void Configure(const nlohmann::json& section);

    // ---- Script
    bool requestFails = false;
    int requestFrames = 3;
    int launchFrames = 5;

    // A new client (each review request makes its own).
    std::unique_ptr<ReviewClient> NewClient();

    // ---- Records
    int clients() const { return clients_; }
    int requests() const { return requests_; }
    int launches() const { return launches_; }
    // Launches whose flow has completed.
    int completedLaunches() const { return completedLaunches_; }

    void BeginFrame() override;

private:
    class Client;
    std::shared_ptr<ReviewOperation> Start(int frames, std::string error,
                                           std::shared_ptr<const ReviewInfo> info, bool launch);

    struct Running {
        std::shared_ptr<ReviewOperation> op;
        bool launch;
    };
    std::vector<Running> running_;
    int clients_ = 0;
    int requests_ = 0;
    int launches_ = 0;
    int completedLaunches_ = 0;
};

// A new review client of the current engine's review SDK (main thread).
std::unique_ptr<ReviewClient> NewReviewClient();

} // namespace sdk
