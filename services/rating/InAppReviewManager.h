#pragma once
// Runs the store's in-app review flow when the menu asks for it: a new
// review client requests the review information, and once that has arrived
// without error launches the flow with it. Both steps are waited for frame
// by frame; an error ends the flow silently.
#include <memory>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "sdk/review/ReviewStandIn.h"

class InAppReviewManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "InAppReviewManager";
    static void Describe(engine::Fields<InAppReviewManager>& f) {
        f.Method("RatePanel_prepare", &InAppReviewManager::RatePanel_prepare);
    }

    static inline engine::Ref<InAppReviewManager> Instance;

    void Awake() override;
    // Starts the review flow as a timed task; returns at once.
    void RatePanel_prepare();

    // The review information of the running request (none between flows).
    bool hasReviewInfo() const { return _playReviewInfo != nullptr; }

private:
    engine::Task RequestReviews();

    std::unique_ptr<sdk::ReviewClient> _reviewManager;
    std::shared_ptr<const sdk::ReviewInfo> _playReviewInfo;
    std::shared_ptr<sdk::ReviewOperation> _request;
    std::shared_ptr<sdk::ReviewOperation> _launch;
};
