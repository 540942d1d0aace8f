#include "server/game/RoomLoop.h"

#include "model/motion/PlayField.h"
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/ShardTicker.h"

namespace finshot::server::game {

using platform::typed::Object;
using namespace std::chrono_literals;

namespace {
constexpr auto kTick = model::kStep;
}  // namespace

RoomLoop::RoomLoop(ServerCore& core, Executor executor, std::unique_ptr<GameRoom> room, TickHandler onTick,
                   ShardTicker* ticker)
    : core_(core),
      pool_(core.storePool()),
      storage_(core.storage()),
      executor_(std::move(executor)),
      room_(std::move(room)),
      onTick_(std::move(onTick)),
      ticker_(ticker),
      timer_(executor_) {}

void RoomLoop::Start(std::shared_ptr<void> owner) {
    if (running_) return;
    running_ = true;
    owner_ = std::move(owner);
    if (ticker_) return ticker_->Add(shared_from_this());
    next_ = std::chrono::steady_clock::now();
    Arm();
}

void RoomLoop::Stop() {
    if (!running_) return;
    running_ = false;
    if (ticker_) ticker_->Remove(this);
    else timer_.cancel();
    owner_.reset();
}

void RoomLoop::Arm() {
    next_ += kTick;
    timer_.expires_at(next_);
    timer_.async_wait([self = shared_from_this(), owner = owner_](boost::system::error_code ec) {
        if (ec || !self->running_) return;
        self->OnTimer();
    });
}

void RoomLoop::OnTimer() {
    const std::int32_t maxTicks = std::max(1, core_.options().rooms.maxCatchUpTicks);
    const auto now = std::chrono::steady_clock::now();
    const auto lateness = now - next_;
    for (std::int32_t n = 0;; ++n) {
        RunTick();
        if (!running_) return;
        // Late timers catch up tick by tick, as the client's fixed step does; a longer
        // stall is dropped rather than replayed in one burst.
        if (next_ + kTick > now || n + 1 >= maxTicks) {
            if (next_ + kTick <= now) next_ = now - kTick;
            break;
        }
        next_ += kTick;
    }
    core_.metrics().RoomTick(lateness, std::chrono::steady_clock::now() - now);
    Arm();
}

void RoomLoop::RunTick() {
    const TickResult r = room_->Tick();
    onTick_(r);
}

Object RoomLoop::AddFish(const FishGroup& g) const {
    Object p;
    p.PutUtfString("type", g.type)
        .PutUtfString("color", g.color)
        .PutUtfString("path", g.path)
        .PutFloat("speedbonus", g.speedbonus)
        .PutFloat("speed", g.speed)
        .PutUtfStringArray("id", g.ids)
        .PutUtfStringArray("init", g.inits)
        .PutLong("tick", static_cast<std::int64_t>(room_->ticks()));  // the room tick of the spawn
    return p;
}

Object RoomLoop::Snapshot() const {
    Object p;
    PutJsonText(p, "fishs", room_->SnapshotJson());
    p.PutInt("map", room_->map()).PutUtfString("weather", room_->weather());
    return p;
}

}  // namespace finshot::server::game
