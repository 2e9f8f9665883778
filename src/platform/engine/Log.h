#pragma once
// The diagnostic log: info, warning and error lines to stderr and to "log.txt" in the data
// folder, and debug lines (chatter from the libraries underneath) to the file only. Lines may
// come from any thread. Tests capture the lines with LogCapture.
//
//   dv::Log::Info("save file was not found in {}", path);
//   dv::LogCapture capture;  ...  EXPECT_TRUE(capture.Contains(dv::LogLevel::ERROR, "corrupt"));

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace dv {

enum class LogLevel { INFO, WARNING, ERROR, DEBUG };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {

void Write(LogLevel level, std::string_view text);
// Opens (appending) the log file; empty closes it. Set up by the engine.
void SetFile(const std::string& path);
// Mutes stderr (the benchmarks); file and captures still receive lines.
void SetQuiet(bool quiet);

inline void Debug(std::string_view text) { Write(LogLevel::DEBUG, text); }
inline void Info(std::string_view text) { Write(LogLevel::INFO, text); }
inline void Warning(std::string_view text) { Write(LogLevel::WARNING, text); }
inline void Error(std::string_view text) { Write(LogLevel::ERROR, text); }
template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::DEBUG, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::INFO, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::WARNING, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::ERROR, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace Log

// Collects every line written while it lives (captures nest).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace dv
