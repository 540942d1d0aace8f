/*
 * Runs arena matches from queueing to payout. Request holds a player's stake in storage, Join then
 * seats the player in a forming match or founds one, and a one-second timer takes the match
 * through Find, Prepare, Run and Done. During Run a RoomLoop reports its ticks to Ticked, which
 * scores kills; Finish then settles the stakes, and Settled announces the result and closes the
 * match. Matches are kept in matches_ by room id, and callbacks carry that id or the ledger ref
 * rather than a reference, because a match can be gone when they run.
 */
#include "server/game/ArenaPlay.h"

#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"

#include "server/cluster/Cluster.h"
#include "server/data/CatalogueSet.h"
#include "server/rules/ArenaRules.h"

#include "model/motion/PlayField.h"
#include "server/rules/KillOdds.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace finshot::server::game {

using platform::typed::Object;
using namespace std::chrono_literals;

namespace {

// Codes, not texts: Refuse has Refusal look up the message in the catalogues, while Invite sends
// its code as it is.
constexpr const char* kNeedGems = "arena_failed_603";
constexpr const char* kFull = "arena_failed_605";
constexpr const char* kNoStake = "arena_failed_607";
constexpr const char* kBusy = "arena_failed_608";
constexpr const char* kTooOften = "arena_failed_609";
constexpr const char* kInvite = "arena_invite_601";

// The search goes on behind the inserted text, so a replacement that contains the word is not
// replaced again. The word must not be empty, as an empty one matches at every position.
void Replace(std::string& text, const std::string& word, const std::string& by) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size())) text.replace(at, word.size(), by);
}

// Unique across restarts: ledger refs are never used twice.
std::string NewRef(std::uint64_t n) {
    // The counter starts over with each process, so the time and the random part keep refs of
    // different runs apart. The generator is shared without a lock, so calls must not overlap.
    static std::mt19937_64 rng{std::random_device{}()};
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return "arena-" + std::to_string(now) + "-" + std::to_string(n) + "-" + std::to_string(rng() % 1000000);
}

// A monotonic clock for the request and invitation limits, so that setting the system time neither
// blocks players nor refills their budget.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ArenaPlay::ArenaPlay(ServerCore& core) : core_(core) {}

// True means the request was refused and already answered, so the caller just returns. The budget
// is kept per account rather than per session, so signing in again does not refill it.
bool ArenaPlay::Throttled(Session& s, std::int32_t stake) {
    const ArenaOptions& o = core_.options().arena;
    if (!s.account || requests_.Take(*s.account, SteadySeconds(), o.requestBurst, o.secondsPerRequest)) return false;
    log::Info("game: {}: arena request refused: too often", s.Who());
    Refuse(s, kTooOften, stake);
    return true;
}

// The match does not wait for this record: a failure is logged and play goes on. The ref is copied
// because the match may be closed before the answer arrives.
void ArenaPlay::RecordPhase(const Match& m, ArenaPhase phase) {
    Ledger([ref = m.ref, phase](Storage& st) { return st.SetArenaPhase(ref, phase); },
           [ref = m.ref](ServerCore&, StoreStatus done) {
               if (!done) log::Warn("game: arena match {}: phase not recorded: {}", ref, ErrorText(done.error()));
           });
}

// The timer is created once and kept; its presence also tells the sweep's callback that it may
// schedule another round.
void ArenaPlay::StartSweeping() {
    if (!sweep_) sweep_ = std::make_unique<boost::asio::steady_timer>(core_.strand());
    Sweep();
}

