#include "platform/services/MainThreadQueue.h"

#include "platform/engine/Engine.h"

namespace dv {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(fn));
}

void MainThreadQueue::Deliver() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(ready_);
    }
    // What a callback posts waits for the next delivery.
    for (auto& fn : batch) fn();
}

int MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(ready_.size());
}

void MainThreadQueue::HookFrameLoop() {
    if (!Engine::Exists()) return;
    Engine::HookEachEngineOnce(hookedEngine_, [weak = std::weak_ptr<MainThreadQueue>(shared_from_this())] {
        if (auto queue = weak.lock()) queue->Deliver();
    });
}

}  // namespace dv
