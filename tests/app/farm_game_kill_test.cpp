// The real executable killed (SIGKILL) at random moments of a new player's
// first launch that answers the consent, opens the settings and changes
// them again and again, each change read back with `get`. After every kill
// the next launch starts normally, opens the store without a complaint and
// finds every change the killed run had read back: the store holds the
// settings as they were after the last change seen, or after the one
// under way when the kill came.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/GameProcess.h"

extern char** environ;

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

// When a play is killed: once it has printed `readBacks` complete
// read-backs (or, when negative, during its start-up), `delayMicros` later.
struct Moment {
    int readBacks;
    int delayMicros;
    std::string Describe() const {
        return (readBacks < 0 ? std::string("during the start-up")
                              : "after read-back " + std::to_string(readBacks)) +
               " + " + std::to_string(delayMicros) + " us";
    }
};

// Runs the game on `data` with `script`, SIGKILLs it at `when`, and returns
// all it printed before it died.
std::string PlayAndKill(const std::string& data, const std::string& script, const Moment& when) {
    int out[2];
    if (::pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string binary = FARM_GAME_BINARY;
    std::string fast = "--fast", scriptFlag = "--script", scriptPath = script;
    char* argv[] = {binary.data(), fast.data(), scriptFlag.data(), scriptPath.data(), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).rfind("FARM_GAME_DATA=", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("FARM_GAME_DATA=" + data);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (spawned != 0) {
        ::close(out[0]);
        return text;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto due = start + std::chrono::microseconds(when.delayMicros);
    bool killed = false;
    char buf[4096];
    for (;;) {
        if (!killed) {
            const bool reached =
                when.readBacks < 0 ? std::chrono::steady_clock::now() >= due
                                   : Snapshots(text).size() >= static_cast<std::size_t>(when.readBacks);
            if (reached) {
                if (when.readBacks >= 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(when.delayMicros));
                }
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        pollfd p{out[0], POLLIN, 0};
        if (!killed && ::poll(&p, 1, 1) == 0) {
            continue;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

// Kills a new player's play at `when`, then launches the game again on what
// the play left and reads the settings back.
Kill KillAndRelaunch(const std::string& data, const std::string& script, const std::string& relaunch,
                     const Moment& when, const std::vector<Snapshot>& expected) {
    Kill k;
    std::filesystem::remove_all(data);
    const std::vector<Snapshot> seen = Snapshots(PlayAndKill(data, script, when));
    const std::string where = "killed " + when.Describe() + " with " + std::to_string(seen.size()) +
                              " read-backs seen: ";
    if (seen.size() > expected.size() ||
        !std::equal(seen.begin(), seen.end(), expected.begin())) {
        k.failure = where + "the read-backs differ from the unharmed play's";
        return k;
    }
    k.midway = !seen.empty() && seen.size() < expected.size();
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

TEST(FarmGameKill, EveryChangeReadBackBeforeAKillIsInTheStoreAtTheNextLaunch) {
    const std::string base = ::testing::TempDir() + "farm-game-kill-" + std::to_string(::getpid());
    const std::string script = base + ".script";
    std::ofstream(script) << Script();
    const std::string relaunch = base + ".relaunch";
    std::ofstream(relaunch) << "wait 0.5\n" << ReadBack() << "state\nquit\n";

    // The whole play once, unharmed: what each read-back shows.
    const std::string full = base + "-full";
    std::filesystem::remove_all(full);
    const testing_support::ProcessRun whole =
        testing_support::RunFarmGame(full, "--fast --script '" + script + "' 2>&1");
    std::filesystem::remove_all(full);
    ASSERT_EQ(whole.status, 0) << whole.out;
    const std::vector<Snapshot> expected = Snapshots(whole.out);
    ASSERT_EQ(expected.size(), 1 + kCycle.size() * kCycles) << whole.out;
    ASSERT_NE(expected.front(), expected.back());

    // A fifth of the kills during the start-up (the consent, the splash, the
    // remote values copied), the rest among the changes.
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> startUp(20'000, 900'000);
    std::uniform_int_distribution<int> readBack(0, static_cast<int>(expected.size()) - 1);
    std::uniform_int_distribution<int> delay(0, 3000);
    std::vector<Moment> moments;
    for (int k = 0; k < kKills; ++k) {
        moments.push_back(k % 5 == 0 ? Moment{-1, startUp(random)} : Moment{readBack(random), delay(random)});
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
    std::filesystem::remove(relaunch);
    int midway = 0;
    for (int k = 0; k < kKills; ++k) {
        const Kill& kill = kills[static_cast<std::size_t>(k)];
        EXPECT_EQ(kill.failure, "") << "kill " << k;
        midway += kill.midway ? 1 : 0;
    }
    // Most kills fell among the changes, not after the play's end.
    EXPECT_GE(midway, kKills / 2);
}

} // namespace
