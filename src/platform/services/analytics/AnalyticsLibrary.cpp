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
    BackendAnalytics& sink = Sink();
    sink.Start();
    if (Engine::Exists()) {
        // Sent from the start of each frame; written out as the game ends.
        Engine::Current().AddFrameStartHook([weak = std::weak_ptr<BackendAnalytics>(backend_)] {
            if (auto s = weak.lock()) s->Pump();
        });
        Engine::Current().AddShutdownHook([weak = std::weak_ptr<AnalyticsLibrary>(Instance())] {
            if (auto library = weak.lock()) {
                if (library->backend_) library->backend_->Stop();
                library->backend_.reset();
                library->backendEngine_ = 0;
            }
        });
    }
    const char* sending = Consent().Get() == AnalyticsConsent::Choice::Granted ? "also to the game's backend"
                                                                               : "not to the backend (no consent)";
    Log::Info("analytics: up, events to {}, {}", file_.path(), sending);
}

BackendAnalytics& AnalyticsLibrary::Sink() {
    const std::string folder = Application::persistentDataPath();
    if (!backend_ || backendEngine_ != EngineId() || backendFor_ != folder) {
        if (backend_) backend_->Stop();
        backend_ = std::make_shared<BackendAnalytics>(folder, backendSettings);
        backendEngine_ = EngineId();
        backendFor_ = folder;
    }
    return *backend_;
}

AnalyticsConsent& AnalyticsLibrary::Consent() {
    const std::string folder = Application::persistentDataPath();
    if (!consent_ || consentFor_ != folder) {
        consent_ = std::make_unique<AnalyticsConsent>(folder);
        consentFor_ = folder;
    }
    return *consent_;
}

AnalyticsConsent::Choice AnalyticsLibrary::consent() { return Consent().Get(); }

void AnalyticsLibrary::SetConsent(bool granted) {
    Consent().Set(granted ? AnalyticsConsent::Choice::Granted : AnalyticsConsent::Choice::Denied);
    if (!granted) Sink().Clear();
    Log::Info("analytics: the player {} sending statistics to the game's backend", granted ? "agreed to" : "declined");
}

void AnalyticsLibrary::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    file_.LogEvent(name, parameters);
    if (Consent().Get() == AnalyticsConsent::Choice::Granted) Sink().Add(name, parameters);
}

void AnalyticsLibrary::SetUserProperty(std::string_view name, std::string_view value) {
    file_.SetUserProperty(name, value);
    Sink().SetUserProperty(name, value);
}

}  // namespace dv
