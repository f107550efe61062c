// The real executable killed (SIGKILL) at random moments of a new player's
// first launch that answers the consent, opens the settings and changes
// them again and again, each change read back with `get`. After every kill
// the next launch starts normally, opens the store without a complaint and
// finds every change the killed run had read back: the store holds the
// settings as they were after the last change seen, or after the one
// under way when the kill came.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"

namespace {

// The settings the changes write, read back together after each change.
const std::vector<std::string> kKeys = {"volume",       "Steer_Tilt", "Steer_Arrows", "KMH",
                                        "MPH",          "Weather_Night", "Weather_Day"};
// One cycle of changes; consecutive changes never touch the same setting.
const std::vector<std::string> kCycle = {"button_muteoff", "tiltControls", "button_kmh",
                                         "b_night",        "button_muteon", "touchControls",
                                         "button_mph",     "b_day"};
constexpr int kCycles = 6;
constexpr int kKills = 100;

std::string ReadBack() {
    std::string s;
    for (const std::string& k : kKeys) {
        s += "get " + k + "\n";
    }
    return s;
}

// A new player's start up to the open settings panel.
std::string Prefix() {
    return "wait 1\n"
           "tap ConsentButton\n"
           "wait 6\n"
           "tap SettingsButton\n"
           "wait 0.1\n";
}

std::string Script() {
    std::string s = Prefix() + ReadBack();
    for (int c = 0; c < kCycles; ++c) {
        for (const std::string& button : kCycle) {
            s += "tap " + button + "\n" + ReadBack() + "wait 0.3\n";
        }
    }
    return s + "quit\n";
}

using Snapshot = std::vector<std::string>; // the values of kKeys, in order

// The complete read-backs in a run's output, in order.
std::vector<Snapshot> Snapshots(const std::string& out) {
    std::vector<std::string> values;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::string& expect = kKeys[values.size() % kKeys.size()];
        if (line.rfind(expect + " = ", 0) == 0) {
            values.push_back(line.substr(expect.size() + 3));
        }
    }
    std::vector<Snapshot> out_;
    for (std::size_t i = 0; i + kKeys.size() <= values.size(); i += kKeys.size()) {
        out_.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(i),
                          values.begin() + static_cast<std::ptrdiff_t>(i + kKeys.size()));
    }
    return out_;
}

std::string Show(const Snapshot& s) {
    std::string t;
    for (std::size_t i = 0; i < s.size(); ++i) {
        t += kKeys[i] + "=" + s[i] + " ";
    }
    return t;
}

struct Kill {
    std::string failure; // empty when the store was as it should be
    bool midway = false; // killed between the first and the last read-back
};

bool Within(const Snapshot& stored, const Snapshot& last, const Snapshot* next) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != last[i] && (next == nullptr || stored[i] != (*next)[i])) {
            return false;
        }
    }
    return true;
}

// Kills a new player's play after `at` seconds, then launches the game
// again on what the play left and reads the settings back.
Kill KillAndRelaunch(const std::string& data, const std::string& script, const std::string& relaunch,
                     const std::string& at, const std::vector<Snapshot>& expected) {
    Kill k;
    std::filesystem::remove_all(data);
    const testing_support::ProcessRun killed = testing_support::RunCommand(
        "FARM_GAME_DATA='" + data + "' timeout -s KILL " + at + " '" FARM_GAME_BINARY
        "' --fast --script '" + script + "' 2>/dev/null");
    const std::vector<Snapshot> seen = Snapshots(killed.out);
    const std::string where = "killed after " + at + " s with " + std::to_string(seen.size()) +
                              " read-backs seen: ";
    if (seen.size() > expected.size() ||
        !std::equal(seen.begin(), seen.end(), expected.begin())) {
        k.failure = where + "the read-backs differ from the unharmed play's";
        return k;
    }
    k.midway = killed.status != 0 && !seen.empty() && seen.size() < expected.size();

    const testing_support::ProcessRun next =
        testing_support::RunFarmGame(data, "--fast --script '" + relaunch + "' 2>&1");
    std::filesystem::remove_all(data);
    const auto states = testing_support::StateLines(next.out);
    const std::vector<Snapshot> stored = Snapshots(next.out);
    if (next.status != 0 || states.size() != 1 || states[0]["scene"] != "Garage" ||
        stored.size() != 1) {
        k.failure = where + "the next launch did not start normally\n" + next.out;
    } else if (next.out.find("Settings:") != std::string::npos) {
        k.failure = where + "the store did not open without a complaint\n" + next.out;
    } else if (seen.empty() ? stored[0] != expected[0]
                            : !Within(stored[0], expected[seen.size() - 1],
                                      seen.size() < expected.size() ? &expected[seen.size()]
                                                                    : nullptr)) {
        // Each setting as the last read-back showed it, or as the change
        // under way at the kill (which may have written part of its keys)
        // left it.
        k.failure = where + "stored " + Show(stored[0]) + "\nlast seen " +
                    Show(seen.empty() ? expected[0] : expected[seen.size() - 1]);
    }
    return k;
}

