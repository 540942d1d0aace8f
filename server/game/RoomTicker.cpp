#include "server/game/RoomTicker.h"

#include "server/game/Metrics.h"
#include "server/game/RoomLoop.h"

#include "model/motion/PlayField.h"

#include <algorithm>

namespace finshot::server::game {

RoomTicker::RoomTicker(boost::asio::any_io_executor executor, GameMetrics& metrics, std::int32_t maxCatchUpTicks)
    : timer_(std::move(executor)), metrics_(metrics), maxCatchUpTicks_(std::max(1, maxCatchUpTicks)) {}

void RoomTicker::Add(std::shared_ptr<RoomLoop> loop) {
    loops_.push_back(std::move(loop));
    if (armed_ || ticking_) return;  // a tick in progress arms the next one
    next_ = std::chrono::steady_clock::now();
    Arm();
}

void RoomTicker::Remove(const RoomLoop* loop) {
    const auto it = std::find_if(loops_.begin(), loops_.end(), [&](const auto& l) { return l.get() == loop; });
    if (it == loops_.end()) return;
    // In the middle of a tick the others' indexes must stay: closed up once it ends.
    if (ticking_) {
        it->reset();
        ++removed_;
    } else {
        loops_.erase(it);
    }
    if (size() == 0 && armed_) {
        timer_.cancel();
        armed_ = false;
        ++generation_;
    }
}

void RoomTicker::Arm() {
    armed_ = true;
    next_ += model::kStep;
    timer_.expires_at(next_);
    timer_.async_wait([this, generation = generation_](boost::system::error_code ec) {
        if (ec || generation != generation_) return;
        armed_ = false;
        OnTimer();
    });
}

void RoomTicker::OnTimer() {
    const auto now = std::chrono::steady_clock::now();
    const auto lateness = now - next_;
    ticking_ = true;
    for (std::int32_t n = 0;; ++n) {
        // Loops added by a tick start with the next one.
        const std::size_t count = loops_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!loops_[i]) continue;
            // The loop may be released by its own tick (its room closes): hold it till it returns.
            const std::shared_ptr<RoomLoop> loop = loops_[i];
            const auto start = std::chrono::steady_clock::now();
            loop->RunTick();
            if (n == 0) metrics_.RoomTick(lateness, std::chrono::steady_clock::now() - start);
        }
        // Late timers catch up tick by tick; a longer stall is dropped rather than replayed
        // in one burst.
        if (next_ + model::kStep > now || n + 1 >= maxCatchUpTicks_) {
            if (next_ + model::kStep <= now) next_ = now - model::kStep;
            break;
        }
        next_ += model::kStep;
    }
    ticking_ = false;
    if (removed_ > 0) {
        std::erase(loops_, nullptr);
        removed_ = 0;
    }
    if (!loops_.empty()) Arm();
}

}  // namespace finshot::server::game
