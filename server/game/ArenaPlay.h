#pragma once
// The arena (private to this folder): one forming group per stake, each group an arena room
// of the zone; its phases Find_User, Prepare, Run and Result on a one-second clock; the
// match the handler of a RoomLoop of its own; the stakes held on the ledger when a
// player queues, each in the match's durable record, given back when they leave the queue,
// nobody else came or the match cannot finish, and the match settled in one transaction.
// Everything here runs on the server's strand.
#include "server/game/RoomLoop.h"
#include "server/game/Session.h"
#include "server/rules/ChatRules.h"

#include <boost/asio/steady_timer.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace finshot::server::game {

class ServerCore;

class ArenaPlay {
public:
    explicit ArenaPlay(ServerCore& core);

    // "user_request_arena" and an accepted invitation ("valid_request_arena" names the room).
    void Request(Session& s, std::int32_t stake, const std::string& roomName = {});
    // "user_out_room" in an arena room: leaves the queue (stake back) or forfeits the match
    // (kept on the board with the score reached).
    void Out(Session& s);
    // "user_shoot" in an arena room.
    void Shoot(Session& s, const platform::typed::Object& params);
    // Before the user leaves `room` in any way (also a lost connection).
    void Leaving(Session& s, const Room& room);
    bool InArena(const Session& s) const;
    // Refunds the open matches of servers no longer running (this one's before a restart
    // too); on a shared database again every sweepSeconds.
    void StartSweeping();
    // A clean stop: every match, whatever its phase, gives its stakes back.
    void StopAll();

private:
    enum class Phase { Find, Prepare, Run, Done };
    struct Member {
        std::int32_t userId = 0;
        AccountId account = 0;
        std::string userName, displayName, avatar;
        std::int32_t vip = 0;
        std::int32_t position = 0;
        std::int32_t fired = 0;
        rules::ChatBudget shots;  // against the room's clock
        std::int64_t score = 0;
        bool present = true;  // still in the room; a leaver stays on the board
    };
    struct Match {
        std::int32_t roomId = 0;
        std::string roomName, ref;
        std::int32_t stake = 0;
        Phase phase = Phase::Find;
        std::int32_t clock = 0;  // seconds left in the phase
        std::vector<Member> members;
        std::shared_ptr<RoomLoop> loop;  // from Prepare on
        std::unique_ptr<boost::asio::steady_timer> second;
    };

    // work(Storage&) on the storage pool, then then(ServerCore&, result) on the zone strand,
    // whatever became of the asking session meanwhile (a stake held for a player who left is
    // given back there). The session's next message waits for it.
    template <class Work, class Then>
    void Ledger(Work work, Then then);
    Match* Forming(std::int32_t stake, const std::string& roomName);
    void Join(Session& s, const Account& account, std::int64_t balance, const std::string& matchRef, std::int32_t stake,
              const std::string& roomName);
    // Gives back what the match holds: one account's stake, or every one with 0.
    void RefundHeld(const std::string& matchRef, AccountId account);
    void RecordPhase(const Match& m, ArenaPhase phase);
    bool Throttled(Session& s, std::int32_t stake);
    void ForgetNext(std::int32_t stake, const std::string& matchRef);
    void Sweep();
    Match* MatchOf(std::int32_t userId);
    Member* MemberOf(Match& m, std::int32_t userId);
    void Refuse(Session& s, const char* code, std::int32_t stake);
    void ToMembers(Match& m, const std::string& cmd, const platform::typed::Object& p);
    void Count(Match& m);
    void SendPhase(Match& m);
    std::string Board(const Match& m) const;
    void ArmSecond(std::int32_t roomId);
    void OnSecond(std::int32_t roomId);
    void Ticked(std::int32_t roomId, const TickResult& r);
    void StartPrepare(Match& m);
    void StartRun(Match& m);
    void Finish(Match& m);
    void Refund(const Member& member, const Match& m) { RefundHeld(m.ref, member.account); }
    void Settled(std::int32_t roomId, const std::vector<std::int64_t>& prizes, const StoreResult<std::vector<std::int64_t>>& balances);
    void ToLobby(std::int32_t userId);
    void Invite(const Match& m, const Session& from);
    void Close(std::int32_t roomId);

    ServerCore& core_;
    std::map<std::int32_t, Match> matches_;  // by zone room id
    std::uint64_t made_ = 0;
    // Per stake, the id the next new group will have: holds made before it exists name it.
    std::map<std::int32_t, std::string> nextMatch_;
    std::set<AccountId> holding_;  // a hold on its way to the ledger
    rules::BudgetBook<AccountId> requests_;
    rules::BudgetBook<AccountId> invites_;
    std::unique_ptr<boost::asio::steady_timer> sweep_;
};

}  // namespace finshot::server::game
