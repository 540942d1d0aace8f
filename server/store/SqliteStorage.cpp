/*
 * Keeps the game's accounts, gem and key balances, arena stakes, quests, mail, jackpots and gift
 * codes in one SQLite database. Most calls pass a body to Locked, which runs it as one change of
 * the writer's group commit and blocks until that group is written; shots and kills are queued
 * instead and answer through a callback. Balances change in Apply or in WriteHotBatch, its batched
 * counterpart, and both write the new balance together with ledger rows, which AuditLedger relies
 * on. All of them share the connection in db_, so helpers such as Apply, LoadAccount and the
 * ...Locked methods must run inside such a body.
 */
#include "server/store/SqliteStorage.h"

#include "platform/log/Log.h"
#include "server/store/GroupCommit.h"
#include "server/store/Migrations.h"
#include "server/store/OwnerOnlyFile.h"
#include "server/store/Sqlite.h"
#include "server/store/Validation.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <unordered_map>

namespace finshot::server {

namespace {

// The column numbers follow the SELECT in LoadAccount, so the two change together. Column 5 is the
// result of "device_hash IS NOT NULL": an account is a guest exactly when it has a device hash.
Account ReadAccount(const sqlite::Statement& row) {
    Account a;
    a.id = row.Int(0);
    a.userName = row.Text(1);
    a.displayName = row.Text(2);
    a.faceId = row.Text(3);
    a.avatar = row.Text(4);
    a.guest = row.Int(5) != 0;
    a.gem = row.Int(6);
    a.keys = row.Int(7);
    a.vipPoints = row.Int(8);
    a.vipLevel = static_cast<std::int32_t>(row.Int(9));
    a.createdAt = row.Int(10);
    return a;
}

}  // namespace

// A shot's charge or a kill's credit, with its answer once written.
struct SqliteStorage::HotChange final : sqlite::Batchable {
    AccountId account = 0;
    // Negative for a shot, the win for a kill. Zero is accepted and writes no ledger row.
    std::int64_t delta = 0;
    std::string reason, detail;
    std::string pool;  // fed by a shot; empty: none
    // Added to the pool when above zero; otherwise the pool is only read for the answer.
    std::int64_t poolFeed = 0;

    // Set when the change was turned down. The two results below count only while this is empty.
    std::optional<StoreError> refused;
    std::int64_t balance = 0;    // after the change
    std::int64_t poolAfter = 0;  // the pool after the feed
};

// The connection together with the working tables of WriteHotBatch. The tables live here and not
// on the stack so that their memory is reused from batch to batch; nothing in them has a meaning
// once a batch has ended.
class SqliteStorage::Db {
public:
    // The ledger's connection: synchronous=FULL (below), so its log writes may be gathered.
    Db(const std::string& path, int busyTimeoutMs) : conn(path, busyTimeoutMs, true) {}
    sqlite::Connection conn;

    // A hot batch's view of what it touches, written back once at its end (writer thread).
    struct Slot {
        // The running gem balance or pool value, already including the changes of this batch
        // handled so far.
        std::int64_t value = 0;
        std::int64_t won = 0;  // gems won in play, for the rankings
        // found: the row exists, or for a pool was started by a feed in this batch. changed: the
        // value must be written back at the end.
        bool found = false, changed = false;
    };
    std::unordered_map<AccountId, Slot> gems;
    std::vector<std::pair<std::string, Slot>> pools;  // a few kinds
    // Points into the changes of the batch being written, so it must not be read after
    // WriteHotBatch returns.
    std::vector<const HotChange*> rows;               // the changes that write a ledger row
};

namespace {

// Ledger rows written by one statement at most in a hot batch.
constexpr std::size_t kRowsPerInsert = 64;

// The insert of n shot or kill rows: ?1 is the time, then five parameters a row.
const char* LedgerRowsInsert(std::size_t n) {
    // All 64 texts are built on first use and never change, so the returned pointers stay valid. A
    // fixed set of texts also bounds how many statements the connection caches for these inserts.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (std::size_t rows = 1; rows <= kRowsPerInsert; ++rows) {
            std::string sql = "INSERT INTO ledger(account_id, currency, delta, balance_after, reason, detail, at) VALUES ";
            for (std::size_t r = 0; r < rows; ++r) {
                // Row 0 uses ?2 to ?6, row 1 uses ?7 to ?11, and the last of 64 rows ends at ?321.
                // WriteHotBatch binds with the same formula. The ref column is not named, so it
                // takes its default: hot changes carry no ref.
                const std::size_t p = 2 + 5 * r;
                if (r > 0) sql += ", ";
                sql += "(?" + std::to_string(p) + ", 'gem', ?" + std::to_string(p + 1) + ", ?" + std::to_string(p + 2) +
                       ", ?" + std::to_string(p + 3) + ", ?" + std::to_string(p + 4) + ", ?1)";
            }
            t.push_back(std::move(sql));
        }
        return t;
    }();
    // n must be from 1 to kRowsPerInsert; there is no text for an empty insert.
    return texts[n - 1].c_str();
}

}  // namespace

SqliteStorage::SqliteStorage(SqliteOptions options) : SqlStorage(options), options_(std::move(options)) {
    if (options_.path.empty()) throw StorageOpenError("no database path given");
    try {
        // Comes before the connection, because SQLite would otherwise create a missing file itself
        // with the process's default permissions.
        files::CreateOwnerOnly(options_.path);
        db_ = std::make_unique<Db>(options_.path, options_.busyTimeoutMs);
        auto& c = db_->conn;
        // Small pages for a new file: a group commit writes every page it touched, and the
        // ledger's account index is touched all over (a third less work per shot than 4 KiB).
        c.Exec("PRAGMA page_size=1024");
        // Must follow page_size: once a database is in WAL mode its page size can no longer be
        // changed.
        c.Exec("PRAGMA journal_mode=WAL");
        // FULL: a commit survives power loss as well as a process crash.
        c.Exec("PRAGMA synchronous=FULL");
        c.Exec("PRAGMA foreign_keys=ON");
        // The ledger's indexes are written all over: keep their pages in memory (64 MiB).
        c.Exec("PRAGMA cache_size=-65536");
        // A hot batch is one savepoint over thousands of pages: its undo copies stay in
        // memory instead of spilling to a temporary file past 64 KiB.
        c.Exec("PRAGMA temp_store=MEMORY");
        const int version = Migrate(c, Now());
        // Without automatic checkpoints the log is copied back into the database only by an
        // explicit checkpoint, so the WAL would keep growing if the checkpointer did not run.
        c.Exec("PRAGMA wal_autocheckpoint=0");  // the checkpointer's job, off the writer's path
        checkpointer_ = std::make_unique<sqlite::Checkpointer>(options_.path, options_.busyTimeoutMs, std::chrono::milliseconds(100));
        // Needs the columns and tables the migration made, and must finish before the writer takes
        // changes, since name checks and rankings read what it fills in.
        PrepareDerivedData();
        // The writer keeps using the connection inside db_, so db_ has to outlive it. From here on
        // Locked hands its work to the writer.
        writer_ = std::make_unique<sqlite::GroupCommit>(
            c, options_.commitWindow, [this](std::span<sqlite::Batchable* const> run) { WriteHotBatch(run); });
        finshot::log::Info("storage: opened {} (schema version {})", options_.path, version);
    } catch (const std::exception& e) {
        db_.reset();
        throw StorageOpenError(std::string("cannot open storage: ") + e.what());
    }
}

SqliteStorage::~SqliteStorage() {
    // Stopped first, while the connection its changes run on still exists; db_ itself goes only
    // after this body, with the other members.
    writer_.reset();
    checkpointer_.reset();
}

sqlite::CommitStats SqliteStorage::CommitStats() const { return writer_ ? writer_->Stats() : sqlite::CommitStats{}; }

void SqliteStorage::OnCommit(CommitObserver observer) {
    if (writer_) writer_->OnGroup(std::move(observer));
}


// Runs body as one change of the next group commit and waits until that group is written.
// SQLite and other failures become Database; a refused or failed change is undone.
template <class F>
auto SqliteStorage::Locked(const char* what, F&& body) -> decltype(body()) {
    using Result = decltype(body());
    // Turns an exception from the body into a logged Database error. Any Transaction in the body
    // has been unwound, and so rolled back, by the time the catch runs.
    auto guarded = [&]() -> Result {
        try {
            return body();
        } catch (const std::exception& e) {
            finshot::log::Error("storage: {} failed: {}", what, e.what());
        }
        return StoreError::Database;
    };
    // Waiting for the writer on its own thread would never end, so a nested call runs at once
    // inside the change already under way. The same path serves calls made before the writer
    // exists.
    if (!writer_ || writer_->OnWriterThread()) return guarded();
    std::optional<Result> result;
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    // The lambdas refer to locals of this call. That holds because the call does not return before
    // the completion callback has set done.
    writer_->Submit({[&] {
                         result.emplace(guarded());
                         // False for a refusal as well as for an error, which tells the writer
                         // that the change must not be kept.
                         return result->ok();
                     },
                     [&](bool committed) {
                         // Whatever the body answered is void if the group was not written, even a
                         // success: its effects are not in the database.
                         if (!committed) result.emplace(StoreError::Database);
                         std::lock_guard lock(doneMutex);
                         done = true;
                         // Signalled while the lock is held. The waiter owns the condition
                         // variable on its stack and could otherwise wake, return and destroy it
                         // before notify_one ran.
                         doneSignal.notify_one();
                     }});
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    return std::move(*result);
}

