#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace ls {

// What a timed sequence waits for between two of its steps.
struct Wait {
    enum class Kind { GameSeconds, RealSeconds, NextFrame };
    Kind kind = Kind::NextFrame;
    double amount = 0;
};

// Waits that stretch with the time scale.
inline Wait waitSeconds(double seconds) { return {Wait::Kind::GameSeconds, seconds}; }
// Waits that count real time, whatever the time scale.
inline Wait waitRealtime(double seconds) { return {Wait::Kind::RealSeconds, seconds}; }
inline Wait nextFrame() { return {Wait::Kind::NextFrame, 0}; }

// A timed sequence: a coroutine whose `co_await waitSeconds(...)` etc. separate its steps.
// Start it with Component::startSequence; the scheduler then owns it.
class Sequence {
public:
    struct promise_type {
        Wait pending;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(Wait w) {
            pending = w;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Names a running sequence so that it can be stopped. A default handle names none.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

}  // namespace ls
