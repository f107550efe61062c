/*
 * Turns lines of text into actions on a running engine and reports back as text. Execute strips
 * the comment, splits the line into words and picks the command by the first; UI commands look an
 * object up by name and act at once, while pointer, key and tilt commands are queued on the
 * engine's input. `wait` runs no frames itself: it raises waitLeft_, which the caller works off
 * through WantsFrame and ConsumeWait. Bad commands go through Error, which counts them, and the
 * run goes on. State builds its JSON from built-in fields and a process-wide list of callbacks.
 */
#include "Harness.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string_view>

#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "engine/time/TimeSpan.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSnapshot.h"
#include "engine/text/JsonText.h"

namespace app {

namespace {
struct Provider {
    std::string name;
    std::function<void(engine::Engine&, nlohmann::json&)> fn;
};
// The list is a static inside the function, so it exists from the first call on, whatever the
// order in which other globals are built. It belongs to the process, not to one Harness.
std::vector<Provider>& Providers() {
    static std::vector<Provider> p;
    return p;
}

// The line after its first word, without the spaces around it: the name of
// `tap NAME` and the like, which may itself hold spaces.
std::string AfterFirstWord(const std::string& line) {
    // std::isspace is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 127, hence the cast.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0;
    while (i < line.size() && isSpace(line[i])) {
        ++i;
    }
    // Steps over the command word itself. For `tap  Play Now ` the start ends up at the P and the
    // end just after the w, which gives "Play Now" with its inner space kept.
    while (i < line.size() && !isSpace(line[i])) {
        ++i;
    }
    while (i < line.size() && isSpace(line[i])) {
        ++i;
    }
    // Trims from the back but never past the start, so a line without a second word yields an
    // empty string.
    std::size_t end = line.size();
    while (end > i && isSpace(line[end - 1])) {
        --end;
    }
    return line.substr(i, end - i);
}

std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    // Extraction skips runs of whitespace, so no word in the result is empty; the clock command
    // relies on that when it looks at the first character.
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// std::stod stops at the first character it can't use, so the count of used characters must match
// the whole word: "1.5x" uses 3 of 4 and is refused. The finite check turns away "nan" and "inf",
// and words without a number or out of range throw and end in the catch. After a false return the
// output may have been overwritten.
bool ParseNumber(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Joins the parts (appending: no temporaries built from a literal).
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        out += p;
    }
    return out;
}

// Parses the last `count` words as numbers; the words between the command
// and them form the object name. False when a word is not a number.
bool NameAndNumbers(const std::vector<std::string>& w, std::size_t count, std::string& name,
                    std::vector<float>& numbers) {
    name.clear();
    numbers.clear();
    // Leaves the last `count` words for the numbers. For `stick Left Pad 0.5 1` there are 5 words
    // and count is 2, so i takes 1 and 2 and the name is "Left Pad".
    for (std::size_t i = 1; i + count < w.size(); ++i) {
        if (!name.empty()) {
            name += ' ';
        }
        name += w[i];
    }
    // Needs at least `count` words, since the unsigned subtraction would wrap otherwise; Execute
    // checks the length before it calls.
    for (std::size_t i = w.size() - count; i < w.size(); ++i) {
        double v = 0;
        if (!ParseNumber(w[i], v)) {
            return false;
        }
        numbers.push_back(static_cast<float>(v));
    }
    return true;
}
} // namespace

void AddStateProvider(std::string name, std::function<void(engine::Engine&, nlohmann::json&)> fn) {
    // A known name keeps its place in the list and gets the new callback, so registering twice
    // doesn't run a provider twice.
    for (auto& p : Providers()) {
        if (p.name == name) {
            p.fn = std::move(fn);
            return;
        }
    }
    Providers().push_back(Provider{std::move(name), std::move(fn)});
}

Harness::Harness(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err), ui_(engine) {}

