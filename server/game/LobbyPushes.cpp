// What the lobby is told without asking: the jackpots, the feature list, new mail and the news.
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"

#include "server/data/CatalogueSet.h"

#include <algorithm>
#include <chrono>

namespace finshot::server::game {

using platform::typed::Object;

// The options give only the starting list; SetFunctions replaces this copy and leaves the options
// as they are.
LobbyPushes::LobbyPushes(ServerCore& core) : core_(core), functions_(core.options().functions) {}

namespace {
// Each pool has its own result, so one unreadable pool does not hide the other. Both start as
// errors, so an unfilled one cannot pass for an empty pool.
struct Pools {
    StoreResult<std::int64_t> gold = StoreError::Database;
    StoreResult<std::int64_t> gem = StoreError::Database;
};

Pools ReadPools(Storage& st) { return {st.JackpotPool("gold"), st.JackpotPool("gem")}; }

void SendPools(ServerCore& core, Session& s, const Pools& pools) {
    // Each pool goes out as its own command named after its kind; an unreadable one is logged and
    // skipped.
    for (const auto& [kind, pool] : {std::pair{"gold", &pools.gold}, std::pair{"gem", &pools.gem}}) {
        if (!*pool) {
            log::Error("game: jackpot pool \"{}\" unreadable: {}", kind, ErrorText(pool->error()));
            continue;
        }
        Object asyn;
        // The field is a 32-bit int, so the value is clamped instead of wrapping: 3,000,000,000
        // goes out as 2147483647, a negative pool as 0.
        asyn.PutInt("jackpot", static_cast<std::int32_t>(std::clamp<std::int64_t>(**pool, 0, INT32_MAX)));
        Object p;
        p.PutUtfString("asyn", asyn.ToJson());
        core.SendCommand(s, kind, p);
    }
}
}  // namespace

// Neither uses nor refreshes the kept values.
void LobbyPushes::SendJackpots(Session& s) {
    core_.Store(s, ReadPools, [](ServerCore& core, Session& s, Pools pools) { SendPools(core, s, pools); });
}

void LobbyPushes::JackpotValues(Session& s, std::function<void(ServerCore&, Session&, std::int64_t, std::int64_t)> then) {
    // Older values are read again; the client polls every half second.
    constexpr auto kFresh = std::chrono::milliseconds(250);
    // With a read at 0 ms, a poll at 200 ms is answered at once from memory and one at 300 ms goes
    // to the store. `known` keeps the initial zeros from being served.
    if (pools_.known && std::chrono::steady_clock::now() - pools_.readAt < kFresh) return then(core_, s, pools_.gold, pools_.gem);
    core_.Store(s, ReadPools, [then = std::move(then)](ServerCore& core, Session& s, Pools pools) {
        LobbyPushes& lobby = core.lobby();
        if (!lobby.KeepPools(pools.gold, pools.gem)) return log::Error("game: jackpot pools unreadable: {}", ErrorText(pools.gold ? pools.gem.error() : pools.gold.error()));
        then(core, s, lobby.pools_.gold, lobby.pools_.gem);
    });
}

// Both values are replaced together, so the kept pair comes from one read. A failed read leaves
// the old pair and its time, so it goes stale and a later poll tries again.
bool LobbyPushes::KeepPools(const StoreResult<std::int64_t>& gold, const StoreResult<std::int64_t>& gem) {
    if (!gold || !gem) return false;
    pools_ = {*gold, *gem, std::chrono::steady_clock::now(), true};
    return true;
}

// One read serves all sessions and also refreshes the values kept for polls. The captured pointer
// keeps the core alive until the answer, which is discarded after a stop.
void LobbyPushes::PushJackpots() {
    StoreTrip(core_.storePool(), core_.storage(), core_.strand(), ReadPools, [core = core_.shared_from_this()](Pools pools) {
        if (core->stopped()) return;
        core->lobby().KeepPools(pools.gold, pools.gem);
        core->sessions().ForEachTrusted([&](Session& s) { SendPools(*core, s, pools); });
    });
}

void LobbyPushes::SendFunctions(Session& s) {
    if (functions_.empty()) return;
    Object p;
    p.PutUtfString("func", functions_);
    core_.SendCommand(s, "Update_Function", p);
}

// Unlike SendFunctions this sends an empty list too, so clearing the features reaches clients
// already online.
void LobbyPushes::SetFunctions(std::string functions) {
    functions_ = std::move(functions);
    Object p;
    p.PutUtfString("func", functions_);
    core_.BroadcastCommand("Update_Function", p);
}


// The loop over sessions has no early exit, so `told` turns the remaining calls into no-ops once
// one session has been notified.
void NotifyNewMail(ServerCore& core, AccountId account) {
    bool told = false;
    core.sessions().ForEachTrusted([&](Session& s) {
        if (told || !s.account || *s.account != account) return;
        Object p;
        p.PutBool("haveNewMail", true);
        core.SendCommand(s, "res_mail", p);
        told = true;
    });
}

void SendNews(ServerCore& core, Session& session) {
    // Wall-clock seconds since the epoch, taken anew on each call, decide which news is current.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    Object p;
    PutJsonText(p, "events", NewsJson(core.catalogues().News(), now));
    core.SendCommand(session, "res_news_and_events", p);
}

}  // namespace finshot::server::game
