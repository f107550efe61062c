/*
 * Answers game-service calls in process through one queue. Authenticate, ReportScore and
 * ReportProgress count or record the call at once, then pass a closure to Later, which stamps it
 * with a due real time; BeginFrame runs the closures that have come due. The signed-in flag
 * therefore changes when the answer runs, not when sign-in is asked for.
 */
#include "sdk/games/GameServicesStandIn.h"

#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "sdk/ProfileSection.h"

namespace sdk {

GameServicesStandIn& GameServicesStandIn::Of(engine::Engine& engine) {
    if (auto* s = engine.GetSystem<GameServicesStandIn>()) {
        return *s;
    }
    auto& s = engine.AddSystem(std::make_unique<GameServicesStandIn>());
    // Later and BeginFrame read the clock through this pointer; while it is null they both take
    // the time as 0.
    s.engine_ = &engine;
    s.Configure(engine::Device::Of(engine).profile().Section("gameServices"));
    return s;
}

void GameServicesStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "gameServices");
    // Starts from the current outcome, so a section that leaves it untouched changes nothing.
    Outcome outcome = signInOutcome;
    s.OutcomeField("signIn", outcome);
    if (outcome == Outcome::Throw) {
        engine::Log::Warning("device profile: \"gameServices.signIn\" cannot be \"throw\"; "
                             "keeping \"complete\"");
        outcome = Outcome::Complete;
    }
    signInOutcome = outcome;
    s.Number("signInDelaySeconds", signInDelaySeconds, 0);
    s.Bool("signedIn", signedIn_);
}

void GameServicesStandIn::Activate() {
    activated_ = true;
}

void GameServicesStandIn::Authenticate(Done done) {
    ++signInRequests_;
    engine::Log::Info("GameServices: sign-in requested");
    // The request is already counted, but nothing is queued: done is dropped uncalled and
    // signedIn_ keeps its value.
    if (signInOutcome == Outcome::Silent) {
        return;
    }
    // Fixed at the call, so changing signInOutcome afterwards does not affect an answer already
    // queued.
    const bool ok = signInOutcome == Outcome::Complete;
    Later(signInDelaySeconds, [this, ok, done = std::move(done)] {
        // A failed sign-in does not sign out a user who was already signed in.
        if (ok) {
            signedIn_ = true;
        }
        engine::Log::Info(ok ? "GameServices: signed in" : "GameServices: sign-in failed");
        if (done) {
            done(ok);
        }
    });
}

void GameServicesStandIn::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                      Done done) {
    scores_.push_back(Report{leaderboardId, static_cast<double>(score)});
    engine::Log::Info("GameServices: score " + std::to_string(score) + " reported");
    Later(0, [done = std::move(done)] {
        if (done) {
            done(true);
        }
    });
}

void GameServicesStandIn::ReportProgress(const std::string& achievementId, double progress,
                                         Done done) {
    achievements_.push_back(Report{achievementId, progress});
    engine::Log::Info("GameServices: achievement progress reported");
    Later(0, [done = std::move(done)] {
        if (done) {
            done(true);
        }
    });
}

void GameServicesStandIn::ShowLeaderboardUI() {
    screens_.push_back("leaderboards");
    engine::Log::Info("GameServices: leaderboard screen shown");
}

void GameServicesStandIn::ShowAchievementsUI() {
    screens_.push_back("achievements");
    engine::Log::Info("GameServices: achievement screen shown");
}

// Queued answers and the activated and signed-in flags stay, so a sign-in in flight still
// completes after this.
void GameServicesStandIn::ClearRecords() {
    signInRequests_ = 0;
    scores_.clear();
    achievements_.clear();
    screens_.clear();
}

void GameServicesStandIn::Later(double seconds, std::function<void()> answer) {
    const double now = engine_ != nullptr ? engine_->time().realTime : 0;
    // Asked at 10.0 with a delay of 0.5, the answer is due at 10.5: a frame at 10.4 keeps it, one
    // at 10.5 runs it.
    pending_.push_back(Pending{now + seconds, std::move(answer)});
}

void GameServicesStandIn::BeginFrame() {
    const double now = engine_ != nullptr ? engine_->time().realTime : 0;
    // Due answers leave pending_ before any of them runs, because an answer may make a new
    // request, and that push_back would invalidate the iterator. Such a request waits for a later
    // BeginFrame. Answers run in the order they were queued, not by due time.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // An answer is never given in the frame of its call.
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        p.answer();
    }
}

GameServices& Games() {
    return GameServicesStandIn::Of(engine::Engine::Current());
}

} // namespace sdk
