/*
 * Builds the messages a client sends: each function puts its arguments into a parameter object and
 * wraps it with the action number, under the system controller except in ExtensionRequest.
 */
#include "platform/wire/Requests.h"

#include "platform/wire/Actions.h"

namespace platform::wire {

namespace {
// LogoutRequest and PingPong rely on the default and send an empty parameter object.
Message System(std::int16_t action, typed::Object params = {}) {
    return Message{controller::kSystem, action, std::move(params)};
}
}  // namespace

Message HandshakeRequest(const std::string& apiVersion, const std::string& clientType) {
    typed::Object p;
    p.PutUtfString("api", apiVersion).PutUtfString("cl", clientType);
    return System(action::kHandshake, std::move(p));
}

Message LoginRequest(const std::string& zone, const std::string& userName, const std::string& passwordField,
                     const std::optional<typed::Object>& params) {
    typed::Object p;
    p.PutUtfString("zn", zone).PutUtfString("un", userName).PutUtfString("pw", passwordField);
    if (params) p.PutObject("p", *params);
    return System(action::kLogin, std::move(p));
}

Message LogoutRequest() { return System(action::kLogout); }

Message JoinRoomRequest(const std::string& roomName) {
    typed::Object p;
    p.PutUtfString("n", roomName);
    return System(action::kJoinRoom, std::move(p));
}

// Joins by id under "i", where the overload above sends the name under "n"; the argument's type
// alone picks the key.
Message JoinRoomRequest(std::int32_t roomId) {
    typed::Object p;
    p.PutInt("i", roomId);
    return System(action::kJoinRoom, std::move(p));
}

Message LeaveRoomRequest(std::optional<std::int32_t> roomId) {
    typed::Object p;
    // Without an id the message carries no parameters at all.
    if (roomId) p.PutInt("r", *roomId);
    return System(action::kLeaveRoom, std::move(p));
}

Message ExtensionRequest(const std::string& command, const typed::Object& params, std::int32_t roomId) {
    typed::Object p;
    p.Reserve(3);
    // Unlike the response, the request writes "r" every time, so -1 goes out as a value.
    p.PutUtfString("c", command).PutInt("r", roomId).PutObject("p", params);
    return Message{controller::kExtension, action::kExtension, std::move(p)};
}

Message PingPong() { return System(action::kPingPong); }

}  // namespace platform::wire