// One round of refunds for matches whose server is gone. The next round is scheduled from the
// callback of this one, so rounds started by the timer do not overlap. The live list begins with
// this server's own id, which keeps its running matches out of the refund.
void ArenaPlay::Sweep() {
    Ledger(
        [&cluster = core_.cluster()](Storage& st) -> StoreResult<std::int32_t> {
            std::vector<std::string> live{cluster.NodeId()};
            try {
                if (cluster.Shared())
                    for (const cluster::Node& n : cluster.LiveNodes()) live.push_back(n.id);
            } catch (const std::exception& e) {
                // Without the list a live server's match could be taken for a gone one's.
                log::Warn("game: arena sweep skipped: the live servers are not known ({})", e.what());
                // The error still reaches the callback, which sets the timer again, so on a shared
                // database the next round makes another attempt.
                return StoreError::Database;
            }
            // The rooms' periods those servers left running are revealed as well.
            if (auto revealed = st.RevealOrphanedFairSeeds(live); !revealed)
                log::Error("game: fairness seeds of stopped servers not revealed: {}", ErrorText(revealed.error()));
            else if (*revealed > 0)
                log::Warn("game: {} fairness periods of stopped servers revealed", *revealed);
            // Reached even when revealing the seeds failed: the refunds do not depend on it.
            return st.RefundOrphanedArenas(live);
        },
        [](ServerCore& core, StoreResult<std::int32_t> closed) {
            if (!closed) log::Error("game: arena matches of stopped servers not refunded: {}", ErrorText(closed.error()));
            else if (*closed > 0) log::Warn("game: {} arena matches of stopped servers refunded", *closed);
            ArenaPlay& arena = core.arena();
            // Without a shared database the single round at the start is enough, as no other
            // server can leave matches behind while this one runs.
            if (core.stopped() || !core.cluster().Shared() || !arena.sweep_) return;
            arena.sweep_->expires_after(std::chrono::seconds(std::max(1, core.options().arena.sweepSeconds)));
            // The weak pointer lets the core be destroyed while the timer waits. A cancelled wait
            // arrives with an error code and starts nothing.
            arena.sweep_->async_wait([weak = core.weak_from_this()](boost::system::error_code ec) {
                if (auto self = weak.lock(); self && !ec) self->arena().Sweep();
            });
        });
}

// Finds the match the player is still taking part in. Someone who forfeited stays in members with
// present cleared and is passed over here, so they can queue again while the old match runs on.
ArenaPlay::Match* ArenaPlay::MatchOf(std::int32_t userId) {
    for (auto& [id, m] : matches_)
        if (Member* mem = MemberOf(m, userId); mem && mem->present) return &m;
    return nullptr;
}

// Finds a member whether present or not. The pointer leads into the members vector and is no
// longer valid once someone is added or erased.
ArenaPlay::Member* ArenaPlay::MemberOf(Match& m, std::int32_t userId) {
    for (Member& mem : m.members)
        if (mem.userId == userId) return &mem;
    return nullptr;
}

bool ArenaPlay::InArena(const Session& s) const {
    for (const auto& [id, m] : matches_)
        for (const Member& mem : m.members)
            if (mem.userId == s.userId && mem.present) return true;
    return false;
}

// The catalogue text holds the word "bet" as a placeholder: with a stake of 5000, "You need bet
// gems" is sent as "You need 5000 gems".
void ArenaPlay::Refuse(Session& s, const char* code, std::int32_t stake) {
    Object p = Refusal(core_.catalogues(), code);
    std::string message = p.GetUtfString("message");
    Replace(message, "bet", std::to_string(stake));
    p.PutUtfString("message", message).PutInt("bet", stake);
    core_.SendCommand(s, "res_user_join_arena", p);
}

// Members who left are passed over, as are those without a session at the moment; nothing is kept
// to be sent to them later.
void ArenaPlay::ToMembers(Match& m, const std::string& cmd, const Object& p) {
    for (const Member& mem : m.members)
        if (mem.present)
            if (Session* s = core_.sessions().FindUser(mem.userId)) core_.SendCommand(*s, cmd, p, m.roomId);
}

// Sent after each change in a forming group, because the prize pool depends on the number of
// players as well as on the stake.
void ArenaPlay::Count(Match& m) {
    Object p;
    const auto n = static_cast<std::int32_t>(m.members.size());
    p.PutInt("reward", ToInt(model::ArenaPrizePool(m.stake, n))).PutInt("total_user", n);
    ToMembers(m, "user_join_arena", p);
}

// Lists members in the order they joined, not by score, and includes those who forfeited.
std::string ArenaPlay::Board(const Match& m) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Member& mem : m.members) list.push_back({{"displayname", mem.displayName}, {"score", mem.score}});
    return nlohmann::json{{"list", std::move(list)}}.dump();
}

// The scores go out only during Run, which means once a second with the clock. The closing
// "Result" message has another shape and is built in Settled.
void ArenaPlay::SendPhase(Match& m) {
    Object p;
    const char* name = m.phase == Phase::Find ? "Find_User" : m.phase == Phase::Prepare ? "Prepare" : "Run";
    p.PutUtfString("name", name).PutInt("time", m.clock);
    if (m.phase == Phase::Run) PutJsonText(p, "result", Board(m));
    ToMembers(m, "phase_arena", p);
}

// Work gets the storage, and its result is handed to then along with the core. Both may run after
// the caller has returned, so they should capture by value. The callback's shared pointer keeps
// the core alive until the answer has been handled.
template <class Work, class Then>
void ArenaPlay::Ledger(Work work, Then then) {
    using Result = decltype(work(core_.storage()));
    StoreTrip(core_.storePool(), core_.storage(), core_.strand(), std::move(work),
              [core = core_.shared_from_this(), then = std::move(then)](Result result) mutable { then(*core, std::move(result)); });
}

