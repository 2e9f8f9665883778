#include "platform/services/desktop/DesktopLauncher.h"

#include "platform/engine/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace dv {

namespace {

std::shared_ptr<DesktopLauncher>& Slot() {
    static std::shared_ptr<DesktopLauncher> slot;
    return slot;
}

// What kind of target it was, for the log: a URL's scheme, or "a file" (never the whole
// target: a mail draft carries the player's text).
std::string KindOf(const std::string& target) {
    const size_t colon = target.find(':');
    if (colon != std::string::npos && colon > 0 && target[0] != '/') return target.substr(0, colon) + " link";
    return "folder or file";
}

}  // namespace

DesktopLauncher& DesktopLauncher::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<XdgLauncher>();
    return *slot;
}

void DesktopLauncher::SetCurrent(std::shared_ptr<DesktopLauncher> launcher) { Slot() = std::move(launcher); }

bool XdgLauncher::Open(const std::string& target, std::string& outError) {
    if (target.empty()) {
        outError = "nothing to open";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing to read, nothing to say on our stdout; stderr stays for its messages. No other
    // descriptor of ours goes with it: the data folder's lock must not outlive the game in a
    // browser the desktop started.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a Ctrl+C in the game's terminal is not for the file manager.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::string program = program_;
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        outError = program_ + ": " + std::strerror(rc);
        Log::Warning("desktop: cannot start {} for a {}: {}", program_, KindOf(target), std::strerror(rc));
        return false;
    }
    // The opener may live as long as the program it starts; a thread of its own waits for it, so
    // no zombie is left and its failure reaches the log.
    std::thread([pid, program = program_, kind = KindOf(target)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            Log::Warning("desktop: {} could not open a {} (exit status {})", program, kind, WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            Log::Warning("desktop: {} ended by signal {} opening a {}", program, WTERMSIG(status), kind);
    }).detach();
    return true;
}

bool RecordingLauncher::Open(const std::string& target, std::string& outError) {
    if (!failure_.empty()) {
        outError = failure_;
        return false;
    }
    opened_.push_back(target);
    return true;
}

}  // namespace dv
