#include "platform/engine/Scheduler.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cassert>

namespace dv {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws is a programming error; report it and end the routine.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

Scheduler::~Scheduler() {
    for (Entry& e : routines_)
        if (e.handle) e.handle.destroy();
}

Scheduler::Entry* Scheduler::FindEntry(uint64_t id) {
    for (Entry& e : routines_)
        if (e.id == id) return &e;
    return nullptr;
}

Coroutine Scheduler::Start(Component& owner, std::string name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Entry e;
    e.id = nextId_++;
    e.owner = &owner;
    e.ownerRaw = &owner;
    e.name = std::move(name);
    e.handle = h;
    routines_.push_back(std::move(e));
    const uint64_t id = routines_.back().id;
    Engine& engine = Engine::Current();
    // Like the engines game code is written for, a routine runs at once up to its first wait.
    Resume(routines_.size() - 1, engine.frameCount(), engine.time(), engine.unscaledTime());
    return Coroutine{id};
}

void Scheduler::Arm(Entry& e, uint64_t frame, double gameTime, double realTime) {
    e.suspendFrame = frame;
    const WaitRequest& w = e.handle.promise().wait;
    if (w.kind == WaitKind::GAME_SECONDS) e.wakeTime = gameTime + w.seconds;
    if (w.kind == WaitKind::REAL_SECONDS) e.wakeTime = realTime + w.seconds;
}

void Scheduler::Resume(size_t index, uint64_t frame, double gameTime, double realTime) {
    Routine::Handle h = routines_[index].handle;
    const uint64_t id = routines_[index].id;
    routines_[index].running = true;
    ++resumeDepth_;
    h.resume();  // may start or stop other routines: routines_ may reallocate
    --resumeDepth_;
    Entry* e = FindEntry(id);
    assert(e);
    e->running = false;
    if (e->stopRequested || h.done()) {
        h.destroy();
        e->handle = {};
        return;
    }
    Arm(*e, frame, gameTime, realTime);
}

void Scheduler::Stop(uint64_t id) {
    Entry* e = FindEntry(id);
    if (!e || !e->handle) return;
    if (e->running) {
        e->stopRequested = true;  // destroyed when it next suspends
        return;
    }
    e->handle.destroy();
    e->handle = {};
}

void Scheduler::Stop(const Component& owner, std::string_view name) {
    std::vector<uint64_t> ids;
    for (const Entry& e : routines_)
        if (e.ownerRaw == &owner && e.handle && e.name == name) ids.push_back(e.id);
    for (uint64_t id : ids) Stop(id);
}

void Scheduler::StopAll(const Component& owner) {
    std::vector<uint64_t> ids;
    for (const Entry& e : routines_)
        if (e.ownerRaw == &owner && e.handle) ids.push_back(e.id);
    for (uint64_t id : ids) Stop(id);
}

bool Scheduler::IsRunning(uint64_t id) const {
    for (const Entry& e : routines_)
        if (e.id == id) return static_cast<bool>(e.handle) && !e.stopRequested;
    return false;
}

bool Scheduler::IsDue(const Entry& e, uint64_t frame, double gameTime, double realTime) const {
    const WaitRequest& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::NEXT_FRAME: return frame > e.suspendFrame;
        case WaitKind::GAME_SECONDS: return frame > e.suspendFrame && gameTime >= e.wakeTime;
        case WaitKind::REAL_SECONDS: return frame > e.suspendFrame && realTime >= e.wakeTime;
        case WaitKind::END_OF_FRAME: return false;
        case WaitKind::UNTIL: return frame > e.suspendFrame && (!w.condition || w.condition());
        case WaitKind::ASYNC: return frame > e.suspendFrame && (!w.async || w.async->isDone);
        case WaitKind::ROUTINE: return !IsRunning(w.routineId);
    }
    return false;
}

void Scheduler::RunRoutines(uint64_t frame, double gameTime, double realTime) {
    // Walk a snapshot of ids: routines started during this pass wait for the next frame.
    std::vector<uint64_t> ids;
    ids.reserve(routines_.size());
    for (const Entry& e : routines_)
        if (e.handle) ids.push_back(e.id);
    for (uint64_t id : ids) {
        Entry* e = FindEntry(id);
        if (!e || !e->handle || e->running || !e->owner) continue;
        if (!IsDue(*e, frame, gameTime, realTime)) continue;
        Resume(static_cast<size_t>(e - routines_.data()), frame, gameTime, realTime);
    }
    Compact();
}

void Scheduler::RunEndOfFrame(uint64_t frame) {
    std::vector<uint64_t> ids;
    for (const Entry& e : routines_)
        if (e.handle && e.handle.promise().wait.kind == WaitKind::END_OF_FRAME && e.suspendFrame <= frame)
            ids.push_back(e.id);
    Engine& engine = Engine::Current();
    for (uint64_t id : ids) {
        Entry* e = FindEntry(id);
        if (!e || !e->handle || e->running || !e->owner) continue;
        if (e->handle.promise().wait.kind != WaitKind::END_OF_FRAME) continue;
        // A routine that waits for the end of the frame again resumes at the next frame's end.
        Resume(static_cast<size_t>(e - routines_.data()), frame + 1, engine.time(), engine.unscaledTime());
    }
    Compact();
}

void Scheduler::Compact() {
    if (resumeDepth_ > 0) return;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Entry& e) { return !e.handle; }),
                    routines_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());
}

void Scheduler::AddInvoke(Component& owner, std::string key, std::function<void()> fn, double due, double repeat) {
    InvokeEntry e;
    e.owner = &owner;
    e.ownerRaw = &owner;
    e.key = std::move(key);
    e.fn = std::move(fn);
    e.due = due;
    e.repeat = repeat;
    invokes_.push_back(std::move(e));
}

void Scheduler::CancelInvoke(const Component& owner, const std::string* key) {
    for (InvokeEntry& e : invokes_)
        if (e.ownerRaw == &owner && (!key || e.key == *key)) e.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, const std::string* key) const {
    for (const InvokeEntry& e : invokes_)
        if (!e.cancelled && e.ownerRaw == &owner && (!key || e.key == *key)) return true;
    return false;
}

void Scheduler::RunInvokes(double gameTime) {
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > gameTime) continue;
        if (!invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes and reallocate
        if (invokes_[i].repeat > 0.0)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        fn();
    }
    Compact();
}

void Scheduler::ForgetOwner(const Component& owner) {
    StopAll(owner);
    CancelInvoke(owner, nullptr);
    for (Entry& e : routines_)
        if (e.ownerRaw == &owner) e.ownerRaw = nullptr;
    for (InvokeEntry& e : invokes_)
        if (e.ownerRaw == &owner) e.ownerRaw = nullptr;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (const Entry& e : routines_)
        if (e.handle && !e.stopRequested) ++n;
    return n;
}

}  // namespace dv
