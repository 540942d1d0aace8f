#pragma once
// Rooms and users as the protocol lays them out in arrays (protocol.md 7.5 and 7.6).
#include "platform/typed/Array.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::wire {

struct UserData {
    std::int32_t id = 0;
    std::string name;
    std::int16_t privilege = 1;  // 0 guest, 1 standard, 2 moderator, 3 administrator
    std::int16_t playerId = 0;   // slot in the room; 0 in non-game rooms, -1 for a spectator
    typed::Array variables;      // user-variable arrays

    bool operator==(const UserData&) const = default;
};

struct RoomData {
    std::int32_t id = 0;
    std::string name;
    std::string group = "default";
    bool isGame = false;
    bool isHidden = false;
    bool isPasswordProtected = false;
    std::int16_t userCount = 0;
    std::int16_t maxUsers = 0;
    typed::Array variables;  // room-variable arrays
    std::int16_t spectatorCount = 0;  // on the wire only for game rooms
    std::int16_t maxSpectators = 0;

    bool operator==(const RoomData&) const = default;
};

// 9 elements, or 11 for a game room.
typed::Array ToArray(const RoomData& room);
// [id, name, privilege, player id, variables].
typed::Array ToArray(const UserData& user);

// Numbers are read whatever their integer width. Nullopt when the array is too short or
// the name is not a string.
std::optional<RoomData> RoomFromArray(const typed::Array& array);
std::optional<UserData> UserFromArray(const typed::Array& array);

}  // namespace platform::wire