// An empty room name accepts any open group of that stake. Room names made in Join start with
// "arena_", so the "-" that stands for an invitation without a room finds none and the request
// ends as full.
ArenaPlay::Match* ArenaPlay::Forming(std::int32_t stake, const std::string& roomName) {
    for (auto& [id, m] : matches_)
        if (m.phase == Phase::Find && m.stake == stake && m.members.size() < 4 && (roomName.empty() || m.roomName == roomName))
            return &m;
    return nullptr;
}

// First half of joining: checks, then the hold in storage; Join does the rest when the answer is
// back. The throttle comes after the other checks, so a request refused for its stake, its place
// or a full room spends nothing of the budget.
void ArenaPlay::Request(Session& s, std::int32_t stake, const std::string& roomName) {
    const ArenaOptions& o = core_.options().arena;
    // The stake comes from the client, so only an amount on the configured list gets as far as the
    // storage.
    if (std::find(o.stakes.begin(), o.stakes.end(), stake) == o.stakes.end()) return Refuse(s, kNoStake, stake);
    const Room* current = core_.zone().RoomOf(s.userId);
    // holding_ covers the time between this request and the storage's answer, when the player is
    // in no match yet; without it a quick second request could hold a second stake.
    if (InArena(s) || holding_.count(*s.account) || (current && current->kind != RoomKind::Lobby)) return Refuse(s, kBusy, stake);
    if (!roomName.empty() && !Forming(stake, roomName)) return Refuse(s, kFull, stake);
    if (Throttled(s, stake)) return;
    // The hold names its match: the group forming now, or the one the next player founds.
    std::string matchRef;
    if (const Match* forming = Forming(stake, roomName)) {
        matchRef = forming->ref;
    } else {
        // Requests that arrive while no group is forming share this ref. If two players ask for
        // 5000 at once, both stakes are held under it; the first to reach Join founds the match
        // and the second finds it there under the same ref.
        std::string& next = nextMatch_[stake];
        if (next.empty()) next = NewRef(++made_);
        matchRef = next;
    }

    // What the storage trip brings back: either an error, or the account as read and its balance
    // after the hold.
    struct Held {
        std::optional<StoreError> error;
        Account account;
        std::int64_t balance = 0;
    };
    holding_.insert(*s.account);
    Ledger(
        [id = *s.account, stake, matchRef, server = core_.cluster().NodeId()](Storage& st) {
            Held h;
            auto account = st.GetAccount(id);
            if (!account) {
                h.error = account.error();
                return h;
            }
            h.account = *account;
            // Having exactly the stake is enough: 5000 gems cover a stake of 5000, while 4999 do
            // not.
            if (account->gem < stake) {
                h.error = StoreError::InsufficientBalance;
                return h;
            }
            auto after = st.HoldArenaStake({matchRef, server, stake, id});
            if (!after) h.error = after.error();
            else h.balance = *after;
            return h;
        },
        [session = s.shared_from_this(), id = *s.account, stake, matchRef, roomName](ServerCore& core, Held h) {
            ArenaPlay& arena = core.arena();
            // Removed whatever the outcome, before anything else, or the account would be refused
            // as busy from then on.
            arena.holding_.erase(id);
            if (h.error) {
                // AlreadyDone: that group closed meanwhile; the next one needs a new id.
                const bool closed = *h.error == StoreError::AlreadyDone;
                if (closed) arena.ForgetNext(stake, matchRef);
                // Too few gems or a group that has closed are ordinary outcomes; other errors are
                // logged.
                if (*h.error != StoreError::InsufficientBalance && !closed)
                    log::Error("game: {}: arena stake not held: {}", session->Who(), ErrorText(*h.error));
                if (!session->ended) arena.Refuse(*session, closed ? kFull : kNeedGems, stake);
                return;
            }
            arena.Join(*session, h.account, h.balance, matchRef, stake, roomName);
        });
}

