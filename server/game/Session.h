#pragma once
// One client connection and who it speaks for.
#include "server/game/Transport.h"
#include "server/rules/ChatRules.h"
#include "server/store/Storage.h"

#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace finshot::server::game {

struct Session {
    std::uint64_t id = 0;  // connection number, for the log
    std::shared_ptr<Transport> transport;
    std::string handshakeToken;  // "tk": a fresh one per connection
    bool handshaken = false;
    bool loggedIn = false;
    std::int32_t userId = 0;     // from the zone login on
    std::string userName;        // as given at the zone login; trusted only with `account`
    // Set by a successful token check: from then on every command is this account's.
    std::optional<AccountId> account;
    bool ended = false;          // kicked or closing: nothing more is taken from it
    std::unique_ptr<boost::asio::steady_timer> handshakeTimer;
    rules::ChatBudget chat;      // room chat lines per time
    bool chatCut = false;        // the current flood was told it is cut

    bool Trusted() const { return account.has_value(); }
    // "tcp 127.0.0.1:50312 (alice)": for log lines.
    std::string Who() const {
        return transport->Describe() + (userName.empty() ? std::string() : " (" + userName + ")");
    }
};

}  // namespace finshot::server::game