void Harness::ShiftClock(double seconds) {
    // The shifted clock wraps whichever clock is current at the first shift. installedClock_ is
    // declared after clock_ and so is destroyed before it, which puts the previous clock back
    // while the shifted one still exists.
    if (!clock_) {
        clock_ = std::make_unique<engine::ShiftedClock>(engine::WallClock::Current());
        installedClock_.emplace(*clock_);
    }
    // Rounds to whole ticks and adds to the shift already in force: +60 followed by -10 leaves the
    // clock 50 seconds ahead.
    const auto ticks = static_cast<std::int64_t>(
        std::llround(seconds * static_cast<double>(engine::kTicksPerSecond)));
    clock_->SetShift(engine::TimeSpan::FromTicks(clock_->shift().Ticks() + ticks));
}

// Before the first ShiftClock there is no harness clock, which counts as a shift of zero.
double Harness::clockShiftSeconds() const {
    return clock_ ? static_cast<double>(clock_->shift().Ticks()) /
                        static_cast<double>(engine::kTicksPerSecond)
                  : 0.0;
}

void Harness::Error(const std::string& message) {
    // Run turns a non-zero count into exit status 1, so a message sent through here also makes the
    // run fail at its end.
    ++errors_;
    err_ << "error: " << message << std::endl;
}

nlohmann::json Harness::State() const {
    const auto& t = engine_.time();
    nlohmann::json j;
    j["scene"] = engine_.activeScene().name;
    j["sceneIndex"] = engine_.activeScene().buildIndex;
    j["frame"] = t.frameCount;
    // Rounds to milliseconds to keep the output short: 1.23456 becomes 1.235.
    j["time"] = std::round(t.time * 1000.0) / 1000.0;
    j["realTime"] = std::round(t.realTime * 1000.0) / 1000.0;
    j["timeScale"] = t.timeScale;
    const engine::Device& device = engine::Device::Of(engine_);
    j["paused"] = device.paused();
    j["reachability"] = engine::ReachabilityName(device.reachability());
    j["wallClockShift"] = clockShiftSeconds();
    // The providers write into the same object after the built-in fields, so one that assigns a
    // key used above replaces its value. The guard's label carries the provider's name.
    for (const auto& p : Providers()) {
        engine::Guard("state " + p.name, [&] { p.fn(engine_, j); });
    }
    return j;
}

void Harness::PrintUiIfChanged() {
    // The snapshot keeps what was seen last, so calling this after each frame and each command
    // prints nothing while the UI stays the same.
    if (!ui_.Update()) {
        return;
    }
    out_ << "--- " << engine_.activeScene().name << " (frame " << engine_.time().frameCount
         << ") ---\n";
    for (const auto& line : ui_.lines()) {
        out_ << "  " << line << "\n";
    }
    // Flushed per block so that whoever reads the output through a pipe sees the UI before sending
    // the next command.
    out_.flush();
}

