#pragma once
// One 20 ms clock for every room on one executor (private to this folder): a shard thread's
// coin and gem rooms, or the zone strand's arena matches. One timer wake-up steps them all,
// instead of a timer, a kernel timer update and a wake-up per room. Late wake-ups catch up
// tick by tick, as the client's fixed step does. Runs on its executor.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace finshot::server {
struct GameMetrics;
}

namespace finshot::server::game {

class RoomLoop;

class RoomTicker {
public:
    RoomTicker(boost::asio::any_io_executor executor, GameMetrics& metrics, std::int32_t maxCatchUpTicks);

    // The loop's ticks come from the next period of this clock on, until Remove. The clock
    // runs only while it has loops, so an idle shard ends when its work does.
    void Add(std::shared_ptr<RoomLoop> loop);
    void Remove(const RoomLoop* loop);
    std::size_t size() const { return loops_.size() - removed_; }

private:
    void Arm();
    void OnTimer();

    boost::asio::steady_timer timer_;
    GameMetrics& metrics_;
    std::int32_t maxCatchUpTicks_;
    std::chrono::steady_clock::time_point next_;
    std::vector<std::shared_ptr<RoomLoop>> loops_;  // a removed one is null until the tick ends
    std::size_t removed_ = 0;
    bool ticking_ = false;
    bool armed_ = false;          // a wait is pending
    std::uint64_t generation_ = 0;  // a wait cancelled too late to fail must not tick
};

}  // namespace finshot::server::game
