#pragma once
// Timed tasks: coroutines owned by a component. A task is prepared by calling
// its coroutine function (nothing runs yet) and started with
// Component::StartCoroutine, which runs it at once up to its first wait.
// Waits: game seconds (scaled, frozen at time scale 0), real seconds, one
// frame, until a condition holds, or the next physics step. Every wait, a
// zero wait too, ends on a later frame, never the current one, except the
// wait for the physics step: it ends right after the simulation (and contact
// calls) of the next physics step to begin, or of the step under way when it
// is begun in FixedUpdate, which may be in the same frame; it ends inside
// that step (Time::deltaTime is the physics step). No physics step runs at
// time scale 0, so it waits then. A task ends silently when its owner is
// destroyed or its object deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, Frame, Until, FixedStep };

class Task {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::uint64_t frame = 0; // frame in which the wait began
        std::uint64_t step = 0;  // physics step a FixedStep wait ends after
        std::function<bool()> condition;
        std::exception_ptr error;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // A prepared task that has not been handed to StartCoroutine.
    bool prepared() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

private:
    Handle handle_{};
};

// Identifies a started task; stays valid (and reads as not running) after
// the task has ended.
struct TaskRef {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const TaskRef&) const = default;
};

namespace detail {
void BeginWait(Task::promise_type& p, WaitKind kind, double seconds);
}

struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::GameSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::BeginWait(h.promise(), WaitKind::Frame, 0); }
    void await_resume() const noexcept {}
};

// Resumes after the next physics step's simulation (see above).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::FixedStep, 0);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::Until, 0);
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

} // namespace engine
