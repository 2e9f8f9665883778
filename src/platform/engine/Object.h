#pragma once
// Object is the root of everything the engine can destroy: game objects and components.
// Each object owns a slot in a generational table; Ref<T> remembers the slot and its
// generation, so a reference to a destroyed object reads as null instead of dangling.
//
//   Ref<PlayerController> runner = player;     // weak
//   if (runner) runner->Jump();                 // false once the runner is destroyed

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace dv {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // True once Destroy was asked for (the object still lives until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

    // Looks up a live object by slot and generation; null when it is gone.
    static Object* Resolve(uint32_t slot, uint32_t generation);

protected:
    friend class Engine;
    bool destroyRequested_ = false;

private:
    uint32_t slot_;
    uint32_t generation_;
};

// A weak reference: reads as null once its target is destroyed (freed at the end of a frame,
// or at once by DestroyImmediate). Cheap to copy; no reference counting.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    T* get() const {
        if (slot_ == NONE) return nullptr;
        return Object::Resolve(slot_, generation_) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    static constexpr uint32_t NONE = 0xffffffffu;
    void Reset(T* target) {
        if (!target) {
            ptr_ = nullptr;
            slot_ = NONE;
            generation_ = 0;
            return;
        }
        ptr_ = target;
        const Object* o = static_cast<const Object*>(target);
        slot_ = o->slot();
        generation_ = o->generation();
    }
    T* ptr_ = nullptr;
    uint32_t slot_ = NONE;
    uint32_t generation_ = 0;
};

}  // namespace dv
