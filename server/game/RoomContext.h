#pragma once
// One coin or gem room in play, on the shard thread it was given for its whole life: the
// handler of a RoomLoop (which owns the GameRoom and its clock), the seated sessions, and
// what a tick turns into (fish groups, wave and weather pushes, kill verdicts paid through
// the ledger). Room commands run here. Everything but Post runs on the room's thread.
#include "server/game/FairPeriod.h"
#include "server/game/RoomLoop.h"
#include "server/game/Session.h"

#include "platform/typed/Object.h"

#include <boost/asio.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace finshot::server::game {

class ServerCore;

class RoomContext : public std::enable_shared_from_this<RoomContext> {
public:
    RoomContext(ServerCore& core, const Room& room, boost::asio::io_context& shard);
    ~RoomContext();

    // Runs f(RoomContext&) on the room's thread; from any thread.
    template <class F>
    void Post(F f);

    GameRoom& play() { return loop_->room(); }
    RoomLoop& loop() { return *loop_; }
    std::int32_t id() const { return id_; }
    const std::string& name() const { return name_; }
    ServerCore& core() { return core_; }
    boost::asio::io_context& shard() { return shard_; }

    Seat* SeatOf(const Session& s) { return play().SeatOf(s.userId); }
    // The user name of a seated user; empty when not seated.
    std::string NameOf(std::int32_t userId) const;
    // To one player, without the room id; to every seated player, with it.
    void Send(Session& s, const std::string& cmd, const platform::typed::Object& params);
    void ToRoom(const std::string& cmd, const platform::typed::Object& params, std::int32_t exceptUser = 0);

    // Like ServerCore::Store, with `then(RoomContext&, Session&, result)` back on the room's
    // thread, and only while the session is still seated here.
    template <class Work, class Then>
    void Store(Session& s, Work work, Then then);
    // A storage callback that hands its result to `then` on the room's thread (same rule,
    // unless `seatedOnly` is false: for results the room must see even after the player left).
    template <class T, class Then>
    StoreCallback<T> Back(Session& s, Then then, bool seatedOnly = true);

    // Zone requests (posted here).
    void Start();
    void Stop();
    // Seats the session; the seat, or none when the room is full.
    const Seat* Sit(const std::shared_ptr<Session>& s, Seat seat);
    // Frees the seat; the room hears "res_user_out_room" (and the leaver when `tellLeaver`).
    void Leaving(Session& s, bool tellLeaver);

    // Feeds the room kind's jackpot pool with the next shot (fractions carried).
    void FeedPool(double gems) { poolCarry_ += gems > 0 ? gems : 0.0; }
    // Whole gems of the carry, taken out of it.
    std::int64_t TakePoolFeed();
    void SetPoolValue(std::int64_t value) { poolValue_ = value; }
    // Shots charged but not flown yet, per user: they count as live bullets.
    std::map<std::int32_t, std::int32_t>& pendingShots() { return pendingShots_; }
    // The running period's commitment, for the join reply and the snapshot.
    void PutFairness(platform::typed::Object& reply) const { fair_.PutInto(reply); }

private:
    void Ticked(const TickResult& r);
    void ResolveStrike(const Strike& strike);
    // A new period: its seed kept, its commitment to the room (unless the only one to tell
    // hears it in the join reply). The end reveals the seed to the room (and to `leaver`,
    // the last one out).
    void BeginPeriod(bool announce = true);
    void EndPeriod(Session* leaver = nullptr);
    bool Seated(const Session& s) const;

    ServerCore& core_;
    boost::asio::io_context& shard_;
    std::int32_t id_;
    std::string name_;
    std::shared_ptr<RoomLoop> loop_;
    std::map<std::int32_t, std::shared_ptr<Session>> members_;  // seated, by user id
    std::set<std::string> dying_;                              // fish whose kill is being credited
    std::map<std::int32_t, std::int32_t> pendingShots_;
    double poolCarry_ = 0;
    std::int64_t poolValue_ = 0;                                // last known, for jackpot odds
    FairPeriod fair_;
    std::map<std::int32_t, StrikeReport> reports_;              // this tick's verdicts, by shooter
};

// The seat as the client's player list reads it.
platform::typed::Object SeatObject(const Seat& seat);

template <class F>
void RoomContext::Post(F f) {
    boost::asio::post(shard_, [self = shared_from_this(), hold = CurrentHold(), f = std::move(f)]() mutable {
        HoldScope scope(std::move(hold));
        f(*self);
    });
}

template <class T, class Then>
StoreCallback<T> RoomContext::Back(Session& s, Then then, bool seatedOnly) {
    return loop_->Back<T>([room = shared_from_this(), session = s.shared_from_this(), then = std::move(then),
                           seatedOnly](StoreResult<T> result) mutable {
        if (seatedOnly && !room->Seated(*session)) return;
        then(*room, *session, std::move(result));
    });
}

template <class Work, class Then>
void RoomContext::Store(Session& s, Work work, Then then) {
    using Result = decltype(work(std::declval<Storage&>()));
    loop_->Store(std::move(work), [room = shared_from_this(), session = s.shared_from_this(),
                                   then = std::move(then)](Result result) mutable {
        if (room->Seated(*session)) then(*room, *session, std::move(result));
    });
}

}  // namespace finshot::server::game
