/*
 * Runs a real GameServer inside the test process and lets the test thread drive it with blocking
 * calls. The server's io_context turns on background threads, while a Player's client is pumped
 * from the test thread inside Wait and Count. Listeners append what arrives to one list, and each
 * wait claims one entry from it, so an event that comes early is kept until somebody asks for it.
 * A sign-in runs in a fixed order: connect, zone login, join "lobby", get_token, sent_token,
 * res_sent_token.
 */
#pragma once
// A game server on loopback with a fake storage, and players driving it with our own
// game-server client.
#include "FakeStorage.h"

#include "server/data/CatalogueSet.h"
#include "server/game/GameServer.h"

#include "platform/gameclient/GameClient.h"
#include "platform/wire/Message.h"

#include <boost/asio.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace finshot::server::testing {

using namespace std::chrono_literals;
namespace gc = platform::gameclient;

// Loaded once per process on the first call; later servers share the same immutable set, which
// spares every test the parsing.
inline std::shared_ptr<const CatalogueSet> SharedCatalogues() {
    static const std::shared_ptr<const CatalogueSet> set = CatalogueSet::Load(CatalogueSet::DefaultDir());
    return set;
}

inline GameServerOptions TestOptions() {
    GameServerOptions o;
    // Port 0 lets the system pick a free port, so tests never fight over a fixed one; tcp() and
    // ws() tell which it became.
    o.tcpPort = 0;
    o.wsPort = 0;
    o.functions = "card,slot";
    o.kickGrace = 300ms;
    return o;
}

struct TestServer {
    FakeStorage storage;
    boost::asio::io_context io;
    // Keeps io.run() from returning while the server has nothing pending; the destructor lets go
    // of it.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work = boost::asio::make_work_guard(io);
    std::unique_ptr<GameServer> server;
    std::vector<std::thread> threads;

    explicit TestServer(GameServerOptions options = TestOptions(), int ioThreads = 1) {
        server = std::make_unique<GameServer>(io, storage, SharedCatalogues(), options);
        for (int i = 0; i < ioThreads; ++i) threads.emplace_back([this] { io.run(); });
    }
    // The order matters: the server is stopped and destroyed while the threads still run its
    // handlers, and only then is the guard released so that run() can return. A thread left
    // unjoined would terminate the process.
    ~TestServer() {
        server->Stop();
        server.reset();
        work.reset();
        for (auto& t : threads) t.join();  // returns once every connection is closed: the clean stop
    }
    std::uint16_t tcp() const { return server->TcpPort(); }
    std::uint16_t ws() const { return server->WsPort(); }
};

// One player on our own client; every event is kept and taken by the waits in order.
class Player {
public:
    Player() {
        for (gc::EventType t : {gc::EventType::Connection, gc::EventType::ConnectionLost, gc::EventType::Login,
                                gc::EventType::LoginError, gc::EventType::Logout, gc::EventType::RoomJoin,
                                gc::EventType::RoomJoinError, gc::EventType::UserEnterRoom,
                                gc::EventType::ExtensionResponse, gc::EventType::PingPong})
            client.AddEventListener(t, [this](const gc::Event& e) {
                // Both lists grow together, so taken[i] belongs to events[i]. The listener holds
                // `this`, so a Player must stay where it was built.
                events.push_back(e);
                taken.push_back(false);
            });
    }

    // The first event not taken yet that matches (the type, and for extension responses the
    // command name when given).
    std::optional<gc::Event> Wait(gc::EventType type, const std::string& cmd = "", std::chrono::milliseconds timeout = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            client.ProcessEvents();
            for (std::size_t i = 0; i < events.size(); ++i)
                if (!taken[i] && events[i].type == type && (cmd.empty() || events[i].cmd == cmd)) {
                    // Marked rather than erased, so Count still sees it. With two get_token
                    // replies the first wait returns entry 0 and the second entry 1.
                    taken[i] = true;
                    return events[i];
                }
            // Checked after the scan, so even a zero timeout pumps and looks once.
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(1ms);
        }
    }
    std::optional<platform::typed::Object> WaitCommand(const std::string& cmd, std::chrono::milliseconds timeout = 5s) {
        auto e = Wait(gc::EventType::ExtensionResponse, cmd, timeout);
        if (!e) return std::nullopt;
        return e->params;
    }
    // Extension responses received so far with that name (delivered ones only).
    std::size_t Count(const std::string& cmd) {
        client.ProcessEvents();
        std::size_t n = 0;
        for (const auto& e : events)
            if (e.type == gc::EventType::ExtensionResponse && e.cmd == cmd) ++n;
        return n;
    }

    bool Connect(std::uint16_t port) {
        client.Connect("127.0.0.1", port);
        const auto e = Wait(gc::EventType::Connection);
        return e && e->success;
    }
    bool LogInAndJoin(std::uint16_t port, const std::string& name) {
        // A refused login is not noticed as such: the wait for Login runs out its 5 s and the
        // result is false.
        if (!Connect(port) || !client.SendLogin(name, "", "Lagoonia") || !Wait(gc::EventType::Login)) return false;
        return client.SendJoinRoom("lobby") && Wait(gc::EventType::RoomJoin).has_value();
    }
    bool SendToken(const std::string& name, const std::string& token) {
        platform::typed::Object p;
        p.PutUtfString("user_name", name).PutUtfString("token", token).PutUtfString("avatar", "caduoi");
        return Send("sent_token", p);
    }
    // The whole sign-in up to "res_sent_token"; its params.
    std::optional<platform::typed::Object> SignIn(std::uint16_t port, const std::string& name, const std::string& token) {
        if (!LogInAndJoin(port, name) || !WaitCommand("get_token") || !SendToken(name, token)) return std::nullopt;
        return WaitCommand("res_sent_token");
    }
    bool Send(const std::string& cmd, const platform::typed::Object& params = {}) {
        return client.SendExtensionRequest({cmd, params, client.GetRoomByName("lobby")});
    }
    bool SendUser(const std::string& cmd, const std::string& user) {
        platform::typed::Object p;
        p.PutUtfString("username", user);
        return Send(cmd, p);
    }

    gc::GameClient client;
    std::vector<gc::Event> events;
    std::vector<bool> taken;
};

}  // namespace finshot::server::testing
