#pragma once
// `finshot admin`: operator tasks on the server's database (the server may be running).
#include <cstdint>
#include <string>

namespace finshot::app {

// Which database: --db names a SQLite file; without it the server's own store from the
// settings (store.url, else server.db, else the default file).
struct StoreChoice {
    std::string config;  // settings file; empty: none
    std::string db;
};

struct GiftCodeOptions {
    StoreChoice store;
    std::string code;
    std::int64_t gems = 0;
    std::int32_t uses = 1;
    double days = 0;     // valid for this long from now; 0: no expiry
};

int AddGiftCode(const GiftCodeOptions& options);
int ListGiftCodes(const StoreChoice& store);
int RemoveGiftCode(const StoreChoice& store, const std::string& code);

struct TickerOptions {
    StoreChoice store;
    std::string message;
};

// Shows `message` in the ticker of every signed-in player: of every running server on the
// shared PostgreSQL database (store.url), or of the server on the SQLite file.
int SendTicker(const TickerOptions& options);

struct ArenaListOptions {
    StoreChoice store;
    bool closed = false;     // the closed matches, newest first, instead of the open ones
    std::int32_t limit = 50;
};

// Lists arena matches with their server, stake, phase and every player's stake.
int ListArenaMatches(const ArenaListOptions& options);

// Unix seconds as "2026-05-01 14:30 UTC".
std::string UtcDate(std::int64_t unixSeconds);

}  // namespace finshot::app
