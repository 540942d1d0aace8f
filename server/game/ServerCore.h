#pragma once
// The game server's state and plumbing (private to this folder): listeners, sessions, the
// zone, and the command table that the command files fill. Everything here runs on `strand`.
#include "server/game/GameServer.h"
#include "server/game/ArenaPlay.h"
#include "server/game/RoomPlay.h"
#include "server/game/Session.h"
#include "server/game/Zone.h"

#include "platform/typed/Object.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Limits.h"
#include "platform/wire/Message.h"

#include <boost/asio.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace finshot::server::game {

// An extension request as the handlers see it; the sender is the session, never a key of `params`.
struct Command {
    std::string name;
    platform::typed::Object params;
    std::optional<std::int32_t> roomId;  // the room it was sent to; none for the zone
};

class ServerCore;
using CommandHandler = std::function<void(ServerCore&, Session&, const Command&)>;

struct CommandEntry {
    CommandHandler handler;
    bool beforeToken = false;  // allowed on a session whose token is not checked yet
};
using CommandTable = std::unordered_map<std::string, CommandEntry>;

void AddTokenCommands(CommandTable& table);
void AddLobbyCommands(CommandTable& table);
void AddRoomCommands(CommandTable& table);
void AddProgressionCommands(CommandTable& table);

// VIP and missions (ProgressionCommands.cpp): the level table and the VIP state after the
// token check; "update_vip" again whenever the points change; one mission point per kill.
void SendProgression(ServerCore& core, Session& session);
void SendVip(ServerCore& core, Session& session);
void CountKillForMissions(ServerCore& core, Session& session, const std::string& fishType);
void AddSkillCommands(CommandTable& table);
void AddChatCommands(CommandTable& table);
// After the room commands: it takes over their "user_shoot" and "user_out_room" in arena rooms.
void AddArenaCommands(CommandTable& table);

class ServerCore : public std::enable_shared_from_this<ServerCore> {
public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

    ServerCore(boost::asio::io_context& io, Storage& storage, std::shared_ptr<const CatalogueSet> catalogues,
               GameServerOptions options);

    void Listen();  // binds and starts accepting; not on the strand yet, so call before running
    void Stop();

    Strand& strand() { return strand_; }
    Storage& storage() { return storage_; }
    const CatalogueSet& catalogues() const { return *catalogues_; }
    const GameServerOptions& options() const { return options_; }
    Zone& zone() { return zone_; }
    RoomPlay& play() { return *play_; }
    ArenaPlay& arena() { return *arena_; }
    std::uint16_t tcpPort() const { return tcpPort_; }
    std::uint16_t wsPort() const { return wsPort_; }

    void Send(Session& session, const platform::wire::Message& message);
    void SendCommand(Session& session, const std::string& command, const platform::typed::Object& params,
                     std::optional<std::int32_t> roomId = std::nullopt);
    // Every trusted session, one encoding for all.
    void BroadcastCommand(const std::string& command, const platform::typed::Object& params);
    void SendToRoom(const Room& room, const platform::wire::Message& message, std::int32_t exceptUser = 0);

    // Moves the session into `room` as a system join does: out of its room (which is told),
    // the join reply to it, the user-entered event to the others. Entry rules are the caller's.
    void EnterRoom(Session& session, Room& room);

    Session* FindUser(std::int32_t userId);
    template <class F> void ForEachTrusted(F&& f) {
        for (auto& [account, session] : accounts_)
            if (!session->ended) f(*session);
    }
    // Binds a checked account to the session; an older session of the same account is dropped.
    void BindAccount(Session& session, AccountId account);
    // "Drop_User" with `reason`, then the kick event, then the socket closes after a grace period.
    void Drop(Session& session, const std::string& reason);

    // Pushes of the lobby.
    void SendJackpots(Session& session);
    void SendFunctions(Session& session);
    void SetFunctions(std::string functions);

private:
    void Accept(boost::asio::ip::tcp::acceptor& acceptor, bool websocket);
    void Open(std::shared_ptr<Transport> transport);
    void OnMessage(const std::shared_ptr<Session>& session, platform::wire::Message message);
    void OnClosed(const std::shared_ptr<Session>& session, const std::string& reason);
    // Leaves the room and the zone; the connection itself is the caller's business.
    void SignOut(Session& session);

    void Handshake(Session& session, const platform::typed::Object& p);
    void Login(Session& session, const platform::typed::Object& p);
    void Logout(Session& session);
    void JoinRoom(Session& session, const platform::typed::Object& p);
    void LeaveRoom(Session& session, const platform::typed::Object& p);
    void Extension(Session& session, const platform::typed::Object& p);
    void LeaveCurrentRoom(Session& session, bool tellLeaver);

    std::vector<platform::wire::UserData> UsersOf(const Room& room);
    platform::wire::UserData UserOf(const Session& session) const;

    boost::asio::io_context& io_;
    Strand strand_;
    Storage& storage_;
    std::shared_ptr<const CatalogueSet> catalogues_;
    GameServerOptions options_;
    platform::wire::EncodeOptions encode_;
    Zone zone_;
    CommandTable commands_;
    std::unique_ptr<RoomPlay> play_;
    std::unique_ptr<ArenaPlay> arena_;

    boost::asio::ip::tcp::acceptor tcpAcceptor_;
    boost::asio::ip::tcp::acceptor wsAcceptor_;
    std::uint16_t tcpPort_ = 0;
    std::uint16_t wsPort_ = 0;
    bool stopped_ = false;

    std::map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::int32_t, Session*> users_;          // logged-in sessions by user id
    std::unordered_map<AccountId, Session*> accounts_;          // trusted sessions by account
    std::uint64_t nextSessionId_ = 1;
    std::int32_t nextUserId_ = 1;
};

}  // namespace finshot::server::game
