/*
 * Turns game-server events into a type name with JSON fields and rebuilds events from them.
 * EventToLine chooses the name and keys for each kind of event, and EventFromLine matches that
 * name and reads the same keys back, so the two have to change together; the user and room helpers
 * are paired in the same way. Reading goes through small checked readers that throw
 * RecordFormatError on a bad field. A type name that is not known is no error and gives an empty
 * result.
 */
#include "client/record/GameEventJson.h"

#include <limits>

namespace finshot::client::record {

namespace {

using platform::gameclient::Event;
using platform::gameclient::EventType;
using platform::gameclient::Room;
using platform::gameclient::User;

Json UserToJson(const User& u) {
    return Json{{"id", u.id}, {"name", u.name}, {"privilege", u.privilege}, {"player_id", u.playerId}, {"me", u.isItMe}};
}

// Readers that take a missing field as its empty value and refuse one of another kind.
template <class T> T Number(const Json& j, const char* key) {
    // A missing key gives 0, so a line that lacks a newer field can still be read.
    if (!j.contains(key)) return T{};
    const Json& v = j.at(key);
    // Refuses 2.5 and also 2.0, since the JSON library holds both as floating point; null and
    // quoted numbers are refused too.
    if (!v.is_number_integer()) throw RecordFormatError(std::string("\"") + key + "\" is not a whole number");
    const auto n = v.get<std::int64_t>();
    // The value is read wide and checked before it is narrowed. A privilege of 40000 does not fit
    // 16 bits (at most 32767); the bare cast would turn it into -25536.
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        throw RecordFormatError(std::string("\"") + key + "\" is out of range");
    return static_cast<T>(n);
}

std::string String(const Json& j, const char* key) {
    if (!j.contains(key)) return {};
    if (!j.at(key).is_string()) throw RecordFormatError(std::string("\"") + key + "\" is not a string");
    return j.at(key).get<std::string>();
}

bool Flag(const Json& j, const char* key) {
    if (!j.contains(key)) return false;
    // Only true and false count; 0 and 1 are refused.
    if (!j.at(key).is_boolean()) throw RecordFormatError(std::string("\"") + key + "\" is not true or false");
    return j.at(key).get<bool>();
}

// Unlike the readers above, a missing key is an error here, so callers with an optional object
// test contains first. The result refers into j and is valid only while j lives.
const Json& Member(const Json& j, const char* key) {
    if (!j.contains(key) || !j.at(key).is_object())
        throw RecordFormatError(std::string("\"") + key + "\" is missing or not an object");
    return j.at(key);
}

User UserFromJson(const Json& j) {
    User u;
    u.id = Number<std::int32_t>(j, "id");
    u.name = String(j, "name");
    u.privilege = Number<std::int16_t>(j, "privilege");
    u.playerId = Number<std::int16_t>(j, "player_id");
    u.isItMe = Flag(j, "me");
    return u;
}

Room RoomFromJson(const Json& j) {
    Room r;
    r.id = Number<std::int32_t>(j, "id");
    r.name = String(j, "name");
    r.group = String(j, "group");
    r.isGame = Flag(j, "game");
    r.isHidden = Flag(j, "hidden");
    r.isPasswordProtected = Flag(j, "password");
    r.isJoined = Flag(j, "joined");
    // The counts are taken as recorded and not compared with the length of "users", so the two may
    // differ.
    r.userCount = Number<std::int16_t>(j, "user_count");
    r.maxUsers = Number<std::int16_t>(j, "max_users");
    r.spectatorCount = Number<std::int16_t>(j, "spectators");
    r.maxSpectators = Number<std::int16_t>(j, "max_spectators");
    // No "users" key means an empty list, but a key holding anything other than a list of objects
    // is refused.
    if (j.contains("users")) {
        if (!j.at("users").is_array()) throw RecordFormatError("\"users\" is not a list");
        for (const auto& u : j.at("users")) {
            if (!u.is_object()) throw RecordFormatError("a user is not an object");
            r.users.push_back(UserFromJson(u));
        }
    }
    return r;
}

}  // namespace

Json RoomToJson(const Room& r) {
    // Starts as an array so that a room without users is written as []. A default Json would be
    // written as null, which RoomFromJson refuses.
    Json users = Json::array();
    for (const auto& u : r.users) users.push_back(UserToJson(u));
    return Json{{"id", r.id},
                {"name", r.name},
                {"group", r.group},
                {"game", r.isGame},
                {"hidden", r.isHidden},
                {"password", r.isPasswordProtected},
                {"joined", r.isJoined},
                {"user_count", r.userCount},
                {"max_users", r.maxUsers},
                {"spectators", r.spectatorCount},
                {"max_spectators", r.maxSpectators},
                {"users", users}};
}

// Optional parts, such as the user of a login, are left out when the event has none, and the
// reader takes the missing key as absent. The switch has no default, so a new event type needs its
// own case here and a branch in EventFromLine.
EventLine EventToLine(const Event& e) {
    EventLine line;
    Json& f = line.fields;
    switch (e.type) {
        case EventType::Connection:
            line.type = "connection";
            f["success"] = e.success;
            if (!e.errorMessage.empty()) f["error"] = e.errorMessage;
            break;
        case EventType::ConnectionLost:
            line.type = "connection_lost";
            f["reason"] = e.reason;
            break;
        case EventType::Login:
            line.type = "login";
            f["zone"] = e.zone;
            if (e.user) f["user"] = UserToJson(*e.user);
            break;
        case EventType::LoginError:
            line.type = "login_error";
            f["code"] = e.errorCode;
            f["message"] = e.errorMessage;
            break;
        case EventType::Logout:
            line.type = "logout";
            f["zone"] = e.zone;
            break;
        case EventType::RoomJoin:
            line.type = "join";
            if (e.room) f["room"] = RoomToJson(*e.room);
            break;
        case EventType::RoomJoinError:
            line.type = "join_error";
            f["code"] = e.errorCode;
            f["message"] = e.errorMessage;
            break;
        case EventType::UserEnterRoom:
            line.type = "user_enter";
            // Only the room's name is kept here and for extension responses; the join line is the
            // one that holds the whole room.
            if (e.room) f["room"] = e.room->name;
            if (e.user) f["user"] = UserToJson(*e.user);
            break;
        case EventType::PingPong:
            line.type = "ping";
            f["lag"] = e.lagValue;
            break;
        case EventType::ExtensionResponse: {
            line.type = "in";
            f["cmd"] = e.cmd;
            if (e.room) f["room"] = e.room->name;
            auto typed = ToTypedJson(e.params);
            f["params"] = std::move(typed.params);
            // Written only when ToTypedJson has types to report; the reader passes a null value in
            // place of the missing key.
            if (!typed.types.is_null()) f["types"] = std::move(typed.types);
            break;
        }
    }
    return line;
}

std::optional<Event> EventFromLine(const std::string& type, const Json& j) {
    Event e;
    if (type == "connection") {
        e.type = EventType::Connection;
        e.success = Flag(j, "success");
        e.errorMessage = String(j, "error");
    } else if (type == "connection_lost") {
        e.type = EventType::ConnectionLost;
        e.reason = String(j, "reason");
    } else if (type == "login") {
        e.type = EventType::Login;
        e.zone = String(j, "zone");
        if (j.contains("user")) e.user = UserFromJson(Member(j, "user"));
    } else if (type == "login_error" || type == "join_error") {
        // Both errors have the same fields, so one branch reads them and the type name picks the
        // event.
        e.type = type == "login_error" ? EventType::LoginError : EventType::RoomJoinError;
        e.errorCode = Number<int>(j, "code");
        e.errorMessage = String(j, "message");
    } else if (type == "logout") {
        e.type = EventType::Logout;
        e.zone = String(j, "zone");
    } else if (type == "join") {
        e.type = EventType::RoomJoin;
        // A join line has to carry its room: Member throws when it is missing.
        e.room = RoomFromJson(Member(j, "room"));
    } else if (type == "user_enter") {
        e.type = EventType::UserEnterRoom;
        if (j.contains("room")) {
            // Just the name was recorded, so the room's other fields keep their defaults. Code
            // that gets this event can match the room by name but not by id.
            e.room = Room{};
            e.room->name = String(j, "room");
        }
        if (j.contains("user")) e.user = UserFromJson(Member(j, "user"));
    } else if (type == "ping") {
        e.type = EventType::PingPong;
        e.lagValue = Number<int>(j, "lag");
    } else if (type == "in") {
        e.type = EventType::ExtensionResponse;
        e.cmd = String(j, "cmd");
        // String gives "" for a missing "cmd", so this one test catches both an absent and an
        // empty command.
        if (e.cmd.empty()) throw RecordFormatError("an \"in\" line names no command");
        // A null value meaning no types. As a static it is an lasting object that the expression
        // below can refer to, in the same way as j's own "types".
        static const Json none;
        e.params = FromTypedJson(j.contains("params") ? j.at("params") : Json::object(),
                                 j.contains("types") ? j.at("types") : none);
        if (j.contains("room")) {
            e.room = Room{};
            e.room->name = String(j, "room");
        }
    } else {
        // Lets a caller walk over lines of other types without handling an exception.
        return std::nullopt;
    }
    return e;
}

}  // namespace finshot::client::record
