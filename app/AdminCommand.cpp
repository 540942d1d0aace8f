/*
 * Runs the operator's tasks on the server's database: gift codes, the list of arena matches and
 * the ticker. Each command opens the store through Open, returns at once if that set a failure
 * status, then makes its storage call and turns the result into text and an exit status. Results
 * go to standard output and errors to standard error. Status 0 is success, 1 means the database or
 * the task failed, and 2 means an unreadable settings file or an overlong ticker.
 */
#include "app/AdminCommand.h"

#include "platform/config/Settings.h"
#include "server/cluster/PgCluster.h"
#include "server/host/ReferenceServer.h"
#include "server/store/OpenStorage.h"
#include "server/store/SqliteStorage.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>

namespace finshot::app {

namespace {

// The database an admin command works on, opened; or the exit status when it cannot be.
struct OpenStore {
    // Owns the storage; null when failure is set, so callers test failure before they use it.
    std::unique_ptr<server::Storage> storage;
    server::SqliteStorage* sqlite = nullptr;  // the same object on SQLite
    std::string url;                          // set: PostgreSQL
    std::string where;                        // the file, or the URL without its password
    int failure = 0;
};

// Loads the settings and works out which database is meant before opening it. It throws nothing
// for a database that cannot be opened: the exception becomes a message and failure 1, while an
// unreadable settings file gives failure 2.
OpenStore Open(const StoreChoice& choice) {
    OpenStore store;
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    if (!choice.config.empty() && !settings.LoadFile(choice.config)) {
        std::cerr << "finshot admin: cannot read the settings file " << choice.config << " (--config)\n";
        store.failure = 2;
        return store;
    }
    // --db names a SQLite file; without it the server's own store (store.url, else server.db).
    server::StoreSetup setup;
    // A given --db also blanks the URL, so it wins over a configured store.url. With --db a.db the
    // setup holds an empty URL and the file a.db; without it, both settings are passed on.
    setup.url = choice.db.empty() ? settings.GetString("store.url") : std::string();
    setup.file = choice.db.empty() ? settings.GetString("server.db") : choice.db;
    setup.connections = 1;
    setup.hotPathThreads = 1;
    // Set before the attempt to open, because the error message below needs the store's name.
    store.url = setup.url;
    store.where = server::StoreName(setup);
    try {
        store.storage = server::OpenStorage(setup);
        // Borrowed from storage, and null when the store is of another type; SendTicker picks its
        // route by this pointer.
        store.sqlite = dynamic_cast<server::SqliteStorage*>(store.storage.get());
    } catch (const std::exception& e) {
        std::cerr << "finshot admin: cannot open the database " << store.where << ": " << e.what() << "\n";
        store.failure = 1;
    }
    return store;
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string UtcDate(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    // gmtime_r fills this local struct, so no buffer is shared between calls.
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The usual result, such as "2026-05-01 14:30 UTC", takes 20 characters and the closing zero.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

int AddGiftCode(const GiftCodeOptions& options) {
    server::GiftCode code{options.code, options.gems, options.uses, 0};
    // Days may be fractional: 0.5 becomes 43200 seconds, added to the current time. Only a
    // positive number sets an expiry here; an expiresAt of 0 is shown as "no expiry".
    if (options.days > 0) code.expiresAt = Now() + static_cast<std::int64_t>(std::llround(options.days * 86400));
    OpenStore store = Open(options.store);
    if (store.failure) return store.failure;
    const auto added = store.storage->AddGiftCode(code);
    if (!added) {
        // A code that is already there is a failure, not an update, and gets its own wording;
        // other errors use the store's text.
        std::cerr << "finshot admin: gift code not added: "
                  << (added.error() == server::StoreError::NameTaken ? "that code exists already"
                                                                     : server::ErrorText(added.error()))
                  << "\n";
        return 1;
    }
    std::cout << "gift code " << code.code << ": " << code.gem << " gems, " << code.maxUses << " accounts"
              << (code.expiresAt ? ", expires " + UtcDate(code.expiresAt) : std::string(", no expiry")) << " ("
              << store.where << ")" << std::endl;
    return 0;
}

int ListGiftCodes(const StoreChoice& choice) {
    OpenStore store = Open(choice);
    if (store.failure) return store.failure;
    const auto codes = store.storage->ListGiftCodes();
    if (!codes) {
        std::cerr << "finshot admin: gift codes not listed: " << server::ErrorText(codes.error()) << "\n";
        return 1;
    }
    std::cout << "gift codes in " << store.where << ": " << codes->size() << "\n";
    // Read once, so that all rows are judged against the same moment.
    const std::int64_t now = Now();
    for (const server::GiftCodeInfo& c : *codes) {
        // Zero has to be tested first, since it is also below now and would otherwise show as
        // expired. A code whose expiry equals now counts as expired.
        const std::string expiry = c.code.expiresAt == 0 ? "no expiry"
                                   : c.code.expiresAt <= now ? "expired " + UtcDate(c.code.expiresAt)
                                                             : "expires " + UtcDate(c.code.expiresAt);
        std::cout << "  " << c.code.code << "  " << c.code.gem << " gems, used " << c.uses << " of " << c.code.maxUses
                  << ", " << expiry << ", added " << UtcDate(c.createdAt) << "\n";
    }
    std::cout.flush();
    return 0;
}

int RemoveGiftCode(const StoreChoice& choice, const std::string& code) {
    OpenStore store = Open(choice);
    if (store.failure) return store.failure;
    const auto removed = store.storage->RemoveGiftCode(code);
    if (!removed) {
        // Removing a code that does not exist is an error with status 1, so a mistyped code does
        // not pass for a removal.
        std::cerr << "finshot admin: gift code " << code << " not removed: "
                  << (removed.error() == server::StoreError::NotFound ? "there is no such code" : server::ErrorText(removed.error()))
                  << " (" << store.where << ")\n";
        return 1;
    }
    std::cout << "gift code " << code << " removed (" << store.where << ")" << std::endl;
    return 0;
}

int ListArenaMatches(const ArenaListOptions& options) {
    OpenStore store = Open(options.store);
    if (store.failure) return store.failure;
    // The storage's flag asks for open matches, hence the negation of closed.
    const auto matches = store.storage->ArenaMatches(!options.closed, static_cast<std::size_t>(options.limit));
    if (!matches) {
        std::cerr << "finshot admin: arena matches not listed: " << server::ErrorText(matches.error()) << "\n";
        return 1;
    }
    std::cout << (options.closed ? "closed" : "open") << " arena matches in " << store.where << ": " << matches->size() << "\n";
    for (const server::ArenaMatchRecord& m : *matches) {
        std::cout << "  " << m.id << "  stake " << m.stake << ", " << server::ArenaPhaseName(m.phase) << ", server " << m.server
                  << ", opened " << UtcDate(m.openedAt);
        // A closing time of 0 means there is none to show.
        if (m.closedAt) std::cout << ", closed " << UtcDate(m.closedAt);
        std::cout << "\n";
        for (const server::ArenaSeatRecord& p : m.players) {
            std::cout << "    " << p.userName << " (account " << p.account << "): " << p.state;
            // The prize is printed only for a seat in the state "settled".
            if (p.state == "settled") std::cout << ", prize " << p.prize;
            std::cout << "\n";
        }
    }
    std::cout.flush();
    return 0;
}

int SendTicker(const TickerOptions& options) {
    // The limit counts bytes, not characters, so UTF-8 text beyond ASCII reaches it sooner. It is
    // checked before the store is opened.
    if (options.message.size() > server::cluster::kMaxTickerBytes) {
        std::cerr << "finshot admin: a ticker is at most " << server::cluster::kMaxTickerBytes << " bytes\n";
        return 2;
    }
    OpenStore store = Open(options.store);
    if (store.failure) return store.failure;
    // On SQLite the message is left in the file through the storage object, and errors come back
    // in the result.
    if (store.sqlite) {
        // The server on the file picks it up within a second.
        const auto added = store.sqlite->AddTicker(options.message);
        if (!added) {
            std::cerr << "finshot admin: ticker not sent: " << server::ErrorText(added.error()) << "\n";
            return 1;
        }
        std::cout << "ticker sent to the server on " << store.where << std::endl;
        return 0;
    }
    // Without a SQLite store the message goes out through the cluster, which reports errors by
    // throwing. It gets the full URL; the messages print store.where, which leaves the password
    // out.
    try {
        server::cluster::SendTicker(store.url, options.message);
    } catch (const std::exception& e) {
        std::cerr << "finshot admin: ticker not sent: " << e.what() << "\n";
        return 1;
    }
    std::cout << "ticker sent to every server on " << store.where << std::endl;
    return 0;
}

}  // namespace finshot::app
