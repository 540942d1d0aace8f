#pragma once
// Who is signed in (private to this folder): the logged-in sessions by user id, the trusted
// ones by account, and the sign-ins other nodes made of an account whose own order here is
// not known yet. The drops these call for are the caller's. Zone strand only.
#include "server/game/Session.h"

#include <cstdint>
#include <unordered_map>

namespace finshot::server {
struct GameMetrics;
}

namespace finshot::server::game {

class SessionDirectory {
public:
    explicit SessionDirectory(GameMetrics& metrics) : metrics_(metrics) {}

    // A zone login: the session's new user id.
    std::int32_t LogIn(Session& s);
    // Found no more, by user id or by account.
    void Remove(Session& s);
    void Clear();

    Session* FindUser(std::int32_t userId) const;
    Session* Bound(AccountId account) const;
    template <class F> void ForEachTrusted(F&& f) const {
        for (auto& [account, session] : accounts_)
            if (!session->ended) f(*session);
    }
    // The session now speaks for `account` (an older session of it is dropped first).
    void Bind(Session& s, AccountId account);

    // Another node signed `account` in with `order`: the session here that is older, to drop.
    Session* SignedInElsewhere(AccountId account, std::int64_t order);
    // The order of this node's sign-in came back: true when another node's is the later one,
    // so that this session is to be dropped.
    bool Ordered(Session& session, AccountId account, std::int64_t order);

private:
    GameMetrics& metrics_;
    std::unordered_map<std::int32_t, Session*> users_;     // logged-in sessions by user id
    std::unordered_map<AccountId, Session*> accounts_;     // trusted sessions by account
    // The highest order seen elsewhere while ours was not known.
    std::unordered_map<AccountId, std::int64_t> ordersElsewhere_;
    std::int32_t nextUserId_ = 1;
};

}  // namespace finshot::server::game
