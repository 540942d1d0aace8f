#include "app/AdminCommand.h"

#include "platform/config/Settings.h"
#include "server/cluster/PgCluster.h"
#include "server/host/ReferenceServer.h"
#include "server/store/OpenStorage.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

namespace finshot::app {

int AddGiftCode(const GiftCodeOptions& options) {
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    if (!options.config.empty() && !settings.LoadFile(options.config)) {
        std::cerr << "finshot admin: cannot read the settings file " << options.config << "\n";
        return 2;
    }
    // --db names a SQLite file; without it the server's own store (store.url, else server.db).
    server::StoreSetup store;
    store.url = options.db.empty() ? settings.GetString("store.url") : std::string();
    store.file = options.db.empty() ? settings.GetString("server.db") : options.db;
    store.connections = 1;
    store.hotPathThreads = 1;
    const std::string db = server::StoreName(store);
    server::GiftCode code{options.code, options.gems, options.uses, 0};
    if (options.days > 0) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        code.expiresAt = now + static_cast<std::int64_t>(std::llround(options.days * 86400));
    }
    try {
        const auto storage = server::OpenStorage(store);
        const auto added = storage->AddGiftCode(code);
        if (!added) {
            std::cerr << "finshot admin: gift code not added: "
                      << (added.error() == server::StoreError::NameTaken ? "that code exists already"
                                                                         : server::ErrorText(added.error()))
                      << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "finshot admin: " << e.what() << "\n";
        return 1;
    }
    std::cout << "gift code " << code.code << ": " << code.gem << " gems, " << code.maxUses << " accounts"
              << (code.expiresAt ? ", expires at " + std::to_string(code.expiresAt) : std::string(", no expiry"))
              << " (" << db << ")" << std::endl;
    return 0;
}

int SendTicker(const TickerOptions& options) {
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    if (!options.config.empty() && !settings.LoadFile(options.config)) {
        std::cerr << "finshot admin: cannot read the settings file " << options.config << "\n";
        return 2;
    }
    const std::string url = settings.GetString("store.url");
    if (url.empty()) {
        std::cerr << "finshot admin: a ticker reaches the running servers through their shared PostgreSQL database; "
                     "set store.url (FINSHOT_STORE_URL)\n";
        return 2;
    }
    try {
        server::cluster::SendTicker(url, options.message);
    } catch (const std::exception& e) {
        std::cerr << "finshot admin: ticker not sent: " << e.what() << "\n";
        return 1;
    }
    std::cout << "ticker sent to every server on the database" << std::endl;
    return 0;
}

}  // namespace finshot::app
