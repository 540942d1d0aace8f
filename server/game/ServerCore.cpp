/*
 * Runs the zone: takes a session from handshake to login, lobby and account, moves users between
 * rooms, and owns the shard threads on which the game rooms play. Zone state is handled on
 * strand_, so cluster news and room results are posted there. Leaving a game room goes to the
 * room's thread and back, which is why the steps after a leave travel as a callback. Messages for
 * several receivers are encoded once into a shared packet. Stop closes the zone's parts on the
 * strand, and Shutdown then joins the shards and the storage pool.
 */
#include "server/game/ServerCore.h"

#include "server/game/ClientText.h"
#include "server/game/CommandRouter.h"
#include "server/game/Listener.h"

#include "server/cluster/LocalCluster.h"

#include "platform/log/Log.h"
#include "platform/log/ThreadName.h"
#include "platform/wire/ErrorCodes.h"
#include "platform/wire/Packet.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

#include <future>
#include <stdexcept>

namespace finshot::server::game {

namespace asio = boost::asio;
namespace wire = platform::wire;
using platform::typed::Object;
using platform::typed::Type;

namespace {

constexpr std::size_t kMaxUserName = 64;     // bytes; account names are far shorter

// Length counts bytes, so a name of 64 bytes passes and one of 65 does not. An empty name passes
// as well; Login makes a guest name of it.
bool PlainName(const std::string& name) { return name.size() <= kMaxUserName && !HasControl(name); }

}  // namespace

// One per thread, so no lock is needed. RoomContext::Post copies the poster's hold along with the
// work it sends to the room's thread.
Hold& CurrentHold() {
    static thread_local Hold hold;
    return hold;
}

ServerCore::ServerCore(asio::io_context& io, Storage& storage, std::shared_ptr<const CatalogueSet> catalogues,
                       GameServerOptions options)
    : io_(io),
      strand_(asio::make_strand(io)),
      storePool_(static_cast<std::size_t>(std::max(1, options.storageThreads))),
      storage_(storage),
      catalogues_(std::move(catalogues)),
      options_(std::move(options)),
      zone_(options_.lobbyCapacity),
      directory_(metrics_) {
    if (!catalogues_) throw std::invalid_argument("game server started without catalogues");
    zoneTicker_ = std::make_unique<RoomTicker>(strand_, metrics_, options_.rooms.maxCatchUpTicks);
    encode_.compressionThreshold = static_cast<std::size_t>(std::max(0, options_.compressionThreshold));
    encode_.maxMessageSize = 0;  // the client takes any size; catalogues can be large
    // These parts receive a core that is still being built: cluster_ and shards_ are filled
    // further down, so their constructors must not use them.
    play_ = std::make_unique<RoomPlay>(*this);
    arena_ = std::make_unique<ArenaPlay>(*this);
    lobby_ = std::make_unique<LobbyPushes>(*this);
    router_ = std::make_unique<CommandRouter>(*this);
    listener_ = std::make_unique<Listener>(*this);
    cluster_ = options_.cluster ? options_.cluster : std::make_shared<cluster::LocalCluster>();
    // At least one shard is made even for a setting of 0, since NextShard divides by their number
    // and QuietestShard reads the first.
    for (int i = 0; i < std::max(1, options_.threads); ++i) {
        auto shard = std::make_unique<Shard>();
        shard->ticker = std::make_unique<RoomTicker>(shard->io.get_executor(), metrics_, options_.rooms.maxCatchUpTicks);
        Shard* raw = shard.get();
        shard->thread = std::thread([raw, i] {
            log::NameThisThread("shard-" + std::to_string(i));
            raw->io.run();
        });
        shards_.push_back(std::move(shard));
    }
}

ServerCore::~ServerCore() { Shutdown(); }

std::uint16_t ServerCore::tcpPort() const { return listener_->tcpPort(); }
std::uint16_t ServerCore::wsPort() const { return listener_->wsPort(); }

std::size_t ServerCore::NextShard() { return nextShard_++ % shards_.size(); }

// Compares the counts kept by RoomMoved. On a tie the earlier shard wins: counts of 2, 1, 1 give
// the second.
asio::io_context& ServerCore::QuietestShard() {
    Shard* best = shards_.front().get();
    for (auto& s : shards_)
        if (s->rooms < best->rooms) best = s.get();
    return best->io;
}

RoomTicker& ServerCore::TickerOf(asio::io_context& shard) {
    for (auto& s : shards_)
        if (&s->io == &shard) return *s->ticker;
    throw std::invalid_argument("not a shard of this server");
}

void ServerCore::RoomMoved(asio::io_context& shard, int delta) {
    for (auto& s : shards_)
        if (&s->io == &shard) s->rooms += delta;
    metrics_.rooms += delta;
}

// Needs the core to be held by a shared_ptr: the subscription takes weak_from_this, which would be
// empty in the constructor.
void ServerCore::Listen() {
    listener_->Listen();
    SubscribeToCluster();
    arena_->StartSweeping();
}

void ServerCore::SubscribeToCluster() {
    // The cluster calls on a thread of its own: everything goes to the zone strand.
    const std::weak_ptr<ServerCore> weak = weak_from_this();
    // The subscription holds the core weakly, so it does not keep the server alive; the posted
    // work holds it until it has run. stopped_ is looked at on the strand, because a stop may come
    // between the post and the run.
    auto toZone = [weak](auto f) {
        if (auto self = weak.lock())
            asio::post(self->strand_, [self, f = std::move(f)] {
                if (!self->stopped_) f(*self);
            });
    };
    cluster::ClusterEvents events;
    events.ticker = [toZone](const std::string& message) {
        toZone([message](ServerCore& core) {
            Object p;
            p.PutUtfString("message", message);
            core.BroadcastCommand("notification", p);
        });
    };
    events.jackpots = [toZone] { toZone([](ServerCore& core) { core.lobby().PushJackpots(); }); };
    events.signedInElsewhere = [toZone](std::int64_t account, std::int64_t order) {
        toZone([account, order](ServerCore& core) { core.SignedInElsewhere(account, order); });
    };
    cluster_->Subscribe(std::move(events));
}

void ServerCore::Stop() {
    if (stopped_) return;
    StopNow();
    std::lock_guard lock(stopMutex_);
    stopDone_ = true;
    stopSignal_.notify_all();
}

// stopped_ is set first so that work already posted by the cluster turns into nothing. The shards'
// work guards are released after the rooms are stopped: earlier, a shard's run could return before
// whatever the stops put on it.
void ServerCore::StopNow() {
    stopped_ = true;
    listener_->Close();
    play_->StopAll();
    arena_->StopAll();
    directory_.Clear();
    // The shards end once their connections are closed.
    for (auto& shard : shards_) shard->work.reset();
    log::Info("game: stopped");
}

// Blocks until the posted Stop has run or the io_context has stopped, so it must not be called on
// the strand, where it would hold up the very Stop it waits for.
void ServerCore::Shutdown() {
    if (joined_) return;
    cluster_->Subscribe({});
    {
        std::unique_lock lock(stopMutex_);
        // The zone's io_context may have stopped running before it got to the posted Stop.
        while (!stopDone_ && !io_.stopped()) stopSignal_.wait_for(lock, std::chrono::milliseconds(20));
    }
    // Then nothing runs on the strand any more: the stop is done here.
    if (!stopDone_) {
        StopNow();
        stopDone_ = true;
    }
    for (auto& shard : shards_)
        if (shard->thread.joinable()) shard->thread.join();
    // After the shards, since a closing room may still hand over work, such as its last fairness
    // reveal; join waits until the pool has done it.
    storePool_.join();
    joined_ = true;
}

void ServerCore::Handshake(Session& s, const Object& p) {
    if (s.handshaken) {
        log::Info("game: {}: second handshake ignored", s.Who());
        return;
    }
    s.handshaken = true;
    // The same timer now waits for the token check.
    s.handshakeTimer->expires_after(options_.tokenTimeout);
    // Moving the deadline cancels a wait still pending, which then ends with an error code. The
    // timer holds the session weakly, so a pending check does not prolong its life.
    s.handshakeTimer->async_wait([self = shared_from_this(), weak = s.weak_from_this()](boost::system::error_code ec) {
        auto session = weak.lock();
        if (ec || !session || session->Trusted() || session->ended) return;
        log::Warn("game: closing {}: no token check within {} ms", session->Who(), self->options_.tokenTimeout.count());
        self->SignOut(*session);
        session->ended = true;
        session->transport->Close(std::chrono::milliseconds(0));
    });
    log::Debug("game: {} hand-shakes: api {}, client {}", s.Who(), p.GetUtfString("api"), p.GetUtfString("cl"));
    Send(s, wire::HandshakeReply(s.handshakeToken, options_.compressionThreshold,
                                 static_cast<std::int32_t>(options_.maxMessageSize)));
}

// Refusals come before LogIn, so a refused session takes no user id. The echoed zone and name are
// cut to 64 bytes; an empty name with id 17 becomes Guest#17.
void ServerCore::Login(Session& s, const Object& p) {
    const std::string& zone = p.GetUtfString("zn");
    std::string name = p.GetUtfString("un");
    if (s.loggedIn) return Send(s, wire::ErrorReply(wire::action::kLogin, wire::error_code::kAlreadyLoggedIn, {s.userName, kZoneName}));
    if (zone != kZoneName) {
        log::Info("game: {}: login to unknown zone \"{}\" refused", s.Who(), LogSafe(zone));
        return Send(s, wire::ErrorReply(wire::action::kLogin, wire::error_code::kZoneNotFound, {zone.substr(0, 64)}));
    }
    if (!PlainName(name)) {
        log::Info("game: {}: login with an unusable user name refused", s.Who());
        return Send(s, wire::ErrorReply(wire::action::kLogin, 2, {name.substr(0, kMaxUserName)}));
    }
    const std::int32_t id = directory_.LogIn(s);
    if (name.empty()) name = "Guest#" + std::to_string(id);
    // The name is only a claim until the token check binds the session to an account; the
    // password field is not used for that (accounts keep no password the hash could use).
    s.loggedIn = true;
    s.userId = id;
    s.userName = name;
    log::Info("game: {} logged into \"{}\" as user {}", s.Who(), kZoneName, id);
    Send(s, wire::LoginReply(kZoneName, UserOf(s), {zone_.Lobby().Data()}));
}

void ServerCore::Logout(Session& s) {
    if (!s.loggedIn) {
        log::Info("game: {}: logout without a login ignored", s.Who());
        return;
    }
    log::Info("game: {} logged out", s.Who());
    SignOut(s);
    Send(s, wire::LogoutReply(kZoneName));
}

// userId stays set: leaving a game room finishes later, after the room's thread has run, and still
// finds the user by it.
void ServerCore::SignOut(Session& s) {
    if (!s.loggedIn) return;
    LeaveCurrentRoom(s, false);
    directory_.Remove(s);
    s.loggedIn = false;
}

void ServerCore::JoinRoom(Session& s, const Object& p) {
    if (!s.loggedIn) {
        log::Info("game: {}: join before login ignored", s.Who());
        return;
    }
    Room* room = nullptr;
    // A name wins over an id when both are sent. With neither, room stays null and the reply is
    // room not found.
    if (p.TypeOf("n") == Type::UtfString)
        room = zone_.FindRoom(p.GetUtfString("n"));
    else if (p.HasKey("i"))
        room = zone_.FindRoom(p.GetInt("i"));
    // Game rooms are entered through their own commands, which check the entry rules.
    if (!room || room->kind != RoomKind::Lobby) return Send(s, wire::ErrorReply(wire::action::kJoinRoom, wire::error_code::kRoomNotFound));
    if (room->Has(s.userId)) return Send(s, wire::ErrorReply(wire::action::kJoinRoom, wire::error_code::kAlreadyInRoom, {s.userName}));
    if (!s.Trusted()) {
        // No place is taken and nobody is told until the token is checked; the client gets
        // its join now, since it sends the token only once in the lobby.
        if (s.awaitsLobby) return Send(s, wire::ErrorReply(wire::action::kJoinRoom, wire::error_code::kAlreadyInRoom, {s.userName}));
        s.awaitsLobby = true;
        Send(s, wire::JoinRoomReply(room->Data(), {UserOf(s)}));
        return SendCommand(s, "get_token", Object{});
    }
    if (room->Full()) return Send(s, wire::ErrorReply(wire::action::kJoinRoom, wire::error_code::kRoomFull, {room->name}));

    EnterRoom(s, room->id, [](ServerCore& core, Session& s) {
        if (!s.Trusted()) core.SendCommand(s, "get_token", Object{});
    });
}

// The callback runs once the user is in the new room, which may be after this returns; it is not
// run when the room is missing, already joined or gone meanwhile.
void ServerCore::EnterRoom(Session& s, std::int32_t roomId, std::function<void(ServerCore&, Session&)> then) {
    if (const Room* room = zone_.FindRoom(roomId); !room || room->Has(s.userId)) return;  // leaving first would remove a room it is alone in
    LeaveCurrentRoom(s, true, [roomId, then = std::move(then)](ServerCore& core, Session& s) {
        // Looked up again by id: the leave may have gone through another thread, and a Room
        // pointer kept from before could be dangling.
        Room* room = core.zone_.FindRoom(roomId);
        if (!room || !s.loggedIn) return;
        core.zone_.Enter(*room, s.userId);
        // Lobby members are not listed to each other: nobody there needs them, and telling
        // everyone of every join costs the whole lobby for each newcomer.
        if (room->kind == RoomKind::Lobby) {
            core.Send(s, wire::JoinRoomReply(room->Data(), {core.UserOf(s)}));
        } else {
            core.Send(s, wire::JoinRoomReply(room->Data(), core.UsersOf(*room)));
            core.SendToRoom(*room, wire::UserEnterRoom(room->id, core.UserOf(s)), s.userId);
        }
        log::Debug("game: {} joined \"{}\"", s.Who(), room->name);
        if (then) then(core, s);
    });
}

void ServerCore::LeaveRoom(Session& s, const Object& p) {
    if (!s.loggedIn) return;
    // Such a session was told it is in the lobby but holds no place, so clearing the flag is
    // enough; BindAccount then does not enter it.
    if (s.awaitsLobby && (!p.HasKey("r") || p.GetInt("r") == zone_.Lobby().id)) {
        s.awaitsLobby = false;
        return Send(s, wire::UserExitRoom(zone_.Lobby().id, s.userId));
    }
    const Room* room = zone_.RoomOf(s.userId);
    if (!room || (p.HasKey("r") && p.GetInt("r") != room->id)) {
        log::Info("game: {}: leave of a room not joined ignored", s.Who());
        return;
    }
    LeaveCurrentRoom(s, true);
}

// Takes one of three ways. Without a room, the callback runs at once; in a room without a play,
// such as the lobby, the leave is finished here; in a game room it goes to the room's thread and
// back, and the callback is skipped if the session ended meanwhile. Callers cannot count on the
// user being out when this returns.
void ServerCore::LeaveCurrentRoom(Session& s, bool tellLeaver, std::function<void(ServerCore&, Session&)> then) {
    Room* room = zone_.RoomOf(s.userId);
    if (!room) {
        if (then) then(*this, s);
        return;
    }
    const std::int32_t id = room->id;
    arena_->Leaving(s, *room);  // a queued stake goes back; a match keeps the player
    auto play = play_->Find(id);
    if (!play) {
        FinishLeave(s, id, tellLeaver);
        if (then) then(*this, s);
        return;
    }
    // The seat is freed on the room's thread first, then the zone lets the user go.
    s.SetPlayRoom(nullptr);
    play->Post([session = s.shared_from_this(), tellLeaver, id, then = std::move(then)](RoomContext& r) mutable {
        r.Leaving(*session, tellLeaver);
        r.core().PostToZone([session, tellLeaver, id, then = std::move(then)](ServerCore& core) {
            core.FinishLeave(*session, id, tellLeaver);
            if (then && !session->ended) then(core, *session);
        });
    });
}

void ServerCore::FinishLeave(Session& s, std::int32_t id, bool tellLeaver) {
    Room* room = zone_.FindRoom(id);
    // Two leaves may be under way at once, for instance a logout during a room change; the later
    // one ends here.
    if (!room || !room->Has(s.userId)) return;
    // Out of the room before the push, so SendToRoom skips the leaver, who gets a copy when
    // tellLeaver is set. The lobby is not told, just as it was not told of the join.
    zone_.Leave(s.userId);
    const wire::Message exit = wire::UserExitRoom(id, s.userId);
    if (tellLeaver) Send(s, exit);
    if (room->kind != RoomKind::Lobby) SendToRoom(*room, exit);
    // Last, because room may no longer exist afterwards.
    if (zone_.RemoveIfEmpty(id)) play_->Close(id);
}

// Also called from the rooms' threads, so it must do no more than read encode_, which the
// constructor fills. Callers have to check for null, the answer for a message that cannot be
// written.
Packet ServerCore::Encode(const wire::Message& message) const {
    try {
        return std::make_shared<const std::vector<std::uint8_t>>(wire::EncodePacket(message, encode_));
    } catch (const wire::WireError& e) {
        log::Error("game: message (action {}) cannot be encoded: {}", message.action, e.what());
        return nullptr;
    }
}

void ServerCore::Send(Session& s, const wire::Message& message) {
    if (s.ended) return;
    if (Packet packet = Encode(message)) s.transport->Send(std::move(packet));
}

void ServerCore::SendCommand(Session& s, const std::string& command, const Object& params, std::optional<std::int32_t> roomId) {
    Send(s, wire::ExtensionResponse(command, params, roomId));
}

void ServerCore::BroadcastCommand(const std::string& command, const Object& params) {
    const Packet packet = Encode(wire::ExtensionResponse(command, params));
    if (!packet) return;
    directory_.ForEachTrusted([&](Session& s) { s.transport->Send(packet); });
}

void ServerCore::SendToRoom(const Room& room, const wire::Message& message, std::int32_t exceptUser) {
    Packet packet;
    for (std::int32_t uid : room.users) {
        if (uid == exceptUser) continue;
        Session* other = directory_.FindUser(uid);
        if (!other || other->ended) continue;
        if (!packet) packet = Encode(message);
        if (!packet) return;
        other->transport->Send(packet);
    }
}

void ServerCore::BindAccount(Session& s, AccountId account) {
    // The older session is dropped, and thereby out of the directory, before the new one is bound,
    // so the account does not have two.
    if (Session* older = directory_.Bound(account); older && older != &s) {
        log::Info("game: account {} signed in again from {}; dropping {}", account, s.Who(), older->Who());
        Drop(*older, options_.replacedReason);
    }
    directory_.Bind(s, account);
    listener_->Trusted(s);
    if (cluster_->Shared()) {
        // The other nodes drop their sessions of the account; which of two sign-ins is the
        // later one is settled by the order the database gives each.
        s.clusterOrder = 0;
        const std::weak_ptr<ServerCore> weak = weak_from_this();
        cluster_->SignedIn(account, [weak, session = s.shared_from_this(), account](std::int64_t order) {
            if (auto self = weak.lock())
                asio::post(self->strand_, [self, session, account, order] {
                    if (!self->stopped_) self->SignInOrdered(session, account, order);
                });
        });
    }
    s.transport->SetMaxMessageSize(options_.maxMessageSize);
    // JoinRoom already sent this session its join reply, so only the place is taken now; a lobby
    // that filled up meanwhile is answered with an error.
    if (s.awaitsLobby) {
        s.awaitsLobby = false;
        Room& lobby = zone_.Lobby();
        if (lobby.Full()) {
            log::Warn("game: {}: the lobby is full", s.Who());
            Send(s, wire::ErrorReply(wire::action::kJoinRoom, wire::error_code::kRoomFull, {lobby.name}));
        } else {
            zone_.Enter(lobby, s.userId);
        }
    }
}

void ServerCore::SignedInElsewhere(AccountId account, std::int64_t order) {
    if (Session* s = directory_.SignedInElsewhere(account, order)) {
        log::Info("game: account {} signed in on another node; dropping {}", account, s->Who());
        Drop(*s, options_.replacedReason);
    }
}

void ServerCore::SignInOrdered(const std::shared_ptr<Session>& session, AccountId account, std::int64_t order) {
    if (directory_.Ordered(*session, account, order)) {
        log::Info("game: account {} signed in on another node meanwhile; dropping {}", account, session->Who());
        Drop(*session, options_.replacedReason);
    }
}

// Both messages are sent before ended is set, since Send ignores an ended session. A second call
// returns at once.
void ServerCore::Drop(Session& s, const std::string& reason) {
    if (s.ended) return;
    Object p;
    p.PutUtfString("reason", reason);
    SendCommand(s, "Drop_User", p);
    Send(s, wire::ClientDisconnection(wire::DisconnectReason::Kick));
    SignOut(s);
    s.ended = true;
    s.transport->Close(options_.kickGrace);
}

// Waits up to two seconds for the strand, so it must be called from elsewhere. After a timeout the
// queue figures keep their former values, and the shared Listing stays valid for a strand that
// fills it in late. Queues of 100, 300 and 50 bytes give a total of 450 and a largest of 300.
std::string ServerCore::MetricsText() {
    // The connections are listed on the strand; their queue sizes are read here.
    struct Listing {
        std::vector<std::shared_ptr<Transport>> transports;
        std::promise<void> listed;
    };
    auto listing = std::make_shared<Listing>();
    auto done = listing->listed.get_future();
    asio::post(strand_, [self = shared_from_this(), listing] {
        listing->transports = self->listener_->Transports();
        listing->listed.set_value();
    });
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        std::size_t total = 0, largest = 0;
        for (auto& t : listing->transports) {
            const std::size_t q = t->QueuedBytes();
            total += q;
            largest = std::max(largest, q);
        }
        metrics_.outputBytesQueued = total;
        metrics_.outputBytesMax = largest;
    }
    return metrics_.Text();
}

platform::wire::UserData ServerCore::UserOf(const Session& s) const {
    wire::UserData u;
    u.id = s.userId;
    u.name = s.userName;
    return u;
}

// A user whose session has signed out may still be in the room while the leave is under way; with
// no session in the directory such a user is left out.
std::vector<platform::wire::UserData> ServerCore::UsersOf(const Room& room) {
    std::vector<wire::UserData> list;
    list.reserve(room.users.size());
    for (std::int32_t uid : room.users)
        if (const Session* s = directory_.FindUser(uid)) list.push_back(UserOf(*s));
    return list;
}

}  // namespace finshot::server::game