// The same without waiting: `done` gets the result once the group is written.
template <class T, class F>
void SqliteStorage::Queued(const char* what, StoreCallback<T> done, F&& body) {
    // Shared by the body and the completion, which both run after this function has returned.
    struct State {
        std::optional<StoreResult<T>> result;
        StoreCallback<T> done;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    // The pointer in what is kept, not its text, so it must be a string literal or live as long.
    // Everything the body needs has to be captured by value, because the caller's frame is gone
    // when it runs.
    writer_->Submit({[state, what, body = std::forward<F>(body)]() mutable {
                         try {
                             state->result.emplace(body());
                         } catch (const std::exception& e) {
                             finshot::log::Error("storage: {} failed: {}", what, e.what());
                             state->result.emplace(StoreError::Database);
                         }
                         return state->result->ok();
                     },
                     [state](bool committed) {
                         // Replaces even a successful result, since a group that was not written
                         // left nothing behind.
                         if (!committed) state->result.emplace(StoreError::Database);
                         state->done(std::move(*state->result));
                     }});
}

int SqliteStorage::SchemaVersion() {
    return *Locked("schema version", [&]() -> StoreResult<int> { return CurrentSchemaVersion(db_->conn); });
}

// Brings data that is computed from other columns in line with this run: name keys for accounts
// that lack them, and the daily winnings when the day boundary moved. One transaction covers both,
// so a crash part way leaves the old state and the next start does the work again.
void SqliteStorage::PrepareDerivedData() {
    auto& c = db_->conn;
    sqlite::Transaction tx(c);
    std::vector<std::pair<AccountId, std::string>> unkeyed;
    // The rows are collected before any is updated, because the updates change the very columns
    // this query filters on.
    auto row = c.Prepare("SELECT id, display_name FROM accounts WHERE display_key IS NULL OR display_look IS NULL");
    while (row.Step()) unkeyed.emplace_back(row.Int(0), row.Text(1));
    for (const auto& [id, name] : unkeyed) {
        // The keys are computed in C++ by model::KeysOf, not in SQL, so they are filled in here
        // and not by a plain UPDATE over the table.
        const auto keys = model::KeysOf(name);
        c.Prepare("UPDATE accounts SET display_key = ?1, display_look = ?2 WHERE id = ?3")
            .Bind(1, keys.folded)
            .Bind(2, keys.look)
            .Bind(3, id)
            .Run();
    }
    auto offset = c.Prepare("SELECT value FROM store_settings WHERE key = 'utc_offset'");
    const std::int64_t stored = offset.Step() ? offset.Int(0) : 0;
    if (stored != options_.utcOffsetSeconds) {
        // The day boundary moved: count every win again into the days as they now fall.
        c.Exec("DELETE FROM gem_won_daily");
        // The query below has exactly four reason placeholders, ?2 to ?5. A fifth winning reason
        // would otherwise be missing from the recount without any error.
        static_assert(reason::kWins.size() == 4, "the recount names every winning reason");
        auto recount = c.Prepare(
             "INSERT INTO gem_won_daily(day, account_id, won) SELECT (at + ?1) / 86400, account_id, SUM(delta) "
             "FROM ledger WHERE currency = 'gem' AND delta > 0 AND reason IN (?2, ?3, ?4, ?5) "
             "GROUP BY (at + ?1) / 86400, account_id");
        // The offset shifts a time before it is cut into days. With an offset of 25200, a win at
        // 61200 gives (61200 + 25200) / 86400 = 1 and falls on day 1; with offset 0 it falls on
        // day 0. AddGemsWon must use the same formula.
        recount.Bind(1, options_.utcOffsetSeconds);
        for (std::size_t i = 0; i < reason::kWins.size(); ++i) recount.Bind(2 + static_cast<int>(i), reason::kWins[i]);
        recount.Run();
        // Written in the same transaction as the recount, so the stored offset cannot change
        // without the sums that belong to it.
        c.Prepare("UPDATE store_settings SET value = ?1 WHERE key = 'utc_offset'").Bind(1, options_.utcOffsetSeconds).Run();
        finshot::log::Info("storage: day boundary moved to UTC{:+} s; daily winnings recounted", options_.utcOffsetSeconds);
    }
    if (!unkeyed.empty()) finshot::log::Info("storage: {} display names keyed", unkeyed.size());
    tx.Commit();
}

// ---- accounts ----

StoreResult<Account> SqliteStorage::LoadAccount(AccountId id) {
    // Also the existence check for calls that take an account id. It sees the uncommitted writes
    // of the change it runs in, which is why callers reload with it after an update.
    auto row = db_->conn.Prepare("SELECT id, user_name, display_name, face_id, avatar, device_hash IS NOT NULL, "
                                 "gem, treasure_keys, vip_points, vip_level, created_at FROM accounts WHERE id = ?1");
    row.Bind(1, id);
    if (!row.Step()) return StoreError::NotFound;
    return ReadAccount(row);
}

// Inside a transaction: inserts the account and credits the starting gems through the ledger.
StoreResult<Account> SqliteStorage::CreateAccount(std::string_view userName, const NameChoice& displayName,
                                                  std::string_view passwordHash, std::string_view deviceHash) {
    auto& c = db_->conn;
    // An empty password or device hash is stored as NULL. That is what later marks the account:
    // SqlPasswordRecord refuses one without a password hash, and ReadAccount shows one without a
    // device hash as no guest.
    c.Prepare(
         "INSERT INTO accounts(user_name, display_name, display_key, display_look, password_hash, device_hash, "
         "created_at) VALUES (?1, ?5, ?6, ?7, ?2, ?3, ?4)")
        .Bind(1, userName)
        .BindOptional(2, passwordHash)
        .BindOptional(3, deviceHash)
        .Bind(4, Now())
        .Bind(5, displayName.name)
        .Bind(6, displayName.keys.folded)
        .Bind(7, displayName.keys.look)
        .Run();
    // Taken before Apply runs, because the ledger row inserted there becomes the connection's new
    // last insert.
    const AccountId id = c.LastInsertId();
    if (options_.startingGem > 0) {
        // The gems go through Apply and not into the INSERT above, so the first ledger row
        // explains the starting balance and the sums match from the beginning.
        auto credited = Apply(id, Currency::Gem, options_.startingGem, reason::kSignup, "", "");
        if (!credited) return credited.error();
    }
    // Read again so that the returned account shows the starting gems.
    return LoadAccount(id);
}

// A match on either key makes a name taken, so two names that differ as text can still collide.
// except leaves out the account that is being renamed; a new account passes 0, which excludes
// nobody.
bool SqliteStorage::DisplayNameTaken(const model::DisplayNameKeys& keys, AccountId except) {
    auto other = db_->conn.Prepare(
        "SELECT 1 FROM accounts WHERE (display_key = ?1 OR display_look = ?2) AND id != ?3 LIMIT 1");
    other.Bind(1, keys.folded).Bind(2, keys.look).Bind(3, except);
    return other.Step();
}

StoreResult<Account> SqliteStorage::SqlRegister(std::string_view userName, std::string_view passwordRecord,
                                                std::span<const NameChoice> displayNames) {
    return Locked("register", [&]() -> StoreResult<Account> {
        sqlite::Transaction tx(db_->conn);
        // Candidates are tried in the order given. Checking and inserting share one transaction,
        // so the name found free stays free until the account is in.
        const auto free = std::find_if(displayNames.begin(), displayNames.end(),
                                       [&](const NameChoice& n) { return !DisplayNameTaken(n.keys, 0); });
        if (free == displayNames.end()) return StoreError::NameTaken;
        try {
            auto account = CreateAccount(userName, *free, passwordRecord, "");
            // Leaving without Commit makes tx roll back, so an account whose starting credit was
            // refused does not remain.
            if (!account) return account.error();
            tx.Commit();
            return account;
        } catch (const sqlite::SqliteError& e) {
            if (e.constraint()) return StoreError::NameTaken;  // registered meanwhile
            throw;
        }
    });
}

StoreResult<SqlStorage::PasswordRecord> SqliteStorage::SqlPasswordRecord(std::string_view userName) {
    return Locked("password sign-in", [&]() -> StoreResult<PasswordRecord> {
        auto row = db_->conn.Prepare("SELECT id, password_hash FROM accounts WHERE user_name = ?1");
        row.Bind(1, userName);
        // An unknown name and a guest account without a password get the same answer, so the
        // caller cannot tell them apart.
        if (!row.Step() || row.IsNull(1)) return StoreError::WrongCredentials;
        return PasswordRecord{row.Int(0), row.Text(1)};
    });
}

StoreResult<Account> SqliteStorage::SqlSignedIn(const PasswordRecord& found, std::string_view upgraded) {
    return Locked("password sign-in", [&]() -> StoreResult<Account> {
        if (!upgraded.empty()) {
            // The old record in the WHERE clause matters because reading it was a separate call.
            // If the password record changed in between, the update matches no row and the newer
            // record stays.
            db_->conn.Prepare("UPDATE accounts SET password_hash = ?1 WHERE id = ?2 AND password_hash = ?3")
                .Bind(1, upgraded)
                .Bind(2, found.id)
                .Bind(3, found.record)
                .Run();
        }
        return LoadAccount(found.id);
    });
}

StoreResult<SignIn> SqliteStorage::SqlSignInDevice(std::string_view deviceHash, const NameChoice& guestName) {
    return Locked("device sign-in", [&]() -> StoreResult<SignIn> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        {
            // A known device returns from here without Commit. Nothing has been written, so the
            // rollback discards nothing. The flag in SignIn is false for this case and true for an
            // account created below.
            auto row = c.Prepare("SELECT id FROM accounts WHERE device_hash = ?1");
            row.Bind(1, deviceHash);
            if (row.Step()) {
                const AccountId id = row.Int(0);
                auto account = LoadAccount(id);
                if (!account) return account.error();
                return SignIn{std::move(account).value(), false};
            }
        }
        // The guest name serves as user name and display name, so it must be free as both. The
        // display check also covers names that merely share a key.
        auto taken = c.Prepare("SELECT 1 FROM accounts WHERE user_name = ?1");
        taken.Bind(1, guestName.name);
        if (taken.Step() || DisplayNameTaken(guestName.keys, 0)) return StoreError::NameTaken;
        // The empty password becomes NULL, so this account can be reached through its device hash
        // but not by password.
        auto account = CreateAccount(guestName.name, guestName, "", deviceHash);
        if (!account) return account.error();
        tx.Commit();
        return SignIn{std::move(account).value(), true};
    });
}

StoreResult<bool> SqliteStorage::SqlHasDeviceAccount(std::string_view deviceHash) {
    return Locked("device lookup", [&]() -> StoreResult<bool> {
        auto row = db_->conn.Prepare("SELECT 1 FROM accounts WHERE device_hash = ?1");
        row.Bind(1, deviceHash);
        return row.Step();
    });
}

StoreResult<bool> SqliteStorage::SqlUserNameExists(std::string_view userName) {
    return Locked("user name check", [&]() -> StoreResult<bool> {
        auto row = db_->conn.Prepare("SELECT 1 FROM accounts WHERE user_name = ?1");
        row.Bind(1, userName);
        return row.Step();
    });
}

StoreResult<Account> SqliteStorage::GetAccount(AccountId id) {
    return Locked("account read", [&]() { return LoadAccount(id); });
}

StoreResult<Account> SqliteStorage::SqlFindAccount(std::string_view userName) {
    return Locked("account lookup", [&]() -> StoreResult<Account> {
        auto row = db_->conn.Prepare("SELECT id FROM accounts WHERE user_name = ?1");
        row.Bind(1, userName);
        if (!row.Step()) return StoreError::NotFound;
        const AccountId id = row.Int(0);
        return LoadAccount(id);
    });
}

