#pragma once
// Versioned schema changes, applied in order, each in its own transaction together with
// its row in "schema_migrations".
#include "server/store/Sqlite.h"

namespace finshot::server {

// The version this build writes.
int LatestSchemaVersion();
// Brings the file up to LatestSchemaVersion(); throws SqliteError on failure and
// std::runtime_error when the file is newer than this build.
int Migrate(sqlite::Connection& db, std::int64_t now);
int CurrentSchemaVersion(sqlite::Connection& db);

}  // namespace finshot::server
