#pragma once
// MainThreadQueue: how a service hands its answers to the game. Any thread may Post a callback;
// the callbacks run on the main thread at the start of every frame of the running engine, in
// the order they were posted, never inside the call that posted them. A service that owns a
// queue calls HookFrameLoop() whenever it is reached, so each new engine (a restart, the next
// test) pumps it too.
//
//   queue_->Post([done = std::move(done), result] { done(result); });

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace dv {

class MainThreadQueue : public std::enable_shared_from_this<MainThreadQueue> {
public:
    void Post(std::function<void()> fn);
    // Runs what was posted before this call. Main thread only.
    void Deliver();
    int Pending() const;
    // Has the current engine (if any) deliver this queue at the start of each of its frames; a
    // queue destroyed meanwhile is skipped.
    void HookFrameLoop();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> ready_;
    uint64_t hookedEngine_ = 0;
};

}  // namespace dv
