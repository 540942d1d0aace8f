#pragma once
// A SQLite game server whose accounts start with no gems, so every gem a test sees is one
// it gave or the game moved.
#include "SqliteServer.h"

#include <cstdint>
#include <string>

namespace finshot::server::testing {

struct LedgerServer : SqliteServer {
    LedgerServer(const std::string& name, GameServerOptions options) : SqliteServer(name, Ledger(), std::move(options)) {}

    static SqliteOptions Ledger() {
        SqliteOptions o;
        o.passwordIterations = 1000;
        o.startingGem = 0;
        return o;
    }

    // A registered account holding `gem` gems; its token.
    std::string Account(const std::string& name, std::int64_t gem) {
        auto a = storage->Register(name, "secret123");
        EXPECT_TRUE(a) << ErrorText(a.error());
        if (gem) {
            EXPECT_TRUE(storage->ChangeBalance(a->id, BalanceChange(Currency::Gem, gem, reason::kAdmin)));
        }
        return storage->IssueToken(a->id)->token;
    }
    std::int64_t Balance(const std::string& name) { return *storage->Balance(storage->FindAccount(name)->id, Currency::Gem); }
};

}  // namespace finshot::server::testing
