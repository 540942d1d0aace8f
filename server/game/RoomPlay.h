#pragma once
// The zone's list of coin and gem rooms in play (private to this folder): one RoomContext
// per zone room, each on a shard thread. Zone strand only.
#include "server/game/RoomContext.h"

#include <map>
#include <memory>

namespace finshot::server::game {

class RoomPlay {
public:
    explicit RoomPlay(ServerCore& core);
    ~RoomPlay();

    // The play of a coin or gem room, made and started on first use.
    std::shared_ptr<RoomContext> Open(const Room& room);
    std::shared_ptr<RoomContext> Find(std::int32_t roomId) const;
    // The room is gone from the zone: its play stops.
    void Close(std::int32_t roomId);
    void StopAll();
    std::size_t Count() const { return rooms_.size(); }

private:
    ServerCore& core_;
    std::map<std::int32_t, std::shared_ptr<RoomContext>> rooms_;
};

}  // namespace finshot::server::game