// Second half of joining. The stake is already held, and the session, its room and the group may
// have changed during the storage trip, so everything is checked again; each path either seats the
// player or gives the stake back.
void ArenaPlay::Join(Session& s, const Account& account, std::int64_t balance, const std::string& matchRef,
                     std::int32_t stake, const std::string& roomName) {
    const Room* current = s.ended ? nullptr : core_.zone().RoomOf(s.userId);
    Match* target = Forming(stake, roomName);
    // The hold counts only for the match it names, so another group of the same stake that formed
    // meanwhile is no substitute.
    if (target && target->ref != matchRef) target = nullptr;
    const auto next = nextMatch_.find(stake);
    // The player founds the match only while the ref is still the one reserved for this stake. The
    // test below also keeps an accepted invitation, which names a room, from founding a new group.
    const bool founds = !target && next != nextMatch_.end() && next->second == matchRef;
    if (!current || current->kind != RoomKind::Lobby || InArena(s) || (!target && (!roomName.empty() || !founds))) {
        // Gone, or the group filled up or closed meanwhile: the stake goes back.
        RefundHeld(matchRef, account.id);
        if (founds) ForgetNext(stake, matchRef);  // its record may close with this refund
        if (!s.ended) Refuse(s, kFull, stake);
        return;
    }
    const ArenaOptions& o = core_.options().arena;
    const bool created = !target;
    if (created) {
        // The ref now belongs to a real match. The next group of this stake has to get a new one,
        // or its stakes would be recorded under this match.
        nextMatch_.erase(stake);
        // made_ also numbers the refs: if the first ref took 1, the first room at 5000 is
        // "arena_5000_2". The limit of 4 matches the one in Forming.
        Room& room = core_.zone().CreateRoom(RoomKind::Arena, "arena_" + std::to_string(stake) + "_" + std::to_string(++made_), 4, stake);
        Match& m = matches_[room.id];
        m.roomId = room.id;
        m.roomName = room.name;
        m.ref = matchRef;
        m.stake = stake;
        m.clock = std::max(1, o.findSeconds);
        m.second = std::make_unique<boost::asio::steady_timer>(core_.strand());
        target = &m;
    }
    Match& m = *target;
    const std::int32_t roomId = m.roomId;
    // The account's data is copied into the member, so the roster, the board and the payout work
    // without the session.
    Member mem;
    mem.userId = s.userId;
    mem.account = account.id;
    mem.userName = s.userName;
    mem.displayName = account.displayName.empty() ? account.userName : account.displayName;
    mem.avatar = account.avatar;
    mem.vip = account.vipLevel;
    m.members.push_back(mem);
    if (core_.zone().FindRoom(roomId)) core_.EnterRoom(s, roomId);  // from the lobby: done at once
    Object ok;
    ok.PutInt("message_code", 1).PutInt("bet", stake).PutUtfString("message", "");
    core_.SendCommand(s, "res_user_join_arena", ok);
    Object coin;
    coin.PutInt("gem", ToInt(balance));
    core_.SendCommand(s, "update_coin", coin);
    log::Info("game: {} queues for the arena at {} in \"{}\" ({} players)", s.Who(), stake, m.roomName, m.members.size());
    Count(m);
    SendPhase(m);
    // Only the founder starts the timer, so later players do not prolong the wait. In the test
    // below, o.invite comes first so that switched-off invitations use up nothing of the limit.
    if (created) {
        ArmSecond(roomId);
        if (o.invite && invites_.Take(account.id, SteadySeconds(), 1, o.secondsPerInvite)) Invite(m, s);
    }
    // A fourth player ends the search early. This comes last so that the newcomer has the join
    // reply before the roster and the Prepare phase.
    if (m.members.size() >= 4) StartPrepare(m);
}

// Goes to sessions that are in the lobby and in no arena match, except the founder's own. It
// carries the room name, which the client sends back to join this very group.
void ArenaPlay::Invite(const Match& m, const Session& from) {
    Object p;
    p.PutText("code", kInvite)
        .PutText("displayname", m.members.empty() ? from.userName : m.members.front().displayName)
        .PutText("room", m.roomName)
        .PutInt("bet", m.stake);
    const std::int32_t lobby = core_.zone().Lobby().id;
    core_.sessions().ForEachTrusted([&](Session& other) {
        const Room* room = core_.zone().RoomOf(other.userId);
        if (other.userId != from.userId && room && room->id == lobby && !InArena(other))
            core_.SendCommand(other, "invite_user_arena", p);
    });
}

// Erases the reservation only if it is still this ref; another request may already have put a
// newer one in its place, with stakes held under it.
void ArenaPlay::ForgetNext(std::int32_t stake, const std::string& matchRef) {
    if (auto it = nextMatch_.find(stake); it != nextMatch_.end() && it->second == matchRef) nextMatch_.erase(it);
}

