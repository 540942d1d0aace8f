#pragma once
// Counters and histograms of the game server, updated from any thread without locks and
// read as Prometheus text.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace finshot::server {

// Twelve fixed buckets, lock-free.
class Histogram {
public:
    static constexpr std::size_t kBuckets = 12;
    explicit Histogram(std::array<double, kBuckets> bounds) : bounds_(bounds) {}

    void Observe(double value);
    void Observe(std::chrono::steady_clock::duration d) { Observe(std::chrono::duration<double>(d).count()); }
    // "<name>_bucket{le=...} n" ... "_sum", "_count".
    void Write(std::string& out, const std::string& name, const std::string& help) const;

private:
    std::array<double, kBuckets> bounds_;
    std::array<std::atomic<std::uint64_t>, kBuckets + 1> buckets_{};
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> sumMicro_{0};  // sum in millionths
};

inline constexpr std::array<double, Histogram::kBuckets> kSecondsBuckets = {
    0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.02, 0.05, 0.1, 1.0};
inline constexpr std::array<double, Histogram::kBuckets> kCountBuckets = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 4096};

struct GameMetrics {
    std::atomic<std::int64_t> players{0};       // trusted sessions
    std::atomic<std::int64_t> connections{0};
    std::atomic<std::int64_t> rooms{0};
    std::atomic<std::uint64_t> shots{0};        // charged
    std::atomic<std::uint64_t> shotsRefused{0};
    std::atomic<std::uint64_t> kills{0};
    std::atomic<std::uint64_t> drops{0};        // connections dropped for output not taken
    std::atomic<std::uint64_t> outputBytesQueued{0};  // last sampled total
    std::atomic<std::uint64_t> outputBytesMax{0};     // largest queue of one connection, last sample
    Histogram tickDuration{kSecondsBuckets};
    Histogram tickLateness{kSecondsBuckets};
    Histogram commitLatency{kSecondsBuckets};
    Histogram commitSize{kCountBuckets};        // changes per group commit
    Histogram shotCharge{kSecondsBuckets};      // a shot's charge asked to answered, queue included

    void RoomTick(std::chrono::steady_clock::duration lateness, std::chrono::steady_clock::duration took);
    std::string Text() const;
};

}  // namespace finshot::server
