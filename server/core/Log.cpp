#include "server/core/Log.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace dv::server::log {
namespace {

struct State {
    std::mutex mutex;
    LogSink sink;
    std::atomic<bool> quiet{false};
};

// Never destroyed: servers may still log while the process's statics are torn down.
State& GetState() {
    static State* state = new State;
    return *state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void SetSink(LogSink sink) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

void SetQuiet(bool quiet) { GetState().quiet = quiet; }

void Write(LogLevel level, std::string_view text) {
    State& s = GetState();
    if (level == LogLevel::Info && s.quiet) return;
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(level, text);
        return;
    }
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(stderr, "%s [%s] %.*s\n", stamp, LevelName(level), static_cast<int>(text.size()), text.data());
}

}  // namespace dv::server::log
