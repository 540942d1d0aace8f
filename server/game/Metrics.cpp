/*
 * Sorts observations into fixed histogram buckets and renders them, with the plain counters and
 * gauges, as Prometheus text. Observe touches one bucket, the count and the sum as separate
 * relaxed atomics, so writers never wait. Text reads them one by one while they may be changing: a
 * scrape is no exact snapshot, and a histogram's count can briefly differ from its +Inf bucket.
 */
#include "server/game/Metrics.h"

#include <cstdio>

namespace finshot::server {

void Histogram::Observe(double value) {
    // Negative values count as 0, and so does NaN, because its comparison is false.
    const double v = value > 0 ? value : 0.0;
    // Bounds are inclusive, as "le" demands. With kSecondsBuckets, 0.003 goes to index 6 (0.005),
    // exactly 0.02 to index 8, and anything above 1.0 to the extra slot at index 12.
    std::size_t i = 0;
    while (i < kBuckets && v > bounds_[i]) ++i;
    buckets_[i].fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    // Kept as an integer for a plain fetch_add: 0.5 adds 500000, and whatever is below a millionth
    // is cut off.
    sumMicro_.fetch_add(static_cast<std::uint64_t>(v * 1e6), std::memory_order_relaxed);
}

void Histogram::Write(std::string& out, const std::string& name, const std::string& help) const {
    char line[160];
    out += "# HELP " + name + " " + help + "\n# TYPE " + name + " histogram\n";
    // Buckets are stored separately but Prometheus expects cumulative counts: stored 2, 0, 3 are
    // written as 2, 2, 5.
    std::uint64_t running = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        running += buckets_[i].load(std::memory_order_relaxed);
        std::snprintf(line, sizeof line, "%s_bucket{le=\"%g\"} %llu\n", name.c_str(), bounds_[i],
                      static_cast<unsigned long long>(running));
        out += line;
    }
    // The extra slot holds values above the last bound, which show up only under +Inf.
    running += buckets_[kBuckets].load(std::memory_order_relaxed);
    std::snprintf(line, sizeof line, "%s_bucket{le=\"+Inf\"} %llu\n%s_sum %g\n%s_count %llu\n", name.c_str(),
                  static_cast<unsigned long long>(running), name.c_str(),
                  static_cast<double>(sumMicro_.load(std::memory_order_relaxed)) / 1e6, name.c_str(),
                  static_cast<unsigned long long>(count_.load(std::memory_order_relaxed)));
    out += line;
}

void GameMetrics::RoomTick(std::chrono::steady_clock::duration lateness, std::chrono::steady_clock::duration took) {
    tickLateness.Observe(lateness);
    tickDuration.Observe(took);
}

std::string GameMetrics::Text() const {
    std::string out;
    auto value = [&](const char* name, const char* type, const char* help, double v) {
        char line[256];
        // %.17g prints whole counters exactly up to 2^53, where %g would round them to six digits.
        std::snprintf(line, sizeof line, "# HELP %s %s\n# TYPE %s %s\n%s %.17g\n", name, help, name, type, name, v);
        out += line;
    };
    value("finshot_players", "gauge", "Signed-in players.", static_cast<double>(players.load()));
    value("finshot_connections", "gauge", "Open game connections.", static_cast<double>(connections.load()));
    value("finshot_rooms", "gauge", "Coin and gem rooms in play.", static_cast<double>(rooms.load()));
    value("finshot_shots_total", "counter", "Shots charged.", static_cast<double>(shots.load()));
    value("finshot_shots_refused_total", "counter", "Shots refused.", static_cast<double>(shotsRefused.load()));
    value("finshot_kills_total", "counter", "Kills credited.", static_cast<double>(kills.load()));
    value("finshot_output_drops_total", "counter", "Connections dropped for output they did not take.",
          static_cast<double>(drops.load()));
    value("finshot_output_queue_bytes", "gauge", "Output queued on all connections (last sample).",
          static_cast<double>(outputBytesQueued.load()));
    value("finshot_output_queue_max_bytes", "gauge", "Largest output queue of one connection (last sample).",
          static_cast<double>(outputBytesMax.load()));
    // Durations are observed in seconds, which the metric names must keep saying; commitSize alone
    // counts changes.
    tickDuration.Write(out, "finshot_room_tick_seconds", "Time one room tick took.");
    tickLateness.Write(out, "finshot_room_tick_lateness_seconds", "How late a room tick ran.");
    commitLatency.Write(out, "finshot_ledger_commit_seconds", "Time from BEGIN to COMMIT of one group commit.");
    commitSize.Write(out, "finshot_ledger_commit_changes", "Changes per group commit.");
    shotCharge.Write(out, "finshot_shot_charge_seconds",
                     "Time from a shot's charge request to the ledger's answer, its wait for a group included.");
    return out;
}

}  // namespace finshot::server