StoreResult<Account> SqliteStorage::SqlSetDisplayName(AccountId id, const NameChoice& displayName) {
    return Locked("display name", [&]() -> StoreResult<Account> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        // The account's own row is left out, so a player may change to another spelling whose keys
        // equal those of the present name.
        if (DisplayNameTaken(displayName.keys, id)) return StoreError::NameTaken;
        c.Prepare("UPDATE accounts SET display_name = ?1, display_key = ?2, display_look = ?3 WHERE id = ?4")
            .Bind(1, displayName.name)
            .Bind(2, displayName.keys.folded)
            .Bind(3, displayName.keys.look)
            .Bind(4, id)
            .Run();
        // SQLite counts a matched row as changed even when the new values equal the old, so zero
        // means that the account does not exist, not that the name stayed the same.
        if (c.Changes() == 0) return StoreError::NotFound;
        auto account = LoadAccount(id);
        tx.Commit();
        return account;
    });
}

StoreResult<Account> SqliteStorage::SqlSetAvatar(AccountId id, std::string_view avatar) {
    return Locked("avatar", [&]() -> StoreResult<Account> {
        auto& c = db_->conn;
        c.Prepare("UPDATE accounts SET avatar = ?1 WHERE id = ?2").Bind(1, avatar).Bind(2, id).Run();
        if (c.Changes() == 0) return StoreError::NotFound;
        return LoadAccount(id);
    });
}

StoreResult<Account> SqliteStorage::SqlAddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) {
    return Locked("vip points", [&]() -> StoreResult<Account> {
        sqlite::Transaction tx(db_->conn);
        auto updated = AddVipPointsLocked(id, points, steps);
        // On a refusal the transaction is left to roll back; updated then carries the error to the
        // caller.
        if (updated) tx.Commit();
        return updated;
    });
}

// Reads the points, lets VipAfter work out the new total and level, and writes both. It opens no
// transaction of its own, because SqlCreditPurchase needs the points and the gems to succeed or
// fail together.
StoreResult<Account> SqliteStorage::AddVipPointsLocked(AccountId id, std::int64_t points,
                                                       std::span<const VipStep> steps) {
    auto account = LoadAccount(id);
    if (!account) return account.error();
    const auto vip = VipAfter(*account, points, steps);
    if (!vip) return vip.error();
    db_->conn.Prepare("UPDATE accounts SET vip_points = ?1, vip_level = ?2 WHERE id = ?3")
        .Bind(1, vip->points)
        .Bind(2, vip->level)
        .Bind(3, id)
        .Run();
    return LoadAccount(id);
}

// ---- tokens ----

