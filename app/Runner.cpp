/*
 * Starts the game from command-line options and drives its main loop until a quit, the frame limit
 * or the end of input. ParseOptions turns the arguments into Options, and Run applies them in a
 * set order: data folder, registration, device profile, settings and engine, clock, start hooks,
 * first scene. The loop works off waits frame by frame and reads the next command when none is
 * left; without a script or --fast it also runs frames while no line has come in. Run returns 2
 * when start-up fails, 1 when errors were counted and 0 otherwise.
 */
#include "Runner.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "GameSetup.h"
#include "Harness.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "sdk/analytics/RemoteConfigStandIn.h"

namespace app {

// A raw string, so quotes and line breaks stand as they are printed; the text must not contain a
// closing parenthesis directly followed by a double quote, which would end it. It repeats the
// options of ParseOptions and the commands of Harness::Execute, so a change there needs one here.
const char* HelpText() {
    return R"(farm-game: the farm driving game, headless, driven from the terminal.

usage: farm-game [--fast] [--script FILE] [--scene NAME] [--frames N]
                 [--assets DIR] [--data DIR] [--seed N] [--device FILE]
                 [--remote-config FILE] [--help]

  --fast          run frames as fast as possible (game time still advances by
                  the frame delta, so a script means the same in both modes);
                  without it the loop runs in real time at the target frame rate
  --script FILE   read commands from FILE instead of standard input
  --scene NAME    start in scene NAME (a build-list scene, a file under
                  assets/scenes, or a path to a scene file) instead of "Garage"
  --frames N      stop after N frames
  --assets DIR    the folder with scenes/ and prefabs/ (or $FARM_GAME_ASSETS)
  --data DIR      the game's data folder (else $FARM_GAME_DATA, else
                  $XDG_DATA_HOME/farm-game or ~/.local/share/farm-game)
  --seed N        seed of the random source
  --device FILE   device profile (JSON): "systemMemoryMB", "screenWidth" and
                  "screenHeight" (pixels), "reachability"
                  ("off", "carrier", "wifi"), "version", "platformPrefs"
                  (integers and strings by key), "platformPrefsReadable",
                  "clockOffsetSeconds" (the wall clock that far ahead, or
                  behind when negative), and sections for the SDK stand-ins;
                  defaults: 4096 MB,
                  a 1920 x 1080 screen, wifi, version 1.0.0, no platform
                  preferences, the true time; one of these fields of the
                  wrong kind or out of range stops the run with status 2
                  (a stand-in's section field is a warning); the consent
                  form's end: "consent": {"form": "ask" | "consent" |
                  "decline" | "noAds" (no choice made: ads may not be
                  requested) | "fail" | "silent"}; the
                  remote configuration's fetch: "analytics": {"remoteConfig":
                  {"fetch": "complete" | "fail" | "throttled" | "pending" |
                  "cancel" | "silent" | "throw", "fetchDelaySeconds": 0.5,
                  "fetchTimeoutSeconds": 30}}; the game service:
                  "gameServices": {"signIn": "complete" | "fail" | "silent",
                  "signInDelaySeconds": 0.5, "signedIn": false}; the store's
                  review: "review": {"request": "complete" | "fail",
                  "requestFrames": 3, "launchFrames": 5}; with "reachability"
                  "off" the cross-promotion picture fails to download
  --remote-config FILE
                  the remote configuration server's values (a file, not a
                  folder), a JSON object of key to value (true/false, a
                  number or a text), read at each
                  fetch; else remote-config.json in the data folder; without
                  either the server sends no values (the built-in defaults)

