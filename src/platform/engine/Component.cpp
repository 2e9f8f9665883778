#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"

namespace dv {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Engine::Current().OnComponentEnabledChanged(*this);
}

Coroutine Component::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

Coroutine Component::StartCoroutine(std::string routineName, Routine routine) {
    // Like the engines this game was written for, a routine needs an active object.
    if (!gameObject_->activeInHierarchy() || destroyRequested()) {
        Log::Warning("routine '{}' not started: '{}' is inactive", routineName, gameObject_->name);
        return {};
    }
    return Engine::Current().scheduler().Start(*this, std::move(routineName), std::move(routine));
}

void Component::StopCoroutine(const Coroutine& handle) {
    if (handle) Engine::Current().scheduler().Stop(handle.id);
}

void Component::StopCoroutine(std::string_view routineName) { Engine::Current().scheduler().Stop(*this, routineName); }

void Component::StopAllCoroutines() { Engine::Current().scheduler().StopAll(*this); }

void Component::InvokeKeyed(std::string key, std::function<void()> fn, double seconds, double repeat) {
    Engine& e = Engine::Current();
    e.scheduler().AddInvoke(*this, std::move(key), std::move(fn), e.time() + seconds, repeat);
}

void Component::CancelInvokeKeyed(const std::string& key) { Engine::Current().scheduler().CancelInvoke(*this, &key); }
void Component::CancelInvoke() { Engine::Current().scheduler().CancelInvoke(*this, nullptr); }
bool Component::IsInvokingKeyed(const std::string& key) const {
    return Engine::Current().scheduler().IsInvoking(*this, &key);
}
bool Component::IsInvoking() const { return Engine::Current().scheduler().IsInvoking(*this, nullptr); }

}  // namespace dv
