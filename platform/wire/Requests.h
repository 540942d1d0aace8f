#pragma once
// Client-to-server messages (protocol.md section 6), keys in the order the protocol's clients use.
#include "platform/typed/Object.h"
#include "platform/wire/Message.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::wire {

inline constexpr const char* kApiVersion = "1.8.6";

Message HandshakeRequest(const std::string& apiVersion, const std::string& clientType);
// `passwordField` is already hashed (LoginPasswordField); `params` is sent only when given.
Message LoginRequest(const std::string& zone, const std::string& userName, const std::string& passwordField,
                     const std::optional<typed::Object>& params = std::nullopt);
Message LogoutRequest();
Message JoinRoomRequest(const std::string& roomName);
Message JoinRoomRequest(std::int32_t roomId);
Message LeaveRoomRequest(std::optional<std::int32_t> roomId = std::nullopt);
// roomId -1 addresses the zone's extension.
Message ExtensionRequest(const std::string& command, const typed::Object& params, std::int32_t roomId = -1);
// The same packet both ways.
Message PingPong();

}  // namespace platform::wire
