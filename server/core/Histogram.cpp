#include "server/core/Histogram.h"

#include <bit>

namespace dv::server {

int Histogram::BucketOf(uint64_t v) {
    if (v < 64) return static_cast<int>(v);
    const int e = 63 - std::countl_zero(v);  // 6 or more
    const int sub = static_cast<int>((v >> (e - SUB_BITS)) & ((1u << SUB_BITS) - 1));
    return 64 + (e - 6) * (1 << SUB_BITS) + sub;
}

uint64_t Histogram::UpperEdge(int bucket) {
    if (bucket < 64) return static_cast<uint64_t>(bucket);
    const int e = (bucket - 64) / (1 << SUB_BITS) + 6;
    const uint64_t sub = static_cast<uint64_t>((bucket - 64) % (1 << SUB_BITS));
    const uint64_t base = uint64_t{1} << e;
    const uint64_t width = uint64_t{1} << (e - SUB_BITS);
    return base + (sub + 1) * width - 1;
}

void Histogram::Add(uint64_t micros) {
    counts_[static_cast<size_t>(BucketOf(micros))].fetch_add(1, std::memory_order_relaxed);
}

uint64_t Histogram::Count() const {
    uint64_t n = 0;
    for (const auto& c : counts_) n += c.load(std::memory_order_relaxed);
    return n;
}

uint64_t Histogram::Percentile(double fraction) const {
    const uint64_t total = Count();
    if (total == 0) return 0;
    const auto rank = static_cast<uint64_t>(fraction * static_cast<double>(total - 1)) + 1;
    uint64_t seen = 0;
    for (int b = 0; b < BUCKETS; ++b) {
        seen += counts_[static_cast<size_t>(b)].load(std::memory_order_relaxed);
        if (seen >= rank) return UpperEdge(b);
    }
    return UpperEdge(BUCKETS - 1);
}

void Histogram::Merge(const Histogram& other) {
    for (size_t b = 0; b < counts_.size(); ++b)
        counts_[b].fetch_add(other.counts_[b].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void Histogram::Clear() {
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
}

}  // namespace dv::server
