// Coin and gem room commands: joining, the player list and the fish, guns, shots, leaving.
#include "server/game/RoomPlay.h"
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/data/CatalogueSet.h"
#include "server/rules/KillOdds.h"
#include "server/rules/RoomRules.h"

#include "model/progression/VipRules.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace finshot::server::game {

using platform::typed::Object;

namespace {

constexpr const char* kNeedGems = "room_failed_101";
constexpr const char* kAlreadyPlaying = "room_failed_103";
// Join answers with this code in three cases: the entry value is not allowed, the account cannot
// be read, or the room's thread finds no free seat.
constexpr const char* kCannotOpen = "room_failed_104";
constexpr const char* kShotTooDear = "room_failed_110";
constexpr const char* kGunRefused = "room_failed_111";



// A configured list decides alone, and maxEntryValue is not looked at then. Without one, the value
// must lie between the cost of the cheapest bullet of that room kind and maxEntryValue, both
// included. With bullets costing 10, 50 and 100 and a maximum of 5000, the values 10 and 5000 pass
// while 9 and 5001 are refused.
bool EntryAllowed(ServerCore& core, RoomKind kind, std::int32_t value) {
    const RoomOptions& o = core.options().rooms;
    const auto& list = kind == RoomKind::Gem ? o.gemEntryValues : o.coinEntryValues;
    if (!list.empty()) return std::find(list.begin(), list.end(), value) != list.end();
    // INT64_MAX means that no bullet was found; it stays when none of the listed ids is in the
    // catalogue, and then no value is accepted.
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
            return core.SendCommand(s, reply, Refusal(core.catalogues(), kAlreadyPlaying));
        if (!EntryAllowed(core, kind, value)) {
            log::Info("game: {}: room entry value {} refused", s.Who(), value);
            return core.SendCommand(s, reply, Refusal(core.catalogues(), kCannotOpen));
        }
        core.Store(s, [id = *s.account](Storage& st) { return st.GetAccount(id); },
                   [kind, gem, reply, value](ServerCore& core, Session& s, StoreResult<Account> account) {
            if (!account) {
                log::Error("game: {}: account unreadable: {}", s.Who(), ErrorText(account.error()));
                return core.SendCommand(s, reply, Refusal(core.catalogues(), kCannotOpen));
            }
            if (const Room* current = core.zone().RoomOf(s.userId); current && current->kind != RoomKind::Lobby)
                return core.SendCommand(s, reply, Refusal(core.catalogues(), kAlreadyPlaying));
            if (account->gem < value) {
                Object p = Refusal(core.catalogues(), kNeedGems);
                p.PutInt("gem", value);
                return core.SendCommand(s, reply, p);
            }
            Seat seat;
            seat.userId = s.userId;
            seat.account = account->id;
            seat.userName = s.userName;
            seat.displayName = account->displayName.empty() ? account->userName : account->displayName;
            seat.avatar = account->avatar;
            seat.vip = account->vipLevel;
            seat.coin = account->gem;
            // Players whose connections share a thread share rooms: the room's traffic stays on it.
            Room& room = core.zone().RoomWithSeat(kind, value, kSeats, core.options().roomsByThread ? s.shard : -1);
            auto play = core.play().Open(room);
            core.EnterRoom(s, room.id, [play, seat = std::move(seat), gem, reply, value](ServerCore&, Session& s) {
                s.SetPlayRoom(play);
                play->Post([session = s.shared_from_this(), seat, gem, reply, value](RoomContext& r) {
                    const Seat* sat = r.Sit(session, seat);
                    if (!sat) {  // cannot happen while the zone and the seats agree; never leave a half entry
                        log::Error("game: {}: no seat in \"{}\"", session->Who(), r.name());
                        r.core().PostToZone([session, reply](ServerCore& core) {
                            session->SetPlayRoom(nullptr);
                            core.EnterRoom(*session, core.zone().Lobby().id);
                            core.SendCommand(*session, reply, Refusal(core.catalogues(), kCannotOpen));
                        });
                        return;
                    }
                    Object ok;
                    ok.PutInt("message_code", 1).PutUtfString("room_name", r.name()).PutInt("room_type", value);
                    r.PutFairness(ok);
                    r.Send(*session, reply, ok);
                    r.ToRoom(gem ? "add_user_room_gem" : "add_user_room_gold", SeatObject(*sat), session->userId);
                    SendSkillList(r, *session);
                    log::Info("game: {} sits at seat {} of \"{}\"", session->Who(), sat->position, r.name());
                });
            });
        });
    };
}

