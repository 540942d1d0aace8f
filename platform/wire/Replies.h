#pragma once
// Server-to-client replies and events (protocol.md sections 7 and 8).
#include "platform/typed/Object.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Limits.h"
#include "platform/wire/Message.h"
#include "platform/wire/RoomData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::wire {

Message HandshakeReply(const std::string& token, std::int32_t compressionThreshold = kDefaultCompressionThreshold,
                       std::int32_t maxMessageSize = kDefaultMaxMessageSize);
// Any refused request: the request's action with {ec: short, ep: utf string array}.
Message ErrorReply(std::int16_t action, std::int16_t code, std::vector<std::string> params = {});
Message LoginReply(const std::string& zone, const UserData& user, const std::vector<RoomData>& rooms,
                   std::int16_t reconnectSeconds = 0);
Message LogoutReply(const std::string& zone);
Message JoinRoomReply(const RoomData& room, const std::vector<UserData>& users);
Message RoomAdded(const RoomData& room);
Message UserEnterRoom(std::int32_t roomId, const UserData& user);
Message UserCountChange(std::int32_t roomId, std::int16_t users, std::optional<std::int16_t> spectators = std::nullopt);
Message UserLost(std::int32_t userId);
Message RoomRemoved(std::int32_t roomId);
Message UserExitRoom(std::int32_t roomId, std::int32_t userId);
Message ClientDisconnection(DisconnectReason reason);
// A reply or an unsolicited push; roomId only when the message is about a room.
Message ExtensionResponse(const std::string& command, const typed::Object& params,
                          std::optional<std::int32_t> roomId = std::nullopt);

}  // namespace platform::wire
