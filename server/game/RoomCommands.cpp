// Coin and gem room commands: joining, the player list and the fish, guns, shots, leaving.
#include "server/game/RoomPlay.h"
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/data/CatalogueSet.h"
#include "server/rules/KillOdds.h"
#include "server/rules/RoomRules.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace finshot::server::game {

using platform::typed::Object;

namespace {

constexpr const char* kNeedGems = "room_failed_101";
constexpr const char* kAlreadyPlaying = "room_failed_103";
constexpr const char* kCannotOpen = "room_failed_104";
constexpr const char* kShotTooDear = "room_failed_110";
constexpr const char* kGunRefused = "room_failed_111";

// The catalogue message of a code, for clients that show "message" rather than the code.
std::string MessageOf(ServerCore& core, const char* code) {
    const auto* row = core.catalogues().FindResponseCode(code);
    if (!row) return {};
    const auto it = row->fields.find("message");
    return it == row->fields.end() ? std::string() : it->second;
}

Object Refusal(ServerCore& core, const char* code) {
    Object p;
    p.PutInt("message_code", 0).PutText("code", code).PutUtfString("message", MessageOf(core, code));
    return p;
}

void ToRoom(ServerCore& core, const Room& room, const std::string& cmd, const Object& p, std::int32_t exceptUser = 0) {
    for (std::int32_t uid : room.users)
        if (uid != exceptUser)
            if (Session* s = core.FindUser(uid)) core.SendCommand(*s, cmd, p, room.id);
}

bool EntryAllowed(ServerCore& core, RoomKind kind, std::int32_t value) {
    const RoomOptions& o = core.options().rooms;
    const auto& list = kind == RoomKind::Gem ? o.gemEntryValues : o.coinEntryValues;
    if (!list.empty()) return std::find(list.begin(), list.end(), value) != list.end();
    std::int64_t cheapest = INT64_MAX;
    for (const std::string& id : core.catalogues().RoomBullets(kind == RoomKind::Gem ? "gem" : "coin"))
        if (const BulletKind* b = core.catalogues().FindBullet(id)) cheapest = std::min<std::int64_t>(cheapest, b->info.Cost);
    return cheapest != INT64_MAX && value >= cheapest && value <= o.maxEntryValue;
}

// "user_join_room_gold" / "user_join_room_gem" {"room_type" = entry value}: a seat in a
// room of that value, the system join, then "res_..." {"message_code", "room_name"} and the
// newcomer to the others.
CommandHandler Join(RoomKind kind) {
    return [kind](ServerCore& core, Session& s, const Command& c) {
        const bool gem = kind == RoomKind::Gem;
        const std::string reply = gem ? "res_user_join_room_gem" : "res_user_join_room_gold";
        const std::int32_t value = c.params.GetInt("room_type");
        if (const Room* current = core.zone().RoomOf(s.userId); current && current->kind != RoomKind::Lobby)
            return core.SendCommand(s, reply, Refusal(core, kAlreadyPlaying));
        if (!EntryAllowed(core, kind, value)) {
            log::Info("game: {}: room entry value {} refused", s.Who(), value);
            return core.SendCommand(s, reply, Refusal(core, kCannotOpen));
        }
        const auto account = core.storage().GetAccount(*s.account);
        if (!account) {
            log::Error("game: {}: account unreadable: {}", s.Who(), ErrorText(account.error()));
            return core.SendCommand(s, reply, Refusal(core, kCannotOpen));
        }
        if (account->gem < value) {
            Object p = Refusal(core, kNeedGems);
            p.PutInt("gem", value);
            return core.SendCommand(s, reply, p);
        }

        Room& room = core.zone().RoomWithSeat(kind, value, kSeats);
        const std::int32_t roomId = room.id;
        GameRoom& play = core.play().Open(room);
        core.EnterRoom(s, room);
        Seat seat;
        seat.userId = s.userId;
        seat.account = account->id;
        seat.userName = s.userName;
        seat.displayName = account->displayName.empty() ? account->userName : account->displayName;
        seat.avatar = account->avatar;
        seat.vip = account->vipLevel;
        seat.coin = account->gem;
        const Seat* sat = play.Sit(seat);
        Room* joined = core.zone().FindRoom(roomId);
        if (!sat || !joined) {  // cannot happen while rooms and seats agree; never leave a half entry
            log::Error("game: {}: no seat in \"{}\"", s.Who(), room.name);
            core.EnterRoom(s, core.zone().Lobby());
            return core.SendCommand(s, reply, Refusal(core, kCannotOpen));
        }
        Object ok;
        ok.PutInt("message_code", 1).PutUtfString("room_name", joined->name).PutInt("room_type", value);
        core.SendCommand(s, reply, ok);
        ToRoom(core, *joined, gem ? "add_user_room_gem" : "add_user_room_gold", SeatObject(*sat), s.userId);
        SendSkillList(core, s);
        log::Info("game: {} sits at seat {} of \"{}\"", s.Who(), sat->position, joined->name);
    };
}

// "get_all_user_room_gold" / "..._gem" -> "res_..." {"users": {"list": [seat, ...]}}.
CommandHandler Players(RoomKind kind) {
    return [kind](ServerCore& core, Session& s, const Command& c) {
        GameRoom* play = core.play().RoomOf(s);
        if (!play || play->kind() != kind) {
            log::Info("game: {}: \"{}\" outside a room of that kind ignored", s.Who(), c.name);
            return;
        }
        nlohmann::json list = nlohmann::json::array();
        for (const auto& seat : play->seats())
            if (seat)
                list.push_back({{"username", seat->userName},
                                {"displayname", seat->displayName},
                                {"coin", seat->coin},
                                {"position", seat->position},
                                {"bullettype", seat->bulletType},
                                {"avatar", seat->avatar},
                                {"vip", seat->vip},
                                {"guntype", seat->gunType}});
        Object p;
        PutJsonText(p, "users", nlohmann::json{{"list", std::move(list)}}.dump());
        core.SendCommand(s, "res_" + c.name, p);
    };
}

// "get_all_fish" -> "res_get_all_fish" {"fishs", "map", "weather"}.
void AllFish(ServerCore& core, Session& s, const Command& c) {
    GameRoom* play = core.play().RoomOf(s);
    if (!play) {
        log::Info("game: {}: \"{}\" outside a room ignored", s.Who(), c.name);
        return;
    }
    Object p;
    PutJsonText(p, "fishs", play->SnapshotJson());
    p.PutInt("map", play->map()).PutUtfString("weather", play->weather());
    core.SendCommand(s, "res_get_all_fish", p);
}

// "user_change_gun" {"bullettype", "guntype"}: the bet and the VIP gun, the gun gated by
// the VIP level. The room hears "res_user_change_gun"; a refusal tells only the asker its
// unchanged gun, so its screen stays right.
void ChangeGun(ServerCore& core, Session& s, const Command& c) {
    Seat* seat = nullptr;
    GameRoom* play = core.play().RoomOf(s, &seat);
    if (!play) return;
    const std::int32_t bullet = c.params.GetInt("bullettype");
    const std::int32_t gun = c.params.GetInt("guntype");
    const bool ok = bullet >= 0 && bullet < static_cast<std::int32_t>(play->bullets().size()) &&
                    rules::VipGunAllowed(seat->vip, gun);
    if (!ok) {
        log::Info("game: {}: gun {} / VIP gun {} refused at VIP level {}", s.Who(), bullet, gun, seat->vip);
        Object p = Refusal(core, kGunRefused);
        p.PutInt("bullettype", seat->bulletType).PutInt("guntype", seat->gunType).PutUtfString("username", seat->userName);
        return core.SendCommand(s, "res_user_change_gun", p);
    }
    seat->bulletType = bullet;
    seat->gunType = gun;
    Object p;
    p.PutInt("message_code", 1).PutInt("bullettype", bullet).PutInt("guntype", gun).PutUtfString("username", seat->userName);
    if (const Room* room = core.zone().RoomOf(s.userId)) ToRoom(core, *room, "res_user_change_gun", p);
}

void RefuseShot(ServerCore& core, Session& s, const char* code, std::int64_t balance) {
    core.SendCommand(s, "res_user_shoot", code ? Refusal(core, code) : Object{}.PutInt("message_code", 0));
    if (!code) return;
    // The client shows codes only in a pop-up; its balance is put right first so that it
    // stops firing by itself.
    Object coin;
    coin.PutInt("gem", ToInt(balance));
    core.SendCommand(s, "update_coin", coin);
    Object popup;
    popup.PutText("code", code).PutInt("message_code", 0);
    core.SendCommand(s, "private_popup", popup);
}

// "user_shoot" {"angle", "bullettype"}: charged on the ledger first, then the bullet flies
// from the seat's muzzle and the room hears "res_user_shoot".
void Shoot(ServerCore& core, Session& s, const Command& c) {
    Seat* seat = nullptr;
    GameRoom* play = core.play().RoomOf(s, &seat);
    if (!play) {
        log::Info("game: {}: shot outside a room ignored", s.Who());
        return;
    }
    const std::string& type = c.params.GetUtfString("bullettype");
    const auto& offered = play->bullets();
    const BulletKind* bullet = std::find(offered.begin(), offered.end(), type) != offered.end() ? core.catalogues().FindBullet(type) : nullptr;
    if (!bullet) return RefuseShot(core, s, kGunRefused, seat->coin);
    const float angle = c.params.GetFloat("angle");
    if (!std::isfinite(angle)) return RefuseShot(core, s, nullptr, seat->coin);
    if (play->BulletsOf(s.userId) >= core.options().rooms.maxBulletsPerSeat) return RefuseShot(core, s, nullptr, seat->coin);

    const std::int64_t cost = bullet->info.Cost;
    const Room* room = core.zone().RoomOf(s.userId);
    const auto after = core.storage().ChangeBalance(*s.account, BalanceChange(Currency::Gem, -cost, reason::kShot, room->name + " " + type));
    if (!after) {
        if (after.error() == StoreError::InsufficientBalance) {
            const auto balance = core.storage().Balance(*s.account, Currency::Gem);
            if (balance) seat->coin = *balance;
            return RefuseShot(core, s, kShotTooDear, seat->coin);
        }
        log::Error("game: {}: shot not charged: {}", s.Who(), ErrorText(after.error()));
        return RefuseShot(core, s, nullptr, seat->coin);
    }
    seat->coin = *after;
    core.play().FeedPool(play->jackpotKind(), rules::JackpotFeed(core.options().rooms.odds, cost));
    const LiveBullet* b = play->Fire(s.userId, type, cost, bullet->info.Speed, angle);
    Object p;
    p.PutInt("message_code", 1)
        .PutUtfString("user", seat->userName)
        .PutFloat("angle", angle)
        .PutInt("coin", ToInt(*after))
        .PutUtfString("bullettype", type)
        .PutUtfString("initposition", b->init)
        .PutUtfString("bulletid", b->id);
    ToRoom(core, *room, "res_user_shoot", p);
}

// "user_out_room": the room and the leaver hear "res_user_out_room" with the visit's kills
// and winnings; the user goes back to the lobby.
void OutRoom(ServerCore& core, Session& s, const Command&) {
    const Room* room = core.zone().RoomOf(s.userId);
    if (!room || (room->kind != RoomKind::Coin && room->kind != RoomKind::Gem)) {
        log::Info("game: {}: \"user_out_room\" outside a coin or gem room ignored", s.Who());
        return;
    }
    core.play().Leaving(s, *room, true);
    core.EnterRoom(s, core.zone().Lobby());
}

}  // namespace

void AddRoomCommands(CommandTable& table) {
    table["user_join_room_gold"] = {Join(RoomKind::Coin)};
    table["user_join_room_gem"] = {Join(RoomKind::Gem)};
    table["get_all_user_room_gold"] = {Players(RoomKind::Coin)};
    table["get_all_user_room_gem"] = {Players(RoomKind::Gem)};
    table["get_all_fish"] = {AllFish};
    table["user_change_gun"] = {ChangeGun};
    table["user_shoot"] = {Shoot};
    table["user_out_room"] = {OutRoom};
}

}  // namespace finshot::server::game
