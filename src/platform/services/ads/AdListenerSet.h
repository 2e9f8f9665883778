#pragma once
// AdListenerSet: the listeners of an ad service and the queue of notifications waiting
// for the next frame. Shared by every implementation so they all deliver alike: in order,
// on the main thread, skipping listeners removed or destroyed in the meantime.

#include "platform/engine/Object.h"
#include "platform/services/ads/AdService.h"

#include <functional>
#include <vector>

namespace dv {

class AdListenerSet {
public:
    void Add(AdListener& listener);
    void Remove(AdListener& listener);
    bool Has(const AdListener& listener) const;

    // Queues a notification for every listener registered when it is delivered.
    void Post(std::function<void(AdListener&)> notification);
    // Delivers what is queued (called once per frame by the service).
    void Deliver();
    bool empty() const { return listeners_.empty(); }

private:
    struct Entry {
        AdListener* listener;
        Ref<Object> owner;  // set when the listener is an engine object
        bool weak;
    };
    bool Alive(const Entry& e) const { return !e.weak || static_cast<bool>(e.owner); }
    std::vector<Entry> listeners_;
    std::vector<std::function<void(AdListener&)>> queue_;
};

}  // namespace dv
