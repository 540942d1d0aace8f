#pragma once
// A room of the zone: who is in it and how it looks on the wire.
#include "platform/wire/RoomData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace finshot::server::game {

enum class RoomKind { Lobby, Coin, Gem, Arena };

// Group ids sent in the room arrays; the client recognises arena rooms by theirs.
inline const char* RoomGroup(RoomKind kind) {
    switch (kind) {
        case RoomKind::Lobby: return "default";
        case RoomKind::Coin: return "gold";
        case RoomKind::Gem: return "gem";
        case RoomKind::Arena: return "arena";
    }
    return "default";
}

struct Room {
    std::int32_t id = 0;
    std::string name;
    RoomKind kind = RoomKind::Lobby;
    std::int16_t maxUsers = 0;
    std::int32_t entryValue = 0;        // coin and gem rooms: the "room_type" that created them
    std::int32_t affinity = -1;         // the shard thread its play runs on; -1: any
    std::vector<std::int32_t> users;    // user ids in joining order

    bool Has(std::int32_t userId) const { return std::find(users.begin(), users.end(), userId) != users.end(); }
    bool Full() const { return users.size() >= static_cast<std::size_t>(maxUsers); }

    platform::wire::RoomData Data() const {
        platform::wire::RoomData d;
        d.id = id;
        d.name = name;
        d.group = RoomGroup(kind);
        d.isGame = kind != RoomKind::Lobby;
        d.userCount = static_cast<std::int16_t>(users.size());
        d.maxUsers = maxUsers;
        return d;
    }
};

}  // namespace finshot::server::game
