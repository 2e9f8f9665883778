#include "platform/services/messaging/DesktopNotifier.h"

#include "platform/engine/Log.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace dv {

namespace {
std::shared_ptr<DesktopNotifier>& Slot() {
    static std::shared_ptr<DesktopNotifier> slot;
    return slot;
}

constexpr uint64_t CALL_TIMEOUT_US = 2'000'000;
}  // namespace

DesktopNotifier& DesktopNotifier::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<DbusNotifier>();
    return *slot;
}

void DesktopNotifier::SetCurrent(std::shared_ptr<DesktopNotifier> notifier) { Slot() = std::move(notifier); }

DbusNotifier::DbusNotifier(std::string appName) : appName_(std::move(appName)) {
    worker_ = std::thread([this] { Run(); });
}

DbusNotifier::~DbusNotifier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void DbusNotifier::Show(const std::string& summary, const std::string& body) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({summary, body});
    }
    wake_.notify_all();
}

void DbusNotifier::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void DbusNotifier::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, with nothing left
        const Note note = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string error;
        const bool sent = Send(note, error);
        lock.lock();
        busy_ = false;
        if (!sent && !warned_) {
            warned_ = true;
            Log::Warning("desktop notifications: not shown ({}); the game goes on without them", error);
        }
        idle_.notify_all();
    }
    if (bus_) sd_bus_flush_close_unref(static_cast<sd_bus*>(bus_));
    bus_ = nullptr;
    idle_.notify_all();
}

bool DbusNotifier::Send(const Note& note, std::string& outError) {
    if (!bus_) {
        sd_bus* bus = nullptr;
        // The user's session bus: DBUS_SESSION_BUS_ADDRESS, else the user's runtime folder.
        if (const int r = sd_bus_open_user(&bus); r < 0) {
            outError = std::string("no session bus: ") + std::strerror(-r);
            return false;
        }
        sd_bus_set_method_call_timeout(bus, CALL_TIMEOUT_US);
        bus_ = bus;
    }
    sd_bus* bus = static_cast<sd_bus*>(bus_);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    const int r =
        sd_bus_call_method(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify", &error, &reply, "susssasa{sv}i", appName_.c_str(),
                           uint32_t{0}, "", note.summary.c_str(), note.body.c_str(), 0, 0, int32_t{-1});
    if (r < 0) {
        outError = error.message ? error.message : std::strerror(-r);
        sd_bus_error_free(&error);
        // A bus that went away is opened again for the next one.
        if (!sd_bus_is_open(bus)) {
            sd_bus_flush_close_unref(bus);
            bus_ = nullptr;
        }
        return false;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return true;
}

}  // namespace dv
