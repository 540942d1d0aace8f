/*
 * Runs SQL against PostgreSQL through libpq and turns its C results into owned objects and its
 * failures into PqError. Connection::Exec sends a statement with its parameters, Checked passes a
 * good result on or frees a bad one and throws, and Result owns the rows and converts their text
 * cells. Transaction borrows a Connection, which must outlive it. Notifications collect inside
 * libpq as input is read and are drained from there.
 */
#include "server/store/Pq.h"

#include "platform/log/Log.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace finshot::server::pq {

namespace {

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

[[noreturn]] void FailConnection(PGconn* conn, std::string_view what) {
    throw PqError(std::string(what) + ": " + Trimmed(PQerrorMessage(conn)), "");
}

// Throws unless the result is a success; frees it then.
pg_result* Checked(PGconn* conn, PGresult* result, std::string_view what) {
    // A null result means libpq could not build one at all, so it counts as fatal and the text
    // comes from the connection.
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return result;
    std::string state, constraint;
    std::string message(what);
    message += ": ";
    if (result) {
        // Fields and message belong to the result, so they are copied before PQclear. A field the
        // server did not send is null and leaves its string empty.
        if (const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE)) state = s;
        if (const char* c = PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME)) constraint = c;
        message += Trimmed(PQresultErrorMessage(result));
        PQclear(result);
    } else {
        message += Trimmed(PQerrorMessage(conn));
    }
    throw PqError(message, state, constraint);
}

std::string Quoted(PGconn* conn, std::string_view identifier) {
    char* quoted = PQescapeIdentifier(conn, identifier.data(), identifier.size());
    if (!quoted) FailConnection(conn, "quote identifier");
    std::string out(quoted);
    PQfreemem(quoted);
    return out;
}

}  // namespace

Result::~Result() {
    if (result_) PQclear(result_);
}

Result& Result::operator=(Result&& other) noexcept {
    if (this != &other) {
        if (result_) PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int Result::Rows() const { return result_ ? PQntuples(result_) : 0; }

std::int64_t Result::Affected() const {
    // PQcmdTuples gives an empty string for statements that count no rows, such as CREATE TABLE;
    // from_chars then leaves value at 0.
    const char* n = result_ ? PQcmdTuples(result_) : "";
    std::int64_t value = 0;
    std::from_chars(n, n + std::char_traits<char>::length(n), value);
    return value;
}

bool Result::IsNull(int row, int column) const {
    // With a null result_ Rows() is 0, so reading row 0 throws before PQnfields is reached. Text,
    // Int and Bool rely on this check.
    if (row >= Rows() || column >= PQnfields(result_)) throw PqError("result read out of range", "");
    return PQgetisnull(result_, row, column) != 0;
}

std::string Result::Text(int row, int column) const {
    if (IsNull(row, column)) return {};
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t Result::Int(int row, int column) const {
    if (IsNull(row, column)) return 0;
    const char* text = PQgetvalue(result_, row, column);
    const char* end = text + PQgetlength(result_, row, column);
    std::int64_t value = 0;
    const auto parsed = std::from_chars(text, end, value);
    // The whole cell must be a number: "42" passes, "4.5" stops at the point and throws, and so
    // does a value beyond 64 bits.
    if (parsed.ec != std::errc() || parsed.ptr != end) throw PqError(std::string("not an integer: ") + text, "");
    return value;
}

bool Result::Bool(int row, int column) const {
    if (IsNull(row, column)) return false;
    return PQgetvalue(result_, row, column)[0] == 't';
}

Connection::Connection(const std::string& url) : maskedUrl_(MaskUrl(url)) {
    conn_ = PQconnectdb(url.c_str());
    if (!conn_) throw PqError("connect " + maskedUrl_ + ": out of memory", "");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The destructor does not run when a constructor throws, so the handle is closed here,
        // once the message it owns has been copied.
        const std::string message = "connect " + maskedUrl_ + ": " + Trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw PqError(message, "08006");
    }
    // Server notices (e.g. "relation already exists, skipping") are not worth a log line each.
    PQsetNoticeProcessor(conn_, [](void*, const char* message) { log::Debug("postgres: {}", Trimmed(message)); },
                         nullptr);
}

Connection::~Connection() {
    if (conn_) PQfinish(conn_);
}

Result Connection::Exec(std::string_view sql, std::initializer_list<Param> params) {
    return Exec(sql, std::span<const Param>(params.begin(), params.size()));
}

Result Connection::Exec(std::string_view sql, std::span<const Param> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.data());
    const std::string text(sql);
    // The values point into params, and a null pointer binds NULL. The server infers the parameter
    // types, and the final 0 asks for text results, the format Result's readers expect.
    PGresult* result = PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    return Result(Checked(conn_, result, "query"));
}

void Connection::ExecScript(const char* sql) { Result(Checked(conn_, PQexec(conn_, sql), "exec")); }

bool Connection::Ok() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool Connection::Alive() {
    // An ended session leaves its error message and then the end of the stream on the
    // socket: read while there is something to read (an idle, healthy one has nothing).
    for (int reads = 0; Ok() && reads < 8; ++reads) {
        // A zero timeout makes poll look without waiting. No data, a poll error or a missing
        // socket ends the loop, and the limit of eight reads bounds the time spent here.
        pollfd fd{Socket(), POLLIN, 0};
        if (fd.fd < 0 || ::poll(&fd, 1, 0) <= 0) break;
        if (PQconsumeInput(conn_) == 0) return false;
    }
    return Ok();
}

void Connection::Reset() {
    // Reconnects the same handle with its first parameters. This is a new session: channels must
    // be listened to again, and a transaction that was open is gone.
    PQreset(conn_);
    if (!Ok()) FailConnection(conn_, "reconnect " + maskedUrl_);
}

int Connection::ServerVersion() const { return PQserverVersion(conn_); }

// LISTEN takes an identifier, which cannot be a bound parameter, so the name is quoted. Quoting
// also keeps upper case, so it matches the plain string Notify gives to pg_notify.
void Connection::Listen(std::string_view channel) { ExecScript(("LISTEN " + Quoted(conn_, channel)).c_str()); }

void Connection::Unlisten(std::string_view channel) { ExecScript(("UNLISTEN " + Quoted(conn_, channel)).c_str()); }

void Connection::Notify(std::string_view channel, std::string_view payload) {
    Exec("SELECT pg_notify($1, $2)", {channel, payload});
}

int Connection::Socket() const { return PQsocket(conn_); }

void Connection::ConsumeInput() {
    if (PQconsumeInput(conn_) == 0) FailConnection(conn_, "read notifications");
}

std::optional<Notification> Connection::NextNotification() {
    PGnotify* n = PQnotifies(conn_);
    if (!n) return std::nullopt;
    Notification out{n->relname ? n->relname : "", n->extra ? n->extra : "", n->be_pid};
    PQfreemem(n);
    return out;
}

std::vector<Notification> Connection::WaitNotifications(std::chrono::milliseconds timeout) {
    std::vector<Notification> out;
    // Some may have arrived with the last query's answer.
    while (auto n = NextNotification()) out.push_back(std::move(*n));
    // These were already read off the socket, so poll could sleep the full timeout while they wait
    // here.
    if (!out.empty()) return out;
    pollfd fd{Socket(), POLLIN, 0};
    if (fd.fd < 0) FailConnection(conn_, "wait for notifications");
    const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    // A signal (EINTR) counts as a timeout: nothing is read, and the list may come back empty
    // early.
    if (ready < 0 && errno != EINTR) throw PqError("wait for notifications: poll failed", "");
    if (ready > 0) ConsumeInput();
    while (auto n = NextNotification()) out.push_back(std::move(*n));
    return out;
}

Transaction::Transaction(Connection& connection, Isolation isolation) : connection_(connection) {
    switch (isolation) {
        case Isolation::ReadCommitted: connection_.ExecScript("BEGIN"); break;
        case Isolation::RepeatableRead: connection_.ExecScript("BEGIN ISOLATION LEVEL REPEATABLE READ"); break;
        case Isolation::Serializable: connection_.ExecScript("BEGIN ISOLATION LEVEL SERIALIZABLE"); break;
    }
}

Transaction::~Transaction() {
    if (!open_) return;
    // PQexec is called directly because ExecScript throws, and an exception leaving a destructor
    // ends the program.
    PGresult* result = PQexec(connection_.Handle(), "ROLLBACK");
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        log::Debug("storage: rollback: {}", Trimmed(PQerrorMessage(connection_.Handle())));
    }
    PQclear(result);
}

