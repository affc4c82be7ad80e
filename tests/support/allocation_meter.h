#pragma once

// Counts the bytes a test executable holds through operator new, so a test can tell how much
// memory a piece of work needed at its peak. The counting operators live in
// allocation_meter_operators.h, which exactly one source file of the executable includes.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace korvane::test {

struct AllocationCounters {
    std::atomic<std::int64_t> live{0};
    std::atomic<std::int64_t> peak{0};
    std::atomic<std::int64_t> largest{0};  // the largest single request since the last reset
};

inline AllocationCounters& allocationCounters() {
    static AllocationCounters counters;
    return counters;
}

inline void noteAllocated(std::int64_t bytes) {
    AllocationCounters& c = allocationCounters();
    const std::int64_t now = c.live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    for (std::int64_t seen = c.peak.load(std::memory_order_relaxed);
         now > seen && !c.peak.compare_exchange_weak(seen, now, std::memory_order_relaxed);) {
    }
    for (std::int64_t seen = c.largest.load(std::memory_order_relaxed);
         bytes > seen && !c.largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed);) {
    }
}

inline void noteReleased(std::int64_t bytes) {
    allocationCounters().live.fetch_sub(bytes, std::memory_order_relaxed);
}

// Peak and largest request of one piece of work, measured above what was held when it began.
class AllocationScope {
public:
    AllocationScope() : base_(allocationCounters().live.load()) {
        allocationCounters().peak.store(base_);
        allocationCounters().largest.store(0);
    }
    std::int64_t peakAboveStart() const { return allocationCounters().peak.load() - base_; }
    std::int64_t largestRequest() const { return allocationCounters().largest.load(); }

private:
    std::int64_t base_;
};

}  // namespace korvane::test
