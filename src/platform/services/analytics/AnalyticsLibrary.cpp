#include "platform/services/analytics/AnalyticsLibrary.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/MainThreadQueue.h"

#include <unistd.h>

#include <thread>

namespace dv {

std::shared_ptr<AnalyticsLibrary> AnalyticsLibrary::Instance() {
    static const std::shared_ptr<AnalyticsLibrary> library(new AnalyticsLibrary());
    return library;
}

AnalyticsLibrary::AnalyticsLibrary() : queue_(std::make_shared<MainThreadQueue>()) {}

void AnalyticsLibrary::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    std::shared_ptr<MainThreadQueue> queue = Instance()->queue_;
    queue->HookFrameLoop();
    const std::string folder = Application::persistentDataPath();
    std::thread([queue, folder, done = std::move(done)] {
        const DependencyStatus status =
            access(folder.c_str(), W_OK) == 0 ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        queue->Post([done, status] {
            if (done) done(status);
        });
    }).detach();
}

AnalyticsLibrary& AnalyticsLibrary::DefaultInstance() {
    AnalyticsLibrary& library = *Instance();
    if (!library.isUp()) library.BringUp();
    return library;
}

namespace {
uint64_t EngineId() { return Engine::Exists() ? Engine::Current().instanceId() : 0; }
}  // namespace

bool AnalyticsLibrary::isUp() const {
    return upEngine_ != 0 && upEngine_ == EngineId() && upFor_ == Application::persistentDataPath();
}

void AnalyticsLibrary::BringUp() {
    upFor_ = Application::persistentDataPath();
    upEngine_ = EngineId();
    Log::Info("analytics: up, events to {}", file_.path());
}

void AnalyticsLibrary::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    file_.LogEvent(name, parameters);
}

void AnalyticsLibrary::SetUserProperty(std::string_view name, std::string_view value) {
    file_.SetUserProperty(name, value);
}

}  // namespace dv