// An account of 0 stands for every stake of the match. Only the ref is needed, so callers may
// close the match right after. Each balance that comes back is sent to that account's sessions.
void ArenaPlay::RefundHeld(const std::string& matchRef, AccountId account) {
    Ledger([matchRef, account](Storage& st) { return st.RefundArena(matchRef, account); },
           [matchRef](ServerCore& core, StoreResult<std::vector<ArenaBalance>> back) {
               if (!back) {
                   log::Error("game: arena stakes of match {} not given back: {}", matchRef, ErrorText(back.error()));
                   return;
               }
               for (const ArenaBalance& b : *back)
                   core.sessions().ForEachTrusted([&](Session& s) {
                       if (s.account != b.account) return;
                       Object coin;
                       coin.PutInt("gem", ToInt(b.gem));
                       core.SendCommand(s, "update_coin", coin);
                   });
           });
}

void ArenaPlay::ToLobby(std::int32_t userId) {
    if (Session* s = core_.sessions().FindUser(userId); s && !s->ended) core_.EnterRoom(*s, core_.zone().Lobby().id);
}

// Leaving while the group forms gives the stake back; later it is a forfeit, and the stake stays
// in the match.
void ArenaPlay::Out(Session& s) {
    Match* m = MatchOf(s.userId);
    if (!m) {
        // Nothing to leave (the match ended meanwhile): still answered, so the client's
        // overlay comes down.
        log::Info("game: {}: \"user_out_room\" with no arena match to leave", s.Who());
        Object ok;
        ok.PutInt("message_code", 1);
        core_.SendCommand(s, "res_user_out_room", ok);
        return;
    }
    // Leaving always works; it spends from the same budget, so queue-and-leave cycles are
    // as slow as the requests.
    if (m->phase == Phase::Find && s.account)
        requests_.Take(*s.account, SteadySeconds(), core_.options().arena.requestBurst, core_.options().arena.secondsPerRequest);
    Member* mem = MemberOf(*m, s.userId);
    Object ok;
    ok.PutInt("message_code", 1);
    core_.SendCommand(s, "res_user_out_room", ok, m->roomId);
    const std::int32_t roomId = m->roomId;
    if (m->phase == Phase::Find) {
        // The refund reads the member, so it comes before the erase. The member is also gone
        // before the move to the lobby, so that Leaving, if the room change runs it, finds nobody
        // to refund a second time.
        Refund(*mem, *m);
        m->members.erase(m->members.begin() + (mem - m->members.data()));
        log::Info("game: {} leaves the arena queue of \"{}\"", s.Who(), m->roomName);
        ToLobby(s.userId);
        // Looked up again by id, because the move to the lobby may have changed matches_ and m
        // must not be relied on.
        if (auto it = matches_.find(roomId); it != matches_.end()) {
            if (it->second.members.empty()) Close(roomId);
            else Count(it->second);
        }
    } else {
        mem->present = false;  // on the board with what it scored
        log::Info("game: {} forfeits the arena match of \"{}\"", s.Who(), m->roomName);
        ToLobby(s.userId);
    }
}

// The counterpart of Out for a player who leaves the room another way: same refund or forfeit, but
// no reply and no move to the lobby. A user already taken off or marked absent is ignored, which
// makes it harmless after Out.
void ArenaPlay::Leaving(Session& s, const Room& room) {
    if (room.kind != RoomKind::Arena) return;
    auto it = matches_.find(room.id);
    if (it == matches_.end()) return;
    Match& m = it->second;
    Member* mem = MemberOf(m, s.userId);
    if (!mem || !mem->present) return;
    if (m.phase == Phase::Find) {
        Refund(*mem, m);
        m.members.erase(m.members.begin() + (mem - m.members.data()));
        log::Info("game: {} gone from the arena queue of \"{}\"; stake given back", s.Who(), m.roomName);
        // Close erases the match that m refers to, so nothing may follow it here.
        if (m.members.empty()) return Close(room.id);
        Count(m);
    } else {
        mem->present = false;
        log::Info("game: {} gone from the arena match of \"{}\"; kept on the board", s.Who(), m.roomName);
    }
}

// Sets a single wait; OnSecond asks for the next. Setting the expiry cancels a wait still pending,
// so countdowns do not run side by side. The handler carries the room id, and for a match closed
// meanwhile it finds nothing.
void ArenaPlay::ArmSecond(std::int32_t roomId) {
    auto it = matches_.find(roomId);
    if (it == matches_.end()) return;
    it->second.second->expires_after(1s);
    it->second.second->async_wait([core = core_.shared_from_this(), roomId](boost::system::error_code ec) {
        if (!ec) core->arena().OnSecond(roomId);
    });
}

