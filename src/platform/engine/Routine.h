#pragma once
// Timed routines: C++20 coroutines stepped by the engine's clock. A routine is a member
// function returning Routine; inside it `co_await` one of the waits below. A routine is
// started by its component (StartCoroutine), runs at once up to its first wait, and is
// resumed by the engine in the "routines" phase of a frame (after Update) or, for
// WaitForEndOfFrame, after drawing. It stops when its object is deactivated or destroyed
// and never resumes after that.
//
//   Routine GameManager::ShowDeathScreen() {
//       co_await WaitForSeconds(deathScreenDelay);
//       deathScreen->SetActive(true);
//   }
//   StartCoroutine("ShowDeathScreen", ShowDeathScreen());
//   StopCoroutine("ShowDeathScreen");

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace dv {

// Progress of something that completes over several frames (a background scene load, a
// web request). Shared between the producer and every waiter. A failed operation is done
// too: `failed` is set and `error` says what went wrong, in words a player can be shown.
struct AsyncState {
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
    std::string error;
};

class AsyncOperation {
public:
    AsyncOperation() : state_(std::make_shared<AsyncState>()) {}
    explicit AsyncOperation(std::shared_ptr<AsyncState> s) : state_(std::move(s)) {}
    float progress() const { return state_->progress; }
    bool isDone() const { return state_->isDone; }
    bool failed() const { return state_->failed; }
    const std::string& error() const { return state_->error; }
    const std::shared_ptr<AsyncState>& state() const { return state_; }

private:
    std::shared_ptr<AsyncState> state_;
};

enum class WaitKind : uint8_t { NEXT_FRAME, GAME_SECONDS, REAL_SECONDS, END_OF_FRAME, UNTIL, ASYNC, ROUTINE };

struct WaitRequest {
    WaitKind kind = WaitKind::NEXT_FRAME;
    double seconds = 0.0;               // duration for the timed waits
    std::function<bool()> condition;    // UNTIL: resume once it holds
    std::shared_ptr<AsyncState> async;  // ASYNC
    uint64_t routineId = 0;             // ROUTINE: another routine to finish
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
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
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The awaitable behind every wait: it stores the request in the routine's promise and
// suspends; the scheduler reads the request to know when to resume.
struct Wait {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

// A started routine; stop it with Component::StopCoroutine, or co_await it to wait for its end.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    Wait operator co_await() const;
};

inline Wait MakeWait(WaitKind kind, double seconds = 0.0) {
    Wait w;
    w.request.kind = kind;
    w.request.seconds = seconds;
    return w;
}
inline Wait WaitForNextFrame() { return MakeWait(WaitKind::NEXT_FRAME); }
inline Wait WaitForSeconds(double s) { return MakeWait(WaitKind::GAME_SECONDS, s); }
inline Wait WaitForSecondsRealtime(double s) { return MakeWait(WaitKind::REAL_SECONDS, s); }
inline Wait WaitForEndOfFrame() { return MakeWait(WaitKind::END_OF_FRAME); }
inline Wait WaitUntil(std::function<bool()> c) {
    Wait w = MakeWait(WaitKind::UNTIL);
    w.request.condition = std::move(c);
    return w;
}
inline Wait WaitWhile(std::function<bool()> c) {
    return WaitUntil([c = std::move(c)] { return !c(); });
}
inline Wait WaitFor(const AsyncOperation& op) {
    Wait w = MakeWait(WaitKind::ASYNC);
    w.request.async = op.state();
    return w;
}

}  // namespace dv

namespace dv {
inline Wait operator co_await(const AsyncOperation& op) { return WaitFor(op); }
inline Wait Coroutine::operator co_await() const {
    Wait w = MakeWait(WaitKind::ROUTINE);
    w.request.routineId = id;
    return w;
}
}  // namespace dv
