#pragma once
// Histogram: counts of durations in microseconds in buckets of about 3 % width, filled from any
// thread without locks. Percentiles read from it are within one bucket of the exact value; the
// memory is fixed whatever the number of samples, so a server can keep one per call forever.
//
//   dv::server::Histogram h;
//   h.Add(elapsedMicros);
//   uint64_t p99 = h.Percentile(0.99);

#include <array>
#include <atomic>
#include <cstdint>

namespace dv::server {

class Histogram {
public:
    static constexpr int SUB_BITS = 5;
    static constexpr int BUCKETS = 64 + (64 - 6) * (1 << SUB_BITS);

    void Add(uint64_t micros);
    uint64_t Count() const;
    // The upper edge of the bucket holding the given fraction of samples (0 when empty).
    uint64_t Percentile(double fraction) const;
    void Merge(const Histogram& other);
    void Clear();

    static int BucketOf(uint64_t micros);
    static uint64_t UpperEdge(int bucket);

private:
    std::array<std::atomic<uint64_t>, BUCKETS> counts_{};
};

}  // namespace dv::server
