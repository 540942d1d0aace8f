#include "server/store/Migrations.h"

#include "platform/log/Log.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace finshot::server {

namespace {

// One schema step. The array must stay sorted by version, since Migrate applies the steps in array
// order and LatestSchemaVersion reads the last element.
struct Migration {
    // Compared with the highest version stored in the file. A step inserted later with a number
    // below that maximum would be skipped on files already past it.
    int version;
    // Stored with the version in schema_migrations and written to the log; no decision depends on
    // it.
    const char* name;
    // May hold several statements, run by one Exec inside the step's transaction. It must
    // therefore not contain a BEGIN or COMMIT of its own, which would separate the schema change
    // from its version row.
    const char* sql;
};

// Append only: a released step is never edited, a change is a new step.
constexpr Migration kMigrations[] = {
    {1, "accounts, tokens, ledger", R"sql(
CREATE TABLE accounts (
    id            INTEGER PRIMARY KEY,
    user_name     TEXT NOT NULL COLLATE NOCASE UNIQUE,
    display_name  TEXT NOT NULL,
    password_hash TEXT,
    device_hash   TEXT UNIQUE,
    face_id       TEXT NOT NULL DEFAULT 'none',
    avatar        TEXT NOT NULL DEFAULT 'caduoi',
    gem           INTEGER NOT NULL DEFAULT 0 CHECK (gem >= 0),
    treasure_keys INTEGER NOT NULL DEFAULT 0 CHECK (treasure_keys >= 0),
    vip_points    INTEGER NOT NULL DEFAULT 0 CHECK (vip_points >= 0),
    vip_level     INTEGER NOT NULL DEFAULT 0,
    created_at    INTEGER NOT NULL
);
CREATE TABLE tokens (
    hash       TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX tokens_account ON tokens(account_id);
CREATE INDEX tokens_expiry ON tokens(expires_at);
CREATE TABLE ledger (
    id            INTEGER PRIMARY KEY,
    account_id    INTEGER NOT NULL REFERENCES accounts(id),
    currency      TEXT NOT NULL CHECK (currency IN ('gem', 'key')),
    delta         INTEGER NOT NULL CHECK (delta != 0),
    balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
    reason        TEXT NOT NULL,
    detail        TEXT NOT NULL DEFAULT '',
    ref           TEXT,
    at            INTEGER NOT NULL
);
CREATE UNIQUE INDEX ledger_ref ON ledger(ref) WHERE ref IS NOT NULL;
CREATE INDEX ledger_account ON ledger(account_id, id);
CREATE INDEX ledger_wins ON ledger(currency, reason, at);
)sql"},
    {2, "mail, quests, check-in", R"sql(
CREATE TABLE mail (
    id         INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    title      TEXT NOT NULL,
    content    TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    state      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX mail_account ON mail(account_id, id);
CREATE TABLE quests (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    quest_id   TEXT NOT NULL,
    progress   INTEGER NOT NULL CHECK (progress >= 0),
    target     INTEGER NOT NULL CHECK (target >= 1),
    status     INTEGER NOT NULL DEFAULT 0,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, quest_id)
) WITHOUT ROWID;
CREATE TABLE checkins (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    last_day   INTEGER NOT NULL,
    last_date  INTEGER NOT NULL
);
)sql"},
    {3, "jackpots", R"sql(
CREATE TABLE jackpot_pools (
    kind  TEXT PRIMARY KEY,
    value INTEGER NOT NULL CHECK (value >= 0)
) WITHOUT ROWID;
CREATE TABLE jackpot_wins (
    id         INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    kind       TEXT NOT NULL,
    amount     INTEGER NOT NULL CHECK (amount > 0),
    room       TEXT NOT NULL DEFAULT '',
    at         INTEGER NOT NULL
);
CREATE INDEX jackpot_wins_at ON jackpot_wins(at);
)sql"},
    {4, "skill stock", R"sql(
CREATE TABLE skill_stock (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    skill_id   TEXT NOT NULL,
    uses       INTEGER NOT NULL CHECK (uses >= 0),
    PRIMARY KEY (account_id, skill_id)
) WITHOUT ROWID;
)sql"},
    // Display names compare by a folded key (filled by the store, which knows the folding).
    // Gems won per server day and account, kept by a trigger on the ledger so rankings read
    // a few rows per player instead of every ledger row of the period.
    {5, "display-name keys, gems won per day", R"sql(
ALTER TABLE accounts ADD COLUMN display_key TEXT;
CREATE INDEX accounts_display_key ON accounts(display_key);
CREATE TABLE store_settings (
    key   TEXT PRIMARY KEY,
    value INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO store_settings(key, value) VALUES ('utc_offset', 0);
CREATE TABLE gem_won_daily (
    day        INTEGER NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    won        INTEGER NOT NULL,
    PRIMARY KEY (day, account_id)
) WITHOUT ROWID;
CREATE INDEX gem_won_daily_top ON gem_won_daily(day, won DESC, account_id);
INSERT INTO gem_won_daily(day, account_id, won)
    SELECT at / 86400, account_id, SUM(delta) FROM ledger
    WHERE currency = 'gem' AND delta > 0 AND reason IN ('kill', 'jackpot', 'room_prize', 'arena_prize')
    GROUP BY at / 86400, account_id;
CREATE TRIGGER ledger_gem_won AFTER INSERT ON ledger
WHEN NEW.currency = 'gem' AND NEW.delta > 0 AND NEW.reason IN ('kill', 'jackpot', 'room_prize', 'arena_prize')
BEGIN
    INSERT INTO gem_won_daily(day, account_id, won)
    VALUES ((NEW.at + (SELECT value FROM store_settings WHERE key = 'utc_offset')) / 86400, NEW.account_id, NEW.delta)
    ON CONFLICT(day, account_id) DO UPDATE SET won = won + excluded.won;
END;
)sql"},
    {6, "gift codes", R"sql(
CREATE TABLE gift_codes (
    code       TEXT PRIMARY KEY COLLATE NOCASE,
    gem        INTEGER NOT NULL CHECK (gem > 0),
    max_uses   INTEGER NOT NULL CHECK (max_uses >= 1),
    uses       INTEGER NOT NULL DEFAULT 0 CHECK (uses >= 0),
    expires_at INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE gift_code_uses (
    code       TEXT NOT NULL COLLATE NOCASE REFERENCES gift_codes(code),
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    at         INTEGER NOT NULL,
    PRIMARY KEY (code, account_id)
) WITHOUT ROWID;
CREATE INDEX ledger_account_reason ON ledger(account_id, reason, at);
)sql"},
    // Every shot wrote a random place of that index; only the ad rewards' daily count reads it.
    {7, "ad rewards index only ad rows", R"sql(
DROP INDEX ledger_account_reason;
CREATE INDEX ledger_ad_rewards ON ledger(account_id, at) WHERE reason = 'ad_reward';
)sql"},
    // The operator's ticker lines for a server on this file, which polls for new ones.
    {8, "operator tickers", R"sql(
CREATE TABLE operator_tickers (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    message TEXT NOT NULL,
    at      INTEGER NOT NULL
);
)sql"},
    // Display names also compare by their look-alike key; the store fills both keys again
    // for every name (the folded key now maps look-alike letters too).
    {9, "display-name look-alike keys", R"sql(
ALTER TABLE accounts ADD COLUMN display_look TEXT;
CREATE INDEX accounts_display_look ON accounts(display_look);
)sql"},
    // Every arena stake belongs to a match record, so none can stay held unnoticed.
    {10, "arena matches", R"sql(
CREATE TABLE arena_matches (
    id        TEXT PRIMARY KEY,
    server    TEXT NOT NULL,
    stake     INTEGER NOT NULL,
    phase     TEXT NOT NULL,
    opened_at INTEGER NOT NULL,
    closed_at INTEGER
);
CREATE INDEX arena_matches_open ON arena_matches(opened_at) WHERE closed_at IS NULL;
CREATE INDEX arena_matches_closed ON arena_matches(closed_at) WHERE closed_at IS NOT NULL;
CREATE TABLE arena_players (
    match_id   TEXT NOT NULL REFERENCES arena_matches(id),
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    state      TEXT NOT NULL,
    attempt    INTEGER NOT NULL,
    prize      INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (match_id, account_id)
) WITHOUT ROWID;
)sql"},
    // The rooms' fairness seeds: kept from the start of their period, served once revealed.
    {11, "fairness seeds", R"sql(
CREATE TABLE fair_seeds (
    room        TEXT NOT NULL,
    period      INTEGER NOT NULL,
    seed        TEXT NOT NULL,
    commitment  TEXT NOT NULL,
    server      TEXT NOT NULL,
    started_at  INTEGER NOT NULL,
    revealed_at INTEGER,
    PRIMARY KEY (room, period)
) WITHOUT ROWID;
CREATE INDEX fair_seeds_running ON fair_seeds(server) WHERE revealed_at IS NULL;
)sql"},
    // Every shot's row paid for an index only the recount of the winnings at a moved day
    // boundary read, and for a trigger that only wins use: the store now adds a win to its
    // day itself, once per account and batch.
    {12, "ledger rows without the wins index and trigger", R"sql(
DROP INDEX IF EXISTS ledger_wins;
DROP TRIGGER IF EXISTS ledger_gem_won;
)sql"},
};

}  // namespace

// Relies on the order of the array and on its having at least one step.
int LatestSchemaVersion() { return std::prev(std::end(kMigrations))->version; }

int CurrentSchemaVersion(sqlite::Connection& db) {
    // MAX over an empty table is NULL, so COALESCE makes a new file version 0, below the first
    // step. The table itself must exist already; Migrate creates it before it asks.
    auto stmt = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return stmt.Step() ? static_cast<int>(stmt.Int(0)) : 0;
}

// Returns the version reached and can be called on each start. A file at version 4 skips steps 1
// to 4, gets 5, 6 and 7 and returns 7; if step 6 fails, the file stays at 5 and the next call goes
// on with 6.
int Migrate(sqlite::Connection& db, std::int64_t now) {
    // Created before the loop and outside the steps, because each step's check reads it. IF NOT
    // EXISTS makes this a no-op on files that were migrated before.
    db.Exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at INTEGER NOT NULL)");
    for (const Migration& step : kMigrations) {
        // The check is inside the write transaction so two processes opening one new file
        // do not both apply a step.
        sqlite::Transaction tx(db);
        // Read again for each step and not once before the loop, since another process may have
        // applied steps between two of these transactions.
        const int current = CurrentSchemaVersion(db);
        // Tested before the step is compared, so a newer file is refused on the first pass, before
        // a step has changed it.
        if (current > LatestSchemaVersion()) {
            throw std::runtime_error("database schema version " + std::to_string(current) +
                                     " is newer than this server (" + std::to_string(LatestSchemaVersion()) + ")");
        }
        // Leaves the transaction without a commit, which costs nothing as nothing was written in
        // it.
        if (current >= step.version) continue;
        db.Exec(step.sql);
        // The version is the primary key, so the same step cannot be recorded twice.
        db.Prepare("INSERT INTO schema_migrations(version, name, applied_at) VALUES (?1, ?2, ?3)")
            .Bind(1, step.version)
            .Bind(2, std::string_view(step.name))
            .Bind(3, now)
            .Run();
        // Schema change and version row become visible together, because SQLite rolls back CREATE,
        // ALTER and DROP like other changes. An exception before this point leaves neither.
        tx.Commit();
        finshot::log::Info("storage: schema migrated to version {} ({})", step.version, step.name);
    }
    // Reads the stored version rather than returning the constant, so the result is what the file
    // really holds.
    return CurrentSchemaVersion(db);
}

}  // namespace finshot::server
