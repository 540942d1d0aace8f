#pragma once
// Bytes that all connections together may hold in unread input and unsent output. A
// connection whose growth would pass the budget is dropped instead, so a crowd of clients
// that never read or stall mid-packet cannot exhaust the server's memory. Thread-safe.
#include <atomic>
#include <cstddef>

namespace finshot::server::game {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t bytes) : limit_(bytes) {}

    // False (and nothing taken) when `bytes` more would pass the budget.
    bool Take(std::size_t bytes) {
        std::size_t used = used_.load(std::memory_order_relaxed);
        do {
            if (used + bytes > limit_) return false;
        } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
        return true;
    }
    void Give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }
    std::size_t Used() const { return used_.load(std::memory_order_relaxed); }
    std::size_t Limit() const { return limit_; }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

}  // namespace finshot::server::game
