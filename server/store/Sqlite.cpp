/*
 * Wraps the sqlite3 C calls so that a failing bind, step, prepare or exec becomes a SqliteError
 * carrying SQLite's message and result code. A Connection owns the database handle and a cache of
 * prepared statements; Prepare lends one out as a Statement, which is bound, stepped, read and
 * reset when it goes out of scope. A Transaction brackets several statements and undoes them
 * unless Commit ran. Whether it opens a real transaction or a savepoint depends on whether the
 * connection is already inside one.
 */
#include "server/store/Sqlite.h"
#include "server/store/WalWriteBuffer.h"

#include "platform/log/Log.h"

#include <sqlite3.h>

namespace finshot::server::sqlite {

namespace {

// Reads the handle's last error, so it must run before another call on the same connection
// replaces it. Without a handle the text comes from the code alone.
[[noreturn]] void Fail(sqlite3* db, int code, std::string_view what) {
    std::string message(what);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(message, db ? sqlite3_extended_errcode(db) : code);
}

void Check(sqlite3* db, int code, std::string_view what) {
    if (code != SQLITE_OK) Fail(db, code, what);
}

}  // namespace

// The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067 (0x813),
// and 0x813 & 0xff is 19, SQLITE_CONSTRAINT.
bool SqliteError::constraint() const { return (code_ & 0xff) == SQLITE_CONSTRAINT; }

Statement::~Statement() { sqlite3_reset(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
    Check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // A default string_view has no data pointer, which SQLite would bind as NULL.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound and die
    // before Step.
    Check(db_, sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    Check(db_, sqlite3_bind_null(stmt_, index), "bind");
    return *this;
}

Statement& Statement::BindOptional(int index, std::string_view text) {
    return text.empty() ? BindNull(index) : Bind(index, text);
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The error is reported by the step in the extended code; reset clears the statement.
    const std::string message = std::string("step: ") + sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    throw SqliteError(message, code);
}

void Statement::Run() {
    while (Step()) {
    }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

// The text is fetched before its size, because fetching it may convert the value and change the
// byte count. NULL reads as an empty string; IsNull tells the two apart.
std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// NOMUTEX drops SQLite's own locking of the connection, so two threads must not use it at once.
Connection::Connection(const std::string& path, int busyTimeoutMs, bool bufferWal) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   bufferWal ? WalWriteBufferVfs() : nullptr);
    // A failed open can still hand back a handle. It is closed here because the destructor does
    // not run when a constructor throws.
    if (rc != SQLITE_OK) {
        const std::string message = std::string("open ") + path + ": " +
                                    (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(message, rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

Connection::~Connection() {
    // Statements go first: sqlite3_close refuses while one is not finalized.
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    if (db_ && sqlite3_close(db_) != SQLITE_OK) {
        finshot::log::Warn("storage: closing the database failed: {}", sqlite3_errmsg(db_));
    }
}

void Connection::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = std::string("exec: ") + (error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteError(message, sqlite3_extended_errcode(db_));
    }
}

// The SQL text is the cache key, so two live Statements with the same text share one sqlite3_stmt:
// preparing it again resets the first and clears its bindings.
Statement Connection::Prepare(const char* sql) {
    auto found = cache_.find(std::string_view(sql));
    if (found == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        Check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr), "prepare");
        found = cache_.emplace(sql, stmt).first;
    }
    sqlite3_reset(found->second);
    sqlite3_clear_bindings(found->second);
    return Statement(db_, found->second);
}

std::int64_t Connection::Changes() const { return sqlite3_changes64(db_); }
std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // Inside a group commit the change is a savepoint of the group's transaction.
    nested_ = sqlite3_get_autocommit(connection_.Handle()) == 0;
    connection_.Exec(nested_ ? "SAVEPOINT change" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!open_) return;
    char* error = nullptr;
    // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so it is released too.
    const char* undo = nested_ ? "ROLLBACK TO change; RELEASE change" : "ROLLBACK";
    if (sqlite3_exec(connection_.Handle(), undo, nullptr, nullptr, &error) != SQLITE_OK) {
        // After some errors SQLite has already rolled back; nothing is left open then.
        finshot::log::Debug("storage: rollback: {}", error ? error : "no transaction");
    }
    sqlite3_free(error);
}

void Transaction::Commit() {
    connection_.Exec(nested_ ? "RELEASE change" : "COMMIT");
    // Reached only when the commit succeeded; if Exec throws, the destructor still rolls back.
    open_ = false;
}

bool InTransaction(const Connection& connection) { return sqlite3_get_autocommit(connection.Handle()) == 0; }

}  // namespace finshot::server::sqlite