The visible UI (texts and buttons) is printed whenever it changes. Commands,
one a line; '#' starts a comment:
  wait SECONDS             run the loop that long in game frames
  tap NAME                 click the button with that object name (a toggle:
                           flip it)
  press NAME               pointer down on it (held buttons)
  release NAME             pointer up on it
  slide NAME VALUE         move the slider with that object name to VALUE
  stick NAME X Y           hold the joystick with that object name at X Y
                           (-1..1 each, kept within the unit circle); 0 0 lets go
  touch X Y                put the finger down on the screen at X Y
  drag DX DY               move the finger by DX DY
  lift                     lift the finger
  touch2 X Y | drag2 DX DY | lift2
                           the same for a second finger (a pinch)
  key down KEY | key up KEY
                           KEY: Up Down Left Right W A S D Space Shift Escape,
                           or a letter
  back                     the back key pressed and released
  tilt X Y Z               the device acceleration
  get KEY                  print the settings store's value of KEY (or absent)
  pause | resume           the application goes to the background / comes back
                           (the game's components hear OnApplicationPause)
  network off|carrier|wifi the device's network reachability
  clock +SECONDS | clock -SECONDS
                           move the device's wall clock ahead or back
  state                    print one JSON line: scene, frame, time, timeScale,
                           paused, reachability, wallClockShift (seconds)...
  quit                     end the run
End of input also ends the run. Waits add up: a frame that runs past a wait
is taken off the next one. An unknown command or a missing button is
reported on standard error; the run goes on and the exit status is non-zero.
So is a settings change that could not be saved (after retrying for two
seconds): the run goes on with the value in memory and fails at the end.
)";
}

// Expects the arguments without the program's name, as it starts at index 0. On a bad argument it
// writes one message and returns no options; when an option is given twice, the later value
// stands.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as the value and moves i past it, so the loop doesn't read
        // it as an option. The next word is taken whatever it looks like: `--script --fast` sets
        // the script to "--fast".
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size()) {
                err << "farm-game: " << a << " needs a value\n";
                return false;
            }
            target = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--script") {
            if (!value(o.script)) {
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) {
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!value(o.assets)) {
                return std::nullopt;
            }
        } else if (a == "--data") {
            if (!value(o.data)) {
                return std::nullopt;
            }
        } else if (a == "--device") {
            if (!value(o.device)) {
                return std::nullopt;
            }
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig)) {
                return std::nullopt;
            }
        } else if (a == "--frames" || a == "--seed") {
            if (!value(v)) {
                return std::nullopt;
            }
            // The failures meet in one catch: no digits or a number too large make std::stoll
            // throw, and the check below throws for the rest. "10x" uses 2 of its 3 characters and
            // is refused, as is "-1".
            try {
                std::size_t used = 0;
                const long long n = std::stoll(v, &used);
                if (used != v.size() || n < 0) {
                    throw std::invalid_argument(v);
                }
                if (a == "--frames") {
                    // Zero is a real limit: the first scene is loaded and its UI printed, but the
                    // loop runs no frame. Run takes a negative value to mean no limit.
                    o.frames = n;
                } else {
                    o.seed = static_cast<std::uint64_t>(n);
                }
            } catch (...) {
                err << "farm-game: " << a << " expects a non-negative whole number, got '" << v
                    << "'\n";
                return std::nullopt;
            }
        } else {
            err << "farm-game: unknown option '" << a << "' (try --help)\n";
            return std::nullopt;
        }
    }
    return o;
}

namespace {
// Reads a line when one is ready within `timeoutMs` (real-time mode on a
// terminal or pipe). Returns 1 for a line, 0 for none yet, -1 at the end.
int PollLine(std::istream& in, int fd, int timeoutMs, std::string& line) {
    // Lines may already sit in the stream's buffer, where poll can't see them. If two lines arrive
    // together, reading the first may pull both out of the descriptor, and without this check the
    // second would wait until more input came.
    if (in.rdbuf()->in_avail() <= 0) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        // A timeout and a failed or interrupted poll are treated alike, as no line yet, so the
        // caller goes on with a frame and asks again. A closed pipe makes poll return a positive
        // value, and the read below then finds the end.
        if (r <= 0) {
            return 0;
        }
    }
    if (!std::getline(in, line)) {
        return -1;
    }
    return 1;
}
} // namespace

