#include "server/game/RoomPlay.h"

#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/data/CatalogueSet.h"
#include "server/rules/KillOdds.h"
#include "server/rules/RoomRules.h"

#include "platform/log/Log.h"

#include <cmath>

namespace finshot::server::game {

using platform::typed::Object;
using namespace std::chrono_literals;

namespace {

constexpr auto kTick = 20ms;

Object GroupObject(const FishGroup& g, std::uint64_t tick) {
    Object p;
    p.PutUtfString("type", g.type)
        .PutUtfString("color", g.color)
        .PutUtfString("path", g.path)
        .PutFloat("speedbonus", g.speedbonus)
        .PutFloat("speed", g.speed)
        .PutUtfStringArray("id", g.ids)
        .PutUtfStringArray("init", g.inits)
        .PutLong("tick", static_cast<std::int64_t>(tick));  // the room tick of the spawn
    return p;
}

}  // namespace

Object SeatObject(const Seat& seat) {
    Object o;
    o.PutUtfString("username", seat.userName)
        .PutText("displayname", seat.displayName)
        .PutInt("coin", ToInt(seat.coin))
        .PutInt("position", seat.position)
        .PutInt("bullettype", seat.bulletType)
        .PutUtfString("avatar", seat.avatar)
        .PutInt("vip", seat.vip)
        .PutInt("guntype", seat.gunType);
    return o;
}

RoomPlay::RoomPlay(ServerCore& core) : core_(core) {}
RoomPlay::~RoomPlay() = default;

GameRoom& RoomPlay::Open(const Room& room) {
    auto it = rooms_.find(room.id);
    if (it != rooms_.end()) return *it->second.room;
    Entry& e = rooms_[room.id];
    e.room = std::make_unique<GameRoom>(room.kind, room.entryValue, core_.catalogues(), core_.options().rooms);
    e.name = room.name;
    e.timer = std::make_unique<boost::asio::steady_timer>(core_.strand());
    e.next = std::chrono::steady_clock::now();
    // A room opens with fish already swimming.
    for (int i = 0; i < 4; ++i) e.room->SpawnGroup();
    log::Info("game: room \"{}\" opens", room.name);
    Arm(room.id);
    return *e.room;
}

GameRoom* RoomPlay::Find(std::int32_t roomId) {
    const auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : it->second.room.get();
}

GameRoom* RoomPlay::RoomOf(const Session& s, Seat** seat) {
    const Room* room = core_.zone().RoomOf(s.userId);
    GameRoom* g = room ? Find(room->id) : nullptr;
    Seat* st = g ? g->SeatOf(s.userId) : nullptr;
    if (seat) *seat = st;
    return st ? g : nullptr;
}

void RoomPlay::Leaving(Session& s, const Room& room, bool tellLeaver) {
    GameRoom* g = Find(room.id);
    if (!g) return;
    EndSkillsOf(core_, s, room, *g);
    if (auto seat = g->Stand(s.userId)) {
        Object p;
        p.PutInt("message_code", 1)
            .PutUtfString("username", seat->userName)
            .PutInt("fish", seat->kills)
            .PutInt("coins", ToInt(seat->winnings));
        if (tellLeaver) core_.SendCommand(s, "res_user_out_room", p, room.id);
        for (std::int32_t uid : room.users)
            if (uid != s.userId)
                if (Session* other = core_.FindUser(uid)) core_.SendCommand(*other, "res_user_out_room", p, room.id);
        log::Info("game: {} leaves \"{}\" with {} fish and {} gems won", s.Who(), room.name, seat->kills, seat->winnings);
    }
    if (g->Empty()) Close(room.id);
}

void RoomPlay::Close(std::int32_t roomId) {
    const auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    it->second.timer->cancel();
    log::Info("game: room \"{}\" closes", it->second.name);
    rooms_.erase(it);
}

void RoomPlay::StopAll() {
    for (auto& [id, e] : rooms_) e.timer->cancel();
    rooms_.clear();
}

void RoomPlay::FeedPool(const std::string& kind, double gems) {
    if (!(gems > 0)) return;
    double& carry = poolCarry_[kind];
    carry += gems;
    const double whole = std::floor(carry);
    if (whole < 1) return;
    const auto pool = core_.storage().AddToJackpotPool(kind, static_cast<std::int64_t>(whole));
    if (!pool) {
        log::Error("game: jackpot pool \"{}\" not fed: {}", kind, ErrorText(pool.error()));
        return;  // kept in the carry for the next try
    }
    carry -= whole;
}

void RoomPlay::Arm(std::int32_t roomId) {
    Entry& e = rooms_.at(roomId);
    e.next += kTick;
    e.timer->expires_at(e.next);
    e.timer->async_wait([core = core_.shared_from_this(), roomId](boost::system::error_code ec) {
        if (ec) return;
        core->play().OnTimer(roomId);
    });
}

void RoomPlay::OnTimer(std::int32_t roomId) {
    const std::int32_t maxTicks = std::max(1, core_.options().rooms.maxCatchUpTicks);
    const auto now = std::chrono::steady_clock::now();
    for (std::int32_t n = 0;; ++n) {
        RunTick(roomId);
        const auto it = rooms_.find(roomId);
        if (it == rooms_.end()) return;
        Entry& e = it->second;
        // Late timers catch up tick by tick, as the client's fixed step does; a longer
        // stall is dropped rather than replayed in one burst.
        if (e.next + kTick > now || n + 1 >= maxTicks) {
            if (e.next + kTick <= now) e.next = now - kTick;
            break;
        }
        e.next += kTick;
    }
    if (rooms_.count(roomId)) Arm(roomId);
}

void RoomPlay::RunTick(std::int32_t roomId) {
    const auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    Entry& e = it->second;
    const Room* room = core_.zone().FindRoom(roomId);
    if (!room) return Close(roomId);

    TickResult r = e.room->Tick();
    for (const RunningSkill& use : r.endedSkills) SendSkillEnd(core_, *room, *e.room, use);
    for (const Strike& strike : r.strikes) ResolveStrike(e, roomId, strike);
    for (const FishGroup& g : r.spawned) {
        const Object p = GroupObject(g, e.room->ticks());
        for (std::int32_t uid : room->users)
            if (Session* s = core_.FindUser(uid)) core_.SendCommand(*s, "add_fish", p, roomId);
    }
    auto toRoom = [&](const std::string& cmd, const Object& p) {
        for (std::int32_t uid : room->users)
            if (Session* s = core_.FindUser(uid)) core_.SendCommand(*s, cmd, p, roomId);
    };
    for (const auto& [id, value] : r.bonusSpeeds) {
        Object p;
        p.PutUtfString("id", id).PutFloat("value", value);
        toRoom("bonus_speed", p);
    }
    if (r.waveChanged) {
        Object p;
        p.PutInt("map", e.room->map()).PutUtfString("weather", e.room->weather());
        toRoom("change_wave", p);
    }
    if (r.weatherChanged) {
        Object p;
        p.PutUtfString("weather", e.room->weather());
        toRoom("weather", p);
    }
}

void RoomPlay::ResolveStrike(Entry& e, std::int32_t roomId, const Strike& strike) {
    GameRoom& g = *e.room;
    Seat* seat = g.SeatOf(strike.bullet.userId);
    Session* shooter = core_.FindUser(strike.bullet.userId);
    if (!seat || !shooter || !shooter->account || !strike.kind) return;
    // Two bullets in one box: the first one's verdict stands, the fish may be gone.
    if (std::none_of(g.fish().begin(), g.fish().end(), [&](const LiveFish& f) { return f.id == strike.fishId; })) return;

    const std::string& type = strike.kind->info.Type;
    const std::string pool = g.jackpotKind();
    rules::StrikeInput in;
    in.fishClass = rules::ClassOf(strike.kind->group);
    in.multiplier = strike.kind->info.Mutiplie;
    in.bet = strike.bullet.cost;
    in.luckyBoxes = g.kind() == RoomKind::Coin && !rules::HasOwnCoinRoomDeath(type);
    if (in.fishClass == rules::FishClass::Jackpot) {
        const auto value = core_.storage().JackpotPool(pool);
        if (!value) {
            log::Error("game: jackpot pool \"{}\" unreadable: {}", pool, ErrorText(value.error()));
            return;
        }
        in.jackpotPool = *value;
    }
    const double u1 = g.Random(), u2 = g.Random();
    const rules::StrikeOutcome out = rules::ResolveStrike(core_.options().rooms.odds, in, u1, u2);
    FeedPool(pool, out.poolFeed);
    if (!out.killed) return;

    // The credit and the kill are one: a credit the ledger refuses leaves the fish alive.
    const std::string detail = e.name + " " + type;
    std::int64_t balance = seat->coin;
    if (out.jackpot) {
        if (out.win > 0) {
            const auto after = core_.storage().AwardJackpot(*shooter->account, pool, out.win, e.name);
            if (!after) {
                log::Error("game: {}: jackpot of {} not paid: {}", shooter->Who(), out.win, ErrorText(after.error()));
                return;
            }
            balance = *after;
        }
    } else {
        const auto after = core_.storage().ChangeBalance(
            *shooter->account,
            BalanceChange(Currency::Gem, out.win, out.luckyBox ? reason::kRoomPrize : reason::kKill, detail));
        if (!after) {
            log::Error("game: {}: kill of {} not credited: {}", shooter->Who(), out.win, ErrorText(after.error()));
            return;
        }
        balance = *after;
    }
    g.RemoveFish(strike.fishId);
    seat->coin = balance;
    seat->kills += 1;
    seat->winnings += out.win;
    CountKillForMissions(core_, *shooter, type);

    Object p;
    p.PutInt("bulletcost", ToInt(strike.bullet.cost))
        .PutUtfString("id", strike.fishId)
        .PutUtfString("user", seat->userName)
        .PutInt("money", ToInt(out.win));
    const std::int32_t card = rules::CardValue(type);
    if (out.luckyBox) {
        p.PutUtfString("rewardtype", "addgold").PutInt("rewardvalue", ToInt(out.win));
    } else if (card > 0) {
        p.PutUtfString("rewardtype", "card").PutInt("rewardvalue", card);
        const auto mail = core_.storage().SendMail(
            *shooter->account, "Phone card prize",
            "You caught the " + strike.kind->info.Name + " and won a " + std::to_string(card) +
                "k phone top-up card. Our team will contact you to hand it over.");
        if (!mail) log::Error("game: {}: card prize mail not stored: {}", shooter->Who(), ErrorText(mail.error()));
    }
    const Room* room = core_.zone().FindRoom(roomId);
    if (room)
        for (std::int32_t uid : room->users)
            if (Session* s = core_.FindUser(uid)) core_.SendCommand(*s, "fish_die", p, roomId);
    log::Debug("game: {} kills {} {} in \"{}\" for {}", shooter->Who(), type, strike.fishId, e.name, out.win);
}

}  // namespace finshot::server::game
