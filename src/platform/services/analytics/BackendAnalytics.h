#pragma once
// BackendAnalytics: the analytics events on their way to the game's backend, with its player-event
// call (WritePlayerEvent), while the player is signed in. Events wait in a bounded queue kept in
// the data folder ("analytics-queue.jsonl"), so a restart or a server that is away loses none of
// them until the queue is full; then the oldest go first, and the log says how many.
//
// Nothing here blocks a frame: a worker thread of the sink reads and writes the queue's file, the
// backend client sends on its own thread, and the main thread only takes a batch from memory and
// hands it to the client at the start of a frame. A batch is sent when the last one is answered;
// every event it delivered leaves the queue, the others stay for the next one after a pause that
// doubles with each failed batch (up to maxRetryDelay). An event the server refuses as malformed
// is dropped (and logged), since it would be refused forever.
//
// Each event goes with its parameters and the user properties set so far in its body, a "uid"
// unique to it, and the time it happened: the server keeps an event sent again (the game quit
// before its answer came) once.
//
//   auto sink = std::make_shared<dv::BackendAnalytics>(dataDir, dv::BackendAnalytics::Settings{});
//   sink->Start();
//   sink->Add("died", {dv::AnalyticsParameter("type", "powerbar_empty")});
//   ... every frame: sink->Pump();
//   sink->Stop();   // writes the queue out

#include "platform/services/analytics/AnalyticsService.h"
#include "platform/services/analytics/EventQueue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dv {

class BackendAnalytics : public std::enable_shared_from_this<BackendAnalytics> {
public:
    static constexpr char FILE_NAME[] = "analytics-queue.jsonl";

    struct Settings {
        size_t bound = 5000;    // events kept at most
        size_t batchSize = 25;  // events sent at once
        std::chrono::milliseconds firstRetryDelay{2000};
        std::chrono::milliseconds maxRetryDelay{300000};
        std::chrono::milliseconds saveDelay{250};  // how long changes gather before the file is written
    };

    BackendAnalytics(std::string dataDir, Settings settings);
    ~BackendAnalytics();
    BackendAnalytics(const BackendAnalytics&) = delete;
    BackendAnalytics& operator=(const BackendAnalytics&) = delete;

    // Starts the worker, which reads the queue's file.
    void Start();
    // Writes the queue out and stops the worker. Answers still on their way are not waited for:
    // their events stay queued and go again.
    void Stop();

    void Add(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
    void SetUserProperty(std::string_view name, std::string_view value);
    // Forgets every event waiting (the player took consent back).
    void Clear();
    // Sends the next batch when the client has a session and no batch is on its way. Main
    // thread, once a frame.
    void Pump();

    // For tools and tests: events queued now, whether the file has been read, batches on their way.
    size_t queued() const;
    bool loaded() const;
    bool sending() const { return inFlight_ > 0; }
    std::string path() const { return dataDir_ + "/" + FILE_NAME; }

private:
    void Run();
    void Finish();

    const std::string dataDir_;
    const Settings settings_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    EventQueue queue_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool stopping_ = false;
    bool clearOnLoad_ = false;  // cleared before the file was read: its events go too
    size_t droppedUnsaid_ = 0;
    std::thread worker_;

    // Main thread only.
    std::map<std::string, std::string> userProperties_;
    int inFlight_ = 0;
    std::vector<uint64_t> delivered_;
    bool batchFailed_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds retryDelay_{0};
};

}  // namespace dv
