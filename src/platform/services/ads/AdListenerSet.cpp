#include "platform/services/ads/AdListenerSet.h"

#include <algorithm>

namespace dv {

void AdListenerSet::Add(AdListener& listener) {
    if (Has(listener)) return;
    Object* owner = dynamic_cast<Object*>(&listener);
    listeners_.push_back({&listener, Ref<Object>(owner), owner != nullptr});
}

void AdListenerSet::Remove(AdListener& listener) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.listener == &listener; }),
        listeners_.end());
}

bool AdListenerSet::Has(const AdListener& listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return e.listener == &listener && Alive(e); });
}

void AdListenerSet::Post(std::function<void(AdListener&)> notification) { queue_.push_back(std::move(notification)); }

void AdListenerSet::Deliver() {
    // Dead listeners go first: their memory may already be reused.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [this](const Entry& e) { return !Alive(e); }),
                     listeners_.end());
    std::vector<std::function<void(AdListener&)>> due;
    due.swap(queue_);
    for (auto& notify : due) {
        // A listener may add or remove listeners while it handles a notification.
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                                [&](const Entry& x) { return x.listener == e.listener; });
            if (stillThere && Alive(e)) notify(*e.listener);
        }
    }
}

}  // namespace dv
