#pragma once
// Thin RAII layer over libpq. Every query goes through PQexecParams with bound parameters;
// only fixed schema text runs unparameterised. Failures throw PqError; the storage turns
// them into StoreError::Database at its public edge. A Connection is used by one thread at
// a time.
#include <chrono>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace finshot::server::pq {

class PqError : public std::runtime_error {
public:
    PqError(const std::string& what, std::string sqlState, std::string constraintName = {})
        : std::runtime_error(what), state_(std::move(sqlState)), constraint_(std::move(constraintName)) {}
    // The five-character SQLSTATE ("" when the server sent none, e.g. a lost connection).
    const std::string& sqlState() const { return state_; }
    // The constraint (or unique index) that refused a change, when one did.
    const std::string& constraintName() const { return constraint_; }
    bool constraint() const { return state_.starts_with("23"); }  // unique, check, foreign key ...
    bool uniqueViolation() const { return state_ == "23505"; }
    // A serialization failure or deadlock: the whole transaction may be run again.
    bool retryable() const { return state_ == "40001" || state_ == "40P01"; }

private:
    std::string state_;
    std::string constraint_;
};

// One bound parameter, sent as text (NULL when empty-handed).
class Param {
public:
    Param(std::nullptr_t) {}
    Param(std::string_view text) : text_(std::string(text)) {}
    Param(const char* text) : text_(std::string(text)) {}
    Param(const std::string& text) : text_(text) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Param(I value) : text_(std::to_string(value)) {}
    Param(bool value) : text_(value ? "true" : "false") {}

    // Empty text binds NULL.
    static Param OrNull(std::string_view text) { return text.empty() ? Param(nullptr) : Param(text); }

    const char* data() const { return text_ ? text_->c_str() : nullptr; }

private:
    std::optional<std::string> text_;
};

// A query's rows (text format). Owns the PGresult.
class Result {
public:
    explicit Result(pg_result* result) : result_(result) {}
    ~Result();
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const;
    bool Empty() const { return Rows() == 0; }
    // Rows changed by an INSERT / UPDATE / DELETE.
    std::int64_t Affected() const;

    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    std::int64_t Int(int row, int column) const;  // NULL reads 0
    bool Bool(int row, int column) const;
    // The first row's columns, the usual case.
    std::int64_t Int(int column = 0) const { return Int(0, column); }
    std::string Text(int column = 0) const { return Text(0, column); }

private:
    pg_result* result_;
};

struct Notification {
    std::string channel;
    std::string payload;
    int senderPid = 0;
};

class Connection {
public:
    // A postgresql:// (or postgres://) URL or a keyword string. Throws PqError with the
    // password masked.
    explicit Connection(const std::string& url);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One statement with its parameters as $1, $2 ...
    Result Exec(std::string_view sql, std::initializer_list<Param> params = {});
    Result Exec(std::string_view sql, std::span<const Param> params);
    // Several statements, for fixed schema text only; never for text that came from outside.
    void ExecScript(const char* sql);

    // False once the server is gone; Reset() tries to connect again.
    bool Ok() const;
    // Reads what the server sent while the connection sat idle, without blocking: false when
    // that was the end of it (the server restarted, or ended this session).
    bool Alive();
    void Reset();
    int ServerVersion() const;

    // LISTEN / NOTIFY. Notifications arrive between queries: after Exec, or once the socket
    // is readable and ConsumeInput() ran.
    void Listen(std::string_view channel);
    void Unlisten(std::string_view channel);
    void Notify(std::string_view channel, std::string_view payload);
    int Socket() const;
    // Reads what the server sent without blocking; throws when the connection is lost.
    void ConsumeInput();
    std::optional<Notification> NextNotification();
    // Waits up to `timeout` for the socket, then returns every notification that arrived
    // (none on timeout).
    std::vector<Notification> WaitNotifications(std::chrono::milliseconds timeout);

    pg_conn* Handle() const { return conn_; }

private:
    pg_conn* conn_ = nullptr;
    std::string maskedUrl_;
};

enum class Isolation { ReadCommitted, RepeatableRead, Serializable };

// BEGIN on construction; rolls back unless Commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& connection, Isolation isolation = Isolation::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& connection_;
    bool open_ = true;
};

// True for postgresql:// and postgres:// URLs.
bool IsUrl(std::string_view url);
// The URL fit for a log line: the password (in the user part or a password= parameter)
// replaced by "***".
std::string MaskUrl(std::string_view url);

}  // namespace finshot::server::pq
