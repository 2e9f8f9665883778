#pragma once
// Clock: the server's notion of now, in microseconds since the Unix epoch. Everything that
// expires or is rate-limited (session tickets, sign-in limits, event time stamps) reads it, so
// a test can move time by hand instead of sleeping.
//
//   auto clock = std::make_shared<dv::server::ManualClock>(dv::server::ManualClock::START);
//   clock->Advance(std::chrono::hours(25));   // every ticket issued before is now expired

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace dv::server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMicros() const = 0;
};

class SystemClock : public Clock {
public:
    int64_t NowMicros() const override;
};

class ManualClock : public Clock {
public:
    // 2024-01-01T00:00:00Z, a fixed start so test expectations do not depend on the day.
    static constexpr int64_t START = 1704067200LL * 1000000LL;

    explicit ManualClock(int64_t startMicros = START) : now_(startMicros) {}
    int64_t NowMicros() const override { return now_.load(); }
    void Advance(std::chrono::microseconds by) { now_ += by.count(); }
    void Set(int64_t micros) { now_ = micros; }

private:
    std::atomic<int64_t> now_;
};

// "2024-01-31T12:34:56.789Z": the service's DateTime form (UTC, milliseconds).
std::string FormatTime(int64_t micros);
// Reads the same form (fraction and "Z" optional; an offset such as "+02:00" is applied).
// False when the text is not such a time.
bool ParseTime(std::string_view text, int64_t& outMicros);

}  // namespace dv::server
