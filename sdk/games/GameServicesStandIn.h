#pragma once
// The platform's game service (leaderboards and achievements), in process.
// Sign-in of the local user answers on the main thread after a delay in real
// time: it succeeds, fails, or never answers. Score and achievement reports
// are recorded (and answered with success at once, in a later frame); the
// native screens are recorded calls. Configured by the device profile:
//   "gameServices": {
//     "signIn": "complete" | "fail" | "silent",   default "complete"
//     "signInDelaySeconds": 0.5,
//     "signedIn": false                            already signed in at start
//   }
// Log lines say what happened but never name a leaderboard or achievement.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "sdk/Delivery.h"

namespace sdk {

class GameServices {
public:
    using Done = std::function<void(bool)>;
    virtual ~GameServices() = default;
    // Makes this service the active game-service platform.
    virtual void Activate() = 0;
    virtual void Authenticate(Done done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) = 0;
    virtual void ReportProgress(const std::string& achievementId, double progress, Done done) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
};

class GameServicesStandIn : public GameServices, public engine::EngineSystem {
public:
    struct Report {
        std::string id;
        double value = 0; // the score, or the achievement's progress
        bool operator==(const Report&) const = default;
    };

    // The stand-in of `engine`, configured from its device profile on first use.
    static GameServicesStandIn& Of(engine::Engine& engine);

    void Configure(const nlohmann::json& section);

    // ---- Script
    Outcome signInOutcome = Outcome::Complete; // Complete, Fail or Silent
    double signInDelaySeconds = 0.5;
    void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }

    // ---- GameServices
    void Activate() override;
    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) override;
    void ReportProgress(const std::string& achievementId, double progress, Done done) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;

    // ---- Records
    bool activated() const { return activated_; }
    int signInRequests() const { return signInRequests_; }
    const std::vector<Report>& scores() const { return scores_; }
    const std::vector<Report>& achievements() const { return achievements_; }
    // "leaderboards" and "achievements", in the order shown.
    const std::vector<std::string>& screens() const { return screens_; }
    void ClearRecords();

    void BeginFrame() override;

private:
    struct Pending {
        double due;
        std::function<void()> answer;
    };
    void Later(double seconds, std::function<void()> answer);

    engine::Engine* engine_ = nullptr;
    bool activated_ = false;
    bool signedIn_ = false;
    int signInRequests_ = 0;
    std::vector<Report> scores_;
    std::vector<Report> achievements_;
    std::vector<std::string> screens_;
    std::vector<Pending> pending_;
};

// The current engine's game service (main thread).
GameServices& Games();

} // namespace sdk
