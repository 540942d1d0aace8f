#pragma once
// What the lobby is told without asking (private to this folder): the jackpot pools, the
// feature list, new mail and the news. Zone strand.
#include "server/game/Session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace finshot::server::game {

class ServerCore;

// "res_mail" {"haveNewMail": true} to the account's session when it is online.
void NotifyNewMail(ServerCore& core, AccountId account);
// "res_news_and_events" {"events"}: the news shown now.
void SendNews(ServerCore& core, Session& session);

class LobbyPushes {
public:
    explicit LobbyPushes(ServerCore& core);

    // "gold" and "gem" {"asyn": {"jackpot"}} to one session, read from the store.
    void SendJackpots(Session& session);
    // The two jackpot pools for a player's poll (two a second each): the last values read while
    // they are fresh, else read again, so the store sees a few reads a second however many poll.
    // `then` runs on the zone strand; it is not called when a pool is unreadable (logged).
    void JackpotValues(Session& session,
                       std::function<void(ServerCore&, Session&, std::int64_t gold, std::int64_t gem)> then);
    void PushJackpots();  // to every trusted session
    // "Update_Function" {"func"} with the feature names; nothing while there are none.
    void SendFunctions(Session& session);
    void SetFunctions(std::string functions);  // and to every trusted session

private:
    struct PoolValues {
        std::int64_t gold = 0, gem = 0;
        std::chrono::steady_clock::time_point readAt{};
        bool known = false;
    };
    // False (and nothing kept) when either is unreadable.
    bool KeepPools(const StoreResult<std::int64_t>& gold, const StoreResult<std::int64_t>& gem);

    ServerCore& core_;
    PoolValues pools_;
    std::string functions_;
};

}  // namespace finshot::server::game
