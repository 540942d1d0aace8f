#pragma once
// Controller and action ids of the game-server protocol.
#include <cstdint>
#include <string_view>

namespace platform::wire {

namespace controller {
inline constexpr std::uint8_t kSystem = 0;
inline constexpr std::uint8_t kExtension = 1;
}  // namespace controller

namespace action {
inline constexpr std::int16_t kHandshake = 0;
inline constexpr std::int16_t kLogin = 1;
inline constexpr std::int16_t kLogout = 2;
inline constexpr std::int16_t kJoinRoom = 4;
inline constexpr std::int16_t kRoomAdded = 6;  // also the create-room request
inline constexpr std::int16_t kExtension = 13;
inline constexpr std::int16_t kLeaveRoom = 14;
inline constexpr std::int16_t kPingPong = 29;
inline constexpr std::int16_t kUserEnterRoom = 1000;
inline constexpr std::int16_t kUserCountChange = 1001;
inline constexpr std::int16_t kUserLost = 1002;
inline constexpr std::int16_t kRoomRemoved = 1003;
inline constexpr std::int16_t kUserExitRoom = 1004;
inline constexpr std::int16_t kClientDisconnection = 1005;
}  // namespace action

// The "dr" of a client disconnection (action 1005), in wire order.
enum class DisconnectReason : std::uint8_t { Idle = 0, Kick = 1, Ban = 2, Manual = 3, Unknown = 4 };

// "idle", "kick", "ban", "manual", "unknown"; any other code is "unknown".
std::string_view ReasonName(DisconnectReason reason);
std::string_view ReasonName(int code);

}  // namespace platform::wire