bool Harness::Execute(const std::string& rawLine) {
    std::string line = rawLine;
    // The comment may start anywhere in the line, so an object name holding a '#' can't be typed
    // in a command.
    if (const auto hash = line.find('#'); hash != std::string::npos) {
        line.erase(hash);
    }
    const std::vector<std::string> w = Split(line);
    // Blank lines and lines with just a comment do nothing and aren't errors.
    if (w.empty()) {
        return true;
    }
    const std::string& cmd = w[0];
    // Demands exactly n words after the command and reports the usage itself, so callers just
    // return true to keep the run going.
    auto needArgs = [&](std::size_t n, const char* usage) {
        if (w.size() != n + 1) {
            Error(std::string("usage: ") + usage);
            return false;
        }
        return true;
    };

    // The one place that returns false; bad commands return true so that a script carries on.
    if (cmd == "quit" || cmd == "exit") {
        return false;
    }
    if (cmd == "wait") {
        double s = 0;
        if (!needArgs(1, "wait SECONDS")) {
            return true;
        }
        if (!ParseNumber(w[1], s) || s < 0) {
            Error("wait: '" + w[1] + "' is not a number of seconds");
            return true;
        }
        // Added, not assigned: if the last frame ran 0.01 s past its wait, waitLeft_ is -0.01 and
        // `wait 0.5` leaves 0.49 to run.
        waitLeft_ += s;
        return true;
    }
    if (cmd == "tap" || cmd == "press" || cmd == "release") {
        if (w.size() < 2) {
            Error("usage: " + cmd + " NAME");
            return true;
        }
        // Taken from the line rather than from the split words, so that several spaces inside a
        // name survive.
        const std::string name = AfterFirstWord(line);
        engine::ui::Button* b = engine::ui::FindButton(engine_, name);
        // A button wins over a toggle of the same name. Toggles answer to `tap` alone, as press
        // and release stand for holding a button down.
        if (b == nullptr && cmd == "tap") {
            if (engine::ui::Toggle* t = engine::ui::FindToggle(engine_, name)) {
                if (!t->Click()) {
                    Error(Cat({"tap: toggle '", name, "' is hidden or not interactable"}));
                }
                return true;
            }
        }
        if (b == nullptr) {
            Error(cmd + ": no button named '" + name + "'");
            return true;
        }
        bool took = false;
        if (cmd == "tap") {
            took = b->Click();
        } else if (cmd == "press") {
            took = b->PointerDown();
        } else {
            took = b->PointerUp();
        }
        if (!took) {
            // A refused release means something else than a refused tap or press, so it gets its
            // own message.
            if (cmd == "release") {
                Error("release: button '" + name + "' is not held");
            } else {
                Error(cmd + ": button '" + name + "' is hidden or not interactable");
            }
        }
        return true;
    }
    if (cmd == "slide" || cmd == "stick") {
        const bool slide = cmd == "slide";
        const std::size_t count = slide ? 1 : 2;
        const char* usage = slide ? "usage: slide NAME VALUE" : "usage: stick NAME X Y";
        std::string name;
        std::vector<float> v;
        // The command, at least one word of name and the numbers: 3 words for `slide`, 4 for
        // `stick`. This also meets the length that NameAndNumbers needs.
        if (w.size() < count + 2) {
            Error(usage);
            return true;
        }
        if (!NameAndNumbers(w, count, name, v)) {
            Error(Cat({cmd, slide ? ": expected a number" : ": expected two numbers"}));
            return true;
        }
        if (slide) {
            engine::ui::Slider* s = engine::ui::FindSlider(engine_, name);
            if (s == nullptr) {
                Error(Cat({"slide: no slider named '", name, "'"}));
            } else if (!s->Slide(v[0])) {
                Error(Cat({"slide: slider '", name, "' is hidden or not interactable"}));
            }
        } else {
            engine::ui::Joystick* j = engine::ui::FindJoystick(engine_, name);
            if (j == nullptr) {
                Error(Cat({"stick: no joystick named '", name, "'"}));
            } else if (!j->Touch({v[0], v[1]})) {
                Error(Cat({"stick: joystick '", name, "' is hidden"}));
            }
        }
        return true;
    }
    if (cmd == "touch" || cmd == "drag") {
        const bool touch = cmd == "touch";
        double x = 0, y = 0;
        if (!needArgs(2, touch ? "touch X Y" : "drag DX DY")) {
            return true;
        }
        if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y)) {
            Error(Cat({cmd, ": expected two numbers"}));
            return true;
        }
        const engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        if (touch) {
            engine_.input().QueuePointerDown(p);
            pointerDown_ = true;
        } else if (!pointerDown_) {
            // pointerDown_ follows the touches made by this harness, so a drag or lift without an
            // earlier `touch` is reported and nothing is queued.
            Error("drag: no touch is down (touch X Y first)");
        } else {
            engine_.input().QueuePointerDrag(p);
        }
        return true;
    }
    if (cmd == "lift") {
        if (!needArgs(0, "lift")) {
            return true;
        }
        if (!pointerDown_) {
            Error("lift: no touch is down");
            return true;
        }
        engine_.input().QueuePointerUp();
        pointerDown_ = false;
        return true;
    }
    if (cmd == "touch2" || cmd == "drag2") {
        const bool touch = cmd == "touch2";
        double x = 0, y = 0;
        if (!needArgs(2, touch ? "touch2 X Y" : "drag2 DX DY")) {
            return true;
        }
        if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y)) {
            Error(Cat({cmd, ": expected two numbers"}));
            return true;
        }
        const engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        if (touch) {
            engine_.input().QueueTouchDown(kSecondFinger, p);
            secondAt_ = p;
            secondDown_ = true;
        } else if (!secondDown_) {
            Error("drag2: the second finger is not down (touch2 X Y first)");
        } else {
            // The command gives an offset but the queue takes a position, so the harness keeps the
            // finger's place itself: after `touch2 100 200`, `drag2 10 -5` moves it to 110, 195.
            // The primary pointer's drag passes the offset on unchanged.
            secondAt_ = secondAt_ + p;
            engine_.input().QueueTouchMove(kSecondFinger, secondAt_);
        }
        return true;
    }
    if (cmd == "lift2") {
        if (!needArgs(0, "lift2")) {
            return true;
        }
        if (!secondDown_) {
            Error("lift2: the second finger is not down");
            return true;
        }
        engine_.input().QueueTouchUp(kSecondFinger);
        secondDown_ = false;
        return true;
    }
    if (cmd == "key") {
        if (!needArgs(2, "key down|up KEY")) {
            return true;
        }
        if (w[1] != "down" && w[1] != "up") {
            Error("usage: key down|up KEY");
            return true;
        }
        if (!engine_.input().QueueKey(w[2], w[1] == "down")) {
            Error("key: unknown key '" + w[2] + "'");
        }
        return true;
    }
    if (cmd == "back") {
        // Both events are queued before another frame runs, since Execute itself runs none.
        engine_.input().QueueKey("Escape", true);
        engine_.input().QueueKey("Escape", false);
        return true;
    }
    if (cmd == "tilt") {
        double x = 0, y = 0, z = 0;
        if (!needArgs(3, "tilt X Y Z")) {
            return true;
        }
        if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y) || !ParseNumber(w[3], z)) {
            Error("tilt: expected three numbers");
            return true;
        }
        engine_.input().QueueAcceleration(
            {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        return true;
    }
    if (cmd == "get") {
        if (!needArgs(1, "get KEY")) {
            return true;
        }
        const auto v = engine_.settings().Get(w[1]);
        // A missing key prints "absent", which tells it apart from a key that holds an empty text.
        out_ << w[1] << " = " << (v ? engine::SettingValueToText(*v) : std::string("absent"))
             << std::endl;
        return true;
    }
    if (cmd == "pause" || cmd == "resume") {
        if (!needArgs(0, cmd == "pause" ? "pause" : "resume")) {
            return true;
        }
        engine::Device& device = engine::Device::Of(engine_);
        // Compares the present state with the one asked for: `pause` while paused and `resume`
        // while running are errors, and SetPaused is called for real changes alone.
        if (device.paused() == (cmd == "pause")) {
            Error(cmd == "pause" ? "pause: the application is already paused"
                                 : "resume: the application is not paused");
            return true;
        }
        device.SetPaused(cmd == "pause");
        return true;
    }
    if (cmd == "network") {
        if (!needArgs(1, "network off|carrier|wifi")) {
            return true;
        }
        const auto reachability = engine::ParseReachability(w[1]);
        if (!reachability) {
            Error("network: '" + w[1] + "' is not off, carrier or wifi");
            return true;
        }
        engine::Device::Of(engine_).SetReachability(*reachability);
        return true;
    }
    if (cmd == "clock") {
        if (!needArgs(1, "clock +SECONDS|-SECONDS")) {
            return true;
        }
        double s = 0;
        // A century either way is as far as a device's date goes.
        constexpr double kMaxShiftSeconds = 100.0 * 366 * 24 * 3600;
        // The sign is required, as a bare number could be mistaken for an absolute time. The limit
        // holds for the total shift, not this step: 100 * 366 days make 3,162,240,000 seconds, and
        // a small step that would pass it is refused too. ParseNumber must come before the sum,
        // because it fills s.
        if ((w[1].front() != '+' && w[1].front() != '-') || !ParseNumber(w[1], s) ||
            std::fabs(clockShiftSeconds() + s) > kMaxShiftSeconds) {
            Error("clock: '" + w[1] + "' is not +SECONDS or -SECONDS (within a century)");
            return true;
        }
        ShiftClock(s);
        return true;
    }
    if (cmd == "state") {
        if (!needArgs(0, "state")) {
            return true;
        }
        out_ << engine::text::DumpJson(State()) << std::endl;
        return true;
    }
    Error("unknown command '" + cmd + "' (try --help)");
    return true;
}

} // namespace app
