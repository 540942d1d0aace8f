#pragma once
// Thin RAII layer over the sqlite3 C API. Failures throw SqliteError; the storage turns
// them into StoreError::Database at its public edge.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace finshot::server::sqlite {

class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }
    bool constraint() const;  // a UNIQUE / CHECK / FOREIGN KEY refusal

private:
    int code_;
};

// One use of a cached prepared statement. Reset when it goes out of scope, so no read
// stays open (an open read would pin an old WAL snapshot).
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);
    Statement& BindOptional(int index, std::string_view text);  // empty text binds NULL

    // Steps once: true while a row is available.
    bool Step();
    // Steps to the end, for statements that return no rows.
    void Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    // `bufferWal`: the log's writes gathered into one per sync (WalWriteBuffer.h); only for a
    // connection that runs with synchronous=FULL, which syncs the log at every commit.
    explicit Connection(const std::string& path, int busyTimeoutMs, bool bufferWal = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // For fixed schema text only; never for text that came from outside.
    void Exec(const char* sql);
    // A cached prepared statement, reset and with its bindings cleared.
    Statement Prepare(const char* sql);
    std::int64_t Changes() const;
    std::int64_t LastInsertId() const;
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

// BEGIN IMMEDIATE on construction (a savepoint when a transaction is already open, as in a
// group commit); rolls back unless Commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& connection_;
    bool nested_ = false;
    bool open_ = true;
};

// False once SQLite has ended the transaction by itself (some I/O and memory errors do).
bool InTransaction(const Connection& connection);

}  // namespace finshot::server::sqlite