StoreStatus SqliteStorage::SqlIssueToken(AccountId id, std::string_view hash, std::int64_t now,
                                         std::int64_t expiresAt) {
    return Locked("token issue", [&]() -> StoreStatus {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        if (!LoadAccount(id)) return StoreError::NotFound;
        // Clears the expired tokens of all accounts, not just this one, so every sign-in helps to
        // keep the table small. A token whose expiry equals now is already expired.
        c.Prepare("DELETE FROM tokens WHERE expires_at <= ?1").Bind(1, now).Run();
        // created_at holds whole seconds, so several tokens can share a value; the clean-up below
        // then orders by rowid, where the newest row is highest. The token inserted here therefore
        // survives, and an account's eleventh token pushes out its oldest.
        c.Prepare("INSERT INTO tokens(hash, account_id, expires_at, created_at) VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, hash)
            .Bind(2, id)
            .Bind(3, expiresAt)
            .Bind(4, now)
            .Run();
        // Only the newest few stay valid, so sign-ins in a loop do not pile up tokens.
        c.Prepare(
             "DELETE FROM tokens WHERE account_id = ?1 AND hash NOT IN "
             "(SELECT hash FROM tokens WHERE account_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2)")
            .Bind(1, id)
            .Bind(2, static_cast<std::int64_t>(kTokensPerAccount))
            .Run();
        tx.Commit();
        return Done{};
    });
}

StoreResult<SqlStorage::TokenRow> SqliteStorage::SqlToken(std::string_view hash) {
    return Locked("token check", [&]() -> StoreResult<TokenRow> {
        // Expiry is not judged here: an expired row that has not been cleared yet is returned with
        // its expiresAt for the caller to compare.
        auto row = db_->conn.Prepare("SELECT account_id, expires_at FROM tokens WHERE hash = ?1");
        row.Bind(1, hash);
        if (!row.Step()) return StoreError::TokenRefused;
        return TokenRow{row.Int(0), row.Int(1)};
    });
}

StoreStatus SqliteStorage::SqlRevokeToken(std::string_view hash) {
    return Locked("token revoke", [&]() -> StoreStatus {
        // An unknown hash also ends in Done, so revoking a token twice is no error.
        db_->conn.Prepare("DELETE FROM tokens WHERE hash = ?1").Bind(1, hash).Run();
        return Done{};
    });
}

StoreStatus SqliteStorage::RevokeAllTokens(AccountId id) {
    return Locked("token revoke", [&]() -> StoreStatus {
        db_->conn.Prepare("DELETE FROM tokens WHERE account_id = ?1").Bind(1, id).Run();
        return Done{};
    });
}

// ---- balances ----

// Inside a transaction: one balance write and its ledger row.
StoreResult<std::int64_t> SqliteStorage::Apply(AccountId id, Currency currency, std::int64_t delta,
                                              std::string_view why, std::string_view detail, std::string_view ref) {
    // Bounds the amount to 1e15 either way before any addition, so adding it to a stored balance
    // of at most 4e15 stays far inside 64 bits.
    if (!AmountAllowed(delta)) return StoreError::InvalidAmount;
    auto& c = db_->conn;
    const bool gem = currency == Currency::Gem;
    std::int64_t balance = 0;
    {
        // Each currency has its own column, and a column name cannot be bound as a parameter,
        // hence two fixed texts.
        auto row = c.Prepare(gem ? "SELECT gem FROM accounts WHERE id = ?1"
                                 : "SELECT treasure_keys FROM accounts WHERE id = ?1");
        row.Bind(1, id);
        if (!row.Step()) return StoreError::NotFound;
        balance = row.Int(0);
    }
    if (delta == 0) return balance;  // nothing changes, so nothing is recorded
    // Refuses a result below zero or above kMaxBalance before anything is written. With 30 gems, a
    // change of -50 ends here and leaves the balance and the ledger as they were.
    const auto after = BalanceAfter(balance, delta);
    if (!after) return after.error();
    // A ref names one event that may count only once. Looking it up before the writes turns a
    // repeat into AlreadyDone, which callers can tell from a database failure. An empty ref is
    // stored as NULL and is not checked.
    if (!ref.empty()) {
        auto used = c.Prepare("SELECT 1 FROM ledger WHERE ref = ?1");
        used.Bind(1, ref);
        if (used.Step()) return StoreError::AlreadyDone;
    }
    // Writes the computed total and not a difference. That is correct because the balance was read
    // within the same change, so no other change can come between the read and the write.
    c.Prepare(gem ? "UPDATE accounts SET gem = ?1 WHERE id = ?2" : "UPDATE accounts SET treasure_keys = ?1 WHERE id = ?2")
        .Bind(1, *after)
        .Bind(2, id)
        .Run();
    if (options_.midChangeHook) options_.midChangeHook();
    c.Prepare(
         "INSERT INTO ledger(account_id, currency, delta, balance_after, reason, detail, ref, at) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(1, id)
        .Bind(2, CurrencyName(currency))
        .Bind(3, delta)
        .Bind(4, *after)
        .Bind(5, why)
        .Bind(6, detail)
        .BindOptional(7, ref)
        .Bind(8, Now())
        .Run();
    // Kept in the same transaction as the ledger row, so the daily sums equal what the recount in
    // PrepareDerivedData would give. Key changes, debits and credits such as purchases do not
    // count.
    if (gem && delta > 0 && reason::CountsAsWin(why)) AddGemsWon(id, delta, Now());
    return after;
}

// Adds to the account's row for the server day of at: a first win of 50 creates the row, and a
// later win of 30 on that day makes it 80.
void SqliteStorage::AddGemsWon(AccountId id, std::int64_t won, std::int64_t at) {
    db_->conn
        .Prepare("INSERT INTO gem_won_daily(day, account_id, won) VALUES ((?1 + ?2) / 86400, ?3, ?4) "
                 "ON CONFLICT(day, account_id) DO UPDATE SET won = won + excluded.won")
        .Bind(1, at)
        .Bind(2, options_.utcOffsetSeconds)
        .Bind(3, id)
        .Bind(4, won)
        .Run();
}

StoreResult<std::int64_t> SqliteStorage::SqlChangeBalance(AccountId id, const BalanceChange& change) {
    return Locked("balance change", [&]() -> StoreResult<std::int64_t> {
        sqlite::Transaction tx(db_->conn);
        auto result = Apply(id, change.currency, change.delta, change.reason, change.detail, change.ref);
        // Committed only on success; after a refusal the destructor of tx undoes whatever had been
        // done.
        if (result) tx.Commit();
        return result;
    });
}

StoreResult<std::int64_t> SqliteStorage::SqlHoldArenaStake(const ArenaHold& hold) {
    return Locked("arena hold", [&]() -> StoreResult<std::int64_t> {
        sqlite::Transaction tx(db_->conn);
        auto& c = db_->conn;
        {
            // Three cases: a closed match refuses, an open one is joined, and an unknown one is
            // created by its first player.
            auto m = c.Prepare("SELECT closed_at IS NOT NULL FROM arena_matches WHERE id = ?1");
            m.Bind(1, hold.match);
            if (m.Step()) {
                if (m.Int(0) != 0) return StoreError::AlreadyDone;
            } else {
                // Only the hold that creates the match writes its stake, and SqlRefundArena later
                // pays back this stored value.
                c.Prepare("INSERT INTO arena_matches(id, server, stake, phase, opened_at) VALUES (?1, ?2, ?3, 'find', ?4)")
                    .Bind(1, hold.match)
                    .Bind(2, hold.server)
                    .Bind(3, hold.stake)
                    .Bind(4, Now())
                    .Run();
            }
        }
        std::int64_t attempt = 1;
        {
            auto p = c.Prepare("SELECT state, attempt FROM arena_players WHERE match_id = ?1 AND account_id = ?2");
            p.Bind(1, hold.match).Bind(2, hold.account);
            if (p.Step()) {
                // A held row already has its stake in the match and a settled one is finished, so
                // both refuse. Only a player who was refunded may enter again.
                if (p.Text(0) != "refunded") return StoreError::AlreadyDone;
                // A player refunded after attempt 1 holds again as attempt 2. The number is part
                // of the ledger ref, so the second debit is not taken for a repeat of the first.
                attempt = p.Int(1) + 1;
            }
        }
        // The stake leaves the balance as a negative change. If the player cannot pay, the early
        // return also rolls back the match row that may have been created above.
        auto after = Apply(hold.account, Currency::Gem, -hold.stake, reason::kArenaHold,
                           "arena " + std::to_string(hold.stake) + " " + std::string(hold.match),
                           ArenaHoldRef(hold.match, hold.account, attempt));
        if (!after) return after.error();
        // A returning player's row is reused: the state goes back to held and any old prize is
        // cleared.
        c.Prepare(
             "INSERT INTO arena_players(match_id, account_id, state, attempt) VALUES (?1, ?2, 'held', ?3) "
             "ON CONFLICT(match_id, account_id) DO UPDATE SET state = 'held', attempt = excluded.attempt, prize = 0")
            .Bind(1, hold.match)
            .Bind(2, hold.account)
            .Bind(3, attempt)
            .Run();
        tx.Commit();
        return after;
    });
}

StoreResult<std::vector<ArenaBalance>> SqliteStorage::SqlRefundArena(std::string_view match, AccountId account) {
    return Locked("arena refund", [&]() -> StoreResult<std::vector<ArenaBalance>> {
        sqlite::Transaction tx(db_->conn);
        auto& c = db_->conn;
        std::int64_t stake = 0;
        {
            auto m = c.Prepare("SELECT stake FROM arena_matches WHERE id = ?1 AND closed_at IS NULL");
            m.Bind(1, match);
            // A match that is closed or unknown gives an empty list and no error, so asking for a
            // refund twice does no harm.
            if (!m.Step()) return std::vector<ArenaBalance>{};
            stake = m.Int(0);
        }
        struct Held {
            AccountId account;
            std::int64_t attempt;
        };
        // Filled completely before the first refund, because the loop below changes the state that
        // the query selects on.
        std::vector<Held> held;
        {
            // Account 0 stands for everyone: the first half of the condition is then true for each
            // held row.
            auto p = c.Prepare(
                "SELECT account_id, attempt FROM arena_players WHERE match_id = ?1 AND state = 'held' "
                "AND (?2 = 0 OR account_id = ?2) ORDER BY account_id");
            p.Bind(1, match).Bind(2, account);
            while (p.Step()) held.push_back({p.Int(0), p.Int(1)});
        }
        std::vector<ArenaBalance> back;
        for (const Held& h : held) {
            // The ref is built from the attempt that is being refunded, which keeps the refund of
            // a second stay apart from that of the first.
            auto after = Apply(h.account, Currency::Gem, stake, reason::kArenaRefund, "arena refund " + std::string(match),
                               ArenaRefundRef(match, h.account, h.attempt));
            // One failed refund ends the call without Commit, so the refunds made earlier in the
            // loop are undone as well.
            if (!after) return after.error();
            c.Prepare("UPDATE arena_players SET state = 'refunded' WHERE match_id = ?1 AND account_id = ?2")
                .Bind(1, match)
                .Bind(2, h.account)
                .Run();
            back.push_back({h.account, *after});
        }
        // The match closes when its last stake has gone back. If accounts 7 and 9 hold stakes,
        // refunding 7 leaves the match open for 9, and refunding 9 then closes it.
        auto left = c.Prepare("SELECT 1 FROM arena_players WHERE match_id = ?1 AND state = 'held'");
        left.Bind(1, match);
        if (!left.Step())
            c.Prepare("UPDATE arena_matches SET phase = 'refunded', closed_at = ?2 WHERE id = ?1").Bind(1, match).Bind(2, Now()).Run();
        tx.Commit();
        return back;
    });
}

StoreStatus SqliteStorage::SqlSetArenaPhase(std::string_view match, std::string_view phase) {
    return Locked("arena phase", [&]() -> StoreStatus {
        auto& c = db_->conn;
        c.Prepare("UPDATE arena_matches SET phase = ?2 WHERE id = ?1 AND closed_at IS NULL").Bind(1, match).Bind(2, phase).Run();
        // The update skips closed matches, so a finished match and an unknown one both answer
        // NotFound, and a late phase change cannot overwrite the final phase.
        if (c.Changes() == 0) return StoreError::NotFound;
        return Done{};
    });
}

StoreResult<std::vector<std::int64_t>> SqliteStorage::SqlSettleArena(std::string_view match,
                                                                    std::span<const ArenaCredit> credits) {
    return Locked("arena settlement", [&]() -> StoreResult<std::vector<std::int64_t>> {
        sqlite::Transaction tx(db_->conn);
        auto& c = db_->conn;
        {
            // The closed check is what keeps a match from being paid twice: the first settlement
            // sets closed_at in the same transaction as its prizes.
            auto m = c.Prepare("SELECT closed_at IS NOT NULL FROM arena_matches WHERE id = ?1");
            m.Bind(1, match);
            if (!m.Step()) return StoreError::NotFound;
            if (m.Int(0) != 0) return StoreError::AlreadyDone;
        }
        std::vector<std::int64_t> after;
        for (const ArenaCredit& credit : credits) {
            // Each credit must name a player whose stake is still held. Listing an account twice
            // fails as well, since the first credit has already moved its row to settled.
            auto seat = c.Prepare("SELECT 1 FROM arena_players WHERE match_id = ?1 AND account_id = ?2 AND state = 'held'");
            seat.Bind(1, match).Bind(2, credit.account);
            if (!seat.Step()) return StoreError::NotFound;
            // A prize of 0 passes through too: Apply then returns the present balance and writes
            // no ledger row, while the player's row is still marked settled below.
            auto result = Apply(credit.account, Currency::Gem, credit.prize, reason::kArenaPrize, match, credit.ref);
            if (!result) return result.error();
            c.Prepare("UPDATE arena_players SET state = 'settled', prize = ?3 WHERE match_id = ?1 AND account_id = ?2")
                .Bind(1, match)
                .Bind(2, credit.account)
                .Bind(3, credit.prize)
                .Run();
            // The balances come back in the order of credits.
            after.push_back(*result);
        }
        auto left = c.Prepare("SELECT 1 FROM arena_players WHERE match_id = ?1 AND state = 'held'");
        left.Bind(1, match);
        if (left.Step()) return StoreError::NotReady;  // a player left out: nothing is settled
        c.Prepare("UPDATE arena_matches SET phase = 'settled', closed_at = ?2 WHERE id = ?1").Bind(1, match).Bind(2, Now()).Run();
        tx.Commit();
        return after;
    });
}

StoreResult<std::vector<SqlStorage::OpenArena>> SqliteStorage::SqlOpenArenas() {
    return Locked("open arenas", [&]() -> StoreResult<std::vector<OpenArena>> {
        auto row = db_->conn.Prepare("SELECT id, server FROM arena_matches WHERE closed_at IS NULL ORDER BY opened_at, id");
        std::vector<OpenArena> open;
        while (row.Step()) open.push_back({row.Text(0), row.Text(1)});
        return open;
    });
}

StoreResult<std::vector<ArenaMatchRecord>> SqliteStorage::SqlArenaMatches(bool open, std::int64_t limit) {
    return Locked("arena list", [&]() -> StoreResult<std::vector<ArenaMatchRecord>> {
        auto& c = db_->conn;
        // Open matches are listed oldest first with closed_at given as 0, closed ones most
        // recently closed first. The id settles ties, so the order is the same on each call.
        auto row = c.Prepare(open ? "SELECT id, server, stake, phase, opened_at, COALESCE(closed_at, 0) FROM arena_matches "
                                    "WHERE closed_at IS NULL ORDER BY opened_at, id LIMIT ?1"
                                  : "SELECT id, server, stake, phase, opened_at, closed_at FROM arena_matches "
                                    "WHERE closed_at IS NOT NULL ORDER BY closed_at DESC, id LIMIT ?1");
        row.Bind(1, limit);
        std::vector<ArenaMatchRecord> out;
        while (row.Step()) {
            ArenaMatchRecord m;
            m.id = row.Text(0);
            m.server = row.Text(1);
            m.stake = row.Int(2);
            // A phase text that ArenaPhaseFrom does not know is shown as Find, so one odd row does
            // not make the whole list fail.
            m.phase = ArenaPhaseFrom(row.Text(3)).value_or(ArenaPhase::Find);
            m.openedAt = row.Int(4);
            m.closedAt = row.Int(5);
            out.push_back(std::move(m));
        }
        // The players are read by a query per match and not by a join above, so that the limit
        // counts matches and not player rows.
        for (ArenaMatchRecord& m : out) {
            auto p = c.Prepare(
                "SELECT p.account_id, a.user_name, p.state, p.prize FROM arena_players p JOIN accounts a ON a.id = p.account_id "
                "WHERE p.match_id = ?1 ORDER BY p.account_id");
            p.Bind(1, m.id);
            while (p.Step()) m.players.push_back({p.Int(0), p.Text(1), p.Text(2), p.Int(3)});
        }
        return out;
    });
}

StoreResult<std::int64_t> SqliteStorage::Balance(AccountId id, Currency currency) {
    return Locked("balance read", [&]() -> StoreResult<std::int64_t> {
        auto row = db_->conn.Prepare(currency == Currency::Gem ? "SELECT gem FROM accounts WHERE id = ?1"
                                                               : "SELECT treasure_keys FROM accounts WHERE id = ?1");
        row.Bind(1, id);
        if (!row.Step()) return StoreError::NotFound;
        return row.Int(0);
    });
}

StoreResult<std::vector<LedgerRow>> SqliteStorage::SqlLedger(AccountId id, std::int64_t limit) {
    return Locked("ledger read", [&]() -> StoreResult<std::vector<LedgerRow>> {
        // Newest first by row id, not by time, because many rows can share one second. A missing
        // ref is returned as an empty string.
        auto row = db_->conn.Prepare(
            "SELECT id, account_id, currency, delta, balance_after, reason, detail, COALESCE(ref, ''), at "
            "FROM ledger WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2");
        row.Bind(1, id).Bind(2, limit);
        std::vector<LedgerRow> rows;
        while (row.Step()) {
            LedgerRow r;
            r.id = row.Int(0);
            r.account = row.Int(1);
            // The reverse of CurrencyName: any text other than "gem" is read as the key currency.
            r.currency = row.Text(2) == "gem" ? Currency::Gem : Currency::Key;
            r.delta = row.Int(3);
            r.balanceAfter = row.Int(4);
            r.reason = row.Text(5);
            r.detail = row.Text(6);
            r.ref = row.Text(7);
            r.at = row.Int(8);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

StoreResult<std::vector<AccountId>> SqliteStorage::AuditLedger() {
    return Locked("ledger audit", [&]() -> StoreResult<std::vector<AccountId>> {
        // Works because changes of a balance also write their delta to the ledger. Rows of +10000,
        // -50 and +20 require a balance of 9970. COALESCE lets an account without rows match a
        // balance of 0.
        auto row = db_->conn.Prepare(
            "SELECT a.id FROM accounts a WHERE "
            "a.gem != COALESCE((SELECT SUM(delta) FROM ledger WHERE account_id = a.id AND currency = 'gem'), 0) "
            "OR a.treasure_keys != "
            "COALESCE((SELECT SUM(delta) FROM ledger WHERE account_id = a.id AND currency = 'key'), 0) "
            "ORDER BY a.id");
        std::vector<AccountId> ids;
        while (row.Step()) ids.push_back(row.Int(0));
        // Mismatches are reported but not repaired; the returned ids tell the caller which
        // accounts to look at.
        if (!ids.empty()) finshot::log::Error("storage: {} accounts do not match their ledger", ids.size());
        return ids;
    });
}

// ---- mail ----

std::int64_t SqliteStorage::StoreMail(AccountId to, std::string_view title, std::string_view content) {
    // Does not check that the account exists and opens no transaction: SqlSendMail does both,
    // while SqlCreditKill calls it after Apply has already found the account.
    auto& c = db_->conn;
    c.Prepare("INSERT INTO mail(account_id, title, content, created_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, to)
        .Bind(2, title)
        .Bind(3, content)
        .Bind(4, Now())
        .Run();
    return c.LastInsertId();
}

StoreResult<std::int64_t> SqliteStorage::SqlSendMail(AccountId to, std::string_view title, std::string_view content) {
    return Locked("mail send", [&]() -> StoreResult<std::int64_t> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        if (!LoadAccount(to)) return StoreError::NotFound;
        const std::int64_t id = StoreMail(to, title, content);
        tx.Commit();
        return id;
    });
}

StoreResult<std::vector<Mail>> SqliteStorage::ListMail(AccountId id) {
    return Locked("mail list", [&]() -> StoreResult<std::vector<Mail>> {
        // Newest first, so an account with more than kMaxListRows mails loses the oldest ones from
        // the list, not from the table.
        auto row = db_->conn.Prepare(
            "SELECT id, title, content, created_at, state FROM mail WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2");
        row.Bind(1, id).Bind(2, kMaxListRows);
        std::vector<Mail> mail;
        while (row.Step()) {
            mail.push_back(Mail{row.Int(0), row.Text(1), row.Text(2), row.Int(3), static_cast<std::int32_t>(row.Int(4))});
        }
        return mail;
    });
}

StoreStatus SqliteStorage::ReadMail(AccountId id, std::int64_t mailId) {
    return Locked("mail read", [&]() -> StoreStatus {
        auto& c = db_->conn;
        // The account is part of the condition, so nobody can mark another player's mail. A mail
        // of someone else answers NotFound just like one that does not exist, and reading the same
        // mail twice succeeds.
        c.Prepare("UPDATE mail SET state = 1 WHERE id = ?1 AND account_id = ?2").Bind(1, mailId).Bind(2, id).Run();
        if (c.Changes() == 0) return StoreError::NotFound;
        return Done{};
    });
}

// ---- missions ----

StoreResult<std::vector<QuestProgress>> SqliteStorage::Quests(AccountId id) {
    return Locked("quest list", [&]() -> StoreResult<std::vector<QuestProgress>> {
        // A row last changed before today's start is shown with progress and status 0, but is not
        // rewritten. The stored row starts over when the next update reaches it.
        auto row = db_->conn.Prepare(
            "SELECT quest_id, CASE WHEN updated_at < ?2 THEN 0 ELSE progress END, target, "
            "CASE WHEN updated_at < ?2 THEN 0 ELSE status END FROM quests WHERE account_id = ?1 ORDER BY quest_id");
        row.Bind(1, id).Bind(2, TodayStart());
        std::vector<QuestProgress> quests;
        while (row.Step()) {
            quests.push_back(QuestProgress{row.Text(0), static_cast<std::int32_t>(row.Int(1)),
                                           static_cast<std::int32_t>(row.Int(2)), static_cast<std::int32_t>(row.Int(3))});
        }
        return quests;
    });
}

StoreResult<QuestProgress> SqliteStorage::ReadQuest(AccountId id, std::string_view questId) {
    auto row = db_->conn.Prepare("SELECT progress, target, status FROM quests WHERE account_id = ?1 AND quest_id = ?2");
    row.Bind(1, id).Bind(2, questId);
    // The callers have just inserted or updated this row, so its absence is treated as a storage
    // failure and not as NotFound. The day rule of Quests is not needed, because updated_at is
    // fresh.
    if (!row.Step()) return StoreError::Database;
    return QuestProgress{std::string(questId), static_cast<std::int32_t>(row.Int(0)),
                         static_cast<std::int32_t>(row.Int(1)), static_cast<std::int32_t>(row.Int(2))};
}

// progress is a total, and within one server day it only rises. With 5 stored and a target of 10,
// a report of 3 keeps 5 and a report of 12 stores 10. If the row is from an earlier day, a report
// of 3 stores 3 and the status returns to 0, so the quest can be claimed again.
StoreResult<QuestProgress> SqliteStorage::SqlUpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                                         std::int32_t target) {
    return Locked("quest update", [&]() -> StoreResult<QuestProgress> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        if (!LoadAccount(id)) return StoreError::NotFound;
        // A row from an earlier server day starts over.
        c.Prepare(
             "INSERT INTO quests(account_id, quest_id, progress, target, status, updated_at) "
             "VALUES (?1, ?2, MIN(?3, ?4), ?4, 0, ?5) "
             "ON CONFLICT(account_id, quest_id) DO UPDATE SET target = excluded.target, "
             "progress = CASE WHEN quests.updated_at < ?6 THEN MIN(?3, ?4) ELSE MIN(MAX(quests.progress, ?3), ?4) END, "
             "status = CASE WHEN quests.updated_at < ?6 THEN 0 ELSE quests.status END, "
             "updated_at = excluded.updated_at")
            .Bind(1, id)
            .Bind(2, questId)
            .Bind(3, progress)
            .Bind(4, target)
            .Bind(5, Now())
            .Bind(6, TodayStart())
            .Run();
        auto q = ReadQuest(id, questId);
        if (q) tx.Commit();
        return q;
    });
}

StoreResult<QuestProgress> SqliteStorage::SqlAddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                              std::int32_t target) {
    return Locked("quest progress", [&]() -> StoreResult<QuestProgress> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        if (!LoadAccount(id)) return StoreError::NotFound;
        // Here the amount is added: 8 stored plus 5 with a target of 10 gives 10, while a row from
        // an earlier day starts over at 5. The conditions still see the old updated_at although
        // the same statement sets it, since SQLite evaluates all right-hand sides against the row
        // as it was.
        c.Prepare(
             "INSERT INTO quests(account_id, quest_id, progress, target, status, updated_at) "
             "VALUES (?1, ?2, MIN(?3, ?4), ?4, 0, ?5) "
             "ON CONFLICT(account_id, quest_id) DO UPDATE SET target = excluded.target, "
             "progress = CASE WHEN quests.updated_at < ?6 THEN MIN(?3, ?4) ELSE MIN(quests.progress + ?3, ?4) END, "
             "status = CASE WHEN quests.updated_at < ?6 THEN 0 ELSE quests.status END, "
             "updated_at = excluded.updated_at")
            .Bind(1, id)
            .Bind(2, questId)
            .Bind(3, add)
            .Bind(4, target)
            .Bind(5, Now())
            .Bind(6, TodayStart())
            .Run();
        auto q = ReadQuest(id, questId);
        if (q) tx.Commit();
        return q;
    });
}

StoreResult<std::int64_t> SqliteStorage::SqlClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                                       std::int64_t reward) {
    return Locked("quest claim", [&]() -> StoreResult<std::int64_t> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        {
            auto row = c.Prepare(
                "SELECT progress, target, status, updated_at FROM quests WHERE account_id = ?1 AND quest_id = ?2");
            row.Bind(1, id).Bind(2, questId);
            if (!row.Step()) return StoreError::NotFound;
            // The decision belongs to QuestClaimRefusal, which gets the stored row, including its
            // time of last change. The braces follow the field order of QuestRow.
            if (auto refused = QuestClaimRefusal({row.Int(0), row.Int(1), row.Int(2), row.Int(3)})) return *refused;
        }
        // The quest is marked as claimed before the reward is paid. Both sit in one transaction,
        // so a refused payment also takes the mark back and the player can try again.
        c.Prepare("UPDATE quests SET status = 1, updated_at = ?3 WHERE account_id = ?1 AND quest_id = ?2")
            .Bind(1, id)
            .Bind(2, questId)
            .Bind(3, Now())
            .Run();
        auto balance = Apply(id, currency, reward, reason::kMission, questId, "");
        if (balance) tx.Commit();
        return balance;
    });
}

