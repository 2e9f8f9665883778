#pragma once
// Scheduler: the engine's clock-driven queue of timed routines and delayed calls. Entries
// belong to a component; they are resumed only while it lives, in the order they were
// started, and are dropped (never resumed) once it is deactivated (routines) or destroyed
// (both). Internal to the engine: game code uses Component's StartCoroutine and Invoke.

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dv {

class Component;

class Scheduler {
public:
    ~Scheduler();

    Coroutine Start(Component& owner, std::string name, Routine routine);
    void Stop(uint64_t id);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(uint64_t id) const;

    void AddInvoke(Component& owner, std::string key, std::function<void()> fn, double due, double repeat);
    void CancelInvoke(const Component& owner, const std::string* key);
    bool IsInvoking(const Component& owner, const std::string* key) const;

    // Called by the engine in its phases.
    void RunInvokes(double gameTime);
    void RunRoutines(uint64_t frame, double gameTime, double realTime);
    void RunEndOfFrame(uint64_t frame);
    // Drops everything a component owns (it is being destroyed).
    void ForgetOwner(const Component& owner);
    size_t routineCount() const;

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        const Component* ownerRaw = nullptr;
        std::string name;
        Routine::Handle handle;
        uint64_t suspendFrame = 0;
        double wakeTime = 0.0;
        bool running = false;
        bool stopRequested = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerRaw = nullptr;
        std::string key;
        std::function<void()> fn;
        double due = 0.0;
        double repeat = -1.0;
        bool cancelled = false;
    };

    void Resume(size_t index, uint64_t frame, double gameTime, double realTime);
    bool IsDue(const Entry& e, uint64_t frame, double gameTime, double realTime) const;
    void Arm(Entry& e, uint64_t frame, double gameTime, double realTime);
    void Compact();
    Entry* FindEntry(uint64_t id);

    std::vector<Entry> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace dv
