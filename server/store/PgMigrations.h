#pragma once
// Versioned schema changes of the PostgreSQL store, applied in order together with their
// rows in "schema_migrations". Several servers may start on one database at once: the
// steps run under one advisory lock, so exactly one of them applies each step.
#include "server/store/Pq.h"

#include <cstdint>

namespace finshot::server {

// The version this build writes.
int LatestPgSchemaVersion();
// Inside an open transaction: waits for the schema lock (held until that transaction
// ends), then brings the database up to LatestPgSchemaVersion(). Throws PqError on failure
// and std::runtime_error when the database is newer than this build.
int MigratePg(pq::Connection& db, std::int64_t now);
int CurrentPgSchemaVersion(pq::Connection& db);

}  // namespace finshot::server
