/*
 * Converts rooms and users to positional arrays and back. Elements have no keys, so the order in
 * each ToArray and the indexes in its FromArray counterpart must change together.
 */
#include "platform/wire/RoomData.h"

#include "platform/typed/Value.h"

namespace platform::wire {

using typed::Array;
using typed::Type;

typed::Array ToArray(const RoomData& room) {
    Array a;
    a.Reserve(11);
    a.AddInt(room.id)
        .AddUtfString(room.name)
        .AddUtfString(room.group)
        .AddBool(room.isGame)
        .AddBool(room.isHidden)
        .AddBool(room.isPasswordProtected)
        .AddShort(room.userCount)
        .AddShort(room.maxUsers)
        .AddArray(room.variables);
    // The spectator counts go last, so the first nine positions are the same for both kinds of
    // room.
    if (room.isGame) a.AddShort(room.spectatorCount).AddShort(room.maxSpectators);
    return a;
}

typed::Array ToArray(const UserData& user) {
    Array a;
    a.Reserve(5);
    a.AddInt(user.id).AddUtfString(user.name).AddShort(user.privilege).AddShort(user.playerId).AddArray(user.variables);
    return a;
}

std::optional<RoomData> RoomFromArray(const typed::Array& a) {
    if (a.Size() < 9 || a.TypeAt(1) != Type::UtfString) return std::nullopt;
    RoomData r;
    r.id = a.GetInt(0);
    r.name = a.GetUtfString(1);
    r.group = a.GetUtfString(2);
    r.isGame = a.GetBool(3);
    r.isHidden = a.GetBool(4);
    r.isPasswordProtected = a.GetBool(5);
    r.userCount = a.GetShort(6);
    r.maxUsers = a.GetShort(7);
    r.variables = a.GetArray(8);
    // A game room with only 9 or 10 elements is still accepted and keeps both spectator counts at
    // 0.
    if (r.isGame && a.Size() >= 11) {
        r.spectatorCount = a.GetShort(9);
        r.maxSpectators = a.GetShort(10);
    }
    return r;
}

std::optional<UserData> UserFromArray(const typed::Array& a) {
    // ToArray writes five elements, but four are enough: the variables then stay empty.
    if (a.Size() < 4 || a.TypeAt(1) != Type::UtfString) return std::nullopt;
    UserData u;
    u.id = a.GetInt(0);
    u.name = a.GetUtfString(1);
    u.privilege = a.GetShort(2);
    u.playerId = a.GetShort(3);
    if (a.Size() > 4) u.variables = a.GetArray(4);
    return u;
}

}  // namespace platform::wire