// ---- check-in ----

StoreResult<CheckInState> SqliteStorage::CheckInLocked(AccountId id, std::int32_t cycleDays) {
    if (!LoadAccount(id)) return StoreError::NotFound;
    auto row = db_->conn.Prepare("SELECT last_day, last_date FROM checkins WHERE account_id = ?1");
    row.Bind(1, id);
    // Stays empty for an account that never checked in, which CheckInFrom takes as the start of
    // the first cycle.
    std::optional<std::pair<std::int64_t, std::int64_t>> last;
    if (row.Step()) last.emplace(row.Int(0), row.Int(1));
    return CheckInFrom(last, cycleDays);
}

StoreResult<CheckInState> SqliteStorage::SqlCheckIn(AccountId id, std::int32_t cycleDays) {
    return Locked("check-in read", [&]() { return CheckInLocked(id, cycleDays); });
}

StoreResult<CheckInResult> SqliteStorage::SqlClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) {
    return Locked("check-in", [&]() -> StoreResult<CheckInResult> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        // There is one grant per day, so the number of grants is the length of the cycle. Reading
        // the state inside the transaction means that a second claim on the same day already sees
        // the first.
        auto state = CheckInLocked(id, static_cast<std::int32_t>(grants.size()));
        if (!state) return state.error();
        if (state->checkedToday) return StoreError::AlreadyDone;
        // One row per account holds the last claimed day of the cycle and the server day number on
        // which that happened; a later claim overwrites both.
        c.Prepare(
             "INSERT INTO checkins(account_id, last_day, last_date) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(account_id) DO UPDATE SET last_day = excluded.last_day, last_date = excluded.last_date")
            .Bind(1, id)
            .Bind(2, state->day)
            .Bind(3, Today())
            .Run();
        // PayCheckIn decides what the day is worth and calls back for each payment, so gems, keys
        // and skill uses all land in this transaction. If it reports an error, the check-in row
        // written above is undone too.
        auto paid = PayCheckIn(state->day, grants, [&](Currency currency, std::int64_t amount, std::string_view detail) {
            return Apply(id, currency, amount, reason::kCheckIn, detail, "");
        }, [&](const SkillGrant& skill) { AddSkillUsesLocked(id, skill); });
        if (paid) tx.Commit();
        return paid;
    });
}

