/*
 * Calls the request, reply and event builders and checks the keys, wire types and values a
 * receiver would get. RoundTrip carries a built message through EncodePacket and DecodePacket, so
 * those assertions look at decoded data and not at the object the builder filled. Lobby() is the
 * room that several tests share, and RoomFromArray and UserFromArray turn the positional arrays
 * back into structs for comparison. The array length of a game room and the error texts are also
 * checked directly, without a packet.
 */
#include "platform/wire/Codec.h"
#include "platform/wire/ErrorCodes.h"
#include "platform/wire/Packet.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"

#include <gtest/gtest.h>

using namespace platform::wire;
using platform::typed::Array;
using platform::typed::Type;

namespace {
Message RoundTrip(const Message& m) { return DecodePacket(EncodePacket(m)); }
RoomData Lobby() {
    RoomData r;
    r.id = 3;
    r.name = "lobby";
    r.userCount = 1;
    r.maxUsers = 500;
    return r;
}
}  // namespace

TEST(WireBuilders, LoginReplyCarriesTheLobbyArray) {
    const UserData me{42, "alice", 1, 0, {}};
    const Message m = RoundTrip(LoginReply("Lagoonia", me, {Lobby()}));
    EXPECT_EQ(m.action, action::kLogin);
    // Keys() is compared as a vector, so the order in which the builder adds the keys matters, not
    // just which keys exist.
    EXPECT_EQ(m.params.Keys(), (std::vector<std::string>{"zn", "un", "id", "pi", "rl", "rs"}));
    EXPECT_EQ(m.params.TypeOf("pi"), Type::Short);
    const Array& room = m.params.GetArray("rl").GetArray(0);
    // [int id, "lobby", "default", false, false, false, short users, short max, []]
    ASSERT_EQ(room.Size(), 9u);
    EXPECT_EQ(room.TypeAt(0), Type::Int);
    // Lobby() never sets a group, so "default" has to come from the library.
    EXPECT_EQ(room.GetUtfString(2), "default");
    EXPECT_EQ(room.TypeAt(6), Type::Short);
    EXPECT_EQ(room.TypeAt(8), Type::Array);
    // RoomFromArray returns an optional. An empty one never equals a RoomData, so this also proves
    // that the array was accepted.
    EXPECT_EQ(RoomFromArray(room), Lobby());
}

TEST(WireBuilders, JoinReplyAndMembershipEvents) {
    const UserData alice{42, "alice", 1, 0, {}};
    const UserData bob{43, "bob", 1, 0, {}};
    const Message join = RoundTrip(JoinRoomReply(Lobby(), {alice, bob}));
    EXPECT_EQ(RoomFromArray(join.params.GetArray("r"))->name, "lobby");
    ASSERT_EQ(join.params.GetArray("ul").Size(), 2u);
    EXPECT_EQ(UserFromArray(join.params.GetArray("ul").GetArray(1)), bob);

    const Message enter = RoundTrip(UserEnterRoom(3, bob));
    EXPECT_EQ(enter.action, 1000);
    EXPECT_EQ(UserFromArray(enter.params.GetArray("u"))->id, 43);
    EXPECT_EQ(RoundTrip(UserCountChange(3, 5, 1)).params.GetShort("sc"), 1);
    // Without the third argument the key is left out altogether; no zero is sent in its place.
    EXPECT_FALSE(RoundTrip(UserCountChange(3, 5)).params.HasKey("sc"));
    EXPECT_EQ(RoundTrip(UserExitRoom(3, 43)).params.GetInt("u"), 43);
    EXPECT_EQ(RoundTrip(UserLost(43)).action, 1002);
    EXPECT_EQ(RoundTrip(RoomRemoved(3)).params.GetInt("r"), 3);
    EXPECT_EQ(RoundTrip(RoomAdded(Lobby())).action, 6);
    const Message kick = RoundTrip(ClientDisconnection(DisconnectReason::Kick));
    EXPECT_EQ(kick.params.TypeOf("dr"), Type::Byte);
    EXPECT_EQ(ReasonName(kick.params.GetByte("dr")), "kick");
    // A number without a known reason gets a fallback name and does not throw.
    EXPECT_EQ(ReasonName(9), "unknown");
}

TEST(WireBuilders, GameRoomArrayHasSpectatorFields) {
    RoomData arena = Lobby();
    arena.isGame = true;
    arena.group = "arena";
    arena.spectatorCount = 2;
    arena.maxSpectators = 4;
    const Array a = ToArray(arena);
    // A game room adds two spectator slots to the nine of a plain room: 9 + 2 = 11.
    EXPECT_EQ(a.Size(), 11u);
    EXPECT_EQ(RoomFromArray(a), arena);
    // An array of the wrong shape gives an empty optional, not an exception.
    EXPECT_FALSE(RoomFromArray(Array().AddInt(1)).has_value());
}

TEST(WireBuilders, ErrorRepliesAndTheirTexts) {
    const Message m = RoundTrip(ErrorReply(action::kJoinRoom, error_code::kRoomFull, {"lobby"}));
    EXPECT_EQ(m.params.TypeOf("ec"), Type::Short);
    EXPECT_EQ(m.params.TypeOf("ep"), Type::UtfStringArray);
    EXPECT_EQ(ErrorText(m.params.GetShort("ec"), m.params.GetUtfStringArray("ep")), "Room lobby is full");
    // The parameters fill the text in order: the first is the user, the second the zone.
    EXPECT_EQ(ErrorText(6, {"alice", "Lagoonia"}), "User alice is already logged in zone Lagoonia");
    EXPECT_EQ(ErrorText(22, {}), "Requested room does not exist");
    // An unlisted code falls back to its bare number.
    EXPECT_EQ(ErrorText(500, {}), "Error 500");
}

TEST(WireBuilders, ExtensionMessagesAndLoginOptions) {
    platform::typed::Object params;
    // 12.5 is exact in binary, so the float can be compared with EXPECT_EQ after the trip.
    params.PutFloat("angle", 12.5f);
    const Message req = RoundTrip(ExtensionRequest("user_shoot", params, 3));
    EXPECT_EQ(req.controller, 1);
    EXPECT_EQ(req.params.Keys(), (std::vector<std::string>{"c", "r", "p"}));
    EXPECT_EQ(req.params.GetInt("r"), 3);
    const Message res = RoundTrip(ExtensionResponse("res_user_shoot", params, 3));
    // The response puts p before r, the reverse of the request above.
    EXPECT_EQ(res.params.Keys(), (std::vector<std::string>{"c", "p", "r"}));
    EXPECT_EQ(res.params.GetObject("p").GetFloat("angle"), 12.5f);

    const Message login = RoundTrip(LoginRequest("Lagoonia", "alice", "x", params));
    EXPECT_EQ(login.params.GetObject("p").GetFloat("angle"), 12.5f);
    EXPECT_FALSE(RoundTrip(LeaveRoomRequest()).params.HasKey("r"));
    // A numeric room travels under "i"; the worked examples show that a room name uses "n".
    EXPECT_EQ(RoundTrip(JoinRoomRequest(7)).params.GetInt("i"), 7);
}

TEST(WireBuilders, LoginPasswordFieldIsMd5OfTokenAndPassword) {
    // An empty password gives an empty field; the token alone is not hashed.
    EXPECT_EQ(LoginPasswordField("5f0e", ""), "");
    EXPECT_EQ(LoginPasswordField("5f0e", "secret"), "eb0abdc7df9f61e436e4c0506a9037a8");
}
