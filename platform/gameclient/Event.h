#pragma once
// What the game-server client reports to its listeners.
#include "platform/typed/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gameclient {

enum class EventType {
    Connection,         // success: the handshake reply arrived (or errorMessage says why not)
    ConnectionLost,     // reason: "idle", "kick", "ban", "manual" or "unknown"
    Login,              // zone, user (our own)
    LoginError,         // errorCode, errorMessage
    Logout,             // zone
    RoomJoin,           // room
    RoomJoinError,      // errorCode, errorMessage
    UserEnterRoom,      // room, user
    ExtensionResponse,  // cmd, params, room (when the server named a room the client knows)
    PingPong,           // lagValue
};

struct User {
    std::int32_t id = 0;
    std::string name;
    std::int16_t privilege = 0;
    std::int16_t playerId = 0;
    bool isItMe = false;
};

struct Room {
    std::int32_t id = -1;
    std::string name;
    std::string group;
    bool isGame = false;
    bool isHidden = false;
    bool isPasswordProtected = false;
    bool isJoined = false;
    std::int16_t userCount = 0;
    std::int16_t maxUsers = 0;
    std::int16_t spectatorCount = 0;
    std::int16_t maxSpectators = 0;
    std::vector<User> users;  // known only for joined rooms
};

struct Event {
    EventType type = EventType::Connection;
    bool success = false;
    std::string reason;
    int errorCode = -1;          // -1 when the failure has no protocol error code
    std::string errorMessage;    // also the detail of a failed connection or a broken stream
    std::string zone;
    std::optional<User> user;
    std::optional<Room> room;
    std::string cmd;
    typed::Object params;        // extension params; extra login data from the server
    int lagValue = 0;            // mean of the last round trips, in whole milliseconds
};

}  // namespace platform::gameclient
