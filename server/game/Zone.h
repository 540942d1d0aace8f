#pragma once
// The zone's rooms and who is in them. Plain state: the server sends what it implies.
#include "server/game/Room.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace finshot::server::game {

inline constexpr const char* kZoneName = "Lagoonia";
inline constexpr const char* kLobbyName = "lobby";

class Zone {
public:
    explicit Zone(std::int16_t lobbyCapacity);

    Room& Lobby() { return *FindRoom(lobbyId_); }
    Room* FindRoom(std::int32_t id);
    Room* FindRoom(std::string_view name);
    // Coin, gem and arena rooms come and go with their players.
    Room& CreateRoom(RoomKind kind, std::string name, std::int16_t maxUsers, std::int32_t entryValue = 0);
    // A coin, gem or arena room of that entry value with a free seat; a new one
    // ("gold_100_2" ...) when every such room is full.
    // With `affinity` >= 0, only rooms of that affinity (a new room gets it).
    Room& RoomWithSeat(RoomKind kind, std::int32_t entryValue, std::int16_t seats, std::int32_t affinity = -1);
    // An empty room that is not the lobby: removed; true when it was.
    bool RemoveIfEmpty(std::int32_t id);

    // One room per user: the room a user is in, if any.
    Room* RoomOf(std::int32_t userId);
    // Puts the user into `room`, out of any other room first; returns the room left.
    std::optional<std::int32_t> Enter(Room& room, std::int32_t userId);
    // Takes the user out of their room; returns the room left.
    std::optional<std::int32_t> Leave(std::int32_t userId);

    const std::map<std::int32_t, Room>& Rooms() const { return rooms_; }

private:
    std::map<std::int32_t, Room> rooms_;
    std::map<std::int32_t, std::int32_t> roomOfUser_;
    std::int32_t lobbyId_ = 0;
    std::int32_t nextRoomId_ = 1;
    std::map<std::pair<RoomKind, std::int32_t>, std::int32_t> roomsMade_;  // for the names
};

}  // namespace finshot::server::game
