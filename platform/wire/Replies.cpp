/*
 * Builds the messages a server sends, both answers to requests and events about rooms and users.
 * Each builder fills a fresh parameter object under short keys and wraps it with its action
 * number; System does so for the system controller, and ExtensionResponse sets the extension
 * controller itself. Nothing is encoded or sent here. The same key can carry different types: "r"
 * is a whole room array in JoinRoomReply and RoomAdded, but a room id elsewhere.
 */
#include "platform/wire/Replies.h"

namespace platform::wire {

namespace {
Message System(std::int16_t action, typed::Object params = {}) {
    return Message{controller::kSystem, action, std::move(params)};
}
typed::Array RoomList(const std::vector<RoomData>& rooms) {
    typed::Array a;
    a.Reserve(rooms.size());
    for (const auto& r : rooms) a.AddArray(ToArray(r));
    return a;
}
}  // namespace

Message HandshakeReply(const std::string& token, std::int32_t compressionThreshold, std::int32_t maxMessageSize) {
    typed::Object p;
    p.PutUtfString("tk", token).PutInt("ct", compressionThreshold).PutInt("ms", maxMessageSize);
    return System(action::kHandshake, std::move(p));
}

// The reply reuses the refused request's action, so "ec" is what sets it apart from a successful
// one; no other builder here writes that key. ErrorText can turn the code and the parameters into
// a message.
Message ErrorReply(std::int16_t action, std::int16_t code, std::vector<std::string> params) {
    typed::Object p;
    p.PutShort("ec", code).PutUtfStringArray("ep", std::move(params));
    return System(action, std::move(p));
}

Message LoginReply(const std::string& zone, const UserData& user, const std::vector<RoomData>& rooms,
                   std::int16_t reconnectSeconds) {
    typed::Object p;
    p.PutUtfString("zn", zone)
        .PutUtfString("un", user.name)
        .PutInt("id", user.id)
        .PutShort("pi", user.privilege)
        .PutArray("rl", RoomList(rooms))
        .PutShort("rs", reconnectSeconds);
    return System(action::kLogin, std::move(p));
}

Message LogoutReply(const std::string& zone) {
    typed::Object p;
    p.PutUtfString("zn", zone);
    return System(action::kLogout, std::move(p));
}

Message JoinRoomReply(const RoomData& room, const std::vector<UserData>& users) {
    typed::Array list;
    list.Reserve(users.size());
    for (const auto& u : users) list.AddArray(ToArray(u));
    typed::Object p;
    p.PutArray("r", ToArray(room)).PutArray("ul", std::move(list));
    return System(action::kJoinRoom, std::move(p));
}

Message RoomAdded(const RoomData& room) {
    typed::Object p;
    p.PutArray("r", ToArray(room));
    return System(action::kRoomAdded, std::move(p));
}

Message UserEnterRoom(std::int32_t roomId, const UserData& user) {
    typed::Object p;
    // "u" is the whole user array here, while UserLost and UserExitRoom send only the id under the
    // same key.
    p.PutInt("r", roomId).PutArray("u", ToArray(user));
    return System(action::kUserEnterRoom, std::move(p));
}

Message UserCountChange(std::int32_t roomId, std::int16_t users, std::optional<std::int16_t> spectators) {
    typed::Object p;
    p.PutInt("r", roomId).PutShort("uc", users);
    // Tests whether a count was given, not its value: a count of 0 is sent, and only nullopt
    // leaves "sc" out.
    if (spectators) p.PutShort("sc", *spectators);
    return System(action::kUserCountChange, std::move(p));
}

Message UserLost(std::int32_t userId) {
    typed::Object p;
    p.PutInt("u", userId);
    return System(action::kUserLost, std::move(p));
}

Message RoomRemoved(std::int32_t roomId) {
    typed::Object p;
    p.PutInt("r", roomId);
    return System(action::kRoomRemoved, std::move(p));
}

Message UserExitRoom(std::int32_t roomId, std::int32_t userId) {
    typed::Object p;
    p.PutInt("r", roomId).PutInt("u", userId);
    return System(action::kUserExitRoom, std::move(p));
}

Message ClientDisconnection(DisconnectReason reason) {
    typed::Object p;
    p.PutByte("dr", static_cast<std::uint8_t>(reason));
    return System(action::kClientDisconnection, std::move(p));
}

Message ExtensionResponse(const std::string& command, const typed::Object& params, std::optional<std::int32_t> roomId) {
    typed::Object p;
    p.Reserve(3);
    p.PutUtfString("c", command).PutObject("p", params);
    // Reserve(3) covers this optional key; room id 0 is sent like any other, and only nullopt
    // omits it.
    if (roomId) p.PutInt("r", *roomId);
    return Message{controller::kExtension, action::kExtension, std::move(p)};
}

}  // namespace platform::wire
