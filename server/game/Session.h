#pragma once
// One client connection and who it speaks for. Zone state, except: the identity (id,
// userId, userName, account) does not change while the session is seated, so its room may
// read it, and `ended` and the room link may be read from any thread.
#include "server/game/Transport.h"
#include "server/rules/ChatRules.h"
#include "server/store/Storage.h"

#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace finshot::server::game {

class RoomContext;

struct Session : std::enable_shared_from_this<Session> {
    std::uint64_t id = 0;  // connection number, for the log
    std::int32_t shard = 0;  // the shard thread its connection runs on
    std::string address;   // the peer's IP address, for the per-address cap
    bool awaitsLobby = false;  // asked for the lobby before the token check: joins it once trusted
    std::shared_ptr<Transport> transport;
    std::string handshakeToken;  // "tk": a fresh one per connection
    bool handshaken = false;
    bool loggedIn = false;
    std::int32_t userId = 0;     // from the zone login on
    std::string userName;        // as given at the zone login; trusted only with `account`
    // Set by a successful token check: from then on every command is this account's.
    std::optional<AccountId> account;
    // This sign-in's place among the sign-ins of every node sharing the database (0: not
    // known yet); an account's older sign-in is the one dropped.
    std::int64_t clusterOrder = 0;
    std::atomic<bool> ended{false};  // kicked or closing: nothing more is taken from it
    std::unique_ptr<boost::asio::steady_timer> handshakeTimer;
    rules::ChatBudget chat;      // room chat lines per time
    bool chatCut = false;        // the current flood was told it is cut

    bool Trusted() const { return account.has_value(); }
    // "tcp 127.0.0.1:50312 (alice)": for log lines.
    std::string Who() const {
        return transport->Describe() + (userName.empty() ? std::string() : " (" + userName + ")");
    }

    // The game room the session is seated in, where its room commands go.
    std::shared_ptr<RoomContext> PlayRoom() const {
        std::lock_guard lock(roomMutex_);
        return room_;
    }
    void SetPlayRoom(std::shared_ptr<RoomContext> room) {
        std::lock_guard lock(roomMutex_);
        room_ = std::move(room);
    }

private:
    mutable std::mutex roomMutex_;
    std::shared_ptr<RoomContext> room_;
};

// While any copy lives, the session's last message counts as being served: its connection
// takes the next message only once every copy is gone. The dispatcher sets the current one
// around each handler; Store and room hops carry it along.
using Hold = std::shared_ptr<void>;
Hold& CurrentHold();

class HoldScope {
public:
    explicit HoldScope(Hold hold) : saved_(std::exchange(CurrentHold(), std::move(hold))) {}
    ~HoldScope() { CurrentHold() = std::move(saved_); }
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

private:
    Hold saved_;
};

}  // namespace finshot::server::game
