/*
 * Hosts one GameRoom on a shared ticker. Start puts the loop on the clock, RunTick steps the room
 * and hands the result to the handler, and Stop takes it off again. AddFish and Snapshot build the
 * room's pushes from its state.
 */
#include "server/game/RoomLoop.h"

#include "model/motion/PlayField.h"
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/RoomTicker.h"

namespace finshot::server::game {

using platform::typed::Object;

RoomLoop::RoomLoop(ServerCore& core, Executor executor, RoomTicker& ticker, std::unique_ptr<GameRoom> room, TickHandler onTick)
    : core_(core),
      pool_(core.storePool()),
      storage_(core.storage()),
      executor_(std::move(executor)),
      room_(std::move(room)),
      ticker_(ticker),
      onTick_(std::move(onTick)) {}

void RoomLoop::Start(std::shared_ptr<void> owner) {
    // A second Start keeps the first owner.
    if (running_) return;
    running_ = true;
    owner_ = std::move(owner);
    ticker_.Add(shared_from_this());
}

// owner_ goes last, because letting it go may destroy the handler's object and this loop with it;
// nothing may touch a member afterwards.
void RoomLoop::Stop() {
    if (!running_) return;
    running_ = false;
    ticker_.Remove(this);
    owner_.reset();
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