// ---- jackpots ----

StoreResult<std::int64_t> SqliteStorage::SqlJackpotPool(std::string_view kind) {
    return Locked("jackpot read", [&]() -> StoreResult<std::int64_t> {
        auto row = db_->conn.Prepare("SELECT value FROM jackpot_pools WHERE kind = ?1");
        row.Bind(1, kind);
        // A pool that was never fed has no row and reads as 0.
        return row.Step() ? row.Int(0) : 0;
    });
}

StoreResult<std::int64_t> SqliteStorage::SqlAddToJackpotPool(std::string_view kind, std::int64_t delta) {
    return Locked("jackpot change", [&]() -> StoreResult<std::int64_t> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        std::int64_t value = 0;
        {
            auto row = c.Prepare("SELECT value FROM jackpot_pools WHERE kind = ?1");
            row.Bind(1, kind);
            if (row.Step()) value = row.Int(0);
        }
        // Refuses a result below zero or above the maximum. FeedPool differs here: it stops at the
        // maximum, because a full pool must not make a shot fail.
        const auto after = BalanceAfter(value, delta);
        if (!after) return after.error();
        c.Prepare("INSERT INTO jackpot_pools(kind, value) VALUES (?1, ?2) "
                  "ON CONFLICT(kind) DO UPDATE SET value = excluded.value")
            .Bind(1, kind)
            .Bind(2, *after)
            .Run();
        tx.Commit();
        return after;
    });
}


// Writes the row that SqlJackpotHistory lists and takes the amount out of the pool. It pays
// nothing itself: callers must credit the gems with Apply first, in the same change.
void SqliteStorage::RecordJackpotWin(AccountId id, std::string_view kind, std::int64_t amount, std::string_view room) {
    auto& c = db_->conn;
    c.Prepare("INSERT INTO jackpot_wins(account_id, kind, amount, room, at) VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, id)
        .Bind(2, kind)
        .Bind(3, amount)
        .Bind(4, room)
        .Bind(5, Now())
        .Run();
    // The win is paid out of the pool; a pool smaller than the win empties.
    c.Prepare("UPDATE jackpot_pools SET value = MAX(0, value - ?2) WHERE kind = ?1").Bind(1, kind).Bind(2, amount).Run();
}

StoreResult<std::int64_t> SqliteStorage::SqlAwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                                        std::string_view room) {
    return Locked("jackpot award", [&]() -> StoreResult<std::int64_t> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        // The amount is the caller's figure and not the pool's content, unlike in SqlCreditKill.
        // The win is recorded only after the credit was accepted, so the history shows no unpaid
        // wins.
        auto balance = Apply(id, Currency::Gem, amount, reason::kJackpot, JackpotDetail(kind, room), "");
        if (!balance) return balance.error();
        RecordJackpotWin(id, kind, amount, room);
        tx.Commit();
        return balance;
    });
}

// ---- the room's hot path ----

std::int64_t SqliteStorage::FeedPool(std::string_view kind, std::int64_t delta) {
    auto& c = db_->conn;
    // A delta of 0 only reads the pool; SqlCreditKill uses it that way. The cap at kMaxBalance
    // applies when the row already exists.
    if (delta > 0)
        c.Prepare("INSERT INTO jackpot_pools(kind, value) VALUES (?1, ?2) "
                  "ON CONFLICT(kind) DO UPDATE SET value = MIN(value + excluded.value, ?3)")
            .Bind(1, kind)
            .Bind(2, delta)
            .Bind(3, kMaxBalance)
            .Run();
    auto row = c.Prepare("SELECT value FROM jackpot_pools WHERE kind = ?1");
    row.Bind(1, kind);
    return row.Step() ? row.Int(0) : 0;
}

// Gives the writer two ways to carry out one change: RunHot for it alone, or WriteHotBatch
// together with others through the Batchable pointer. Both must leave the same rows and the same
// answer in change, since the completion does not know which one ran.
template <class T, class Answer>
void SqliteStorage::QueuedHot(std::shared_ptr<HotChange> change, StoreCallback<T> done, Answer answer) {
    // The raw pointer stays valid because both lambdas below hold the shared_ptr.
    sqlite::Batchable* batchable = change.get();
    writer_->Submit({[this, change] { return RunHot(*change); },
                     [change, done = std::move(done), answer](bool committed) {
                         // A failed group comes before the change's own answer: a balance worked
                         // out in a group that was not written is not true.
                         if (!committed) return done(StoreError::Database);
                         if (change->refused) return done(*change->refused);
                         done(answer(*change));
                     },
                     batchable});
}

bool SqliteStorage::RunHot(HotChange& change) {
    // Clears an answer left by an earlier attempt, so that a change that is run again is judged
    // afresh.
    change.refused.reset();
    try {
        auto after = Apply(change.account, Currency::Gem, change.delta, change.reason, change.detail, "");
        if (!after) {
            change.refused = after.error();
            return false;
        }
        change.balance = *after;
        // Fed only after the charge was accepted, so a shot the player could not pay adds nothing
        // to the pool.
        change.poolAfter = change.pool.empty() ? 0 : FeedPool(change.pool, change.poolFeed);
        return true;
    } catch (const std::exception& e) {
        finshot::log::Error("storage: {} failed: {}", change.delta < 0 ? "shot" : "kill credit", e.what());
        // Caught here and kept as the answer, because the completion reads refused and would
        // otherwise report a success.
        change.refused = StoreError::Database;
        return false;
    }
}

// What Apply and FeedPool do for each change, in order, with the balances and pools kept in
// memory: one read of each account and pool, one write of each at the end, and the ledger
// rows in a few multi-row inserts.
void SqliteStorage::WriteHotBatch(std::span<sqlite::Batchable* const> run) {
    auto& c = db_->conn;
    auto& gems = db_->gems;
    auto& pools = db_->pools;
    auto& rows = db_->rows;
    gems.clear();
    pools.clear();
    rows.clear();
    for (sqlite::Batchable* b : run) {
        // The cast holds because QueuedHot, which submits only HotChange objects, is the one place
        // here that hands a Batchable to the writer.
        auto& change = static_cast<HotChange&>(*b);
        change.refused.reset();
        // The checks come in the same order as in Apply (amount, account, balance), so a change
        // gets the same refusal in a batch as alone.
        if (!AmountAllowed(change.delta)) {
            change.refused = StoreError::InvalidAmount;
            continue;
        }
        // fresh is true the first time an account appears in the batch, and only then is it read.
        // Later changes build on the running value: from 100 gems, -30 and then +50 record 70 and
        // 120 in the ledger, and the account row is written once, with 120.
        auto [found, fresh] = gems.try_emplace(change.account);
        Db::Slot& gem = found->second;
        if (fresh) {
            auto row = c.Prepare("SELECT gem FROM accounts WHERE id = ?1");
            row.Bind(1, change.account);
            // Remembered even when the account is missing, so further changes for it are refused
            // without another query.
            gem.found = row.Step();
            if (gem.found) gem.value = row.Int(0);
        }
        if (!gem.found) {
            change.refused = StoreError::NotFound;
            continue;
        }
        if (change.delta != 0) {
            // A refusal leaves the running value alone, so the next change goes on from the last
            // accepted one. With 40 gems, -50 is refused and a following -30 still succeeds and
            // leaves 10.
            const auto after = BalanceAfter(gem.value, change.delta);
            if (!after) {
                change.refused = after.error();
                continue;
            }
            gem.value = *after;
            gem.changed = true;
            // The wins of an account are summed over the batch and added to its daily row once.
            if (change.delta > 0 && reason::CountsAsWin(change.reason)) gem.won += change.delta;
            if (options_.midChangeHook) options_.midChangeHook();
            rows.push_back(&change);
        }
        // Each change keeps the balance right after itself, not the final one of the batch. Its
        // ledger row and its answer both use this value.
        change.balance = gem.value;
        change.poolAfter = 0;
        if (change.pool.empty()) continue;
        // Only accepted changes get this far, so a refused shot does not feed its pool here
        // either.
        auto kind = std::find_if(pools.begin(), pools.end(), [&](const auto& p) { return p.first == change.pool; });
        if (kind == pools.end()) {
            Db::Slot slot;
            auto row = c.Prepare("SELECT value FROM jackpot_pools WHERE kind = ?1");
            row.Bind(1, change.pool);
            slot.found = row.Step();
            if (slot.found) slot.value = row.Int(0);
            kind = pools.insert(pools.end(), {change.pool, slot});
        }
        // Taken after the insertion above, which may move the vector's elements and would
        // invalidate an earlier reference.
        Db::Slot& pool = kind->second;
        if (change.poolFeed > 0) {
            // Mirrors the SQL in FeedPool: an existing pool is capped at kMaxBalance, and a new
            // one starts with its first feed.
            pool.value = pool.found ? std::min(pool.value + change.poolFeed, kMaxBalance) : change.poolFeed;
            pool.found = pool.changed = true;
        }
        change.poolAfter = pool.value;
    }
    // One time for the whole batch, so its ledger rows and its daily winnings fall on the same
    // server day.
    const std::int64_t now = Now();
    // The write-back. Accounts whose changes were all refused or zero cost no write, and the order
    // of the map does not matter because each account appears once.
    for (const auto& [id, gem] : gems) {
        if (gem.changed) c.Prepare("UPDATE accounts SET gem = ?1 WHERE id = ?2").Bind(1, gem.value).Bind(2, id).Run();
        if (gem.won > 0) AddGemsWon(id, gem.won, now);
    }
    // Writes the rows in blocks of at most kRowsPerInsert: 150 rows take three statements of 64,
    // 64 and 22. They go in batch order, so an account's ledger rows stay in the order in which
    // its balance moved.
    for (std::size_t done = 0; done < rows.size();) {
        const std::size_t n = std::min(kRowsPerInsert, rows.size() - done);
        auto insert = c.Prepare(LedgerRowsInsert(n));
        insert.Bind(1, now);
        for (std::size_t r = 0; r < n; ++r) {
            const HotChange& change = *rows[done + r];
            // The same numbering as in LedgerRowsInsert; ?1, the time shared by the rows, is bound
            // once above.
            const int p = 2 + 5 * static_cast<int>(r);
            insert.Bind(p, change.account)
                .Bind(p + 1, change.delta)
                .Bind(p + 2, change.balance)
                .Bind(p + 3, change.reason)
                .Bind(p + 4, change.detail);
        }
        insert.Run();
        done += n;
    }
    // Writes the total as it stands, since the feeds were already added and capped in memory. A
    // pool that was merely read is skipped.
    for (const auto& [kind, pool] : pools) {
        if (pool.changed)
            c.Prepare("INSERT INTO jackpot_pools(kind, value) VALUES (?1, ?2) ON CONFLICT(kind) DO UPDATE SET value = excluded.value")
                .Bind(1, kind)
                .Bind(2, pool.value)
                .Run();
    }
}

