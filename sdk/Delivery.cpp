/*
 * Converts the profile's words to enums and back, and sends answers out on the right thread at the
 * right time. Deliver either sends at once or queues in held_; Poll later takes the due entries
 * and passes them through the same Send. Worker threads collect in workers_ until JoinAll empties
 * it. One mutex guards the queue, the workers and the count, and is not held while callbacks run.
 */
#include "sdk/Delivery.h"

#include <algorithm>
#include <string>

#include "engine/Guard.h"
#include "engine/Log.h"

namespace sdk {

std::optional<Outcome> ParseOutcome(std::string_view text) {
    if (text == "complete" || text == "succeed") {
        return Outcome::Complete;
    }
    if (text == "fail") {
        return Outcome::Fail;
    }
    if (text == "silent") {
        return Outcome::Silent;
    }
    if (text == "throw") {
        return Outcome::Throw;
    }
    return std::nullopt;
}

// Gives the main spelling, so "succeed" comes back as "complete".
const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Complete:
        return "complete";
    case Outcome::Fail:
        return "fail";
    case Outcome::Silent:
        return "silent";
    case Outcome::Throw:
        return "throw";
    }
    return "?";
}

std::optional<Delivery> ParseDelivery(std::string_view text) {
    if (text == "caller") {
        return Delivery::CallerThread;
    }
    if (text == "foreign") {
        return Delivery::ForeignThread;
    }
    if (text == "main") {
        return Delivery::MainThreadNextFrame;
    }
    return std::nullopt;
}

const char* DeliveryName(Delivery delivery) {
    switch (delivery) {
    case Delivery::CallerThread:
        return "caller";
    case Delivery::ForeignThread:
        return "foreign";
    case Delivery::MainThreadNextFrame:
        return "main";
    }
    return "?";
}

Deliverer::~Deliverer() {
    // Destroying a std::thread that is still joinable ends the program, so the workers are joined
    // before workers_ goes.
    JoinAll();
}

void Deliverer::RunGuarded(const std::function<void()>& callback, const char* where) {
    engine::Guard(
        where, [&] { callback(); }, engine::LogLevel::Warning);
}

void Deliverer::Deliver(Delivery how, double delaySeconds, std::function<void()> callback,
                        std::function<void()> onMain) {
    if (delaySeconds > 0 || how == Delivery::MainThreadNextFrame) {
        std::lock_guard lock(mutex_);
        // With now at 10, a delay of 0.5 is due at 10.5. Main-thread delivery without a delay is
        // due at 10 and goes out at the next Poll.
        held_.push_back(
            Held{now() + std::max(0.0, delaySeconds), how, std::move(callback), std::move(onMain)});
        return;
    }
    if (onMain) {
        RunGuarded(onMain, "sdk stand-in: state change");
    }
    Send(how, std::move(callback));
}

// Only ForeignThread starts a thread; the other two run right here, which for a held answer means
// inside Poll.
void Deliverer::Send(Delivery how, std::function<void()> callback) {
    if (!callback) {
        return;
    }
    if (how == Delivery::ForeignThread) {
        StartThread(std::move(callback));
        return;
    }
    RunGuarded(callback, "sdk stand-in: callback");
}

void Deliverer::StartThread(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    ++started_;
    workers_.emplace_back(
        [cb = std::move(callback)] { RunGuarded(cb, "sdk stand-in: callback on its thread"); });
}

void Deliverer::Poll(double now) {
    // Stored before the join, so a worker still running that asks for a delayed answer may already
    // count from the new frame's time.
    now_.store(now, std::memory_order_release);
    // The threads of the last frame have delivered by now: what they handed
    // to the main thread is there for this frame, every time.
    JoinAll();
    // Due answers are moved out first and sent after the lock is released: a callback may call
    // Deliver, which takes the same mutex. What it queues waits for a later Poll.
    std::vector<Held> due;
    {
        std::lock_guard lock(mutex_);
        for (auto it = held_.begin(); it != held_.end();) {
            // The small tolerance absorbs rounding: 0.1 + 0.2 is slightly above 0.3 in doubles,
            // yet counts as due at 0.3.
            if (it->due <= now + 1e-9) {
                due.push_back(std::move(*it));
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Held& h : due) {
        if (h.onMain) {
            RunGuarded(h.onMain, "sdk stand-in: state change");
        }
        Send(h.how, std::move(h.callback));
    }
}

// Joins outside the lock, since a worker may need the mutex to start another thread. The loop
// repeats until a swap finds no workers, which catches those late starters.
void Deliverer::JoinAll() {
    for (;;) {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        if (workers.empty()) {
            return;
        }
        for (std::thread& w : workers) {
            if (w.joinable()) {
                w.join();
            }
        }
    }
}

std::size_t Deliverer::waiting() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

std::size_t Deliverer::threadsStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

} // namespace sdk