double Timed(const std::string& data, const std::string& script, std::string* out = nullptr) {
    std::filesystem::remove_all(data);
    const auto t0 = std::chrono::steady_clock::now();
    const testing_support::ProcessRun run =
        testing_support::RunFarmGame(data, "--fast --script '" + script + "' 2>&1");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::filesystem::remove_all(data);
    if (out != nullptr) {
        *out = run.status == 0 ? run.out : std::string();
    }
    return seconds;
}

TEST(FarmGameKill, EveryChangeReadBackBeforeAKillIsInTheStoreAtTheNextLaunch) {
    const std::string base = ::testing::TempDir() + "farm-game-kill-" + std::to_string(::getpid());
    const std::string script = base + ".script";
    std::ofstream(script) << Script();
    const std::string prefix = base + ".prefix";
    std::ofstream(prefix) << Prefix() << "quit\n";
    const std::string relaunch = base + ".relaunch";
    std::ofstream(relaunch) << "wait 0.5\n" << ReadBack() << "state\nquit\n";

    // The whole play once, unharmed: what each read-back shows, and how long
    // the start-up and the whole play take on this machine.
    std::string whole;
    const double seconds = Timed(base + "-full", script, &whole);
    const double startUp = Timed(base + "-prefix", prefix);
    const std::vector<Snapshot> expected = Snapshots(whole);
    ASSERT_EQ(expected.size(), 1 + kCycle.size() * kCycles) << whole;
    ASSERT_NE(expected.front(), expected.back());

    // A quarter of the kills during the start-up, the rest during the changes.
    std::mt19937 random(20261227);
    std::uniform_real_distribution<double> early(0.02, startUp);
    std::uniform_real_distribution<double> late(startUp, std::max(seconds * 1.5, startUp + 0.1));
    std::vector<std::string> moments;
    for (int k = 0; k < kKills; ++k) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", k % 4 == 0 ? early(random) : late(random));
        moments.push_back(at);
    }
    // Four plays at a time, each in its own data folder.
    constexpr int kWorkers = 4;
    std::vector<Kill> kills(kKills);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int k = w; k < kKills; k += kWorkers) {
                kills[static_cast<std::size_t>(k)] =
                    KillAndRelaunch(base + "-" + std::to_string(k), script, relaunch,
                                    moments[static_cast<std::size_t>(k)], expected);
            }
        });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    std::filesystem::remove(script);
    std::filesystem::remove(prefix);
    std::filesystem::remove(relaunch);
    int midway = 0;
    for (int k = 0; k < kKills; ++k) {
        const Kill& kill = kills[static_cast<std::size_t>(k)];
        EXPECT_EQ(kill.failure, "") << "kill " << k;
        midway += kill.midway ? 1 : 0;
    }
    // Enough of the kills fell among the changes (four plays at a time run
    // slower than the one timed alone, so the moments are only a guide).
    EXPECT_GE(midway, kKills / 10);
}

} // namespace
