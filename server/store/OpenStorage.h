#pragma once
// The one place that decides which back end holds the store: every command that opens the
// store says where it is here.
#include "server/store/SqlStorage.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace finshot::server {

struct StoreSetup : StoreOptions {
    // postgresql://user:password@host:port/db: that database, which several servers may
    // share. Empty: the SQLite file below.
    std::string url;
    std::filesystem::path file;                 // empty: DefaultDatabasePath()
    std::chrono::microseconds commitWindow{0};  // SQLite's group commit (see sqlite::GroupCommit)
    int connections = 8;                        // PostgreSQL's pool
    int hotPathThreads = 4;                     // PostgreSQL's threads for the room's hot path
};

// $XDG_DATA_HOME/finshot/server.db, else ~/.local/share/finshot/server.db.
std::filesystem::path DefaultDatabasePath();

// What a log or a message may name: the file, or the URL with its password masked.
std::string StoreName(const StoreSetup& setup);

// Throws StorageOpenError when the database cannot be opened or migrated.
std::unique_ptr<SqlStorage> OpenStorage(const StoreSetup& setup);

}  // namespace finshot::server
