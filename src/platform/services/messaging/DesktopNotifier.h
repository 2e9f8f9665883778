#pragma once
// DesktopNotifier: shows a notification through the desktop's notification service, as a
// phone's system shows a push message that arrives while its app is in the background.
// DbusNotifier (the default) calls org.freedesktop.Notifications on the session bus, from a
// thread of its own, so Show never waits; without a session bus or a service the notification
// is dropped and the log says so once. RecordingNotifier keeps what it was asked (tests).
//
//   dv::DesktopNotifier::Current().Show("New runner", "Ava is in the shop");

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dv {

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void Show(const std::string& summary, const std::string& body) = 0;

    static DesktopNotifier& Current();
    // Null puts the default back.
    static void SetCurrent(std::shared_ptr<DesktopNotifier> notifier);
};

class DbusNotifier : public DesktopNotifier {
public:
    explicit DbusNotifier(std::string appName = "Dronvik");
    ~DbusNotifier() override;
    void Show(const std::string& summary, const std::string& body) override;
    // Waits until every notification asked for so far has been handed to the bus or dropped.
    void Flush();

private:
    struct Note {
        std::string summary, body;
    };
    void Run();
    bool Send(const Note& note, std::string& outError);

    const std::string appName_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Note> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool warned_ = false;
    void* bus_ = nullptr;  // the sd-bus connection, on the worker only
    std::thread worker_;
};

class RecordingNotifier : public DesktopNotifier {
public:
    struct Shown {
        std::string summary, body;
    };
    void Show(const std::string& summary, const std::string& body) override { shown.push_back({summary, body}); }
    std::vector<Shown> shown;
};

}  // namespace dv
