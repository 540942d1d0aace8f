/*
 * Plays one coin or gem room: seats players, takes what a tick of the RoomLoop brings and turns it
 * into pushes, fairness reports and paid kills. The first Sit starts the loop and a fairness
 * period; the last Leaving ends the period, and Stop takes the room off the clock. Ticked swaps a
 * due period first, then settles the strikes, then announces new fish, speeds and waves. A verdict
 * reached in ResolveStrike takes effect once the ledger has answered, and dying_ marks the fish in
 * between.
 */
#include "server/game/RoomContext.h"

#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/cluster/Cluster.h"
#include "server/data/CatalogueSet.h"
#include "server/rules/KillOdds.h"
#include "server/rules/RoomRules.h"

#include "model/motion/PlayField.h"

#include "platform/log/Log.h"
#include "platform/wire/Replies.h"

#include <cmath>

namespace finshot::server::game {

using platform::typed::Object;
using namespace std::chrono_literals;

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

// The tick handler holds a bare this: ticks come between Start and Stop, and for that time the
// loop keeps the context alive as its owner. The shard's room count follows the object's life, not
// the running state, so the destructor takes back what is added here.
RoomContext::RoomContext(ServerCore& core, const Room& room, boost::asio::io_context& shard)
    : core_(core),
      shard_(shard),
      id_(room.id),
      name_(room.name),
      loop_(std::make_shared<RoomLoop>(core, shard.get_executor(), core.TickerOf(shard),
                                       std::make_unique<GameRoom>(room.kind, room.entryValue, core.catalogues(), core.options().rooms),
                                       [this](const TickResult& r) { Ticked(r); })),
      fair_(room.name, core.options().rooms.odds) {
    core_.RoomMoved(shard_, +1);
}

RoomContext::~RoomContext() { core_.RoomMoved(shard_, -1); }

// Needs a member already in members_, since the pool question below is asked on behalf of the
// first one; Sit sees to that. If that player is gone when the answer comes, it is dropped and
// poolValue_ keeps what it had.
void RoomContext::Start() {
    if (loop_->running()) return;
    // A room opens with fish already swimming.
    for (int i = 0; i < 4; ++i) play().SpawnGroup();
    log::Info("game: room \"{}\" opens", name_);
    // Started before the storage call, because an answer that finds the loop not running is thrown
    // away.
    loop_->Start(shared_from_this());
    // The pool's value for the odds of the jackpot fish; kept fresh by every shot.
    Store(*members_.begin()->second, [kind = std::string(play().jackpotKind())](Storage& st) { return st.JackpotPool(kind); },
          [](RoomContext& r, Session&, StoreResult<std::int64_t> pool) {
              if (pool) r.poolValue_ = *pool;
          });
}

// The order matters: EndPeriod still needs the members for its reveal. loop_->Stop gives up the
// loop's hold on this object, so the caller must have one of its own, as Post does, or the lines
// after it would touch freed memory.
void RoomContext::Stop() {
    if (!loop_->running()) return;
    EndPeriod();
    loop_->Stop();
    members_.clear();
    log::Info("game: room \"{}\" closes", name_);
}

// Compares the session itself and not just the user id, so a late storage answer for a replaced
// session does not pass as its successor's.
bool RoomContext::Seated(const Session& s) const {
    const auto it = members_.find(s.userId);
    return loop_->running() && it != members_.end() && it->second.get() == &s && !s.ended;
}

const Seat* RoomContext::Sit(const std::shared_ptr<Session>& s, Seat seat) {
    const Seat* sat = play().Sit(std::move(seat));
    if (!sat) return nullptr;
    members_[s->userId] = s;
    if (!loop_->running()) Start();
    // Only an empty room has no period: the newcomer hears the new one in the join reply.
    if (!fair_.running()) BeginPeriod(false);
    return sat;
}

void RoomContext::Leaving(Session& s, bool tellLeaver) {
    const auto it = members_.find(s.userId);
    // Also makes a second call for the same session do nothing, and keeps an old session from
    // unseating a newer one under the same id.
    if (it == members_.end() || it->second.get() != &s) return;
    EndSkillsOf(*this, s);
    members_.erase(it);
    pendingShots_.erase(s.userId);
    reports_.erase(s.userId);
    // An empty room's period ends: the next player gets a fresh seed.
    if (members_.empty()) EndPeriod(&s);
    if (auto seat = play().Stand(s.userId)) {
        Object p;
        p.PutInt("message_code", 1)
            .PutUtfString("username", seat->userName)
            .PutInt("fish", seat->kills)
            .PutInt("coins", ToInt(seat->winnings));
        if (tellLeaver) core_.SendCommand(s, "res_user_out_room", p, id_);
        ToRoom("res_user_out_room", p);
        log::Info("game: {} leaves \"{}\" with {} fish and {} gems won", s.Who(), name_, seat->kills, seat->winnings);
    }
}

std::string RoomContext::NameOf(std::int32_t userId) const {
    const auto it = members_.find(userId);
    return it == members_.end() ? std::string() : it->second->userName;
}

void RoomContext::Send(Session& s, const std::string& cmd, const Object& params) { core_.SendCommand(s, cmd, params); }

void RoomContext::ToRoom(const std::string& cmd, const Object& params, std::int32_t exceptUser) {
    if (members_.empty()) return;
    // Encoded once and shared by the receivers. Encode gives null for a message it cannot write;
    // then nobody hears it.
    const Packet packet = core_.Encode(platform::wire::ExtensionResponse(cmd, params, id_));
    if (!packet) return;
    for (const auto& [uid, s] : members_)
        if (uid != exceptUser && !s->ended) s->transport->Send(packet);
}

// FeedPool adds fractions and skips negative amounts, so the carry stays at zero or above. A carry
// of 2.75 returns 2 and leaves 0.75 for later shots; 0.75 alone returns 0 and is left as it is.
std::int64_t RoomContext::TakePoolFeed() {
    const double whole = std::floor(poolCarry_);
    if (whole < 1) return 0;
    poolCarry_ -= whole;
    return static_cast<std::int64_t>(whole);
}

void RoomContext::BeginPeriod(bool announce) {
    using namespace std::chrono;
    const std::int64_t nowMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    if (!fair_.Begin(play().ticks(), nowMs)) {
        log::Error("game: room \"{}\": no random seed from the system; its strikes cannot be checked", name_);
        return;
    }
    FairSeed row = fair_.Record(nowMs / 1000);
    row.server = core_.cluster().NodeId();
    loop_->Store([row = std::move(row)](Storage& st) { return st.KeepFairSeed(row); }, [name = name_](StoreStatus kept) {
        if (!kept) log::Error("game: room \"{}\": fairness seed not kept: {}", name, ErrorText(kept.error()));
    });
    if (announce) ToRoom("fair_commit", fair_.CommitPush());
}

void RoomContext::EndPeriod(Session* leaver) {
    if (!fair_.running()) return;
    using namespace std::chrono;
    FairSeed row = fair_.End(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    row.server = core_.cluster().NodeId();
    const Object reveal = FairPeriod::RevealPush(row);
    ToRoom("fair_reveal", reveal);
    if (leaver && !leaver->ended) core_.SendCommand(*leaver, "fair_reveal", reveal, id_);
    // Stored on the pool even when the room stops now; a reveal lost here is made at the next start.
    StoreTrip(core_.storePool(), core_.storage(), shard_.get_executor(),
              [row = std::move(row)](Storage& st) { return st.KeepFairSeed(row); }, [name = name_](StoreStatus kept) {
                  if (!kept) log::Error("game: room \"{}\": fairness reveal not kept: {}", name, ErrorText(kept.error()));
              });
}

void RoomContext::Ticked(const TickResult& r) {
    for (const RunningSkill& use : r.endedSkills) SendSkillEnd(*this, use);
    // Done before the strikes, so the draws of this tick and the period number in its reports
    // belong to the same seed.
    if (fair_.Due(play().ticks(), core_.options().rooms.fairPeriodTicks)) {
        EndPeriod();
        BeginPeriod();
    }
    for (const Strike& strike : r.strikes) ResolveStrike(strike);
    for (auto& [userId, report] : reports_) {
        if (report.empty()) continue;
        const auto member = members_.find(userId);
        Object push = report.Push(name_, fair_.period(), play().ticks());
        if (member != members_.end()) Send(*member->second, "fair_strikes", push);
    }
    for (const FishGroup& g : r.spawned) ToRoom("add_fish", loop_->AddFish(g));
    for (const auto& [id, value] : r.bonusSpeeds) {
        Object p;
        p.PutUtfString("id", id).PutFloat("value", value);
        ToRoom("bonus_speed", p);
    }
    if (r.waveChanged) {
        Object p;
        p.PutInt("map", play().map()).PutUtfString("weather", play().weather());
        ToRoom("change_wave", p);
    }
    if (r.weatherChanged) {
        Object p;
        p.PutUtfString("weather", play().weather());
        ToRoom("weather", p);
    }
}

// Settles one hit: gathers the odds' input, draws, feeds the pool and notes the verdict, then pays
// a kill through the ledger. A hit by someone no longer seated, or without an account, ends before
// a draw is made.
void RoomContext::ResolveStrike(const Strike& strike) {
    GameRoom& g = play();
    Seat* seat = g.SeatOf(strike.bullet.userId);
    const auto member = members_.find(strike.bullet.userId);
    if (!seat || member == members_.end() || !member->second->account || !strike.kind) return;
    Session& shooter = *member->second;
    // Two bullets in one box: the first one's verdict stands, the fish may be gone or dying.
    if (dying_.count(strike.fishId)) return;
    if (std::none_of(g.fish().begin(), g.fish().end(), [&](const LiveFish& f) { return f.id == strike.fishId; })) return;

    const std::string& type = strike.kind->info.Type;
    rules::StrikeInput in;
    in.fishClass = rules::ClassOf(strike.kind->group);
    in.multiplier = strike.kind->info.Mutiplie;
    in.bet = strike.bullet.cost;
    in.luckyBoxes = g.kind() == RoomKind::Coin && !rules::HasOwnCoinRoomDeath(type);
    in.jackpotPool = poolValue_;
    // From the period's seed, so the shooter can check the verdict once it is revealed.
    const auto draw = fair_.Draw(g.ticks(), strike.bullet.id, strike.fishId);
    const double u1 = draw ? draw->u1 : g.Random(), u2 = draw ? draw->u2 : g.Random();
    const rules::StrikeOutcome out = rules::ResolveStrike(core_.options().rooms.odds, in, u1, u2);
    // Before the test for a kill: misses feed the pool and appear in the shooter's report too.
    FeedPool(out.poolFeed);
    if (draw) reports_[shooter.userId].Add(strike.bullet.id, strike.fishId, type, in, out);
    if (!out.killed) return;

    // The credit and the kill are one: a credit the ledger refuses leaves the fish alive.
    KillCredit credit;
    credit.account = *shooter.account;
    credit.win = out.win;
    credit.reason = std::string(out.luckyBox ? reason::kRoomPrize : reason::kKill);
    credit.detail = name_ + " " + type;
    if (out.jackpot) {
        credit.jackpot = g.jackpotKind();
        credit.room = name_;
    }
    const std::int32_t card = rules::CardValue(type);
    // A lucky box takes precedence over the card. A card value of 50 reads "a 50k phone top-up
    // card" in the mail.
    if (!out.luckyBox && card > 0) {
        credit.mailTitle = "Phone card prize";
        credit.mailContent = "You caught the " + strike.kind->info.Name + " and won a " + std::to_string(card) +
                             "k phone top-up card. Our team will contact you to hand it over.";
    }
    // With no whole gem to pay and no jackpot there is nothing to credit, and the fish swims on.
    if (!out.jackpot && credit.win < 1) return;
    // From here until the answer, further hits on this fish are ignored, so one fish is not paid
    // for twice.
    dying_.insert(strike.fishId);
    // Copied, because the strike belongs to the tick's result, which is gone when the ledger
    // answers.
    const std::string fishId = strike.fishId;
    const std::int64_t cost = strike.bullet.cost;
    const bool luckyBox = out.luckyBox;
    const bool jackpot = out.jackpot;
    // The false at the end lets the answer through after the shooter has left: the fish must still
    // leave dying_ and the room must still hear of its death.
    core_.storage().CreditKill(
        credit, Back<KillCredited>(shooter, [fishId, cost, luckyBox, card, type, jackpot](RoomContext& r, Session& s,
                                                                                         StoreResult<KillCredited> paid) {
            // Before the error check, so that a fish whose credit failed can be hit again.
            r.dying_.erase(fishId);
            if (!paid) {
                log::Error("game: {}: kill not credited: {}", s.Who(), ErrorText(paid.error()));
                return;
            }
            r.play().RemoveFish(fishId);
            // A pool shared with other servers was emptied: their lobbies are told at once.
            if (jackpot && paid->won > 0 && r.core().cluster().Shared()) r.core().cluster().PushJackpots();
            // Looked up afresh, since the seat may have been freed or given away during the
            // credit.
            if (Seat* seat = r.Seated(s) ? r.SeatOf(s) : nullptr) {
                seat->coin = paid->balance;
                seat->kills += 1;
                seat->winnings += paid->won;
            }
            Object p;
            p.PutInt("bulletcost", ToInt(cost)).PutUtfString("id", fishId).PutUtfString("user", s.userName).PutInt("money", ToInt(paid->won));
            if (luckyBox)
                p.PutUtfString("rewardtype", "addgold").PutInt("rewardvalue", ToInt(paid->won));
            else if (card > 0)
                p.PutUtfString("rewardtype", "card").PutInt("rewardvalue", card);
            r.ToRoom("fish_die", p);
            CountKillForMissions(r.core_, *s.account, type);
            // The prize's mail was stored with the credit; after the kill, so the card is
            // seen before the mailbox is fetched.
            if (!luckyBox && card > 0)
                r.core().PostToZone([account = *s.account](ServerCore& core) { NotifyNewMail(core, account); });
            log::Debug("game: {} kills {} {} in \"{}\" for {}", s.Who(), type, fishId, r.name_, paid->won);
        }, false));
}

}  // namespace finshot::server::game