int Run(const Options& options, std::istream& stdIn, bool inIsTerminal, std::ostream& out,
        std::ostream& err) {
    // Must come before DataFolder is asked for below, since the option reaches the engine through
    // this variable. The last argument makes it replace a value already set.
    if (!options.data.empty()) {
        ::setenv("FARM_GAME_DATA", options.data.c_str(), 1);
    }
    RegisterGame();

    // Stays empty without --device, in which case no profile is applied and the device keeps its
    // defaults.
    std::optional<engine::DeviceProfile> device;
    if (!options.device.empty()) {
        std::string why;
        device = engine::DeviceProfile::Load(options.device, why);
        if (!device) {
            err << "farm-game: device profile '" << options.device << "': " << why << "\n";
            return 2;
        }
        // The file could be read but some of its fields are wrong; the list is printed whole
        // before giving up, so that they can be corrected in one go.
        if (!device->problems.empty()) {
            // A profile describes the device to play on: one that says
            // something other than it means is no device to play on.
            for (const std::string& problem : device->problems) {
                err << "farm-game: device profile '" << options.device << "': " << problem
                    << "\n";
            }
            return 2;
        }
    }

    if (!options.remoteConfig.empty()) {
        // With an error code these checks return false on a file system failure instead of
        // throwing, so a path that can't be examined ends up in the "no such file" branch. The
        // directory test comes first to give that case its own message.
        std::error_code ec;
        if (std::filesystem::is_directory(options.remoteConfig, ec)) {
            err << "farm-game: remote configuration '" << options.remoteConfig
                << "': is a directory, not a file\n";
            return 2;
        }
        if (!std::filesystem::is_regular_file(options.remoteConfig, ec)) {
            err << "farm-game: remote configuration '" << options.remoteConfig
                << "': no such file\n";
            return 2;
        }
    }
    // Read by the analytics stand-in at each fetch (a broken file makes the
    // fetch fail with a warning).
    sdk::RemoteConfigStandIn::SetServerFileOverride(options.remoteConfig);

    engine::EngineOptions eo;
    // The option wins over the environment variable, and a variable set to nothing counts as not
    // set. With neither, the default in EngineOptions stands.
    if (!options.assets.empty()) {
        eo.assetDir = options.assets;
    } else if (const char* a = std::getenv("FARM_GAME_ASSETS"); a != nullptr && *a != '\0') {
        eo.assetDir = a;
    }
    // Opens the settings store in the data folder chosen above. The engine takes the options over
    // by move, so eo must not be used after the engine is built.
    eo.settings = std::make_unique<engine::Settings>(
        engine::OpenSqliteSettingsBackend(engine::DataFolder() / engine::kSettingsFileName));
    eo.seed = options.seed;
    engine::Engine engine(std::move(eo));
    // Applied before the start hooks and the first scene, so that they already meet the device the
    // profile describes.
    if (device) {
        engine::Device::Of(engine).ApplyProfile(std::move(*device));
    }
    Harness harness(engine, out, err);
    // Goes through the harness so that later `clock` commands add to the profile's offset: an
    // offset of 100 followed by `clock +20` gives 120. A zero offset installs no clock, which
    // leaves the current one in place.
    if (const double shift = engine::Device::Of(engine).profile().clockOffsetSeconds;
        shift != 0) {
        harness.ShiftClock(shift);
    }

    // Declared out here because `in` points to it for the rest of the run.
    std::ifstream scriptFile;
    std::istream* in = &stdIn;
    if (!options.script.empty()) {
        scriptFile.open(options.script);
        if (!scriptFile) {
            err << "farm-game: cannot read script '" << options.script << "'\n";
            return 2;
        }
        in = &scriptFile;
    }
    // Real-time play from a terminal or pipe keeps the game running while
    // the player types; a script or --fast advances only through `wait`.
    const bool live = !options.fast && options.script.empty();

    // The hooks run once, after the profile and the clock are in place and before the first scene
    // is loaded.
    engine.RunProcessStartHooks();
    // Without --scene the first entry of the build list is used; an empty list gives an empty name
    // rather than a read past its end.
    const std::string first = options.scene.empty()
                                  ? (engine.buildList().empty() ? "" : engine.buildList()[0])
                                  : options.scene;
    if (!engine.LoadSceneNow(first)) {
        err << "farm-game: scene '" << first << "' could not be loaded\n";
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    // The moment the next frame is due in real time. It is on the steady clock, so neither a
    // change of the system's date nor the `clock` command disturbs the pacing.
    auto nextFrame = Clock::now();
    bool running = true;
    bool inputOpen = true;
    auto frameLimitReached = [&] {
        return options.frames >= 0 &&
               engine.time().frameCount >= static_cast<std::uint64_t>(options.frames);
    };
    // Runs one frame and returns the game time it covered, which the caller takes off the wait.
    // The game advances by the engine's delta and not by measured time, so a script plays out over
    // the same steps with or without --fast.
    auto runFrame = [&] {
        const float dt = engine.frameDelta();
        engine.Frame(dt);
        harness.PrintUiIfChanged();
        if (!options.fast) {
            // Counts on from the due time and not from now, so small delays don't add up: with a
            // delta of 20 ms, a frame that ends 5 ms late is followed by one due 15 ms later.
            nextFrame +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
            const auto now = Clock::now();
            if (nextFrame > now) {
                std::this_thread::sleep_until(nextFrame);
            } else if (now - nextFrame > std::chrono::milliseconds(250)) {
                nextFrame = now; // fell far behind: do not race to catch up
            }
        }
        return dt;
    };
    // Shows the first scene's UI before a frame has run, so a player or script sees what it can
    // act on.
    harness.PrintUiIfChanged();

    // The conditions are checked before each frame and each command, so the frame limit can end
    // the run in the middle of a wait.
    while (running && !frameLimitReached() && !engine.quitRequested()) {
        // Waits come before input: the next command isn't read until the last wait has run out,
        // which is what makes a script's commands happen at set game times.
        if (harness.WantsFrame()) {
            harness.ConsumeWait(runFrame());
            continue;
        }
        if (!inputOpen) {
            break;
        }
        std::string line;
        if (live) {
            const auto now = Clock::now();
            // Waits for input no longer than until the next frame is due, cut to whole
            // milliseconds: 12.7 ms gives 12. When the frame is already due the timeout is 0 and
            // the poll doesn't block.
            const int timeoutMs =
                nextFrame > now
                    ? static_cast<int>(
                          std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - now)
                              .count())
                    : 0;
            const int r =
                PollLine(*in, inIsTerminal ? STDIN_FILENO : STDIN_FILENO, timeoutMs, line);
            if (r < 0) {
                // Doesn't leave the loop at once: the next pass finds no wait left and the input
                // closed, and breaks there.
                inputOpen = false;
                continue;
            }
            if (r == 0) {
                // No line came in time, so the game moves on by a frame. Its time isn't taken off
                // any wait, as none is running.
                runFrame();
                continue;
            }
        } else if (!std::getline(*in, line)) {
            inputOpen = false;
            continue;
        }
        running = harness.Execute(line);
        // A command such as `tap` can change the UI without a frame, so it is printed here too and
        // not just after frames.
        harness.PrintUiIfChanged();
    }
    // Looked at after the loop, when the run's commands are done. Going through Error prints the
    // message and raises the count, so lost settings alone make the exit status 1.
    if (const std::size_t lost = engine.settings().failedWrites(); lost > 0) {
        harness.Error(std::to_string(lost) +
                      (lost == 1 ? " settings change was" : " settings changes were") +
                      " not saved (the store could not be written; see the log)");
    }
    return harness.errors() == 0 ? 0 : 1;
}

} // namespace app
