#include "server/game/SessionDirectory.h"

#include "server/game/Metrics.h"

#include <algorithm>

namespace finshot::server::game {

std::int32_t SessionDirectory::LogIn(Session& s) {
    const std::int32_t id = nextUserId_++;
    users_[id] = &s;
    return id;
}

void SessionDirectory::Remove(Session& s) {
    users_.erase(s.userId);
    if (s.account) {
        const auto it = accounts_.find(*s.account);
        if (it != accounts_.end() && it->second == &s) {
            accounts_.erase(it);
            metrics_.players -= 1;
        }
    }
    s.account.reset();
}

void SessionDirectory::Clear() {
    users_.clear();
    accounts_.clear();
}

Session* SessionDirectory::FindUser(std::int32_t userId) const {
    const auto it = users_.find(userId);
    return it == users_.end() ? nullptr : it->second;
}

Session* SessionDirectory::Bound(AccountId account) const {
    const auto it = accounts_.find(account);
    return it == accounts_.end() ? nullptr : it->second;
}

void SessionDirectory::Bind(Session& s, AccountId account) {
    if (accounts_.find(account) == accounts_.end()) metrics_.players += 1;
    accounts_[account] = &s;
    s.account = account;
}

Session* SessionDirectory::SignedInElsewhere(AccountId account, std::int64_t order) {
    Session* s = Bound(account);
    if (!s) return nullptr;
    if (s->clusterOrder == 0) {
        // Ours is not placed yet: settled when it is.
        auto& seen = ordersElsewhere_[account];
        seen = std::max(seen, order);
        return nullptr;
    }
    return s->clusterOrder >= order ? nullptr : s;  // else the other node drops its own, older one
}

bool SessionDirectory::Ordered(Session& session, AccountId account, std::int64_t order) {
    const auto bound = accounts_.find(account);
    if (bound == accounts_.end() || bound->second != &session) {
        // Signed out (or replaced here) meanwhile; the replacement settles its own.
        if (bound == accounts_.end()) ordersElsewhere_.erase(account);
        return false;
    }
    std::int64_t elsewhere = 0;
    if (auto seen = ordersElsewhere_.find(account); seen != ordersElsewhere_.end()) {
        elsewhere = seen->second;
        ordersElsewhere_.erase(seen);
    }
    if (session.ended) return false;
    // Not placed (the database was out of reach): the other nodes never heard of it, so any
    // sign-in seen there, meanwhile or later, is taken as the later one.
    session.clusterOrder = order > 0 ? order : 1;
    return elsewhere > 0 && (order == 0 || elsewhere > order);
}

}  // namespace finshot::server::game
