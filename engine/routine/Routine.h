#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   engine::Routine Blink() {
//       for (;;) { co_await engine::WaitSeconds(0.5f); Toggle(); }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait, like any call, then resumes in the phase of
// the frame its wait belongs to (see App).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, FixedTick, Until, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0;                 // Seconds: how long, scaled game time
    std::function<bool()> condition;    // Until: resume once this is true
    std::uint64_t routine = 0;          // Routine: resume once that routine has ended
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine; 0 is no routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame at which this much scaled game time has passed (never the
// same frame).
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {{WaitKind::Seconds, seconds, {}, 0}}; }
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}, 0}}; }
// Resumes after this frame has been drawn.
inline detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}, 0}}; }
// Resumes after the next fixed 20 ms tick's FixedUpdate.
inline detail::WaitAwaiter NextFixedTick() { return {{WaitKind::FixedTick, 0, {}, 0}}; }
// Checked once per frame from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, std::move(condition), 0}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}
// Resumes once another routine has ended (finished or stopped).
inline detail::WaitAwaiter WaitFor(RoutineHandle other) { return {{WaitKind::Routine, 0, {}, other.id}}; }

}  // namespace engine
