#include "platform/engine/physics/TriggerEvents.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>
#include <iterator>

namespace dv {
namespace {

// Calls the hook on every active and enabled component of the side's object, and of its
// body's object when the collider sits below the body. Hooks may destroy either side, so
// everything is looked up again before each call.
void Tell(Collider& self, Collider& other, bool enter) {
    GameObject* own = self.gameObject();
    GameObject* bodyObject = nullptr;
    if (Rigidbody* rb = self.attachedRigidbody())
        if (rb->gameObject() != own) bodyObject = rb->gameObject();
    Ref<Collider> otherRef(&other);
    for (GameObject* go : {own, bodyObject}) {
        if (!go || go->destroyRequested() || !go->activeInHierarchy()) continue;
        std::vector<Ref<Component>> targets;
        targets.reserve(go->components().size());
        for (const auto& c : go->components()) targets.emplace_back(c.get());
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.get();
            Collider* o = otherRef.get();
            if (!o) return;
            if (!c || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
            if (enter)
                c->OnTriggerEnter(*o);
            else
                c->OnTriggerExit(*o);
        }
    }
}

}  // namespace

void TriggerEvents::Update(const std::vector<uint64_t>& touching, const Lookup& lookup) {
    // Exits first (a block that leaves one trigger and enters another ends held by the second),
    // each in pair order.
    std::vector<uint64_t> exits, enters;
    std::set_difference(pairs_.begin(), pairs_.end(), touching.begin(), touching.end(), std::back_inserter(exits));
    std::set_difference(touching.begin(), touching.end(), pairs_.begin(), pairs_.end(), std::back_inserter(enters));
    for (uint64_t key : exits) {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
        if (it == pairs_.end() || *it != key) continue;  // ended by a hook meanwhile
        pairs_.erase(it);
        Collider* a = lookup(static_cast<uint32_t>(key >> 32));
        Collider* b = lookup(static_cast<uint32_t>(key));
        if (!a || !b) continue;
        Ref<Collider> ra(a), rb(b);
        Tell(*a, *b, false);
        if (ra && rb) Tell(*b, *a, false);
    }
    for (uint64_t key : enters) {
        Collider* a = lookup(static_cast<uint32_t>(key >> 32));
        Collider* b = lookup(static_cast<uint32_t>(key));
        if (!a || !b) continue;  // one side left in an earlier hook
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
        if (it != pairs_.end() && *it == key) continue;
        pairs_.insert(it, key);
        Ref<Collider> ra(a), rb(b);
        // Once a pair's enter has begun, both sides hear it, even when the first side's hook
        // takes one of them out (a coin that hides itself is still the runner's coin); the
        // exit that removal owes the other side waits until both have heard the enter.
        deliveringKey_ = key;
        Tell(*a, *b, true);
        if (ra && rb) Tell(*b, *a, true);
        deliveringKey_ = 0;
        std::vector<std::pair<uint32_t, Ref<Collider>>> owed;
        owed.swap(owedExits_);
        for (auto& [survivor, leaving] : owed) {
            Collider* stays = lookup(survivor);
            if (stays && leaving && !stays->gameObject()->destroyRequested()) Tell(*stays, *leaving.get(), false);
        }
    }
}

void TriggerEvents::ColliderLeft(uint32_t serial, Collider& leaving, bool notify, const Lookup& lookup) {
    std::vector<uint32_t> others;
    for (auto p = pairs_.begin(); p != pairs_.end();) {
        const uint32_t a = static_cast<uint32_t>(*p >> 32), b = static_cast<uint32_t>(*p);
        if (a == serial || b == serial) {
            others.push_back(a == serial ? b : a);
            p = pairs_.erase(p);
        } else {
            ++p;
        }
    }
    if (!notify) return;
    Ref<Collider> leavingRef(&leaving);
    for (uint32_t other : others) {
        if (deliveringKey_ == PairKey(serial, other)) {
            owedExits_.emplace_back(other, leavingRef);
            continue;
        }
        Collider* stays = lookup(other);
        if (!stays || !leavingRef || stays->gameObject()->destroyRequested()) continue;
        Tell(*stays, leaving, false);
    }
}

}  // namespace dv
