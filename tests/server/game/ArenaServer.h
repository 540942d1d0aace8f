#pragma once
// An arena on a SQLite ledger server and a player of it over loopback.
#include "LedgerServer.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace finshot::server::testing::arena {

using namespace std::chrono_literals;
using platform::typed::Object;

struct ArenaServer : LedgerServer {
    explicit ArenaServer(ArenaOptions arena) : LedgerServer("arena", With(std::move(arena))) {}
    explicit ArenaServer(GameServerOptions options) : LedgerServer("arena", std::move(options)) {}
    static GameServerOptions With(ArenaOptions arena) {
        GameServerOptions o = TestOptions();
        o.arena = std::move(arena);
        o.rooms.seed = 7;
        return o;
    }
    std::vector<std::string> Reasons(const std::string& name) {
        std::vector<std::string> out;
        const auto rows = storage->Ledger(storage->FindAccount(name)->id, 20);
        for (const auto& row : *rows) out.push_back(row.reason);
        return out;
    }
};

inline ArenaOptions Quick() {
    ArenaOptions o;
    o.findSeconds = 1;
    o.prepareSeconds = 1;
    o.runSeconds = 3;
    o.bullets = 3;
    o.invite = false;
    return o;
}

struct Gamer {
    Player p;
    std::string name;
    bool SignIn(ArenaServer& s, const std::string& user, std::int64_t gem) {
        name = user;
        const auto r = p.SignIn(s.server->TcpPort(), user, s.Account(user, gem));
        return r && r->GetInt("message_code") == 1;
    }
    std::optional<Object> Queue(std::int32_t stake) {
        Object o;
        o.PutInt("bet", stake);
        p.Send("user_request_arena", o);
        return p.WaitCommand("res_user_join_arena");
    }
    // The stake goes back on the ledger after the answer to leaving has gone out; the
    // balance pushed once it has committed tells the refund is on the books.
    bool WaitGem(std::int64_t gem) {
        while (auto coin = p.WaitCommand("update_coin", 10s))
            if (coin->GetInt("gem") == gem) return true;
        return false;
    }
    // Until the arena's phase `name` begins.
    bool WaitPhase(const std::string& phase) {
        while (auto p = this->p.WaitCommand("phase_arena", 10s))
            if (p->GetUtfString("name") == phase) return true;
        return false;
    }
    // To the arena room, as the client sends its arena commands.
    bool ToArena(const std::string& cmd, const Object& params = {}) {
        p.client.ProcessEvents();
        const auto room = p.client.LastJoinedRoom();
        if (!room || room->group != "arena") return false;
        return p.client.SendExtensionRequest({cmd, params, room});
    }
};

}  // namespace finshot::server::testing::arena