void SqliteStorage::SqlChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) {
    auto change = std::make_shared<HotChange>();
    change->account = shot.account;
    // The cost arrives as a positive number and leaves the balance, hence the sign.
    change->delta = -shot.cost;
    change->reason = reason::kShot;
    change->detail = shot.detail;
    change->pool = shot.pool;
    change->poolFeed = shot.poolFeed;
    QueuedHot<ShotCharged>(std::move(change), std::move(done),
                           [](const HotChange& c) { return ShotCharged{c.balance, c.poolAfter}; });
}

void SqliteStorage::SqlCreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) {
    // A plain win touches the balance, the ledger and the daily sums, which is what WriteHotBatch
    // can write. A jackpot or a mail needs further tables, so such a kill goes through Queued as a
    // change of its own.
    if (kill.jackpot.empty() && kill.mailTitle.empty()) {
        auto change = std::make_shared<HotChange>();
        change->account = kill.account;
        change->delta = kill.win;
        change->reason = kill.reason;
        change->detail = kill.detail;
        QueuedHot<KillCredited>(std::move(change), std::move(done),
                                [win = kill.win](const HotChange& c) { return KillCredited{c.balance, win}; });
        return;
    }
    // kill is copied into the body, which runs after this call has returned. The body opens no
    // Transaction: returning an error makes the writer undo the change, the pool and history
    // writes included.
    Queued<KillCredited>("kill credit", std::move(done), [this, kill]() -> StoreResult<KillCredited> {
        KillCredited credited;
        if (kill.jackpot.empty()) {
            auto after = Apply(kill.account, Currency::Gem, kill.win, kill.reason, kill.detail, "");
            if (!after) return after.error();
            credited = {*after, kill.win};
        } else {
            // The win is what the pool holds now, so two winners never share one pool.
            const std::int64_t pool = FeedPool(kill.jackpot, 0);
            // Pays the whole pool and ignores kill.win. With 900 in the pool, a first winner gets
            // 900 and a second right after gets 0, unless a shot fed the pool in between. For 0
            // Apply writes no ledger row, and the check below also skips the history row.
            auto after = Apply(kill.account, Currency::Gem, pool, reason::kJackpot, JackpotDetail(kill.jackpot, kill.room), "");
            if (!after) return after.error();
            if (pool > 0) RecordJackpotWin(kill.account, kill.jackpot, pool, kill.room);
            credited = {*after, pool};
        }
        // Written in the same change as the credit, so a player is not told of a win that was not
        // paid.
        if (!kill.mailTitle.empty()) StoreMail(kill.account, kill.mailTitle, kill.mailContent);
        return credited;
    });
}

// ---- rankings ----

StoreResult<std::vector<RankRow>> SqliteStorage::SqlTopGemWon(std::int64_t firstDay, std::int64_t lastDay,
                                                             std::int64_t limit) {
    return Locked("ranking", [&]() -> StoreResult<std::vector<RankRow>> {
        // The per-day sums (kept with every win): the day's board reads its first
        // rows straight off the index; the week's sums seven days per player.
        auto row = db_->conn.Prepare(
            firstDay == lastDay
                ? "SELECT a.id, a.user_name, a.display_name, g.won, a.avatar, a.vip_level FROM gem_won_daily g "
                  "JOIN accounts a ON a.id = g.account_id WHERE g.day = ?2 "
                  "ORDER BY g.won DESC, g.account_id LIMIT ?3"
                : "SELECT a.id, a.user_name, a.display_name, w.won, a.avatar, a.vip_level FROM "
                  "(SELECT account_id, SUM(won) AS won FROM gem_won_daily WHERE day BETWEEN ?1 AND ?2 "
                  "GROUP BY account_id ORDER BY won DESC, account_id LIMIT ?3) w "
                  "JOIN accounts a ON a.id = w.account_id ORDER BY w.won DESC, w.account_id");
        // The one-day query does not mention ?1. Binding it is still valid, because SQLite counts
        // parameters up to the highest number used, here ?3. Equal sums are ordered by account id
        // in both queries, so the ranking does not shuffle between calls.
        row.Bind(1, firstDay).Bind(2, lastDay).Bind(3, limit);
        std::vector<RankRow> rows;
        while (row.Step())
            rows.push_back(RankRow{row.Int(0), row.Text(1), row.Text(2), row.Int(3), row.Text(4),
                                   static_cast<std::int32_t>(row.Int(5))});
        return rows;
    });
}

StoreResult<std::vector<JackpotWin>> SqliteStorage::SqlJackpotHistory(std::int64_t since, std::int64_t limit) {
    return Locked("jackpot history", [&]() -> StoreResult<std::vector<JackpotWin>> {
        // since is inclusive. Wins within the same second are ordered by row id, newest first.
        auto row = db_->conn.Prepare(
            "SELECT a.id, a.user_name, a.display_name, j.kind, j.amount, j.room, j.at FROM jackpot_wins j "
            "JOIN accounts a ON a.id = j.account_id WHERE j.at >= ?1 ORDER BY j.at DESC, j.id DESC LIMIT ?2");
        row.Bind(1, since).Bind(2, limit);
        std::vector<JackpotWin> wins;
        while (row.Step()) {
            wins.push_back(JackpotWin{row.Int(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4), row.Text(5),
                                      row.Int(6)});
        }
        return wins;
    });
}

// ---- skills ----

std::int32_t SqliteStorage::SkillUsesLocked(AccountId id, const SkillUses& starting) {
    auto& c = db_->conn;
    // The first time a skill is asked for, the account receives its starting uses; a negative
    // number counts as 0. An existing row is left alone, so raising the starting number later does
    // not top up players who already have a row.
    c.Prepare("INSERT INTO skill_stock(account_id, skill_id, uses) VALUES (?1, ?2, ?3) "
              "ON CONFLICT(account_id, skill_id) DO NOTHING")
        .Bind(1, id)
        .Bind(2, std::string_view(starting.skillId))
        .Bind(3, std::max(0, starting.uses))
        .Run();
    auto row = c.Prepare("SELECT uses FROM skill_stock WHERE account_id = ?1 AND skill_id = ?2");
    row.Bind(1, id).Bind(2, std::string_view(starting.skillId));
    return row.Step() ? static_cast<std::int32_t>(row.Int(0)) : 0;
}

void SqliteStorage::AddSkillUsesLocked(AccountId id, const SkillGrant& grant) {
    // Makes sure the row exists, since the UPDATE below would otherwise match nothing and lose the
    // grant. An account new to the skill, with 3 starting uses and a grant of 5, ends with 8.
    SkillUsesLocked(id, grant.starting);
    // Stops at the wire's 32-bit range rather than wrapping.
    db_->conn.Prepare("UPDATE skill_stock SET uses = MIN(uses + ?3, 2147483647) WHERE account_id = ?1 AND skill_id = ?2")
        .Bind(1, id)
        .Bind(2, std::string_view(grant.starting.skillId))
        .Bind(3, grant.uses)
        .Run();
}

StoreResult<std::vector<SkillUses>> SqliteStorage::SqlSkillStock(AccountId id, std::span<const SkillUses> starting) {
    return Locked("skill stock", [&]() -> StoreResult<std::vector<SkillUses>> {
        // Looks like a read but may insert starting rows, so it runs in a transaction and commits.
        sqlite::Transaction tx(db_->conn);
        if (!LoadAccount(id)) return StoreError::NotFound;
        std::vector<SkillUses> out;
        for (const SkillUses& s : starting) out.push_back({s.skillId, SkillUsesLocked(id, s)});
        tx.Commit();
        return out;
    });
}

StoreResult<std::int32_t> SqliteStorage::SqlUseSkill(AccountId id, const SkillUses& starting) {
    return Locked("skill use", [&]() -> StoreResult<std::int32_t> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        if (!LoadAccount(id)) return StoreError::NotFound;
        const std::int32_t uses = SkillUsesLocked(id, starting);
        // A skill that has run out is reported with the same error as a lack of gems. The return
        // also rolls back a starting row created just above, which the next call creates again.
        if (uses <= 0) return StoreError::InsufficientBalance;
        c.Prepare("UPDATE skill_stock SET uses = uses - 1 WHERE account_id = ?1 AND skill_id = ?2")
            .Bind(1, id)
            .Bind(2, std::string_view(starting.skillId))
            .Run();
        tx.Commit();
        // Equals the stored value after the update, because nothing else can change the row
        // between the read above and the commit.
        return uses - 1;
    });
}

// ---- purchases, gift codes, ad rewards ----

StoreResult<Account> SqliteStorage::SqlCreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                                      std::string_view detail, std::int64_t vipPoints,
                                                      std::span<const VipStep> steps) {
    return Locked("purchase", [&]() -> StoreResult<Account> {
        sqlite::Transaction tx(db_->conn);
        // The order reference is the ledger ref, so the same order delivered twice stops here with
        // AlreadyDone, before any VIP points are added again.
        auto balance = Apply(id, Currency::Gem, gem, reason::kPurchase, detail, orderRef);
        if (!balance) return balance.error();
        // Runs second and loads the account last, so the returned account shows the new gems,
        // points and level. If the points are refused, the gems are rolled back too.
        auto account = AddVipPointsLocked(id, vipPoints, steps);
        if (account) tx.Commit();
        return account;
    });
}

StoreStatus SqliteStorage::SqlAddGiftCode(const GiftCode& code) {
    return Locked("gift code add", [&]() -> StoreStatus {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        // Looked up first so that an existing code gives NameTaken; a constraint failure on the
        // insert would reach the caller as Database.
        auto existing = c.Prepare("SELECT 1 FROM gift_codes WHERE code = ?1");
        existing.Bind(1, code.code);
        if (existing.Step()) return StoreError::NameTaken;
        c.Prepare("INSERT INTO gift_codes(code, gem, max_uses, expires_at, created_at) VALUES (?1, ?2, ?3, ?4, ?5)")
            .Bind(1, code.code)
            .Bind(2, code.gem)
            .Bind(3, code.maxUses)
            .Bind(4, code.expiresAt)
            .Bind(5, Now())
            .Run();
        tx.Commit();
        return Done{};
    });
}

