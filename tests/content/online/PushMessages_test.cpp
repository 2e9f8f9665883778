// Push messages end to end: the game signed in through its screens registers with the server;
// messages sent with the server's admin command reach it; one that arrives while the window is
// not focused shows on the desktop, here a notification service of the test's own on a private
// D-Bus session bus. Without any notification service the game goes on.

#include "content/online/OnlineGame.h"
#include "online/PlayFabAuthService.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/services/messaging/BackendMessaging.h"
#include "platform/services/messaging/DesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

// A session bus of the test's own: dbus-daemon started here, its address in the environment
// (DBUS_SESSION_BUS_ADDRESS) while it lives.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            if (FILE* quiet = std::fopen("/dev/null", "w")) dup2(fileno(quiet), STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[512] = {};
        if (in && std::fgets(line, sizeof line, in)) address_ = line;
        if (in) std::fclose(in);
        while (!address_.empty() && (address_.back() == '\n' || address_.back() == ' ')) address_.pop_back();
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~PrivateSessionBus() {
        if (saved_)
            setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool up() const { return !address_.empty(); }

private:
    pid_t pid_ = -1;
    std::string address_;
    std::optional<std::string> saved_;
};

// org.freedesktop.Notifications as a desktop has it, keeping what it is asked to show.
class NotificationService {
public:
    struct Shown {
        std::string app, summary, body;
    };
    NotificationService() {
        if (sd_bus_open_user(&bus_) < 0) return;
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &OnNotify, 0), SD_BUS_VTABLE_END};
        if (sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                     vtable, this) < 0 ||
            sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0)
            return;
        ready_ = true;
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~NotificationService() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }
    bool ready() const { return ready_; }
    std::vector<Shown> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    static int OnNotify(sd_bus_message* m, void* self, sd_bus_error*) {
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        uint32_t replaces = 0;
        if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return -EINVAL;
        auto* service = static_cast<NotificationService*>(self);
        std::lock_guard lock(service->mutex_);
        service->shown_.push_back({app, summary, body});
        return sd_bus_reply_method_return(m, "u", static_cast<uint32_t>(service->shown_.size()));
    }

    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Shown> shown_;
};

class PushMessagesTest : public content::test::OnlineGame {
protected:
    void SetUp() override {
        OnlineGame::SetUp();
        ASSERT_TRUE(bus_.up()) << "dbus-daemon did not start";
        messaging_ = std::make_shared<dv::BackendMessaging>();
        messaging_->pollEvery = std::chrono::milliseconds(100);
        dv::PushMessaging::SetCurrent(messaging_);
        notifier_ = std::make_shared<dv::DbusNotifier>();
        dv::DesktopNotifier::SetCurrent(notifier_);
        capture_ = std::make_unique<dv::LogCapture>();
    }
    void TearDown() override {
        capture_.reset();
        dv::Application::SetFocused(true);
        dv::DesktopNotifier::SetCurrent(nullptr);
        dv::PushMessaging::SetCurrent(nullptr);
        OnlineGame::TearDown();
    }
    // The server's admin command, as its operator runs it, on the database the server serves.
    int SendMessage(std::vector<std::string> args) {
        std::string command = std::string(DRONVIK_BACKEND_EXE) + " send-message";
        for (const std::string& a : args) command += " '" + a + "'";
        command += " --db 'sqlite:" + server->folder() + "/b.sqlite' --quiet 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Lines logged so far that hold `text` (the notifier's thread writes only inside Flush).
    size_t Logged(const std::string& text) const {
        size_t n = 0;
        for (const dv::LogLine& line : capture_->Lines()) n += line.text.find(text) != std::string::npos;
        return n;
    }

    PrivateSessionBus bus_;
    std::shared_ptr<dv::BackendMessaging> messaging_;
    std::shared_ptr<dv::DbusNotifier> notifier_;
    std::unique_ptr<dv::LogCapture> capture_;
};

TEST_F(PushMessagesTest, AMessageFromTheAdminCommandShowsOnTheDesktopWhenTheWindowIsNotFocused) {
    NotificationService desktop;
    ASSERT_TRUE(desktop.ready());
    LoadMenu();
    SignInAsGuestFromOptions();
    ASSERT_FALSE(HasFatalFailure());
    CloseOptions();
    ASSERT_TRUE(WaitUntil([&] { return Logged("Received a registration token") == 1; }));
    for (const dv::LogLine& line : capture_->Lines())
        EXPECT_EQ(line.text.find(messaging_->token()), std::string::npos) << "the token is never logged";

    // Focused: the message is heard and logged with its sender, and not shown on the desktop.
    ASSERT_EQ(SendMessage({"--to", PlayFabAuthService::PlayFabId(), "--title", "For you", "--body", "A new runner"}),
              0);
    ASSERT_TRUE(WaitUntil([&] { return Logged("Received a new message from: Dronvik") == 1; }));

    // Not focused: to everyone, from the team; the desktop shows it.
    dv::Application::SetFocused(false);
    ASSERT_EQ(SendMessage({"--everyone", "--title", "Halloween", "--body", "The horde is orange", "--sender", "Team"}),
              0);
    ASSERT_TRUE(WaitUntil([&] { return Logged("Received a new message from: Team") == 1; }));
    notifier_->Flush();
    ASSERT_TRUE(WaitUntil([&] { return !desktop.shown().empty(); }, 5.0));
    const auto shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app, "Dronvik");
    EXPECT_EQ(shown[0].summary, "Halloween");
    EXPECT_EQ(shown[0].body, "The horde is orange");

    // Later polls bring neither again.
    Simulate(1.0);
    EXPECT_EQ(Logged("Received a new message from:"), 2u);
}

// No notification service on the bus (and then no bus at all): the message is still heard, the
// log says once that the desktop did not show it, and the game goes on.
TEST_F(PushMessagesTest, WithoutANotificationServiceNothingBreaks) {
    LoadMenu();
    SignInAsGuestFromOptions();
    ASSERT_FALSE(HasFatalFailure());
    CloseOptions();
    dv::Application::SetFocused(false);
    ASSERT_EQ(SendMessage({"--everyone", "--title", "One", "--body", "1"}), 0);
    ASSERT_EQ(SendMessage({"--everyone", "--title", "Two", "--body", "2"}), 0);
    ASSERT_TRUE(WaitUntil([&] { return Logged("Received a new message from: Dronvik") == 2; }));
    notifier_->Flush();
    EXPECT_EQ(Logged("desktop notifications: not shown"), 1u);

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    {
        dv::DbusNotifier busless;
        busless.Show("x", "y");
        busless.Flush();
    }
    if (runtime)
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(Logged("desktop notifications: not shown"), 2u);
    Simulate(0.5);
    EXPECT_TRUE(GameManager::instance);
}

}  // namespace
