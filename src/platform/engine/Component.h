#pragma once
// Component: the base of every behaviour on a game object. The engine calls the hooks
// below at the moments its contract names (Awake on creation or first activation, OnEnable
// and OnDisable when the component starts or stops being enabled-and-active, Start once
// before the first Update, FixedUpdate every physics step, Update every frame, LateUpdate
// after all Updates and routine steps, trigger enter/exit after a physics step, OnDestroy
// when destroyed or when the scene unloads, OnApplicationQuit on quit).
//
//   class Spinner : public dv::Component {
//   public:
//       float speed = 90.0f;
//       void Update() override { transform()->Rotate({0, speed * dv::Time::deltaTime(), 0}); }
//   };
//   auto* s = go->AddComponent<Spinner>();

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace dv {

class GameObject;
class Transform;
class Collider;

// Which per-frame hooks a component type overrides; only those are called each frame.
enum HookFlags : uint8_t {
    HOOK_UPDATE = 1 << 0,
    HOOK_FIXED_UPDATE = 1 << 1,
    HOOK_LATE_UPDATE = 1 << 2,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy (the hooks run).
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Timed routines owned by this component.
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(std::string routineName, Routine routine);
    void StopCoroutine(const Coroutine& handle);
    void StopCoroutine(std::string_view routineName);
    void StopAllCoroutines();

    // Delayed calls by member, on game time; they die with the component.
    template <class T>
    void Invoke(void (T::*method)(), double seconds) {
        InvokeKeyed(
            MemberKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, seconds, -1.0);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), double seconds, double repeatRate) {
        InvokeKeyed(
            MemberKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, seconds, repeatRate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKeyed(MemberKey(method));
    }
    void CancelInvoke();
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKeyed(MemberKey(method));
    }
    bool IsInvoking() const;

    template <class T>
    static std::string MemberKey(void (T::*method)()) {
        std::string key(typeid(T).name());
        key.push_back('#');
        char bytes[sizeof(method)];
        std::memcpy(bytes, &method, sizeof(method));
        key.append(bytes, sizeof(bytes));
        return key;
    }

private:
    friend class GameObject;
    friend class Engine;
    void InvokeKeyed(std::string key, std::function<void()> fn, double seconds, double repeat);
    void CancelInvokeKeyed(const std::string& key);
    bool IsInvokingKeyed(const std::string& key) const;

    GameObject* gameObject_ = nullptr;
    uint8_t hookFlags_ = 0;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool activationPending_ = false;
    bool dead_ = false;  // freed at the next flush
};

template <class T>
constexpr uint8_t HookFlagsOf() {
    uint8_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) f |= HOOK_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) f |= HOOK_FIXED_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) f |= HOOK_LATE_UPDATE;
    return f;
}

}  // namespace dv