void ArenaPlay::OnSecond(std::int32_t roomId) {
    auto it = matches_.find(roomId);
    if (it == matches_.end()) return;
    Match& m = it->second;
    // With findSeconds at 20, Join sends 20, the next ticks send 19 down to 1, and the twentieth
    // tick changes the phase instead of sending 0.
    if (--m.clock > 0) {
        SendPhase(m);
        return ArmSecond(roomId);
    }
    switch (m.phase) {
        case Phase::Find:
            if (m.members.size() >= 2) {
                StartPrepare(m);
            } else {
                // Nobody else came: the stake goes back.
                RefundHeld(m.ref, 0);
                for (const Member& mem : m.members) {
                    if (Session* s = core_.sessions().FindUser(mem.userId)) {
                        Object ok;
                        ok.PutInt("message_code", 1);
                        core_.SendCommand(*s, "res_user_out_room", ok, roomId);
                    }
                }
                log::Info("game: arena group \"{}\" found nobody else; stake given back", m.roomName);
                // The list is copied and emptied before anyone is moved: a room change that
                // reaches Leaving would otherwise refund again and erase from the vector being
                // walked.
                const std::vector<Member> members = m.members;
                m.members.clear();
                for (const Member& mem : members) ToLobby(mem.userId);
                return Close(roomId);
            }
            return;
        case Phase::Prepare: return StartRun(m);
        case Phase::Run: return Finish(m);
        // A tick already queued when Finish cancelled the timer can still arrive while the
        // settlement is under way.
        case Phase::Done: return;
    }
}

// Reached from OnSecond when the search time is up, or from Join with the fourth player. In the
// second case a tick of the search is still pending, hence the cancel.
void ArenaPlay::StartPrepare(Match& m) {
    m.phase = Phase::Prepare;
    RecordPhase(m, ArenaPhase::Prepare);
    m.clock = std::max(1, core_.options().arena.prepareSeconds);
    m.second->cancel();
    // The loop is created here so that players can be seated, but it starts only in StartRun. Its
    // callback carries the room id, and Ticked looks the match up with it.
    m.loop = std::make_shared<RoomLoop>(core_, core_.strand(), core_.ZoneTicker(),
                                        std::make_unique<GameRoom>(RoomKind::Arena, m.stake, core_.catalogues(), core_.options().rooms),
                                        [this, roomId = m.roomId](const TickResult& r) { Ticked(roomId, r); });
    const std::int64_t bullets = core_.options().arena.bullets;
    nlohmann::json list = nlohmann::json::array();
    for (Member& mem : m.members) {
        Seat seat;
        seat.userId = mem.userId;
        seat.account = mem.account;
        seat.userName = mem.userName;
        seat.displayName = mem.displayName;
        seat.avatar = mem.avatar;
        seat.vip = mem.vip;
        // Bullets are shown to the client as coins, 100 for each: 200 bullets make 20000. Shoot
        // reports what remains on the same scale.
        seat.coin = bullets * 100;
        if (const Seat* sat = m.loop->room().Sit(seat)) mem.position = sat->position;
        list.push_back({{"username", mem.userName}, {"displayname", mem.displayName}, {"coin", bullets * 100},
                        {"position", mem.position}, {"bullettype", 0}, {"avatar", mem.avatar}, {"vip", mem.vip}});
    }
    Object roster;
    PutJsonText(roster, "users", nlohmann::json{{"list", std::move(list)}}.dump());
    ToMembers(m, "all_user_arena", roster);
    log::Info("game: arena match \"{}\" prepares with {} players", m.roomName, m.members.size());
    SendPhase(m);
    ArmSecond(m.roomId);
}

void ArenaPlay::StartRun(Match& m) {
    m.phase = Phase::Run;
    RecordPhase(m, ArenaPhase::Run);
    m.clock = std::max(1, core_.options().arena.runSeconds);
    // Up to four groups are put on the field before the loop starts, so there is something to
    // shoot at from the first second. SpawnGroup may yield none, and that turn is skipped.
    for (int i = 0; i < 4; ++i)
        if (auto group = m.loop->room().SpawnGroup()) ToMembers(m, "add_fish", m.loop->AddFish(*group));
    SendPhase(m);
    m.loop->Start(nullptr);  // the match lives in matches_ until its loop stops
    ArmSecond(m.roomId);
}

