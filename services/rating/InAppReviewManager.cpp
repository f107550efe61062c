#include "services/rating/InAppReviewManager.h"

#include "engine/Log.h"

void InAppReviewManager::Awake() {
    Instance = this;
}

void InAppReviewManager::RatePanel_prepare() {
    StartCoroutine(RequestReviews());
}

// The operations live in members and the waits capture only `this`, so no
// value with a destructor crosses a suspension.
engine::Task InAppReviewManager::RequestReviews() {
    _reviewManager = sdk::NewReviewClient();
    _request = _reviewManager->RequestReviewFlow();
    co_await engine::WaitUntil([this] { return _request->IsDone(); });
    if (_request->Error().empty() && _request->Result() != nullptr) {
        _playReviewInfo = _request->Result();
        _launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
        co_await engine::WaitUntil([this] { return _launch->IsDone(); });
        _playReviewInfo.reset();
    } else {
        engine::Log::Info("InAppReviewManager: the review request failed: " + _request->Error());
    }
}