StoreResult<std::vector<GiftCodeInfo>> SqliteStorage::ListGiftCodes() {
    return Locked("gift code list", [&]() -> StoreResult<std::vector<GiftCodeInfo>> {
        std::vector<GiftCodeInfo> codes;
        auto row = db_->conn.Prepare("SELECT code, gem, max_uses, uses, expires_at, created_at FROM gift_codes ORDER BY created_at, code");
        // The first four values form the GiftCode and the last two are its use count and creation
        // time, so the column numbers do not run in order: expires_at (4) is read before uses (3).
        while (row.Step())
            codes.push_back({{row.Text(0), row.Int(1), static_cast<std::int32_t>(row.Int(2)), row.Int(4)},
                             static_cast<std::int32_t>(row.Int(3)),
                             row.Int(5)});
        return codes;
    });
}

StoreStatus SqliteStorage::AddTicker(std::string_view message) {
    // Checked before anything is queued, so a bad message costs the writer nothing. The limit
    // counts bytes, so text outside ASCII reaches it with fewer characters.
    if (message.empty() || message.size() > 4000) return StoreError::InvalidText;
    return Locked("ticker add", [&]() -> StoreStatus {
        db_->conn.Prepare("INSERT INTO operator_tickers(message, at) VALUES (?1, ?2)").Bind(1, message).Bind(2, Now()).Run();
        return Done{};
    });
}

StoreResult<std::vector<SqliteStorage::Ticker>> SqliteStorage::TickersAfter(std::int64_t id) {
    return Locked("ticker poll", [&]() -> StoreResult<std::vector<Ticker>> {
        std::vector<Ticker> lines;
        // For polling: a caller passes the highest id it has seen and gets the later lines in the
        // order they were added, or an empty list.
        auto row = db_->conn.Prepare("SELECT id, message FROM operator_tickers WHERE id > ?1 ORDER BY id");
        row.Bind(1, id);
        while (row.Step()) lines.push_back({row.Int(0), row.Text(1)});
        return lines;
    });
}

StoreResult<std::int64_t> SqliteStorage::LastTickerId() {
    return Locked("ticker poll", [&]() -> StoreResult<std::int64_t> {
        // The starting point for TickersAfter when older lines should be skipped. An empty table
        // gives 0, after which TickersAfter returns whatever is added next.
        auto row = db_->conn.Prepare("SELECT COALESCE(MAX(id), 0) FROM operator_tickers");
        return row.Step() ? row.Int(0) : 0;
    });
}

StoreStatus SqliteStorage::SqlRemoveGiftCode(std::string_view code) {
    return Locked("gift code remove", [&]() -> StoreStatus {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        auto existing = c.Prepare("SELECT 1 FROM gift_codes WHERE code = ?1");
        existing.Bind(1, code);
        if (!existing.Step()) return StoreError::NotFound;
        // The record of who used the code goes with it, so if the same code is added again later,
        // those accounts can redeem it once more.
        c.Prepare("DELETE FROM gift_code_uses WHERE code = ?1").Bind(1, code).Run();
        c.Prepare("DELETE FROM gift_codes WHERE code = ?1").Bind(1, code).Run();
        tx.Commit();
        return Done{};
    });
}

StoreResult<GiftRedeemed> SqliteStorage::SqlRedeemGiftCode(AccountId id, std::string_view code) {
    return Locked("gift code redeem", [&]() -> StoreResult<GiftRedeemed> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        std::string stored;
        GiftCodeRow row;
        {
            auto found = c.Prepare("SELECT code, gem, max_uses, uses, expires_at FROM gift_codes WHERE code = ?1");
            found.Bind(1, code);
            if (!found.Step()) return StoreError::NotFound;
            // From here on the code is used as stored and not as the player typed it, so the use
            // rows and the ledger detail carry one spelling.
            stored = found.Text(0);
            row = {found.Int(1), found.Int(2), found.Int(3), found.Int(4)};
        }
        auto used = c.Prepare("SELECT 1 FROM gift_code_uses WHERE code = ?1 AND account_id = ?2");
        used.Bind(1, stored).Bind(2, id);
        // GiftCodeRefusal gets the limits and whether this account already has a use row. Both
        // were read in this transaction, so two players cannot both take the last use.
        if (auto refused = GiftCodeRefusal(row, used.Step())) return *refused;
        c.Prepare("UPDATE gift_codes SET uses = uses + 1 WHERE code = ?1").Bind(1, stored).Run();
        c.Prepare("INSERT INTO gift_code_uses(code, account_id, at) VALUES (?1, ?2, ?3)")
            .Bind(1, stored)
            .Bind(2, id)
            .Bind(3, Now())
            .Run();
        // Comes after the use was counted. If the credit is refused, the return without Commit
        // takes back the count and the use row, and the code is not spent.
        auto balance = Apply(id, Currency::Gem, row.gem, reason::kGiftCode, stored, "");
        if (!balance) return balance.error();
        tx.Commit();
        return GiftRedeemed{row.gem, *balance};
    });
}

std::int64_t SqliteStorage::AdRewardsTodayLocked(AccountId id) {
    // The reason is written out so that the partial index of ad rows serves the count.
    static_assert(reason::kAdReward == std::string_view("ad_reward"));
    // Counts the ledger rows themselves, so there is no separate counter to keep in step, and the
    // count starts at zero again when a new server day begins.
    auto today = db_->conn.Prepare("SELECT COUNT(*) FROM ledger WHERE account_id = ?1 AND reason = 'ad_reward' AND at >= ?2");
    today.Bind(1, id).Bind(2, TodayStart());
    return today.Step() ? today.Int(0) : 0;
}

StoreResult<std::int32_t> SqliteStorage::SqlAdRewardsToday(AccountId id) {
    return Locked("ad views read", [&]() -> StoreResult<std::int32_t> {
        // Clamped before the cast, so a count beyond 32 bits cannot wrap to a negative number.
        return static_cast<std::int32_t>(std::min<std::int64_t>(AdRewardsTodayLocked(id), INT32_MAX));
    });
}

StoreResult<std::int64_t> SqliteStorage::SqlCreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                                           std::int32_t dailyCap) {
    return Locked("ad reward", [&]() -> StoreResult<std::int64_t> {
        auto& c = db_->conn;
        sqlite::Transaction tx(c);
        {
            // Apply checks the ref too, but later. Testing it before the daily limit means that a
            // repeated report answers AlreadyDone even when its own credit was the one that
            // reached the limit.
            auto used = c.Prepare("SELECT 1 FROM ledger WHERE ref = ?1");
            used.Bind(1, ref);
            if (used.Step()) return StoreError::AlreadyDone;
        }
        // With a cap of 5, four rewards today let one more through and five refuse. The count and
        // the credit share a transaction, so parallel reports cannot pass the cap together.
        if (AdRewardsTodayLocked(id) >= dailyCap) return StoreError::LimitReached;
        auto balance = Apply(id, Currency::Gem, gem, reason::kAdReward, "rewarded ad", ref);
        if (balance) tx.Commit();
        return balance;
    });
}

StoreStatus SqliteStorage::KeepFairSeed(const FairSeed& s) {
    return Locked("fairness seed", [&]() -> StoreStatus {
        // A seed without a reveal time is inserted once and then left alone, with 0 stored as
        // NULL. With a reveal time the row is inserted if it is missing; otherwise only
        // revealed_at is filled in, and only while it is NULL. A seed, once stored, is thus not
        // replaced, and its first reveal time stays.
        db_->conn
            .Prepare(s.revealedAt > 0
                         ? "INSERT INTO fair_seeds(room, period, seed, commitment, server, started_at, revealed_at) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(room, period) DO UPDATE SET "
                           "revealed_at = COALESCE(fair_seeds.revealed_at, excluded.revealed_at)"
                         : "INSERT INTO fair_seeds(room, period, seed, commitment, server, started_at, revealed_at) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULLIF(?7, 0)) ON CONFLICT(room, period) DO NOTHING")
            .Bind(1, s.room)
            .Bind(2, s.period)
            .Bind(3, s.seed)
            .Bind(4, s.commitment)
            .Bind(5, s.server)
            .Bind(6, s.startedAt)
            .Bind(7, s.revealedAt)
            .Run();
        return Done{};
    });
}

StoreResult<std::vector<FairSeed>> SqliteStorage::RevealedFairSeeds(std::string_view room, std::int64_t period,
                                                                    std::int64_t beforePeriod, std::size_t limit) {
    return Locked("fairness seeds", [&]() -> StoreResult<std::vector<FairSeed>> {
        // Seeds not yet revealed are left out. A period or beforePeriod of 0 switches that filter
        // off; passing the lowest period already shown as beforePeriod gets the next older page.
        auto row = db_->conn.Prepare(
            "SELECT room, period, seed, commitment, server, started_at, revealed_at FROM fair_seeds "
            "WHERE room = ?1 AND revealed_at IS NOT NULL AND (?2 = 0 OR period = ?2) AND (?3 = 0 OR period < ?3) "
            "ORDER BY period DESC LIMIT ?4");
        // The limit is forced into 1 to kMaxListRows: 0 becomes 1 and 5000 becomes 1000.
        row.Bind(1, room).Bind(2, period).Bind(3, beforePeriod).Bind(4, static_cast<std::int64_t>(std::clamp<std::size_t>(limit, 1, static_cast<std::size_t>(kMaxListRows))));
        std::vector<FairSeed> out;
        while (row.Step())
            out.push_back({row.Text(0), row.Int(1), row.Text(2), row.Text(3), row.Text(4), row.Int(5), row.Int(6)});
        return out;
    });
}

StoreResult<std::int32_t> SqliteStorage::RevealOrphanedFairSeeds(std::span<const std::string> liveServers) {
    return Locked("fairness seeds of stopped servers", [&]() -> StoreResult<std::int32_t> {
        auto& c = db_->conn;
        // The names are collected before the updates, which set the very column this query filters
        // on.
        std::vector<std::string> gone;
        auto row = c.Prepare("SELECT DISTINCT server FROM fair_seeds WHERE revealed_at IS NULL");
        // A server that is absent from liveServers counts as stopped. An empty list therefore
        // reveals all seeds still hidden, so callers must include each running server, their own
        // as well.
        while (row.Step())
            if (std::find(liveServers.begin(), liveServers.end(), row.Text(0)) == liveServers.end()) gone.push_back(row.Text(0));
        std::int32_t revealed = 0;
        for (const std::string& server : gone) {
            c.Prepare("UPDATE fair_seeds SET revealed_at = ?2 WHERE server = ?1 AND revealed_at IS NULL").Bind(1, server).Bind(2, Now()).Run();
            // Adds up seeds and not servers. Changes is read right after each update, before the
            // next statement replaces it.
            revealed += static_cast<std::int32_t>(c.Changes());
        }
        return revealed;
    });
}

}  // namespace finshot::server
