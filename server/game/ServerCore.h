#pragma once
// The game server's core (private to this folder): the zone and its rooms, the threads, the
// system requests, and sending. It owns the pieces with a job of their own: the listeners and
// connections (Listener), who is signed in (SessionDirectory), where messages go
// (CommandRouter, with the table the command files fill), the lobby pushes (LobbyPushes),
// the rooms in play (RoomPlay) and the arena (ArenaPlay). Zone state lives on `strand`;
// connections and rooms run on the shard threads; storage calls run on the storage pool.
#include "server/game/GameServer.h"
#include "server/game/LobbyPushes.h"
#include "server/game/ArenaPlay.h"
#include "server/game/Metrics.h"
#include "server/game/RoomPlay.h"
#include "server/game/Session.h"
#include "server/game/SessionDirectory.h"
#include "server/game/RoomTicker.h"
#include "server/game/StoreTrip.h"
#include "server/game/Zone.h"

#include "platform/log/Log.h"
#include "platform/typed/Object.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Limits.h"
#include "platform/wire/Message.h"

#include <boost/asio.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace finshot::server::cluster {
class Cluster;
}

namespace finshot::server::game {

// An extension request as the handlers see it; the sender is the session, never a key of `params`.
struct Command {
    std::string name;
    platform::typed::Object params;
    std::optional<std::int32_t> roomId;  // the room it was sent to; none for the zone
};

class ServerCore;
class RoomContext;
class CommandRouter;
class Listener;
// Runs on the zone strand.
using CommandHandler = std::function<void(ServerCore&, Session&, const Command&)>;
// Runs on the thread of the room the session is seated in.
using RoomHandler = std::function<void(RoomContext&, Session&, const Command&)>;

// A command's handlers by the kind of room the sender is in.
struct CommandEntry {
    CommandEntry() = default;
    CommandEntry(CommandHandler h, bool before = false) : handler(std::move(h)), beforeToken(before) {}
    CommandEntry(RoomHandler r) : room(std::move(r)) {}

    CommandHandler handler;    // on the zone strand, where no other handler below applies
    bool beforeToken = false;  // allowed on a session whose token is not checked yet
    RoomHandler room;          // seated in a coin or gem room: run on that room's thread
    CommandHandler arena;      // in an arena room: on the zone strand instead of `handler`
};
using CommandTable = std::unordered_map<std::string, CommandEntry>;

void AddTokenCommands(CommandTable& table);
void AddLobbyCommands(CommandTable& table);
void AddRoomCommands(CommandTable& table);
void AddProgressionCommands(CommandTable& table);

// VIP and missions (ProgressionCommands.cpp), zone strand: the level table and the VIP state
// after the token check.
void SendProgression(ServerCore& core, Session& session);
// "update_vip" with the account's points and level: after every change of its VIP points.
void SendVip(ServerCore& core, Session& session, const Account& account);
// The catalogue's VIP table as the storage takes it.
std::vector<VipStep> VipSteps(const CatalogueSet& catalogues);
// Any thread: the counting itself runs on the storage pool.
void CountKillForMissions(ServerCore& core, AccountId account, const std::string& fishType);
void AddShopCommands(CommandTable& table);
void AddSkillCommands(CommandTable& table);
void AddChatCommands(CommandTable& table);
void AddArenaCommands(CommandTable& table);
void AddProfileCommands(CommandTable& table);

class ServerCore : public std::enable_shared_from_this<ServerCore> {
public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

    ServerCore(boost::asio::io_context& io, Storage& storage, std::shared_ptr<const CatalogueSet> catalogues,
               GameServerOptions options);
    ~ServerCore();

    void Listen();  // binds and starts accepting; not on the strand yet, so call before running
    void Stop();    // on the strand
    // Stops (on this thread if the strand's io_context no longer runs) and joins the shard
    // and storage threads. From the owner's thread, never from one of the server's threads.
    void Shutdown();

    Strand& strand() { return strand_; }
    Storage& storage() { return storage_; }
    const CatalogueSet& catalogues() const { return *catalogues_; }
    const GameServerOptions& options() const { return options_; }
    Zone& zone() { return zone_; }
    RoomPlay& play() { return *play_; }
    ArenaPlay& arena() { return *arena_; }
    cluster::Cluster& cluster() { return *cluster_; }
    std::uint16_t tcpPort() const;
    std::uint16_t wsPort() const;
    bool stopped() const { return stopped_; }

    // Runs work(Storage&) on the storage pool, then then(ServerCore&, Session&, result) on the
    // zone strand, unless the session has ended by then. The session's next message waits.
    template <class Work, class Then>
    void Store(Session& session, Work work, Then then);
    // Runs f(ServerCore&) on the zone strand.
    template <class F>
    void PostToZone(F f);
    // The shard a new connection or room goes to.
    std::size_t NextShard();
    boost::asio::io_context& ShardAt(std::size_t index) { return shards_[index % shards_.size()]->io; }
    // The clock of the rooms on `shard` (one of ShardAt's), used on that shard's thread;
    // the zone strand's, for the arena's matches.
    RoomTicker& TickerOf(boost::asio::io_context& shard);
    RoomTicker& ZoneTicker() { return *zoneTicker_; }
    std::int32_t ShardCount() const { return static_cast<std::int32_t>(shards_.size()); }
    boost::asio::io_context& QuietestShard();  // the one with the fewest rooms
    void RoomMoved(boost::asio::io_context& shard, int delta);
    boost::asio::thread_pool& storePool() { return storePool_; }

