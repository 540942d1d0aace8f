/*
 * Makes a room's play on first request, hands out the same one until the room closes, then drops
 * it from the map and has it stopped by a posted call.
 */
#include "server/game/RoomPlay.h"

#include "server/game/ServerCore.h"

namespace finshot::server::game {

RoomPlay::RoomPlay(ServerCore& core) : core_(core) {}

RoomPlay::~RoomPlay() { StopAll(); }

std::shared_ptr<RoomContext> RoomPlay::Open(const Room& room) {
    auto& slot = rooms_[room.id];
    // A room with affinity 2 goes to ShardAt(2); a negative affinity leaves the choice to
    // QuietestShard.
    if (!slot)
        slot = std::make_shared<RoomContext>(core_, room, room.affinity >= 0 ? core_.ShardAt(static_cast<std::size_t>(room.affinity))
                                                                             : core_.QuietestShard());
    return slot;
}

std::shared_ptr<RoomContext> RoomPlay::Find(std::int32_t roomId) const {
    const auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : it->second;
}

void RoomPlay::Close(std::int32_t roomId) {
    const auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    // Stop is posted, not called, and the entry goes at once: Find returns null from here on, even
    // before Stop has run.
    it->second->Post([](RoomContext& r) { r.Stop(); });
    rooms_.erase(it);
}

void RoomPlay::StopAll() {
    for (auto& [id, room] : rooms_) room->Post([](RoomContext& r) { r.Stop(); });
    rooms_.clear();
}

}  // namespace finshot::server::game