void Transaction::Commit() {
    // Cleared first: a COMMIT that fails, say on a deferred constraint, has ended the transaction
    // on the server too, leaving nothing to roll back.
    open_ = false;
    connection_.ExecScript("COMMIT");
}

bool IsUrl(std::string_view url) { return url.starts_with("postgresql://") || url.starts_with("postgres://"); }

namespace {

// Replaces the value after every "password" key (query parameter or keyword string).
void MaskPasswordKeys(std::string& text) {
    std::size_t from = 0;
    while ((from = text.find("password", from)) != std::string::npos) {
        std::size_t i = from + 8;
        from = i;
        while (i < text.size() && text[i] == ' ') ++i;
        // Without an equals sign the word is no key, and the search goes on behind it. Longer keys
        // that end in it, such as sslpassword, match too.
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t end = i;
        // A quoted value runs to its closing quote, and a backslash skips the next character:
        // password='a\'b c' user=x becomes password=*** user=x. An unclosed quote masks to the end
        // of the text.
        if (end < text.size() && text[end] == '\'') {
            ++end;
            while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && text[end] != ' ' && text[end] != '&') ++end;
        }
        text.replace(i, end - i, "***");
        from = i + 3;
    }
}

}  // namespace

std::string MaskUrl(std::string_view url) {
    std::string out(url);
    const auto scheme = out.find("://");
    // Any scheme: a URL given by mistake for another database still hides its password.
    if (scheme != std::string::npos && out.find_first_of(" =") > scheme) {
        const std::size_t start = scheme + 3;
        const std::size_t query = out.find('?', start);
        const std::size_t authorityEnd = std::min(query, out.size());
        const std::size_t at = out.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
        if (at != std::string::npos && at >= start) {
            const std::size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    MaskPasswordKeys(out);
    return out;
}

}  // namespace finshot::server::pq