// "get_all_user_room_gold" / "..._gem" -> "res_..." {"users": {"list": [seat, ...]}}.
RoomHandler Players(RoomKind kind) {
    return [kind](RoomContext& room, Session& s, const Command& c) {
        if (room.play().kind() != kind) {
            log::Info("game: {}: \"{}\" outside a room of that kind ignored", s.Who(), c.name);
            return;
        }
        // Created as an array so that a room without seated players gives an empty list and not
        // null.
        nlohmann::json list = nlohmann::json::array();
        // Free places are empty entries and are skipped, so an index in the list says nothing
        // about the place at the table; "position" does.
        for (const auto& seat : room.play().seats())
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
        // The reply's name is built from the request's, which lets one handler serve both the gold
        // and the gem command.
        room.Send(s, "res_" + c.name, p);
    };
}

// "get_all_fish" -> "res_get_all_fish" {"fishs", "map", "weather", and the period's commitment}.
void AllFish(RoomContext& room, Session& s, const Command&) {
    Object snapshot = room.loop().Snapshot();
    room.PutFairness(snapshot);
    room.Send(s, "res_get_all_fish", snapshot);
}

// "user_change_gun" {"bullettype", "guntype"}: the bet and the VIP gun, the gun gated by
// the VIP level. The room hears "res_user_change_gun"; a refusal tells only the asker its
// unchanged gun, so its screen stays right.
void ChangeGun(RoomContext& room, Session& s, const Command& c) {
    Seat* seat = room.SeatOf(s);
    const std::int32_t bullet = c.params.GetInt("bullettype");
    const std::int32_t gun = c.params.GetInt("guntype");
    const bool ok = bullet >= 0 && bullet < static_cast<std::int32_t>(room.play().bullets().size()) &&
                    model::VipGunAllowed(seat->vip, gun);
    if (!ok) {
        log::Info("game: {}: gun {} / VIP gun {} refused at VIP level {}", s.Who(), bullet, gun, seat->vip);
        Object p = Refusal(room.core().catalogues(), kGunRefused);
        p.PutInt("bullettype", seat->bulletType).PutInt("guntype", seat->gunType).PutUtfString("username", seat->userName);
        return room.Send(s, "res_user_change_gun", p);
    }
    seat->bulletType = bullet;
    seat->gunType = gun;
    Object p;
    p.PutInt("message_code", 1).PutInt("bullettype", bullet).PutInt("guntype", gun).PutUtfString("username", seat->userName);
    room.ToRoom("res_user_change_gun", p);
}

void RefuseShot(RoomContext& room, Session& s, const char* code, std::int64_t balance) {
    room.core().metrics().shotsRefused += 1;
    room.Send(s, "res_user_shoot", code ? Refusal(room.core().catalogues(), code) : Object{}.PutInt("message_code", 0));
    if (!code) return;
    // The client shows codes only in a pop-up; its balance is put right first so that it
    // stops firing by itself.
    Object coin;
    coin.PutInt("gem", ToInt(balance));
    room.Send(s, "update_coin", coin);
    Object popup;
    popup.PutText("code", code).PutInt("message_code", 0);
    room.Send(s, "private_popup", popup);
}