// Passes new fish on to the players and turns bullet hits into scores. A tick that arrives after
// the match has left Run changes nothing.
void ArenaPlay::Ticked(std::int32_t roomId, const TickResult& r) {
    auto it = matches_.find(roomId);
    if (it == matches_.end() || it->second.phase != Phase::Run) return;
    Match& m = it->second;
    GameRoom& play = m.loop->room();
    for (const FishGroup& g : r.spawned) ToMembers(m, "add_fish", m.loop->AddFish(g));
    for (const Strike& strike : r.strikes) {
        // MemberOf also finds players who forfeited, so a bullet they fired before leaving can
        // still score.
        Member* mem = MemberOf(m, strike.bullet.userId);
        if (!mem || !strike.kind) continue;
        const auto& fish = play.fish();
        // Several bullets can hit one fish in the same tick. The first kill removes it, and the
        // later hits are dropped here instead of scoring it again.
        if (std::none_of(fish.begin(), fish.end(), [&](const LiveFish& f) { return f.id == strike.fishId; })) continue;
        rules::StrikeInput in;
        in.multiplier = strike.kind->info.Mutiplie;
        in.bet = strike.bullet.cost;
        // Two separate draws in a fixed order; as arguments of the call below their order would be
        // unspecified.
        const double u1 = play.Random(), u2 = play.Random();
        if (!rules::ResolveStrike(core_.options().rooms.odds, in, u1, u2).killed) continue;
        play.RemoveFish(strike.fishId);
        // The score is the bullet's cost times the fish's Mutiplie: at a stake of 5000, a fish of
        // 3 adds 15000. It only ranks the players; no balance changes, so the message gives 0 as
        // money.
        mem->score += strike.bullet.cost * strike.kind->info.Mutiplie;
        Object p;
        p.PutInt("bulletcost", ToInt(strike.bullet.cost)).PutUtfString("id", strike.fishId)
            .PutUtfString("user", mem->userName).PutInt("money", 0);
        ToMembers(m, "fish_die", p);
    }
}

// Each refusal gets the same message_code 0 and goes to the shooter alone; an accepted shot goes
// to all present members. The bullet's cost and speed come from the catalogue, not from the
// client.
void ArenaPlay::Shoot(Session& s, const Object& params) {
    Match* m = MatchOf(s.userId);
    Member* mem = m ? MemberOf(*m, s.userId) : nullptr;
    Object refused;
    refused.PutInt("message_code", 0);
    if (!m || !mem || m->phase != Phase::Run || !m->loop) return core_.SendCommand(s, "res_user_shoot", refused);
    if (mem->fired >= core_.options().arena.bullets) return core_.SendCommand(s, "res_user_shoot", refused);
    const std::string& type = params.GetUtfString("bullettype");
    // The type must be on the arena's own list before it is looked up, so a bullet that exists
    // only for other rooms is refused.
    const auto offered = core_.catalogues().RoomBullets("arena");
    const BulletKind* bullet = std::find(offered.begin(), offered.end(), type) != offered.end() ? core_.catalogues().FindBullet(type) : nullptr;
    // Only the table's own bullet: a dearer one would score more for the same stake.
    if (!bullet || bullet->info.Cost != m->stake) return core_.SendCommand(s, "res_user_shoot", refused);
    GameRoom& play = m->loop->room();
    if (play.BulletsOf(s.userId) >= core_.options().rooms.maxBulletsPerSeat) return core_.SendCommand(s, "res_user_shoot", refused);
    const ArenaOptions& o = core_.options().arena;
    // Time is counted in simulation steps, so the fire rate follows the game rather than the
    // arrival of messages: kStepsPerSecond ticks are one second.
    const double now = static_cast<double>(play.ticks()) / model::kStepsPerSecond;
    // Takes a shot from the budget, so it follows the checks that can refuse for free. A shot
    // turned down below, for its angle or by Fire, has used its share but does not count as fired.
    if (!mem->shots.Take(now, o.shotBurst, o.secondsPerShot)) return core_.SendCommand(s, "res_user_shoot", refused);
    const std::int32_t angle = params.GetInt("angel");
    if (angle < -360 || angle > 360) return core_.SendCommand(s, "res_user_shoot", refused);
    const LiveBullet* b = play.Fire(s.userId, type, bullet->info.Cost, bullet->info.Speed, static_cast<float>(angle));
    if (!b) return core_.SendCommand(s, "res_user_shoot", refused);
    // Counted only once the bullet exists. After the first of 200 bullets the coin field below is
    // 199 * 100 = 19900.
    ++mem->fired;
    Object p;
    p.PutInt("message_code", 1)
        .PutUtfString("user", mem->userName)
        .PutInt("angel", angle)
        .PutInt("coin", (core_.options().arena.bullets - mem->fired) * 100)
        .PutUtfString("bullettype", type)
        .PutUtfString("initposition", b->init)
        .PutUtfString("bulletid", b->id);
    ToMembers(*m, "res_user_shoot", p);
}

