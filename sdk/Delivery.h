#pragma once
// How the SDK stand-ins answer: what an answer is (success, an error, none at
// all, or a call that throws) and where it arrives (inside the call, on a
// thread of the stand-in's own, or on the main thread in a later frame),
// optionally after a delay in real time on the engine's unscaled clock.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace sdk {

enum class Outcome {
    Complete, // answers with success
    Fail,     // answers with an error
    Silent,   // never answers
    Throw,    // the call itself throws SdkCallError
};

enum class Delivery {
    CallerThread,        // at once, inside the call, on the caller's thread
    ForeignThread,       // on a new thread of the stand-in's own
    MainThreadNextFrame, // on the main thread at the start of a later frame
};

// The words of the device profile: "complete" (or "succeed"), "fail",
// "silent", "throw"; "caller", "foreign", "main". nullopt for anything else.
std::optional<Outcome> ParseOutcome(std::string_view text);
const char* OutcomeName(Outcome outcome);
std::optional<Delivery> ParseDelivery(std::string_view text);
const char* DeliveryName(Delivery delivery);

// What a stand-in throws for Outcome::Throw (and for its other scripted
// failures of a call).
class SdkCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Delivers answers as a script says. An answer with a delay waits until a
// frame whose unscaled time is at or past it; it then goes out the chosen
// way, except that "caller thread" means the main thread in that frame.
// Each answer may carry a main-thread step (the stand-in's own state change)
// that runs just before the answer goes out, on the main thread.
//
// A thread started here runs alongside the rest of its frame and is joined at
// the start of the next one (and by JoinAll and the destructor), so that what
// it hands to the main thread is there in the next frame, every time; a
// callback that throws on such a thread is logged as a warning.
class Deliverer {
public:
    Deliverer() = default;
    ~Deliverer();
    Deliverer(const Deliverer&) = delete;
    Deliverer& operator=(const Deliverer&) = delete;

    // Call on the main thread. `onMain` (may be empty) runs on the main
    // thread when the answer is due, `callback` the way `how` says. A held
    // answer (a delay above 0, or main-thread delivery) may also be
    // requested from another thread: it is only queued, under the lock.
    void Deliver(Delivery how, double delaySeconds, std::function<void()> callback,
                 std::function<void()> onMain = {});

    // Main thread, once a frame (the SDK host's BeginFrame): takes the
    // engine's unscaled time, joins the threads of the last frame, and sends
    // the answers that are due.
    void Poll(double now);
    double now() const { return now_.load(std::memory_order_acquire); }

    // Waits for every thread started so far (and those they start).
    void JoinAll();

    // Answers held for a delay or a frame.
    std::size_t waiting() const;
    // Threads started so far (finished ones included).
    std::size_t threadsStarted() const;

private:
    struct Held {
        double due;
        Delivery how;
        std::function<void()> callback;
        std::function<void()> onMain;
    };
    void Send(Delivery how, std::function<void()> callback);
    void StartThread(std::function<void()> callback);
    static void RunGuarded(const std::function<void()>& callback, const char* where);

    std::atomic<double> now_{0};
    mutable std::mutex mutex_;
    std::vector<Held> held_;
    std::vector<std::thread> workers_;
    std::size_t started_ = 0;
};

} // namespace sdk
