#pragma once
// Event: a list of listeners called in the order they were added. Listeners are added and
// removed one by one, by token or by (object, member); an object's listener is skipped once
// the object is destroyed. Adding or removing during an invocation is safe: a listener
// added during a call waits for the next one, a removed one is not called again.
//
//   dv::Event<> onClick;
//   onClick.AddListener(menu, &MainMenu::OpenShop);
//   onClick.RemoveListener(menu, &MainMenu::OpenShop);
//   auto token = onClick.AddListener([] { ... });  onClick.RemoveListener(token);

#include "platform/engine/Object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace dv {

template <class... Args>
class Event {
public:
    using Token = uint64_t;

    Token AddListener(std::function<void(Args...)> fn) { return Add(std::move(fn), nullptr, {}); }

    template <class T>
    Token AddListener(T* target, void (T::*method)(Args...)) {
        Ref<T> ref(target);
        return Add(
            [ref, method](Args... a) {
                if (T* t = ref.get()) (t->*method)(a...);
            },
            static_cast<const Object*>(target), Key(method));
    }

    void RemoveListener(Token token) {
        for (auto& l : state_->list)
            if (l.token == token && !l.removed) {
                l.removed = true;
                break;
            }
        Prune();
    }

    template <class T>
    void RemoveListener(T* target, void (T::*method)(Args...)) {
        const std::string key = Key(method);
        for (auto& l : state_->list)
            if (!l.removed && l.target == static_cast<const Object*>(target) && l.key == key) {
                l.removed = true;
                break;
            }
        Prune();
    }

    void RemoveAllListeners() {
        for (auto& l : state_->list) l.removed = true;
        Prune();
    }

    int listenerCount() const {
        return static_cast<int>(
            std::count_if(state_->list.begin(), state_->list.end(), [](const Listener& l) { return !l.removed; }));
    }

    void Invoke(Args... args) {
        // Hold the state alive and walk the tokens present at the start of the call; after
        // the first listener runs, `this` may be gone (a listener can destroy the owner).
        std::shared_ptr<State> keep = state_;
        std::vector<Token> tokens;
        tokens.reserve(keep->list.size());
        for (const auto& l : keep->list)
            if (!l.removed) tokens.push_back(l.token);
        ++keep->invoking;
        for (Token t : tokens) {
            std::function<void(Args...)> fn;
            for (const auto& l : keep->list)
                if (l.token == t && !l.removed) {
                    fn = l.fn;
                    break;
                }
            if (fn) fn(args...);
        }
        --keep->invoking;
        Prune(*keep);
    }

private:
    struct Listener {
        Token token;
        std::function<void(Args...)> fn;
        const Object* target;
        std::string key;
        bool removed = false;
    };

    template <class M>
    static std::string Key(M method) {
        std::string key(typeid(M).name());
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        key.append(bytes, sizeof(M));
        return key;
    }

    Token Add(std::function<void(Args...)> fn, const Object* target, std::string key) {
        const Token t = nextToken_++;
        state_->list.push_back({t, std::move(fn), target, std::move(key)});
        return t;
    }

    struct State {
        std::vector<Listener> list;
        int invoking = 0;
    };

    static void Prune(State& s) {
        if (s.invoking > 0) return;
        s.list.erase(std::remove_if(s.list.begin(), s.list.end(), [](const Listener& l) { return l.removed; }),
                     s.list.end());
    }
    void Prune() { Prune(*state_); }

    std::shared_ptr<State> state_ = std::make_shared<State>();
    Token nextToken_ = 1;
};

}  // namespace dv
