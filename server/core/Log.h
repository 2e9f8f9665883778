#pragma once
// The server's diagnostic log: info, warning and error lines from any thread. By default the
// lines go to stderr with a UTC time stamp; an embedding program (the game hosting the server
// in-process) hands its own sink instead.
//
// Nothing secret is ever written here: no passwords, session tickets, remember-me ids, social
// tokens or request bodies. Callers log call names, player ids, addresses and error names.
//
//   dv::server::log::Info("listening on {}", address);
//   dv::server::log::SetSink([](dv::server::LogLevel l, std::string_view text) { ... });

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace dv::server {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace log {

// Null puts the stderr writer back. The sink is called with a lock held: it must not log.
void SetSink(LogSink sink);
// Drops info lines (warnings and errors still pass); for benchmarks and tests.
void SetQuiet(bool quiet);
void Write(LogLevel level, std::string_view text);

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace log
}  // namespace dv::server
