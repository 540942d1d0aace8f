#pragma once
// `finshot admin`: operator tasks on the server's database (the server may be running).
#include <cstdint>
#include <string>

namespace finshot::app {

struct GiftCodeOptions {
    std::string config;  // settings file; empty: none
    std::string db;      // empty: the settings' server.db, else the default database
    std::string code;
    std::int64_t gems = 0;
    std::int32_t uses = 1;
    double days = 0;     // valid for this long from now; 0: no expiry
};

int AddGiftCode(const GiftCodeOptions& options);

struct TickerOptions {
    std::string config;   // settings file; empty: none
    std::string message;
};

// Shows `message` in the ticker of every signed-in player of every running server on the
// shared PostgreSQL database (store.url).
int SendTicker(const TickerOptions& options);

}  // namespace finshot::app
