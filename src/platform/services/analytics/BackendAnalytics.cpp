#include "platform/services/analytics/BackendAnalytics.h"

#include "platform/engine/Log.h"
#include "platform/engine/Uuid.h"
#include "platform/services/backend/BackendClient.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace dv {

namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof(buf), "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof(buf) - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

// Refused for what the event is, not for where it was sent: it would be refused forever.
bool RefusedForGood(const backend::BackendError& e) {
    return e.Is(backend::ErrorCode::InvalidParams) || e.Is(backend::ErrorCode::InvalidEventField);
}

}  // namespace

BackendAnalytics::BackendAnalytics(std::string dataDir, Settings settings)
    : dataDir_(std::move(dataDir)), settings_(settings), queue_(settings.bound) {}

BackendAnalytics::~BackendAnalytics() { Stop(); }

void BackendAnalytics::Start() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { Run(); });
}

void BackendAnalytics::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void BackendAnalytics::Run() {
    // The file first: its events are older than any added meanwhile.
    std::string problem;
    std::vector<QueuedEvent> stored = EventQueue::Load(path(), problem);
    if (!problem.empty()) Log::Warning("analytics: the events waiting for the backend: {}", problem);
    std::unique_lock lock(mutex_);
    const size_t storedCount = stored.size();
    if (clearOnLoad_) stored.clear();
    const size_t dropped = queue_.Prepend(std::move(stored));
    droppedUnsaid_ += dropped;
    dirty_ = dirty_ || dropped > 0;
    loaded_ = true;
    if (storedCount > 0) Log::Info("analytics: {} event(s) still waiting for the backend", storedCount);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || dirty_; });
        if (!stopping_) {
            // Let changes gather, so a burst of events is one write.
            wake_.wait_for(lock, settings_.saveDelay, [this] { return stopping_; });
        }
        const bool stop = stopping_;
        if (dirty_) {
            dirty_ = false;
            const EventQueue snapshot = queue_;
            const size_t dropped = droppedUnsaid_;
            droppedUnsaid_ = 0;
            lock.unlock();
            if (dropped > 0)
                Log::Warning("analytics: the queue for the backend is full ({} events); the {} oldest were dropped",
                             snapshot.bound(), dropped);
            if (FileStatus saved = snapshot.Save(path()); !saved)
                Log::Warning("analytics: the events waiting for the backend are kept in memory only: {}", saved.error);
            lock.lock();
        }
        if (stop) return;
    }
}

void BackendAnalytics::Add(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    QueuedEvent e;
    e.uid = Uuid::NewText();
    e.name = std::string(name);
    e.time = UtcNow();
    e.body = nlohmann::json::object();
    for (const AnalyticsParameter& p : parameters) {
        if (p.isText())
            e.body[p.name] = p.text();
        else
            e.body[p.name] = p.integer();
    }
    if (!userProperties_.empty()) e.body["user_properties"] = userProperties_;
    {
        std::lock_guard lock(mutex_);
        droppedUnsaid_ += queue_.Push(std::move(e));
        dirty_ = true;
    }
    wake_.notify_all();
}

void BackendAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    userProperties_[std::string(name)] = std::string(value);
}

void BackendAnalytics::Clear() {
    {
        std::lock_guard lock(mutex_);
        clearOnLoad_ = !loaded_;
        queue_.Remove([&] {
            std::vector<uint64_t> all;
            for (const QueuedEvent& e : queue_.Front(queue_.size())) all.push_back(e.seq);
            return all;
        }());
        dirty_ = true;
    }
    wake_.notify_all();
}

void BackendAnalytics::Pump() {
    if (inFlight_ > 0 || std::chrono::steady_clock::now() < retryAt_) return;
    // Nobody can have signed in before the client exists; asking for it would start the local
    // server and the TLS stack for nothing.
    BackendClient* started = BackendClient::IfStarted();
    if (!started || !started->IsClientLoggedIn()) return;
    BackendClient& client = *started;
    std::vector<QueuedEvent> batch;
    {
        std::lock_guard lock(mutex_);
        if (!loaded_) return;
        batch = queue_.Front(settings_.batchSize);
    }
    if (batch.empty()) return;
    inFlight_ = static_cast<int>(batch.size());
    delivered_.clear();
    batchFailed_ = false;
    const std::weak_ptr<BackendAnalytics> weak = weak_from_this();
    for (QueuedEvent& e : batch) {
        backend::WriteClientPlayerEventRequest request;
        request.EventName = e.name;
        request.Body = e.body;
        request.Body["uid"] = e.uid;
        request.Timestamp = e.time;
        const uint64_t seq = e.seq;
        const std::string name = e.name;
        client.WritePlayerEvent(
            request,
            [weak, seq](const backend::WriteEventResponse&) {
                if (auto self = weak.lock()) {
                    self->delivered_.push_back(seq);
                    if (--self->inFlight_ == 0) self->Finish();
                }
            },
            [weak, seq, name](const backend::BackendError& error) {
                auto self = weak.lock();
                if (!self) return;
                if (RefusedForGood(error)) {
                    Log::Warning("analytics: the backend refused the event {} for good, so it is dropped: {}", name,
                                 error.GenerateErrorReport());
                    self->delivered_.push_back(seq);
                } else {
                    self->batchFailed_ = true;
                }
                if (--self->inFlight_ == 0) self->Finish();
            });
    }
}

void BackendAnalytics::Finish() {
    {
        std::lock_guard lock(mutex_);
        queue_.Remove(delivered_);
        dirty_ = true;
    }
    wake_.notify_all();
    if (batchFailed_) {
        // The backend is away or refused the session: wait a while, longer each time.
        retryDelay_ =
            retryDelay_.count() == 0 ? settings_.firstRetryDelay : std::min(retryDelay_ * 2, settings_.maxRetryDelay);
        retryAt_ = std::chrono::steady_clock::now() + retryDelay_;
    } else {
        retryDelay_ = std::chrono::milliseconds{0};
    }
}

size_t BackendAnalytics::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool BackendAnalytics::loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

}  // namespace dv
