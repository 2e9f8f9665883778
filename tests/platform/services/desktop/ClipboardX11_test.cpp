// The real clipboard on a real X server: a private Xvfb, the game's SDL window on it, and a
// second X client that pastes, as another program on the desktop would. Skipped, saying so,
// where Xvfb is not installed.

#include "platform/render/Window.h"
#include "platform/services/desktop/Clipboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// An X server of the test's own, on a display number it picks itself; ended by its process id.
class PrivateXServer {
public:
    PrivateXServer() {
        log_ = std::filesystem::temp_directory_path() / ("dronvik-xvfb-" + std::to_string(getpid()) + ".log");
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                              // no reset as the last client goes (the check that it answers is one)
                              "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Xvfb writes its display number and then a line end once it accepts clients; the pipe
        // stays open while it runs (a server that cannot finish that line stops).
        numberPipe_ = fds[0];
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{numberPipe_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[16];
            const ssize_t n = read(numberPipe_, buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
        }
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~PrivateXServer() {
        std::filesystem::remove(log_);
        if (numberPipe_ >= 0) close(numberPipe_);
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& display() const { return display_; }
    // What the server said (why it did not start).
    std::string Said() const {
        std::ifstream in(log_);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // The server takes its first clients once it answers; under load that can lag the number.
    bool WaitUntilItAnswers() const {
        for (int i = 0; i < 40 && !display_.empty(); ++i) {
            if (Display* d = XOpenDisplay(display_.c_str())) {
                XCloseDisplay(d);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    int numberPipe_ = -1;
    std::string display_;
    std::filesystem::path log_;
};

// What a paste of CLIPBOARD gives another X client (empty after 5 s without an answer).
std::string PasteFromAnotherClient(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return {};
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False),
               target = XInternAtom(d, "DRONVIK_TEST_PASTE", False);
    XConvertSelection(d, clipboard, utf8, target, w, CurrentTime);
    XFlush(d);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != SelectionNotify) continue;
        if (e.xselection.property != None) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, w, target, 0, 1 << 20, False, AnyPropertyType, &type, &format, &items, &after, &data);
            if (data) text.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        break;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return text;
}

TEST(ClipboardX11, AnotherProgramPastesWhatTheGameCopied) {
    bool haveXvfb = false;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        haveXvfb = haveXvfb || std::filesystem::exists(std::string(dir) + "/Xvfb");
    if (!haveXvfb) GTEST_SKIP() << "Xvfb is not installed: the clipboard is tested only through its double here";
    PrivateXServer x;
    ASSERT_TRUE(x.WaitUntilItAnswers()) << "Xvfb did not start (display '" << x.display() << "'): " << x.Said();
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string err;
    auto window = dv::Window::Create({.title = "clipboard", .width = 160, .height = 120, .vsync = false}, err);
    ASSERT_TRUE(window) << err;

    const std::string text = "Beat my score in Dronvik \xE2\x9C\x93 https://x.org/?a=1&b=2";
    dv::SdlClipboard clipboard;
    ASSERT_TRUE(clipboard.SetText(text, err)) << err;
    // The game's window answers the paste while its events are pumped, as the game loop does.
    std::atomic<bool> done{false};
    std::string pasted;
    std::thread other([&] {
        pasted = PasteFromAnotherClient(x.display());
        done = true;
    });
    std::vector<dv::WindowEvent> events;
    while (!done) {
        window->PollEvents(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    other.join();
    EXPECT_EQ(pasted, text);
    window.reset();
}

}  // namespace