// Setting Done first makes Ticked and Shoot ignore whatever still arrives. The match stays in
// matches_ until Settled has the storage's answer.
void ArenaPlay::Finish(Match& m) {
    m.phase = Phase::Done;
    m.loop->Stop();
    m.second->cancel();
    std::vector<std::int64_t> scores;
    // Scores, prizes, payouts and the balances sent back are matched by position in members. That
    // holds because members are erased only during Find; those who forfeited keep their place and
    // are settled too.
    for (const Member& mem : m.members) scores.push_back(mem.score);
    const rules::ArenaSettlement settled = rules::SettleArena(m.stake, scores);
    std::vector<ArenaPayout> payouts;
    for (std::size_t i = 0; i < m.members.size(); ++i) payouts.push_back({m.members[i].account, settled.prizes[i]});
    log::Info("game: arena match \"{}\" ({}) settles: stakes {}, prizes {}, house {}", m.roomName, m.ref, settled.stakes,
              settled.stakes - settled.house, settled.house);
    Ledger([ref = m.ref, payouts](Storage& st) { return st.SettleArena(ref, payouts); },
           [roomId = m.roomId, prizes = settled.prizes](ServerCore& core, StoreResult<std::vector<std::int64_t>> balances) {
               core.arena().Settled(roomId, prizes, balances);
           });
}

void ArenaPlay::Settled(std::int32_t roomId, const std::vector<std::int64_t>& prizes,
                        const StoreResult<std::vector<std::int64_t>>& balances) {
    // StopAll may have cleared the matches while the settlement was under way.
    auto it = matches_.find(roomId);
    if (it == matches_.end()) return;
    Match& m = it->second;
    // AlreadyDone means this ref was closed before, so there is no stake to give back.
    if (!balances && balances.error() != StoreError::AlreadyDone) {
        // A match that cannot settle did not finish: every stake goes back.
        log::Error("game: arena match \"{}\" ({}) not settled: {}; its stakes go back", m.roomName, m.ref, ErrorText(balances.error()));
        RefundHeld(m.ref, 0);
    }
    nlohmann::json winners = nlohmann::json::array();
    for (std::size_t i = 0; i < m.members.size() && i < prizes.size(); ++i)
        if (prizes[i] > 0) winners.push_back({{"displayname", m.members[i].displayName}, {"reward", prizes[i]}});
    Object p;
    p.PutUtfString("name", "Result").PutInt("time", 0);
    PutJsonText(p, "result", nlohmann::json{{"list", std::move(winners)}}.dump());
    ToMembers(m, "phase_arena", p);
    // Balances go only to members still present and only if the settlement succeeded; after a
    // failure RefundHeld sends them.
    for (std::size_t i = 0; i < m.members.size(); ++i)
        if (Session* s = m.members[i].present ? core_.sessions().FindUser(m.members[i].userId) : nullptr; s && balances) {
            Object coin;
            coin.PutInt("gem", ToInt((*balances)[i]));
            core_.SendCommand(*s, "update_coin", coin);
        }
    // The ids are collected and everyone is marked absent before the first move, so a room change
    // that reaches Leaving does not count as a forfeit and the loop does not depend on members.
    std::vector<std::int32_t> present;
    for (Member& mem : m.members)
        if (mem.present) {
            present.push_back(mem.userId);
            mem.present = false;
        }
    for (std::int32_t uid : present) ToLobby(uid);
    Close(roomId);
}

// Harmless for a room already closed. The loop is stopped before the erase destroys the match, and
// the room goes only if it is empty, so players are moved out beforehand. The id is taken by
// value, so it outlives the match.
void ArenaPlay::Close(std::int32_t roomId) {
    auto it = matches_.find(roomId);
    if (it == matches_.end()) return;
    it->second.second->cancel();
    if (it->second.loop) it->second.loop->Stop();
    matches_.erase(it);
    core_.zone().RemoveIfEmpty(roomId);
}

// The refunds are made directly on the storage instead of through Ledger, so they have been
// attempted by the time this returns and need no callback during shutdown. Clearing matches_
// afterwards leaves late ticks and settlements nothing to find.
void ArenaPlay::StopAll() {
    if (sweep_) sweep_->cancel();
    for (auto& [id, m] : matches_) {
        m.second->cancel();
        if (m.loop) m.loop->Stop();
        // A match cut short by a shutdown settles nothing: every stake goes back, whatever the
        // phase (a settlement already committed leaves nothing held to give back).
        const auto back = core_.storage().RefundArena(m.ref, 0);
        if (!back) log::Error("game: arena stakes of match {} not given back: {}", m.ref, ErrorText(back.error()));
        else if (!back->empty()) log::Info("game: arena match \"{}\" stopped; {} stakes given back", m.roomName, back->size());
    }
    matches_.clear();
}

}  // namespace finshot::server::game
