#include "server/store/OpenStorage.h"

#include "platform/config/DataDir.h"
#include "server/store/PgStorage.h"
#include "server/store/Pq.h"
#include "server/store/SqliteStorage.h"

namespace finshot::server {

namespace {

std::filesystem::path FileOf(const StoreSetup& setup) {
    return setup.file.empty() ? DefaultDatabasePath() : setup.file;
}

}  // namespace

std::filesystem::path DefaultDatabasePath() { return platform::config::UserDataDir() / "server.db"; }

std::string StoreName(const StoreSetup& setup) {
    return setup.url.empty() ? FileOf(setup).string() : pq::MaskUrl(setup.url);
}

std::unique_ptr<SqlStorage> OpenStorage(const StoreSetup& setup) {
    if (setup.url.empty()) {
        SqliteOptions options;
        static_cast<StoreOptions&>(options) = setup;
        // The store makes the missing folders and the file itself for the owner only.
        options.path = FileOf(setup).string();
        options.commitWindow = setup.commitWindow;
        return std::make_unique<SqliteStorage>(std::move(options));
    }
    PgOptions options;
    static_cast<StoreOptions&>(options) = setup;
    options.url = setup.url;
    options.connections = setup.connections;
    options.hotPathThreads = setup.hotPathThreads;
    return std::make_unique<PgStorage>(std::move(options));
}

}  // namespace finshot::server
