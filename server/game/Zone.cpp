#include "server/game/Zone.h"

namespace finshot::server::game {

Zone::Zone(std::int16_t lobbyCapacity) { lobbyId_ = CreateRoom(RoomKind::Lobby, kLobbyName, lobbyCapacity).id; }

Room* Zone::FindRoom(std::int32_t id) {
    const auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : &it->second;
}

Room* Zone::FindRoom(std::string_view name) {
    for (auto& [id, room] : rooms_)
        if (room.name == name) return &room;
    return nullptr;
}

Room& Zone::CreateRoom(RoomKind kind, std::string name, std::int16_t maxUsers, std::int32_t entryValue) {
    const std::int32_t id = nextRoomId_++;
    Room& room = rooms_[id];
    room.id = id;
    room.name = std::move(name);
    room.kind = kind;
    room.maxUsers = maxUsers;
    room.entryValue = entryValue;
    return room;
}

Room& Zone::RoomWithSeat(RoomKind kind, std::int32_t entryValue, std::int16_t seats, std::int32_t affinity) {
    for (auto& [id, room] : rooms_)
        if (room.kind == kind && room.entryValue == entryValue && !room.Full() && (affinity < 0 || room.affinity == affinity))
            return room;
    const std::int32_t n = ++roomsMade_[{kind, entryValue}];
    Room& room = CreateRoom(kind, std::string(RoomGroup(kind)) + "_" + std::to_string(entryValue) + "_" + std::to_string(n),
                            seats, entryValue);
    room.affinity = affinity;
    return room;
}

bool Zone::RemoveIfEmpty(std::int32_t id) {
    const auto it = rooms_.find(id);
    if (it == rooms_.end() || id == lobbyId_ || !it->second.users.empty()) return false;
    rooms_.erase(it);
    return true;
}

Room* Zone::RoomOf(std::int32_t userId) {
    const auto it = roomOfUser_.find(userId);
    return it == roomOfUser_.end() ? nullptr : FindRoom(it->second);
}

std::optional<std::int32_t> Zone::Enter(Room& room, std::int32_t userId) {
    std::optional<std::int32_t> left;
    if (Room* current = RoomOf(userId); current && current->id != room.id) left = Leave(userId);
    if (!room.Has(userId)) room.users.push_back(userId);
    roomOfUser_[userId] = room.id;
    return left;
}

std::optional<std::int32_t> Zone::Leave(std::int32_t userId) {
    Room* room = RoomOf(userId);
    roomOfUser_.erase(userId);
    if (!room) return std::nullopt;
    std::erase(room->users, userId);
    return room->id;
}

}  // namespace finshot::server::game