// "user_shoot" {"angle", "bullettype"}: charged on the ledger first (with the jackpot feed in
// the same change), then the bullet flies from the seat's muzzle and the room hears
// "res_user_shoot".
void Shoot(RoomContext& room, Session& s, const Command& c) {
    Seat* seat = room.SeatOf(s);
    GameRoom& play = room.play();
    ServerCore& core = room.core();
    const std::string& type = c.params.GetUtfString("bullettype");
    const auto& offered = play.bullets();
    const BulletKind* bullet = std::find(offered.begin(), offered.end(), type) != offered.end() ? core.catalogues().FindBullet(type) : nullptr;
    if (!bullet) return RefuseShot(room, s, kGunRefused, seat->coin);
    const float angle = c.params.GetFloat("angle");
    if (!std::isfinite(angle)) return RefuseShot(room, s, nullptr, seat->coin);
    std::int32_t& pending = room.pendingShots()[s.userId];
    if (play.BulletsOf(s.userId) + pending >= core.options().rooms.maxBulletsPerSeat) return RefuseShot(room, s, nullptr, seat->coin);

    const std::int64_t cost = bullet->info.Cost;
    room.FeedPool(rules::JackpotFeed(core.options().rooms.odds, cost));
    ShotCharge charge;
    charge.account = *s.account;
    charge.cost = cost;
    charge.detail = room.name() + " " + type;
    charge.pool = play.jackpotKind();
    charge.poolFeed = room.TakePoolFeed();
    pending += 1;
    const float speed = bullet->info.Speed;
    auto charged = room.Back<ShotCharged>(s, [type, cost, speed, angle, feed = charge.poolFeed](
                                                                  RoomContext& room, Session& s, StoreResult<ShotCharged> after) {
        if (auto it = room.pendingShots().find(s.userId); it != room.pendingShots().end() && it->second > 0) it->second -= 1;
        Seat* seat = room.SeatOf(s);
        if (!after) {
            room.FeedPool(static_cast<double>(feed));  // not fed: kept for the next shot
            if (after.error() == StoreError::InsufficientBalance) {
                room.Store(s, [a = *s.account](Storage& st) { return st.Balance(a, Currency::Gem); },
                           [](RoomContext& room, Session& s, StoreResult<std::int64_t> balance) {
                               Seat* seat = room.SeatOf(s);
                               if (balance) seat->coin = *balance;
                               RefuseShot(room, s, kShotTooDear, seat->coin);
                           });
                return;
            }
            log::Error("game: {}: shot not charged: {}", s.Who(), ErrorText(after.error()));
            return RefuseShot(room, s, nullptr, seat->coin);
        }
        room.core().metrics().shots += 1;
        seat->coin = after->balance;
        room.SetPoolValue(after->pool);
        const LiveBullet* b = room.play().Fire(s.userId, type, cost, speed, angle);
        Object p;
        p.PutInt("message_code", 1)
            .PutUtfString("user", seat->userName)
            .PutFloat("angle", angle)
            .PutInt("coin", ToInt(after->balance))
            .PutUtfString("bullettype", type)
            .PutUtfString("initposition", b->init)
            .PutUtfString("bulletid", b->id);
        room.ToRoom("res_user_shoot", p);
    });
    // Timed where the ledger answers, before the way back to the room.
    core.storage().ChargeShot(charge, [charged = std::move(charged), server = core.shared_from_this(),
                                       asked = std::chrono::steady_clock::now()](StoreResult<ShotCharged> after) {
        server->metrics().shotCharge.Observe(std::chrono::steady_clock::now() - asked);
        charged(std::move(after));
    });
}

// "user_out_room": the room and the leaver hear "res_user_out_room" with the visit's kills
// and winnings; the user goes back to the lobby. Outside any room or queue there is nothing
// to leave, and the answer says so: the client keeps its overlay up until it hears one.
void OutRoom(ServerCore& core, Session& s, const Command&) {
    const Room* room = core.zone().RoomOf(s.userId);
    if (!room || (room->kind != RoomKind::Coin && room->kind != RoomKind::Gem)) {
        log::Info("game: {}: \"user_out_room\" outside a coin or gem room: nothing to leave", s.Who());
        return core.SendCommand(s, "res_user_out_room", Object{}.PutInt("message_code", 1));
    }
    core.EnterRoom(s, core.zone().Lobby().id);
}

}  // namespace

void AddRoomCommands(CommandTable& table) {
    table["user_join_room_gold"] = {Join(RoomKind::Coin)};
    table["user_join_room_gem"] = {Join(RoomKind::Gem)};
    table["get_all_user_room_gold"] = RoomHandler(Players(RoomKind::Coin));
    table["get_all_user_room_gem"] = RoomHandler(Players(RoomKind::Gem));
    table["get_all_fish"] = RoomHandler(AllFish);
    table["user_change_gun"] = RoomHandler(ChangeGun);
    // Shared with the arena, which adds its own handler for its rooms.
    table["user_shoot"].room = Shoot;
    table["user_out_room"].handler = OutRoom;
}

}  // namespace finshot::server::game