    GameMetrics& metrics() { return metrics_; }
    // The packet of a message; none (logged) when it cannot be encoded.
    Packet Encode(const platform::wire::Message& message) const;

    // Thread-safe: from any strand.
    void Send(Session& session, const platform::wire::Message& message);
    void SendCommand(Session& session, const std::string& command, const platform::typed::Object& params,
                     std::optional<std::int32_t> roomId = std::nullopt);
    // Every trusted session, one encoding for all.
    void BroadcastCommand(const std::string& command, const platform::typed::Object& params);
    void SendToRoom(const Room& room, const platform::wire::Message& message, std::int32_t exceptUser = 0);

    // Moves the session into `room` as a system join does: out of its room (which is told),
    // the join reply to it, the user-entered event to the others. Entry rules are the caller's.
    // Leaving a game room takes a trip to that room's thread; `then` runs once it is in.
    void EnterRoom(Session& session, std::int32_t roomId, std::function<void(ServerCore&, Session&)> then = {});
    // Out of its room (the room's seat first), then `then`.
    void LeaveCurrentRoom(Session& session, bool tellLeaver, std::function<void(ServerCore&, Session&)> then = {});

    SessionDirectory& sessions() { return directory_; }
    // Binds a checked account to the session; an older session of the same account is dropped.
    void BindAccount(Session& session, AccountId account);
    // Another node bound `account` with this sign-in order: a session of it here that signed
    // in earlier is dropped as BindAccount drops one.
    void SignedInElsewhere(AccountId account, std::int64_t order);
    // "Drop_User" with `reason`, then the kick event, then the socket closes after a grace period.
    void Drop(Session& session, const std::string& reason);

    LobbyPushes& lobby() { return *lobby_; }
    CommandRouter& router() { return *router_; }
    // Leaves the room and the zone; the connection itself is the caller's business.
    void SignOut(Session& session);

    // The system requests, as the router hands them over.
    void Handshake(Session& session, const platform::typed::Object& p);
    void Login(Session& session, const platform::typed::Object& p);
    void Logout(Session& session);
    void JoinRoom(Session& session, const platform::typed::Object& p);
    void LeaveRoom(Session& session, const platform::typed::Object& p);
    // Prometheus text of the counters; any thread but the zone strand.
    std::string MetricsText();

private:
    // The one stop: listeners, connections, rooms and arena matches, the shards' work. On the
    // strand, or on the owner's thread once nothing runs there.
    void StopNow();

    void FinishLeave(Session& session, std::int32_t roomId, bool tellLeaver);

    void SubscribeToCluster();
    // The order of the session's sign-in came back from the cluster.
    void SignInOrdered(const std::shared_ptr<Session>& session, AccountId account, std::int64_t order);

    std::vector<platform::wire::UserData> UsersOf(const Room& room);
    platform::wire::UserData UserOf(const Session& session) const;

    struct Shard {
        boost::asio::io_context io{1};
        boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
        std::unique_ptr<RoomTicker> ticker;
        std::thread thread;
        std::atomic<int> rooms{0};
    };

    boost::asio::io_context& io_;
    Strand strand_;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::atomic<std::size_t> nextShard_{0};
    boost::asio::thread_pool storePool_;
    Storage& storage_;
    std::shared_ptr<const CatalogueSet> catalogues_;
    GameServerOptions options_;
    platform::wire::EncodeOptions encode_;
    GameMetrics metrics_;
    std::unique_ptr<RoomTicker> zoneTicker_;
    Zone zone_;
    SessionDirectory directory_;
    std::unique_ptr<LobbyPushes> lobby_;
    std::unique_ptr<CommandRouter> router_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<RoomPlay> play_;
    std::unique_ptr<ArenaPlay> arena_;
    std::shared_ptr<cluster::Cluster> cluster_;

    std::atomic<bool> stopped_{false};
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopDone_ = false;
    bool joined_ = false;

};

template <class Work, class Then>
void ServerCore::Store(Session& session, Work work, Then then) {
    using Result = decltype(work(storage_));
    StoreTrip(storePool_, storage_, strand_, std::move(work),
              [self = shared_from_this(), s = session.shared_from_this(), then = std::move(then)](Result result) mutable {
                  if (s->ended || self->stopped_) return;
                  try {
                      then(*self, *s, std::move(result));
                  } catch (const std::exception& e) {
                      log::Error("game: {}: reply after storage failed: {}", s->Who(), e.what());
                  }
              });
}

template <class F>
void ServerCore::PostToZone(F f) {
    boost::asio::post(strand_, [self = shared_from_this(), hold = CurrentHold(), f = std::move(f)]() mutable {
        if (self->stopped_) return;
        HoldScope scope(std::move(hold));
        f(*self);
    });
}

}  // namespace finshot::server::game
