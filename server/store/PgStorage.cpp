#include "server/store/PgStorage.h"

#include "platform/log/Log.h"
#include "server/store/PgMigrations.h"
#include "server/store/Pq.h"
#include "server/store/Secrets.h"
#include "server/store/Validation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace finshot::server {

namespace {

// A pool's value is the sum of its shard rows, numbered 0 to 31. Feeds pick one at random, so
// shots on the same pool seldom wait for the same row. If the number is raised, FeedPool creates
// the missing rows when it meets one; if it is lowered, the old rows still count in the sum.
constexpr int kPoolShards = 32;
constexpr int kAttempts = 5;                        // runs of one change on deadlock / serialization failure
// First half of the two-part lock key; the second half is a hash of the display key.
constexpr std::int32_t kDisplayNameLocks = 0x46534e44;  // advisory lock space of display-name keys

// ReadAccount reads these columns by position, so their order here, there and in SetAvatar's
// RETURNING list must change together. The trailing space lets a WHERE clause follow directly.
const char* kAccountColumns =
    "SELECT id, user_name, display_name, face_id, avatar, device_hash IS NOT NULL, gem, treasure_keys, vip_points, "
    "vip_level, created_at FROM accounts ";

// Reads row 0 without a test, so the caller must have seen that the result is not empty.
Account ReadAccount(const pq::Result& r) {
    Account a;
    a.id = r.Int(0, 0);
    a.userName = r.Text(0, 1);
    a.displayName = r.Text(0, 2);
    a.faceId = r.Text(0, 3);
    a.avatar = r.Text(0, 4);
    a.guest = r.Bool(0, 5);
    a.gem = r.Int(0, 6);
    a.keys = r.Int(0, 7);
    a.vipPoints = r.Int(0, 8);
    a.vipLevel = static_cast<std::int32_t>(r.Int(0, 9));
    a.createdAt = r.Int(0, 10);
    return a;
}

// User names and gift codes compare without regard to ASCII case, as in the SQLite store.
std::string AsciiKey(std::string_view text) {
    // Only A to Z change, so Bob7 gives bob7, while bytes outside ASCII stay as they are.
    std::string key(text);
    for (char& ch : key)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return key;
}

// CreditAdReward writes this reason as a literal in its SQL. The build stops here if the constant
// ever differs, because the daily count would then miss the rows.
static_assert(reason::kAdReward == std::string_view("ad_reward"));

template <class Rows>
std::string IdArray(const Rows& payouts) {
    std::string out = "{";
    for (const auto& p : payouts) {
        if (out.size() > 1) out += ",";
        out += std::to_string(p.account);
    }
    return out + "}";
}

// A unique constraint that refused a change means the change was already made (or the
// name is someone else's); the transaction is rolled back either way.
std::optional<StoreError> Refusal(const pq::PqError& e) {
    // Other database errors are not refusals; Run logs them and answers Database.
    if (!e.uniqueViolation()) return std::nullopt;
    const std::string& c = e.constraintName();
    // The names must match the constraints in the schema. A violation of a constraint not listed
    // here is treated as a failure.
    if (c == "ledger_ref" || c == "gift_code_uses_pkey") return StoreError::AlreadyDone;
    if (c == "accounts_user_key" || c == "gift_codes_pkey") return StoreError::NameTaken;
    return std::nullopt;
}

}  // namespace

// A fixed set of connections; a caller waits for a free one.
class PgStorage::Pool {
public:
    // Opens and queries all connections at once, so a bad URL fails the start and not a later
    // change. If one fails, the unique_ptrs close those already made.
    Pool(const std::string& url, int size) {
        for (int i = 0; i < size; ++i) {
            auto c = std::make_unique<pq::Connection>(url);
            // A change is answered only once it is durable, whatever the server's default.
            if (c->Exec("SELECT current_setting('synchronous_commit')").Text() == "off") {
                // Applies to this session only. Any setting other than off is left as the server
                // has it.
                c->ExecScript("SET synchronous_commit TO on");
            }
            // The plain pointer is taken before the move; all_ keeps the object alive as long as
            // the pool.
            free_.push_back(c.get());
            all_.push_back(std::move(c));
        }
    }

    // Holds one connection for a scope and gives it back in the destructor, also when an exception
    // unwinds. It cannot be copied, as a copy would put the same connection on the free list
    // twice.
    class Lease {
    public:
        Lease(Pool& pool, pq::Connection* c) : pool_(pool), c_(c) {}
        ~Lease() { pool_.Release(c_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        pq::Connection& operator*() const { return *c_; }
        pq::Connection* operator->() const { return c_; }

    private:
        Pool& pool_;
        pq::Connection* c_;
    };

    // Waits without a time limit. A thread that holds a lease must not acquire another: if all
    // connections were held by such threads, none would come back. Bodies passed to Run therefore
    // work on the Conn they are given and do not call Run again.
    Lease Acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !free_.empty(); });
        // The last one returned is taken first, so under light load a few connections do the work
        // and the others stay idle.
        pq::Connection* c = free_.back();
        free_.pop_back();
        // Built directly in the caller's variable, which is how a type without copy or move can be
        // returned.
        return Lease(*this, c);
    }

private:
    void Release(pq::Connection* c) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(c);
        }
        // Sent after the lock is released, so the woken caller can take the mutex straight away.
        available_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable available_;
    // Pointers to the idle connections only; all_ owns every connection, idle or lent.
    std::vector<pq::Connection*> free_;
    std::vector<std::unique_ptr<pq::Connection>> all_;
};

// One change of the room's hot path, waiting for a hot-path thread.
struct PgStorage::HotTask {
    // Tells which half is in use: shot with shotDone, or kill with killDone.
    bool isShot = true;
    ShotCharge shot;
    KillCredit kill;
    StoreCallback<ShotCharged> shotDone;
    StoreCallback<KillCredited> killDone;
    // The id Serve sorts a batch by, so that account rows are locked in one order.
    AccountId Account() const { return isShot ? shot.account : kill.account; }
    // A jackpot win takes a whole pool's rows: it runs in a transaction of its own.
    bool Alone() const { return !isShot && !kill.jackpot.empty(); }
};

// The threads of the room's hot path. Each takes what is waiting (up to a batch) and has it
// served as one transaction on a pooled connection; the server's WAL flush also serves the
// commits of several threads at once.
class PgStorage::HotPath {
public:
    // A batch size below 1 is raised to 1. The threads start in the body, when the queue, the
    // mutex and serve_ are ready.
    HotPath(int threads, std::size_t maxBatch, std::function<void(std::vector<HotTask>&)> serve)
        : maxBatch_(std::max<std::size_t>(1, maxBatch)), serve_(std::move(serve)) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Loop(); });
    }
    // Serves what is queued, then stops.
    ~HotPath() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }
    void Post(HotTask task) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        // One task needs one worker. Batches form by themselves from the tasks that pile up while
        // the workers are busy.
        wake_.notify_one();
    }

private:
    void Loop() {
        std::vector<HotTask> batch;
        for (;;) {
            batch.clear();
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                // Only stopping_ can end the wait with nothing queued.
                if (queue_.empty()) return;
                // The first task is taken in any case; after that the loop ends at a jackpot win,
                // a full batch or an empty queue. With one worker, a queue of shot, shot, win,
                // shot is served as two, one and one, so Serve does not meet a win among other
                // changes.
                do {
                    batch.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                } while (!batch.back().Alone() && batch.size() < maxBatch_ && !queue_.empty() && !queue_.front().Alone());
            }
            // Served without the lock, so Post and the other workers go on during the database
            // call.
            serve_(batch);
        }
    }

    const std::size_t maxBatch_;
    // Called by several workers at once, so what it shares between calls needs its own guard.
    std::function<void(std::vector<HotTask>&)> serve_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HotTask> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

PgStorage::PgStorage(PgOptions options)
    : SqlStorage(options), options_(std::move(options)), maskedUrl_(pq::MaskUrl(options_.url)) {
    if (options_.url.empty()) throw StorageOpenError("no database URL given");
    try {
        pool_ = std::make_unique<Pool>(options_.url, std::max(1, options_.connections));
        int version = 0;
        {
            auto c = pool_->Acquire();
            pq::Transaction tx(*c);
            version = MigratePg(*c, Now());
            PrepareDerivedData(*c);
            tx.Commit();
        }
        hot_ = std::make_unique<HotPath>(std::max(1, options_.hotPathThreads),
                                         static_cast<std::size_t>(std::max(1, options_.hotPathBatch)),
                                         [this](std::vector<HotTask>& batch) { Serve(batch); });
        finshot::log::Info("storage: opened {} (schema version {})", maskedUrl_, version);
    } catch (const std::exception& e) {
        pool_.reset();
        throw StorageOpenError("cannot open storage " + maskedUrl_ + ": " + e.what());
    }
}

// Ends the hot path while pool_ still exists, since the tasks left in the queue are served on its
// connections.
PgStorage::~PgStorage() { hot_.reset(); }


// Lends body a connection and passes its result on, refusals included; only an exception leads to
// another run or to an error. Body may run up to kAttempts times, so it must not build on what an
// earlier run left in captured variables.
template <class F>
auto PgStorage::Run(const char* what, F&& body) -> decltype(body(std::declval<Conn&>())) {
    for (int attempt = 1;; ++attempt) {
        try {
            // Declared inside the try, so the connection is back in the pool before a handler
            // sleeps or logs.
            auto c = pool_->Acquire();
            // A session the server ended while it sat in the pool is opened again before
            // use, so a restart of the database costs no change.
            if (!c->Alive()) {
                finshot::log::Warn("storage: reconnecting to {}", maskedUrl_);
                c->Reset();
            }
            return body(*c);
        } catch (const pq::PqError& e) {
            // The five runs are separated by waits of 1, 2, 3 and 4 ms. A fifth failure falls
            // through and is logged as an error.
            if (e.retryable() && attempt < kAttempts) {
                // Another transaction won the lock race; ours was rolled back whole.
                finshot::log::Debug("storage: {} runs again: {}", what, e.what());
                std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
                continue;
            }
            // A known unique violation is an expected answer, so it is returned without an error
            // in the log.
            if (auto refused = Refusal(e)) return *refused;
            finshot::log::Error("storage: {} failed: {}", what, e.what());
        } catch (const std::exception& e) {
            finshot::log::Error("storage: {} failed: {}", what, e.what());
        }
        return StoreError::Database;
    }
}

void PgStorage::OnCommit(CommitObserver observer) {
    std::lock_guard lock(observerMutex_);
    if (observer)
        observer_ = std::make_shared<const CommitObserver>(std::move(observer));
    else
        observer_.reset();
}

int PgStorage::SchemaVersion() {
    auto v = Run("schema version", [&](Conn& c) -> StoreResult<int> { return CurrentPgSchemaVersion(c); });
    // A failed read, already logged by Run, shows as 0.
    return v ? *v : 0;
}

void PgStorage::PrepareDerivedData(Conn& c) {
    // Runs under the schema lock. Names kept before their look-alike key existed get both keys.
    auto unkeyed = c.Exec("SELECT id, display_name FROM accounts WHERE display_look IS NULL");
    for (int i = 0; i < unkeyed.Rows(); ++i) {
        const auto keys = model::KeysOf(unkeyed.Text(i, 1));
        c.Exec("UPDATE accounts SET display_key = $1, display_look = $2 WHERE id = $3",
               {keys.folded, keys.look, unkeyed.Int(i, 0)});
    }
    if (unkeyed.Rows() > 0) finshot::log::Info("storage: {} display names keyed", unkeyed.Rows());
    // The day boundary moved: count every win again into the days as they now fall.
    if (c.Exec("SELECT value FROM store_settings WHERE key = 'utc_offset'").Int() == options_.utcOffsetSeconds) return;
    c.ExecScript("DELETE FROM gem_won_daily");
    static_assert(reason::kWins.size() == 4, "the recount names every winning reason");
    c.Exec(
        "INSERT INTO gem_won_daily(day, account_id, won) SELECT finshot_day(at, $1), account_id, SUM(delta) "
        "FROM ledger WHERE currency = 'gem' AND delta > 0 AND reason IN ($2, $3, $4, $5) "
        "GROUP BY finshot_day(at, $1), account_id",
        {options_.utcOffsetSeconds, reason::kWins[0], reason::kWins[1], reason::kWins[2], reason::kWins[3]});
    c.Exec("UPDATE store_settings SET value = $1 WHERE key = 'utc_offset'", {options_.utcOffsetSeconds});
    finshot::log::Info("storage: day boundary moved to UTC{:+} s; daily winnings recounted", options_.utcOffsetSeconds);
}

// ---- accounts ----

StoreResult<Account> PgStorage::LoadAccount(Conn& c, AccountId id, bool forUpdate) {
    // FOR UPDATE holds the row until the transaction ends, so it is of use only to a caller that
    // has opened one.
    auto r = c.Exec(std::string(kAccountColumns) + (forUpdate ? "WHERE id = $1 FOR UPDATE" : "WHERE id = $1"), {id});
    if (r.Empty()) return StoreError::NotFound;
    return ReadAccount(r);
}

StoreResult<Account> PgStorage::CreateAccount(Conn& c, std::string_view userName, const NameChoice& displayName,
                                              std::string_view passwordHash, std::string_view deviceHash) {
    const AccountId id =
        c.Exec("INSERT INTO accounts(user_name, user_key, display_name, display_key, display_look, password_hash, "
               "device_hash, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
               {userName, AsciiKey(userName), displayName.name, displayName.keys.folded, displayName.keys.look,
                pq::Param::OrNull(passwordHash), pq::Param::OrNull(deviceHash), Now()})
            .Int();
    if (options_.startingGem > 0) {
        auto credited = Apply(c, id, Currency::Gem, options_.startingGem, reason::kSignup, "", "");
        if (!credited) return credited.error();
    }
    return LoadAccount(c, id);
}

bool PgStorage::DisplayNameTaken(Conn& c, const model::DisplayNameKeys& keys, AccountId except) {
    // One lock for every name: two keys locked apart could deadlock, and names change rarely.
    c.Exec("SELECT pg_advisory_xact_lock($1, 0)", {kDisplayNameLocks});
    return !c.Exec("SELECT 1 FROM accounts WHERE (display_key = $1 OR display_look = $2) AND id != $3 LIMIT 1",
                   {keys.folded, keys.look, except})
                .Empty();
}

StoreResult<Account> PgStorage::SqlRegister(std::string_view userName, std::string_view passwordRecord,
                                            std::span<const NameChoice> displayNames) {
    // A name registered meanwhile (on any server) is refused by accounts_user_key.
    return Run("register", [&](Conn& c) -> StoreResult<Account> {
        pq::Transaction tx(c);
        const auto free = std::find_if(displayNames.begin(), displayNames.end(),
                                       [&](const NameChoice& n) { return !DisplayNameTaken(c, n.keys, 0); });
        if (free == displayNames.end()) return StoreError::NameTaken;
        auto account = CreateAccount(c, userName, *free, passwordRecord, "");
        if (!account) return account.error();
        tx.Commit();
        return account;
    });
}

StoreResult<SqlStorage::PasswordRecord> PgStorage::SqlPasswordRecord(std::string_view userName) {
    return Run("password sign-in", [&](Conn& c) -> StoreResult<PasswordRecord> {
        auto r = c.Exec("SELECT id, password_hash FROM accounts WHERE user_key = $1", {AsciiKey(userName)});
        if (r.Empty() || r.IsNull(0, 1)) return StoreError::WrongCredentials;
        return PasswordRecord{r.Int(0, 0), r.Text(0, 1)};
    });
}

StoreResult<Account> PgStorage::SqlSignedIn(const PasswordRecord& found, std::string_view upgraded) {
    return Run("password sign-in", [&](Conn& c) -> StoreResult<Account> {
        if (!upgraded.empty()) {
            c.Exec("UPDATE accounts SET password_hash = $1 WHERE id = $2 AND password_hash = $3",
                   {upgraded, found.id, found.record});
        }
        return LoadAccount(c, found.id);
    });
}

StoreResult<SignIn> PgStorage::SqlSignInDevice(std::string_view deviceHash, const NameChoice& guestName) {
    return Run("device sign-in", [&](Conn& c) -> StoreResult<SignIn> {
        auto r = c.Exec("SELECT id FROM accounts WHERE device_hash = $1", {deviceHash});
        if (!r.Empty()) {
            auto account = LoadAccount(c, r.Int());
            if (!account) return account.error();
            return SignIn{std::move(account).value(), false};
        }
        pq::Transaction tx(c);
        try {
            if (DisplayNameTaken(c, guestName.keys, 0)) return StoreError::NameTaken;
            auto account = CreateAccount(c, guestName.name, guestName, "", deviceHash);
            if (!account) return account.error();
            tx.Commit();
            return SignIn{std::move(account).value(), true};
        } catch (const pq::PqError& e) {
            // The same device (signed in meanwhile elsewhere) or a taken guest name: look again.
            if (!e.uniqueViolation()) throw;
            return StoreError::NameTaken;
        }
    });
}

StoreResult<bool> PgStorage::SqlHasDeviceAccount(std::string_view deviceHash) {
    return Run("device lookup", [&](Conn& c) -> StoreResult<bool> {
        return !c.Exec("SELECT 1 FROM accounts WHERE device_hash = $1", {deviceHash}).Empty();
    });
}

StoreResult<bool> PgStorage::SqlUserNameExists(std::string_view userName) {
    return Run("user name check", [&](Conn& c) -> StoreResult<bool> {
        return !c.Exec("SELECT 1 FROM accounts WHERE user_key = $1", {AsciiKey(userName)}).Empty();
    });
}

StoreResult<Account> PgStorage::GetAccount(AccountId id) {
    return Run("account read", [&](Conn& c) { return LoadAccount(c, id); });
}

StoreResult<Account> PgStorage::SqlFindAccount(std::string_view userName) {
    return Run("account lookup", [&](Conn& c) -> StoreResult<Account> {
        auto r = c.Exec(std::string(kAccountColumns) + "WHERE user_key = $1", {AsciiKey(userName)});
        if (r.Empty()) return StoreError::NotFound;
        return ReadAccount(r);
    });
}

StoreResult<Account> PgStorage::SqlSetDisplayName(AccountId id, const NameChoice& displayName) {
    return Run("display name", [&](Conn& c) -> StoreResult<Account> {
        pq::Transaction tx(c);
        if (DisplayNameTaken(c, displayName.keys, id)) return StoreError::NameTaken;
        if (c.Exec("UPDATE accounts SET display_name = $1, display_key = $2, display_look = $3 WHERE id = $4",
                   {displayName.name, displayName.keys.folded, displayName.keys.look, id})
                .Affected() == 0)
            return StoreError::NotFound;
        auto account = LoadAccount(c, id);
        tx.Commit();
        return account;
    });
}

StoreResult<Account> PgStorage::SqlSetAvatar(AccountId id, std::string_view avatar) {
    return Run("avatar", [&](Conn& c) -> StoreResult<Account> {
        auto r = c.Exec(
            "UPDATE accounts SET avatar = $1 WHERE id = $2 RETURNING id, user_name, display_name, face_id, avatar, "
            "device_hash IS NOT NULL, gem, treasure_keys, vip_points, vip_level, created_at",
            {avatar, id});
        if (r.Empty()) return StoreError::NotFound;
        return ReadAccount(r);
    });
}

StoreResult<Account> PgStorage::SqlAddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) {
    return Run("vip points", [&](Conn& c) -> StoreResult<Account> {
        pq::Transaction tx(c);
        auto updated = AddVipPointsLocked(c, id, points, steps);
        if (updated) tx.Commit();
        return updated;
    });
}

StoreResult<Account> PgStorage::AddVipPointsLocked(Conn& c, AccountId id, std::int64_t points,
                                                   std::span<const VipStep> steps) {
    auto account = LoadAccount(c, id, true);
    if (!account) return account.error();
    const auto vip = VipAfter(*account, points, steps);
    if (!vip) return vip.error();
    c.Exec("UPDATE accounts SET vip_points = $1, vip_level = $2 WHERE id = $3", {vip->points, vip->level, id});
    return LoadAccount(c, id);
}

// ---- tokens ----

StoreStatus PgStorage::SqlIssueToken(AccountId id, std::string_view hash, std::int64_t now, std::int64_t expiresAt) {
    return Run("token issue", [&](Conn& c) -> StoreStatus {
        pq::Transaction tx(c);
        if (!LoadAccount(c, id)) return StoreError::NotFound;
        c.Exec("DELETE FROM tokens WHERE expires_at <= $1", {now});
        c.Exec("INSERT INTO tokens(hash, account_id, expires_at, created_at) VALUES ($1, $2, $3, $4)",
               {hash, id, expiresAt, now});
        // Only the newest few stay valid, so sign-ins in a loop do not pile up tokens.
        c.Exec("DELETE FROM tokens WHERE account_id = $1 AND hash NOT IN "
               "(SELECT hash FROM tokens WHERE account_id = $1 ORDER BY created_at DESC, id DESC LIMIT $2)",
               {id, static_cast<std::int64_t>(kTokensPerAccount)});
        tx.Commit();
        return Done{};
    });
}

StoreResult<SqlStorage::TokenRow> PgStorage::SqlToken(std::string_view hash) {
    return Run("token check", [&](Conn& c) -> StoreResult<TokenRow> {
        auto r = c.Exec("SELECT account_id, expires_at FROM tokens WHERE hash = $1", {hash});
        if (r.Empty()) return StoreError::TokenRefused;
        return TokenRow{r.Int(0, 0), r.Int(0, 1)};
    });
}

StoreStatus PgStorage::SqlRevokeToken(std::string_view hash) {
    return Run("token revoke", [&](Conn& c) -> StoreStatus {
        c.Exec("DELETE FROM tokens WHERE hash = $1", {hash});
        return Done{};
    });
}

StoreStatus PgStorage::RevokeAllTokens(AccountId id) {
    return Run("token revoke", [&](Conn& c) -> StoreStatus {
        c.Exec("DELETE FROM tokens WHERE account_id = $1", {id});
        return Done{};
    });
}

// ---- balances ----

StoreResult<std::int64_t> PgStorage::Apply(Conn& c, AccountId id, Currency currency, std::int64_t delta,
                                           std::string_view why, std::string_view detail, std::string_view ref) {
    if (!AmountAllowed(delta)) return StoreError::InvalidAmount;
    const bool gem = currency == Currency::Gem;
    if (delta == 0) {  // nothing changes, so nothing is recorded
        auto r = c.Exec(gem ? "SELECT gem FROM accounts WHERE id = $1" : "SELECT treasure_keys FROM accounts WHERE id = $1",
                        {id});
        if (r.Empty()) return StoreError::NotFound;
        return r.Int();
    }
    // One atomic update: concurrent changes on any server each see the balance left by the
    // one before, and a debit below zero matches no row.
    auto updated = c.Exec(gem ? "UPDATE accounts SET gem = gem + $2 WHERE id = $1 AND gem + $2 BETWEEN 0 AND $3 "
                                "RETURNING gem"
                              : "UPDATE accounts SET treasure_keys = treasure_keys + $2 WHERE id = $1 "
                                "AND treasure_keys + $2 BETWEEN 0 AND $3 RETURNING treasure_keys",
                          {id, delta, kMaxBalance});
    if (updated.Empty()) {
        auto r = c.Exec(gem ? "SELECT gem FROM accounts WHERE id = $1" : "SELECT treasure_keys FROM accounts WHERE id = $1",
                        {id});
        if (r.Empty()) return StoreError::NotFound;
        return r.Int() + delta < 0 ? StoreError::InsufficientBalance : StoreError::InvalidAmount;
    }
    const std::int64_t after = updated.Int();
    // A reference used before refuses the change (the caller rolls the update back); two
    // servers racing on one reference meet at the unique index.
    if (!ref.empty() && !c.Exec("SELECT 1 FROM ledger WHERE ref = $1", {ref}).Empty()) return StoreError::AlreadyDone;
    if (options_.midChangeHook) options_.midChangeHook();
    c.Exec("INSERT INTO ledger(account_id, currency, delta, balance_after, reason, detail, ref, at) "
           "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
           {id, CurrencyName(currency), delta, after, why, detail, pq::Param::OrNull(ref), Now()});
    return after;
}

StoreResult<std::int64_t> PgStorage::SqlChangeBalance(AccountId id, const BalanceChange& change) {
    return Run("balance change", [&](Conn& c) -> StoreResult<std::int64_t> {
        pq::Transaction tx(c);
        auto result = Apply(c, id, change.currency, change.delta, change.reason, change.detail, change.ref);
        if (result) tx.Commit();
        return result;
    });
}

StoreResult<std::int64_t> PgStorage::SqlHoldArenaStake(const ArenaHold& hold) {
    return Run("arena hold", [&](Conn& c) -> StoreResult<std::int64_t> {
        pq::Transaction tx(c);
        c.Exec("INSERT INTO arena_matches(id, server, stake, phase, opened_at) VALUES ($1, $2, $3, 'find', $4) "
               "ON CONFLICT (id) DO NOTHING",
               {hold.match, hold.server, hold.stake, Now()});
        // The match row is the lock every change of the match takes first.
        if (c.Exec("SELECT 1 FROM arena_matches WHERE id = $1 AND closed_at IS NULL FOR UPDATE", {hold.match}).Empty())
            return StoreError::AlreadyDone;
        std::int64_t attempt = 1;
        if (auto p = c.Exec("SELECT state, attempt FROM arena_players WHERE match_id = $1 AND account_id = $2",
                            {hold.match, hold.account});
            !p.Empty()) {
            if (p.Text(0) != "refunded") return StoreError::AlreadyDone;
            attempt = p.Int(1) + 1;
        }
        auto after = Apply(c, hold.account, Currency::Gem, -hold.stake, reason::kArenaHold,
                           "arena " + std::to_string(hold.stake) + " " + std::string(hold.match),
                           ArenaHoldRef(hold.match, hold.account, attempt));
        if (!after) return after.error();
        c.Exec("INSERT INTO arena_players(match_id, account_id, state, attempt) VALUES ($1, $2, 'held', $3) "
               "ON CONFLICT (match_id, account_id) DO UPDATE SET state = 'held', attempt = excluded.attempt, prize = 0",
               {hold.match, hold.account, attempt});
        tx.Commit();
        return after;
    });
}

StoreResult<std::vector<ArenaBalance>> PgStorage::SqlRefundArena(std::string_view match, AccountId account) {
    return Run("arena refund", [&](Conn& c) -> StoreResult<std::vector<ArenaBalance>> {
        pq::Transaction tx(c);
        auto m = c.Exec("SELECT stake FROM arena_matches WHERE id = $1 AND closed_at IS NULL FOR UPDATE", {match});
        if (m.Empty()) return std::vector<ArenaBalance>{};
        const std::int64_t stake = m.Int();
        auto held = c.Exec("SELECT account_id, attempt FROM arena_players WHERE match_id = $1 AND state = 'held' "
                           "AND ($2::bigint = 0 OR account_id = $2::bigint) ORDER BY account_id",
                           {match, account});
        std::vector<ArenaBalance> back;
        for (int i = 0; i < held.Rows(); ++i) {
            const AccountId id = held.Int(i, 0);
            auto after = Apply(c, id, Currency::Gem, stake, reason::kArenaRefund, "arena refund " + std::string(match),
                               ArenaRefundRef(match, id, held.Int(i, 1)));
            if (!after) return after.error();
            c.Exec("UPDATE arena_players SET state = 'refunded' WHERE match_id = $1 AND account_id = $2", {match, id});
            back.push_back({id, *after});
        }
        if (c.Exec("SELECT 1 FROM arena_players WHERE match_id = $1 AND state = 'held'", {match}).Empty())
            c.Exec("UPDATE arena_matches SET phase = 'refunded', closed_at = $2 WHERE id = $1", {match, Now()});
        tx.Commit();
        return back;
    });
}

StoreStatus PgStorage::SqlSetArenaPhase(std::string_view match, std::string_view phase) {
    return Run("arena phase", [&](Conn& c) -> StoreStatus {
        if (c.Exec("UPDATE arena_matches SET phase = $2 WHERE id = $1 AND closed_at IS NULL", {match, phase}).Affected() == 0)
            return StoreError::NotFound;
        return Done{};
    });
}

StoreResult<std::vector<std::int64_t>> PgStorage::SqlSettleArena(std::string_view match,
                                                                std::span<const ArenaCredit> credits) {
    return Run("arena settlement", [&](Conn& c) -> StoreResult<std::vector<std::int64_t>> {
        pq::Transaction tx(c);
        auto m = c.Exec("SELECT closed_at IS NOT NULL FROM arena_matches WHERE id = $1 FOR UPDATE", {match});
        if (m.Empty()) return StoreError::NotFound;
        if (m.Bool(0, 0)) return StoreError::AlreadyDone;
        // All the players' rows at once, in one order on every server, so two settlements
        // never wait on each other crosswise.
        c.Exec("SELECT id FROM accounts WHERE id = ANY($1::bigint[]) ORDER BY id FOR UPDATE", {IdArray(credits)});
        std::vector<std::int64_t> after;
        for (const ArenaCredit& credit : credits) {
            if (c.Exec("SELECT 1 FROM arena_players WHERE match_id = $1 AND account_id = $2 AND state = 'held'",
                       {match, credit.account})
                    .Empty())
                return StoreError::NotFound;
            auto result = Apply(c, credit.account, Currency::Gem, credit.prize, reason::kArenaPrize, match, credit.ref);
            if (!result) return result.error();
            c.Exec("UPDATE arena_players SET state = 'settled', prize = $3 WHERE match_id = $1 AND account_id = $2",
                   {match, credit.account, credit.prize});
            after.push_back(*result);
        }
        // A player left out: nothing is settled.
        if (!c.Exec("SELECT 1 FROM arena_players WHERE match_id = $1 AND state = 'held'", {match}).Empty())
            return StoreError::NotReady;
        c.Exec("UPDATE arena_matches SET phase = 'settled', closed_at = $2 WHERE id = $1", {match, Now()});
        tx.Commit();
        return after;
    });
}

StoreResult<std::vector<SqlStorage::OpenArena>> PgStorage::SqlOpenArenas() {
    return Run("open arenas", [&](Conn& c) -> StoreResult<std::vector<OpenArena>> {
        auto r = c.Exec("SELECT id, server FROM arena_matches WHERE closed_at IS NULL ORDER BY opened_at, id");
        std::vector<OpenArena> open;
        for (int i = 0; i < r.Rows(); ++i) open.push_back({r.Text(i, 0), r.Text(i, 1)});
        return open;
    });
}

StoreResult<std::vector<ArenaMatchRecord>> PgStorage::SqlArenaMatches(bool open, std::int64_t limit) {
    return Run("arena list", [&](Conn& c) -> StoreResult<std::vector<ArenaMatchRecord>> {
        auto r = c.Exec(open ? "SELECT id, server, stake, phase, opened_at, COALESCE(closed_at, 0) FROM arena_matches "
                               "WHERE closed_at IS NULL ORDER BY opened_at, id LIMIT $1"
                             : "SELECT id, server, stake, phase, opened_at, closed_at FROM arena_matches "
                               "WHERE closed_at IS NOT NULL ORDER BY closed_at DESC, id LIMIT $1",
                        {limit});
        std::vector<ArenaMatchRecord> out;
        for (int i = 0; i < r.Rows(); ++i) {
            ArenaMatchRecord m;
            m.id = r.Text(i, 0);
            m.server = r.Text(i, 1);
            m.stake = r.Int(i, 2);
            m.phase = ArenaPhaseFrom(r.Text(i, 3)).value_or(ArenaPhase::Find);
            m.openedAt = r.Int(i, 4);
            m.closedAt = r.Int(i, 5);
            auto p = c.Exec("SELECT p.account_id, a.user_name, p.state, p.prize FROM arena_players p "
                            "JOIN accounts a ON a.id = p.account_id WHERE p.match_id = $1 ORDER BY p.account_id",
                            {m.id});
            for (int j = 0; j < p.Rows(); ++j) m.players.push_back({p.Int(j, 0), p.Text(j, 1), p.Text(j, 2), p.Int(j, 3)});
            out.push_back(std::move(m));
        }
        return out;
    });
}

StoreResult<std::int64_t> PgStorage::Balance(AccountId id, Currency currency) {
    return Run("balance read", [&](Conn& c) -> StoreResult<std::int64_t> {
        auto r = c.Exec(currency == Currency::Gem ? "SELECT gem FROM accounts WHERE id = $1"
                                                  : "SELECT treasure_keys FROM accounts WHERE id = $1",
                        {id});
        if (r.Empty()) return StoreError::NotFound;
        return r.Int();
    });
}

StoreResult<std::vector<LedgerRow>> PgStorage::SqlLedger(AccountId id, std::int64_t limit) {
    return Run("ledger read", [&](Conn& c) -> StoreResult<std::vector<LedgerRow>> {
        auto r = c.Exec("SELECT id, account_id, currency, delta, balance_after, reason, detail, COALESCE(ref, ''), at "
                        "FROM ledger WHERE account_id = $1 ORDER BY id DESC LIMIT $2",
                        {id, limit});
        std::vector<LedgerRow> rows;
        for (int i = 0; i < r.Rows(); ++i) {
            LedgerRow row;
            row.id = r.Int(i, 0);
            row.account = r.Int(i, 1);
            row.currency = r.Text(i, 2) == "gem" ? Currency::Gem : Currency::Key;
            row.delta = r.Int(i, 3);
            row.balanceAfter = r.Int(i, 4);
            row.reason = r.Text(i, 5);
            row.detail = r.Text(i, 6);
            row.ref = r.Text(i, 7);
            row.at = r.Int(i, 8);
            rows.push_back(std::move(row));
        }
        return rows;
    });
}

StoreResult<std::vector<AccountId>> PgStorage::AuditLedger() {
    return Run("ledger audit", [&](Conn& c) -> StoreResult<std::vector<AccountId>> {
        // One snapshot for the whole comparison, so changes committing meanwhile never look
        // like a mismatch.
        pq::Transaction tx(c, pq::Isolation::RepeatableRead);
        // The left join keeps accounts without ledger rows; their sums count as 0, so they must
        // hold 0 gems and 0 keys. The audit depends on each balance change having written its
        // ledger row.
        auto r = c.Exec(
            "SELECT a.id FROM accounts a LEFT JOIN (SELECT account_id, "
            "SUM(delta) FILTER (WHERE currency = 'gem') AS gem, SUM(delta) FILTER (WHERE currency = 'key') AS keys "
            "FROM ledger GROUP BY account_id) l ON l.account_id = a.id "
            "WHERE a.gem != COALESCE(l.gem, 0) OR a.treasure_keys != COALESCE(l.keys, 0) ORDER BY a.id");
        tx.Commit();
        std::vector<AccountId> ids;
        for (int i = 0; i < r.Rows(); ++i) ids.push_back(r.Int(i, 0));
        if (!ids.empty()) finshot::log::Error("storage: {} accounts do not match their ledger", ids.size());
        return ids;
    });
}

// ---- mail ----

StoreResult<std::int64_t> PgStorage::SqlSendMail(AccountId to, std::string_view title, std::string_view content) {
    return Run("mail send", [&](Conn& c) -> StoreResult<std::int64_t> {
        auto r = c.Exec("INSERT INTO mail(account_id, title, content, created_at) "
                        "SELECT id, $2, $3, $4 FROM accounts WHERE id = $1 RETURNING id",
                        {to, title, content, Now()});
        if (r.Empty()) return StoreError::NotFound;
        return r.Int();
    });
}

StoreResult<std::vector<Mail>> PgStorage::ListMail(AccountId id) {
    return Run("mail list", [&](Conn& c) -> StoreResult<std::vector<Mail>> {
        auto r = c.Exec("SELECT id, title, content, created_at, state FROM mail WHERE account_id = $1 "
                        "ORDER BY id DESC LIMIT $2",
                        {id, kMaxListRows});
        std::vector<Mail> mail;
        for (int i = 0; i < r.Rows(); ++i)
            mail.push_back(Mail{r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3), static_cast<std::int32_t>(r.Int(i, 4))});
        return mail;
    });
}

StoreStatus PgStorage::ReadMail(AccountId id, std::int64_t mailId) {
    return Run("mail read", [&](Conn& c) -> StoreStatus {
        // The account is part of the condition, so another player's mail looks like mail that does
        // not exist. Marking a mail that was already read succeeds again.
        if (c.Exec("UPDATE mail SET state = 1 WHERE id = $1 AND account_id = $2", {mailId, id}).Affected() == 0)
            return StoreError::NotFound;
        return Done{};
    });
}

// ---- missions ----

StoreResult<std::vector<QuestProgress>> PgStorage::Quests(AccountId id) {
    return Run("quest list", [&](Conn& c) -> StoreResult<std::vector<QuestProgress>> {
        // Rows last touched before today are shown with progress and status 0, while the stored
        // row stays unchanged until the next update. COLLATE "C" sorts by bytes, whatever the
        // locale of the database.
        auto r = c.Exec("SELECT quest_id, CASE WHEN updated_at < $2 THEN 0 ELSE progress END, target, "
                        "CASE WHEN updated_at < $2 THEN 0 ELSE status END FROM quests WHERE account_id = $1 "
                        "ORDER BY quest_id COLLATE \"C\"",
                        {id, TodayStart()});
        std::vector<QuestProgress> quests;
        for (int i = 0; i < r.Rows(); ++i)
            quests.push_back(QuestProgress{r.Text(i, 0), static_cast<std::int32_t>(r.Int(i, 1)),
                                           static_cast<std::int32_t>(r.Int(i, 2)), static_cast<std::int32_t>(r.Int(i, 3))});
        return quests;
    });
}

StoreResult<QuestProgress> PgStorage::ReadQuest(Conn& c, AccountId id, std::string_view questId) {
    auto r = c.Exec("SELECT progress, target, status FROM quests WHERE account_id = $1 AND quest_id = $2", {id, questId});
    // The callers have just written this row, so its absence is a failure of the store and not
    // NotFound.
    if (r.Empty()) return StoreError::Database;
    return QuestProgress{std::string(questId), static_cast<std::int32_t>(r.Int(0, 0)),
                         static_cast<std::int32_t>(r.Int(0, 1)), static_cast<std::int32_t>(r.Int(0, 2))};
}

StoreResult<QuestProgress> PgStorage::SqlUpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                                     std::int32_t target) {
    return Run("quest update", [&](Conn& c) -> StoreResult<QuestProgress> {
        if (!LoadAccount(c, id)) return StoreError::NotFound;
        // One upsert: a row from an earlier server day starts over.
        c.Exec("INSERT INTO quests(account_id, quest_id, progress, target, status, updated_at) "
               "VALUES ($1, $2, LEAST($3::int, $4::int), $4::int, 0, $5) "
               "ON CONFLICT (account_id, quest_id) DO UPDATE SET target = excluded.target, "
               "progress = CASE WHEN quests.updated_at < $6 THEN LEAST($3::int, $4::int) "
               "ELSE LEAST(GREATEST(quests.progress, $3::int), $4::int) END, "
               "status = CASE WHEN quests.updated_at < $6 THEN 0 ELSE quests.status END, "
               "updated_at = excluded.updated_at",
               {id, questId, progress, target, Now(), TodayStart()});
        return ReadQuest(c, id, questId);
    });
}

StoreResult<QuestProgress> PgStorage::SqlAddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                          std::int32_t target) {
    return Run("quest progress", [&](Conn& c) -> StoreResult<QuestProgress> {
        if (!LoadAccount(c, id)) return StoreError::NotFound;
        c.Exec("INSERT INTO quests(account_id, quest_id, progress, target, status, updated_at) "
               "VALUES ($1, $2, LEAST($3::int, $4::int), $4::int, 0, $5) "
               "ON CONFLICT (account_id, quest_id) DO UPDATE SET target = excluded.target, "
               "progress = CASE WHEN quests.updated_at < $6 THEN LEAST($3::int, $4::int) "
               "ELSE LEAST(quests.progress::bigint + $3::int, $4::int) END, "
               "status = CASE WHEN quests.updated_at < $6 THEN 0 ELSE quests.status END, "
               "updated_at = excluded.updated_at",
               {id, questId, add, target, Now(), TodayStart()});
        return ReadQuest(c, id, questId);
    });
}

StoreResult<std::int64_t> PgStorage::SqlClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                                   std::int64_t reward) {
    return Run("quest claim", [&](Conn& c) -> StoreResult<std::int64_t> {
        pq::Transaction tx(c);
        auto r = c.Exec("SELECT progress, target, status, updated_at FROM quests "
                        "WHERE account_id = $1 AND quest_id = $2 FOR UPDATE",
                        {id, questId});
        if (r.Empty()) return StoreError::NotFound;
        if (auto refused = QuestClaimRefusal({r.Int(0, 0), r.Int(0, 1), r.Int(0, 2), r.Int(0, 3)})) return *refused;
        c.Exec("UPDATE quests SET status = 1, updated_at = $3 WHERE account_id = $1 AND quest_id = $2", {id, questId, Now()});
        auto balance = Apply(c, id, currency, reward, reason::kMission, questId, "");
        if (balance) tx.Commit();
        return balance;
    });
}

// ---- check-in ----

StoreResult<CheckInState> PgStorage::CheckInLocked(Conn& c, AccountId id, std::int32_t cycleDays, bool forUpdate) {
    if (!LoadAccount(c, id, forUpdate)) return StoreError::NotFound;
    auto r = c.Exec("SELECT last_day, last_date FROM checkins WHERE account_id = $1", {id});
    std::optional<std::pair<std::int64_t, std::int64_t>> last;
    if (!r.Empty()) last.emplace(r.Int(0, 0), r.Int(0, 1));
    return CheckInFrom(last, cycleDays);
}

StoreResult<CheckInState> PgStorage::SqlCheckIn(AccountId id, std::int32_t cycleDays) {
    return Run("check-in read", [&](Conn& c) { return CheckInLocked(c, id, cycleDays, false); });
}

StoreResult<CheckInResult> PgStorage::SqlClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) {
    return Run("check-in", [&](Conn& c) -> StoreResult<CheckInResult> {
        pq::Transaction tx(c);
        // The account row stays locked: a second claim (from any server) waits, then sees this one.
        auto state = CheckInLocked(c, id, static_cast<std::int32_t>(grants.size()), true);
        if (!state) return state.error();
        if (state->checkedToday) return StoreError::AlreadyDone;
        c.Exec("INSERT INTO checkins(account_id, last_day, last_date) VALUES ($1, $2, $3) "
               "ON CONFLICT (account_id) DO UPDATE SET last_day = excluded.last_day, last_date = excluded.last_date",
               {id, state->day, Today()});
        auto paid = PayCheckIn(state->day, grants, [&](Currency currency, std::int64_t amount, std::string_view detail) {
            return Apply(c, id, currency, amount, reason::kCheckIn, detail, "");
        }, [&](const SkillGrant& skill) { AddSkillUsesLocked(c, id, skill); });
        if (paid) tx.Commit();
        return paid;
    });
}

// ---- jackpots ----

std::int64_t PgStorage::PoolValue(Conn& c, std::string_view kind) {
    // A pool without shards sums to NULL, which becomes 0. The cast is there because PostgreSQL
    // returns a sum of bigint values as numeric.
    return c.Exec("SELECT COALESCE(SUM(value), 0)::bigint FROM jackpot_pools WHERE kind = $1", {kind}).Int();
}

// Adds to one random shard and returns the value of the whole pool. With a delta of 0 or less it
// only reads; a pool is lowered through LockPool and SetPool.
std::int64_t PgStorage::FeedPool(Conn& c, std::string_view kind, std::int64_t delta) {
    if (delta > 0) {
        const auto shard = static_cast<std::int64_t>(secrets::RandomBelow(kPoolShards));
        const char* feed = "UPDATE jackpot_pools SET value = LEAST(value + $3, $4) WHERE kind = $1 AND shard = $2";
        if (c.Exec(feed, {kind, shard, delta, kMaxBalance}).Affected() == 0) {
            // A new pool gets all its shards at once, so a win's lock covers every shard.
            c.Exec("INSERT INTO jackpot_pools(kind, shard, value) SELECT $1, s, 0 FROM generate_series(0, $2::int - 1) s "
                   "ON CONFLICT (kind, shard) DO NOTHING",
                   {kind, kPoolShards});
            // Repeated on the same shard, which exists now, whether this insert or one from
            // another server made it.
            c.Exec(feed, {kind, shard, delta, kMaxBalance});
        }
    }
    return PoolValue(c, kind);
}

// Locks the shards in the order of their numbers, so that two callers wait in line and not
// crosswise. The sum is made here because PostgreSQL does not allow FOR UPDATE together with an
// aggregate. A pool without rows gives 0.
std::int64_t PgStorage::LockPool(Conn& c, std::string_view kind) {
    auto r = c.Exec("SELECT value FROM jackpot_pools WHERE kind = $1 ORDER BY shard FOR UPDATE", {kind});
    std::int64_t total = 0;
    for (int i = 0; i < r.Rows(); ++i) total += r.Int(i, 0);
    return total;
}

// Puts the whole value into shard 0 and empties the rest: 500 becomes one shard of 500 and 31 of
// 0. The caller must have read the pool through LockPool, or a feed made in between would be
// overwritten.
void PgStorage::SetPool(Conn& c, std::string_view kind, std::int64_t value) {
    c.Exec("INSERT INTO jackpot_pools(kind, shard, value) SELECT $1, s, 0 FROM generate_series(0, $2::int - 1) s "
           "ON CONFLICT (kind, shard) DO NOTHING",
           {kind, kPoolShards});
    c.Exec("UPDATE jackpot_pools SET value = CASE WHEN shard = 0 THEN $2::bigint ELSE 0 END WHERE kind = $1", {kind, value});
}

StoreResult<std::int64_t> PgStorage::SqlJackpotPool(std::string_view kind) {
    return Run("jackpot read", [&](Conn& c) -> StoreResult<std::int64_t> { return PoolValue(c, kind); });
}

StoreResult<std::int64_t> PgStorage::SqlAddToJackpotPool(std::string_view kind, std::int64_t delta) {
    return Run("jackpot change", [&](Conn& c) -> StoreResult<std::int64_t> {
        pq::Transaction tx(c);
        const auto after = BalanceAfter(LockPool(c, kind), delta);
        if (!after) return after.error();
        SetPool(c, kind, *after);
        tx.Commit();
        return after;
    });
}

StoreResult<std::int64_t> PgStorage::SqlAwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                                    std::string_view room) {
    return Run("jackpot award", [&](Conn& c) -> StoreResult<std::int64_t> {
        pq::Transaction tx(c);
        auto balance = Apply(c, id, Currency::Gem, amount, reason::kJackpot, JackpotDetail(kind, room), "");
        if (!balance) return balance.error();
        c.Exec("INSERT INTO jackpot_wins(account_id, kind, amount, room, at) VALUES ($1, $2, $3, $4, $5)",
               {id, kind, amount, room, Now()});
        // The win is paid out of the pool; a pool smaller than the win empties.
        const std::int64_t pool = LockPool(c, kind);
        SetPool(c, kind, std::max<std::int64_t>(0, pool - amount));
        tx.Commit();
        return balance;
    });
}

// ---- the room's hot path ----

void PgStorage::SqlChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) {
    HotTask task;
    task.shot = shot;
    task.shotDone = std::move(done);
    hot_->Post(std::move(task));
}

void PgStorage::SqlCreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) {
    HotTask task;
    task.isShot = false;
    task.kill = kill;
    task.killDone = std::move(done);
    hot_->Post(std::move(task));
}

namespace {

// A kill's credit, its ledger row and its card mail.
constexpr const char* kCreditStep =
    "WITH a AS (UPDATE accounts SET gem = gem + $2::bigint WHERE id = $1 AND gem + $2::bigint <= $7::bigint "
    "  RETURNING id, gem), "
    "l AS (INSERT INTO ledger(account_id, currency, delta, balance_after, reason, detail, at) "
    "  SELECT id, 'gem', $2::bigint, gem, $3::text, $4::text, $8::bigint FROM a), "
    "m AS (INSERT INTO mail(account_id, title, content, created_at) "
    "  SELECT id, $5::text, $6::text, $8::bigint FROM a WHERE $5::text <> '') "
    "SELECT gem FROM a";

}  // namespace

// Called after a charge matched no row, to find the reason. InvalidAmount means that the account
// exists and can pay, which ShotAlone takes as a sign that the pool has no shards.
StoreError PgStorage::WhyNotCharged(Conn& c, AccountId id, std::int64_t cost) {
    auto balance = c.Exec("SELECT gem FROM accounts WHERE id = $1", {id});
    if (balance.Empty()) return StoreError::NotFound;
    return balance.Int() < cost ? StoreError::InsufficientBalance : StoreError::InvalidAmount;
}

StoreResult<ShotCharged> PgStorage::ShotAlone(Conn& c, const ShotCharge& shot) {
    // One statement, so one round trip and one commit: the charge, its ledger row and the feed
    // of one shard of the pool. A pool without its shards yet, a missing account or too low a
    // balance change nothing, and are told apart afterwards.
    const auto shard = static_cast<std::int64_t>(secrets::RandomBelow(kPoolShards));
    // The first pass charges nothing when the pool's shard does not exist. The shards are then
    // made below, and the second pass charges.
    for (int pass = 0; pass < 2; ++pass) {
        // All parts of one statement see the tables as they were before it. The pool's value is
        // therefore put together from the new value that the shard update returns and the stored
        // values of the other shards.
        auto r = c.Exec(
            "WITH a AS (UPDATE accounts SET gem = gem - $2::bigint WHERE id = $1 AND gem - $2::bigint >= 0 "
            "  AND ($4::text = '' OR EXISTS (SELECT 1 FROM jackpot_pools WHERE kind = $4::text AND shard = $5::int)) "
            "  RETURNING id, gem), "
            "l AS (INSERT INTO ledger(account_id, currency, delta, balance_after, reason, detail, at) "
            "  SELECT id, 'gem', -$2::bigint, gem, $9::text, $3::text, $8::bigint FROM a), "
            "p AS (UPDATE jackpot_pools SET value = LEAST(value + $6::bigint, $7::bigint) "
            "  WHERE kind = $4::text AND shard = $5::int AND EXISTS (SELECT 1 FROM a) RETURNING value) "
            "SELECT (SELECT gem FROM a), COALESCE((SELECT value FROM p), 0) + "
            "  COALESCE((SELECT SUM(value) FROM jackpot_pools WHERE kind = $4::text AND shard <> $5::int), 0)",
            {shot.account, shot.cost, shot.detail, shot.pool, shard, shot.poolFeed, kMaxBalance, Now(), reason::kShot});
        // The outer SELECT gives one row in any case; a null first column tells that nothing was
        // charged.
        if (!r.IsNull(0, 0)) return ShotCharged{r.Int(0, 0), shot.pool.empty() ? 0 : r.Int(0, 1)};
        const StoreError why = WhyNotCharged(c, shot.account, shot.cost);
        // A missing account or a low balance is final. Without a pool, or once the shards have
        // been made, another pass would change nothing either.
        if (why != StoreError::InvalidAmount || shot.pool.empty() || pass == 1) return why;
        // No transaction is open here, so the new shards stay even if the second pass is refused.
        c.Exec("INSERT INTO jackpot_pools(kind, shard, value) SELECT $1, s, 0 FROM generate_series(0, $2::int - 1) s "
               "ON CONFLICT (kind, shard) DO NOTHING",
               {shot.pool, kPoolShards});
    }
    return StoreError::InvalidAmount;
}

StoreResult<KillCredited> PgStorage::KillAlone(Conn& c, const KillCredit& kill) {
    if (kill.jackpot.empty()) {
        // The usual kill: one statement (credit, ledger row, card mail), one commit.
        auto r = c.Exec(kCreditStep, {kill.account, kill.win, kill.reason, kill.detail, kill.mailTitle, kill.mailContent,
                                      kMaxBalance, Now()});
        if (!r.Empty()) return KillCredited{r.Int(), kill.win};
        if (c.Exec("SELECT 1 FROM accounts WHERE id = $1", {kill.account}).Empty()) return StoreError::NotFound;
        return StoreError::InvalidAmount;
    }
    pq::Transaction tx(c);
    // The winner's row first, then every shard of the pool: the order every change takes
    // rows in (accounts, then pool shards), so a win and the winner's own shots never
    // deadlock. A second winner (on any server) waits for the shards and finds them empty.
    if (c.Exec("SELECT 1 FROM accounts WHERE id = $1 FOR UPDATE", {kill.account}).Empty()) return StoreError::NotFound;
    const std::int64_t pool = LockPool(c, kill.jackpot);
    auto after = Apply(c, kill.account, Currency::Gem, pool, reason::kJackpot, JackpotDetail(kill.jackpot, kill.room), "");
    if (!after) return after.error();
    if (pool > 0) {
        c.Exec("INSERT INTO jackpot_wins(account_id, kind, amount, room, at) VALUES ($1, $2, $3, $4, $5)",
               {kill.account, kill.jackpot, pool, kill.room, Now()});
        c.Exec("UPDATE jackpot_pools SET value = 0 WHERE kind = $1", {kill.jackpot});
    }
    const KillCredited credited{*after, pool};
    if (!kill.mailTitle.empty()) {
        c.Exec("INSERT INTO mail(account_id, title, content, created_at) VALUES ($1, $2, $3, $4)",
               {kill.account, kill.mailTitle, kill.mailContent, Now()});
    }
    tx.Commit();
    return credited;
}

// Runs on the hot-path threads, several at a time. Each task gets one callback, and Run has given
// its connection back by then, so a callback does not keep one from the pool.
void PgStorage::Serve(std::vector<HotTask>& batch) {
    const auto start = std::chrono::steady_clock::now();
    // Reports committed changes to the observer. The time counts from the start of Serve, so
    // changes run one by one after a failed batch include the time lost on it. The call is made
    // without the lock, so the observer may use OnCommit.
    auto observe = [&](std::size_t changes) {
        decltype(observer_) observer;
        {
            std::lock_guard lock(observerMutex_);
            observer = observer_;
        }
        if (observer)
            (*observer)(changes, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
    };
    auto alone = [&](HotTask& t) {
        if (t.isShot) {
            auto r = Run("shot", [&](Conn& c) { return ShotAlone(c, t.shot); });
            // Refused changes are answered but not reported, since they committed nothing.
            if (r) observe(1);
            t.shotDone(std::move(r));
        } else {
            auto r = Run("kill credit", [&](Conn& c) { return KillAlone(c, t.kill); });
            if (r) observe(1);
            t.killDone(std::move(r));
        }
    };
    // Jackpot wins are served here, as Loop puts each in a batch of its own; a lone shot or kill
    // also saves the sorting and the JSON.
    if (batch.size() == 1) return alone(batch.front());

    // Many changes, one transaction and one commit. Rows are taken in one order by every
    // change on every server (accounts by id, then one shard per pool, pools by name), so
    // batches never wait on each other crosswise. A refusal changes nothing and needs no
    // undo; a failure undoes the batch, whose changes then run one by one.
    std::vector<std::size_t> order(batch.size());
    // order lists batch positions in the order they are sent. Accounts 9, 4, 9 become 1, 0, 2:
    // account 4 first, then the two changes of 9 as they arrived, which is why the sort must be
    // stable.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return batch[a].Account() < batch[b].Account();
    });
    // The answer to one task, kept at its position in the batch. Answers are gathered here because
    // no callback may run before the commit is certain.
    struct Outcome {
        std::optional<StoreError> refused;
        std::int64_t balance = 0;
    };
    std::vector<Outcome> out;
    // A map keeps the names sorted, which gives the fixed order of pools. feeds holds what the
    // batch adds to a pool, pools the value after that.
    std::map<std::string, std::int64_t> feeds, pools;
    // Set right before the commit, to tell a failure that surely changed nothing from one whose
    // outcome is open.
    bool committing = false;
    // All of them go to the database in one call (see finshot_hot_batch), in that order.
    nlohmann::json changes = nlohmann::json::array();
    for (std::size_t i : order) {
        const HotTask& t = batch[i];
        if (t.isShot) {
            // Shots are marked 0 and kills 1, with a positive amount for both; only kills carry
            // the mail fields.
            changes.push_back({{"k", 0}, {"a", t.shot.account}, {"v", t.shot.cost}, {"r", reason::kShot}, {"d", t.shot.detail}});
        } else {
            changes.push_back({{"k", 1}, {"a", t.kill.account}, {"v", t.kill.win}, {"r", t.kill.reason}, {"d", t.kill.detail},
                               {"t", t.kill.mailTitle}, {"m", t.kill.mailContent}});
        }
    }
    // Texts were checked as UTF-8 on the way in; a dump never throws on a hot-path thread.
    const std::string changesText = changes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto done = Run("hot path", [&](Conn& c) -> StoreStatus {
        // Run may call this body again after a deadlock, so what an earlier run gathered is
        // cleared first.
        out.assign(batch.size(), Outcome{});
        feeds.clear();
        pools.clear();
        committing = false;
        pq::Transaction tx(c);
        auto r = c.Exec("SELECT o_n, o_status, o_balance FROM finshot_hot_batch($1::jsonb, $2, $3)",
                        {changesText, Now(), kMaxBalance});
        // A missing answer would otherwise look like a success with a balance of 0. The exception
        // rolls the batch back, and its changes then run alone.
        if (r.Rows() != static_cast<int>(batch.size())) throw std::runtime_error("hot-path batch answered the wrong count");
        for (int row = 0; row < r.Rows(); ++row) {
            // The answers are numbered from 1 in the order sent: with the order 1, 0, 2, answer 1
            // belongs to batch[1]. at() throws on a number out of range, so a bad one fails the
            // batch and does not write outside it.
            const std::size_t i = order.at(static_cast<std::size_t>(r.Int(row, 0) - 1));
            switch (r.Int(row, 1)) {
                case 0: out[i].balance = r.Int(row, 2); break;
                case 1: out[i].refused = StoreError::NotFound; break;
                case 2: out[i].refused = StoreError::InsufficientBalance; break;
                default: out[i].refused = StoreError::InvalidAmount; break;
            }
            const HotTask& t = batch[i];
            // A refused shot feeds nothing. Feeds for one pool are added up, so the batch updates
            // one shard of it once and not once per shot.
            if (t.isShot && !out[i].refused && !t.shot.pool.empty()) feeds[t.shot.pool] += t.shot.poolFeed;
        }
        // Every charged shot on this pool reports the value returned here, that is, the pool after
        // all feeds of the batch.
        for (const auto& [kind, feed] : feeds) pools[kind] = FeedPool(c, kind, std::min(feed, kMaxAmount));
        committing = true;
        tx.Commit();
        return Done{};
    });
    // The batch failed before its commit and was rolled back, so running its changes again counts
    // none of them twice. A change that broke the batch now fails alone.
    if (!done && !committing) {
        for (HotTask& t : batch) alone(t);
        return;
    }
    if (done) observe(batch.size());
    // Callbacks run in the order the tasks were queued, not in the account order used for the
    // database.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        HotTask& t = batch[i];
        if (t.isShot) {
            if (!done) t.shotDone(StoreError::Database);  // the commit's fate is unknown: never run twice
            else if (out[i].refused) t.shotDone(*out[i].refused);
            else t.shotDone(ShotCharged{out[i].balance, t.shot.pool.empty() ? 0 : pools[t.shot.pool]});
        } else {
            if (!done) t.killDone(StoreError::Database);
            else if (out[i].refused) t.killDone(*out[i].refused);
            else t.killDone(KillCredited{out[i].balance, t.kill.win});
        }
    }
}

// ---- rankings ----

StoreResult<std::vector<RankRow>> PgStorage::SqlTopGemWon(std::int64_t firstDay, std::int64_t lastDay,
                                                         std::int64_t limit) {
    return Run("ranking", [&](Conn& c) -> StoreResult<std::vector<RankRow>> {
        // The per-day sums (kept by the ledger's trigger): the day's board reads its first
        // rows straight off the index; the week's sums seven days per player.
        auto r = firstDay == lastDay
                     ? c.Exec("SELECT a.id, a.user_name, a.display_name, g.won, a.avatar, a.vip_level FROM gem_won_daily g "
                              "JOIN accounts a ON a.id = g.account_id WHERE g.day = $1 "
                              "ORDER BY g.won DESC, g.account_id LIMIT $2",
                              {lastDay, limit})
                     : c.Exec("SELECT a.id, a.user_name, a.display_name, w.won, a.avatar, a.vip_level FROM "
                              "(SELECT account_id, SUM(won)::bigint AS won FROM gem_won_daily WHERE day BETWEEN $1 AND $2 "
                              "GROUP BY account_id ORDER BY won DESC, account_id LIMIT $3) w "
                              "JOIN accounts a ON a.id = w.account_id ORDER BY w.won DESC, w.account_id",
                              {firstDay, lastDay, limit});
        std::vector<RankRow> rows;
        for (int i = 0; i < r.Rows(); ++i)
            rows.push_back(RankRow{r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3), r.Text(i, 4),
                                   static_cast<std::int32_t>(r.Int(i, 5))});
        return rows;
    });
}

StoreResult<std::vector<JackpotWin>> PgStorage::SqlJackpotHistory(std::int64_t since, std::int64_t limit) {
    return Run("jackpot history", [&](Conn& c) -> StoreResult<std::vector<JackpotWin>> {
        auto r = c.Exec("SELECT a.id, a.user_name, a.display_name, j.kind, j.amount, j.room, j.at FROM jackpot_wins j "
                        "JOIN accounts a ON a.id = j.account_id WHERE j.at >= $1 ORDER BY j.at DESC, j.id DESC LIMIT $2",
                        {since, limit});
        std::vector<JackpotWin> wins;
        for (int i = 0; i < r.Rows(); ++i)
            wins.push_back(JackpotWin{r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4), r.Text(i, 5),
                                      r.Int(i, 6)});
        return wins;
    });
}

// ---- skills ----

std::int32_t PgStorage::SkillUsesLocked(Conn& c, AccountId id, const SkillUses& starting) {
    // The starting uses apply only when there is no row yet, so a stock that was used up stays at
    // 0 and is not filled again. A negative start counts as 0.
    c.Exec("INSERT INTO skill_stock(account_id, skill_id, uses) VALUES ($1, $2, $3) "
           "ON CONFLICT (account_id, skill_id) DO NOTHING",
           {id, starting.skillId, std::max(0, starting.uses)});
    auto r = c.Exec("SELECT uses FROM skill_stock WHERE account_id = $1 AND skill_id = $2", {id, starting.skillId});
    return r.Empty() ? 0 : static_cast<std::int32_t>(r.Int());
}

void PgStorage::AddSkillUsesLocked(Conn& c, AccountId id, const SkillGrant& grant) {
    SkillUsesLocked(c, id, grant.starting);
    // Stops at the wire's 32-bit range rather than wrapping.
    c.Exec("UPDATE skill_stock SET uses = LEAST(uses::bigint + $3, 2147483647) WHERE account_id = $1 AND skill_id = $2",
           {id, grant.starting.skillId, grant.uses});
}

StoreResult<std::vector<SkillUses>> PgStorage::SqlSkillStock(AccountId id, std::span<const SkillUses> starting) {
    return Run("skill stock", [&](Conn& c) -> StoreResult<std::vector<SkillUses>> {
        pq::Transaction tx(c);
        if (!LoadAccount(c, id)) return StoreError::NotFound;
        std::vector<SkillUses> out;
        for (const SkillUses& s : starting) out.push_back({s.skillId, SkillUsesLocked(c, id, s)});
        tx.Commit();
        return out;
    });
}

StoreResult<std::int32_t> PgStorage::SqlUseSkill(AccountId id, const SkillUses& starting) {
    return Run("skill use", [&](Conn& c) -> StoreResult<std::int32_t> {
        pq::Transaction tx(c);
        if (!LoadAccount(c, id)) return StoreError::NotFound;
        SkillUsesLocked(c, id, starting);
        auto r = c.Exec("UPDATE skill_stock SET uses = uses - 1 WHERE account_id = $1 AND skill_id = $2 AND uses > 0 "
                        "RETURNING uses",
                        {id, starting.skillId});
        if (r.Empty()) return StoreError::InsufficientBalance;
        tx.Commit();
        return static_cast<std::int32_t>(r.Int());
    });
}

// ---- purchases, gift codes, ad rewards ----

StoreResult<Account> PgStorage::SqlCreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                                  std::string_view detail, std::int64_t vipPoints,
                                                  std::span<const VipStep> steps) {
    return Run("purchase", [&](Conn& c) -> StoreResult<Account> {
        pq::Transaction tx(c);
        auto balance = Apply(c, id, Currency::Gem, gem, reason::kPurchase, detail, orderRef);
        if (!balance) return balance.error();
        auto account = AddVipPointsLocked(c, id, vipPoints, steps);
        if (account) tx.Commit();
        return account;
    });
}

StoreStatus PgStorage::SqlAddGiftCode(const GiftCode& code) {
    return Run("gift code add", [&](Conn& c) -> StoreStatus {
        auto r = c.Exec("INSERT INTO gift_codes(code_key, code, gem, max_uses, expires_at, created_at) "
                        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (code_key) DO NOTHING RETURNING code_key",
                        {AsciiKey(code.code), code.code, code.gem, code.maxUses, code.expiresAt, Now()});
        if (r.Empty()) return StoreError::NameTaken;
        return Done{};
    });
}

StoreResult<std::vector<GiftCodeInfo>> PgStorage::ListGiftCodes() {
    return Run("gift code list", [&](Conn& c) -> StoreResult<std::vector<GiftCodeInfo>> {
        auto r = c.Exec("SELECT code, gem, max_uses, uses, expires_at, created_at FROM gift_codes ORDER BY created_at, code", {});
        std::vector<GiftCodeInfo> codes;
        for (int i = 0; i < r.Rows(); ++i)
            codes.push_back({{r.Text(i, 0), r.Int(i, 1), static_cast<std::int32_t>(r.Int(i, 2)), r.Int(i, 4)},
                             static_cast<std::int32_t>(r.Int(i, 3)),
                             r.Int(i, 5)});
        return codes;
    });
}

StoreStatus PgStorage::SqlRemoveGiftCode(std::string_view code) {
    const std::string key = AsciiKey(code);
    return Run("gift code remove", [&](Conn& c) -> StoreStatus {
        pq::Transaction tx(c);
        c.Exec("DELETE FROM gift_code_uses WHERE code_key = $1", {key});
        if (c.Exec("DELETE FROM gift_codes WHERE code_key = $1 RETURNING code_key", {key}).Empty()) return StoreError::NotFound;
        tx.Commit();
        return Done{};
    });
}

StoreResult<GiftRedeemed> PgStorage::SqlRedeemGiftCode(AccountId id, std::string_view code) {
    const std::string key = AsciiKey(code);
    return Run("gift code redeem", [&](Conn& c) -> StoreResult<GiftRedeemed> {
        pq::Transaction tx(c);
        // The code's row stays locked, so its last use goes to one account only.
        auto r = c.Exec("SELECT code, gem, max_uses, uses, expires_at FROM gift_codes WHERE code_key = $1 FOR UPDATE", {key});
        if (r.Empty()) return StoreError::NotFound;
        const std::string stored = r.Text(0, 0);
        const GiftCodeRow row{r.Int(0, 1), r.Int(0, 2), r.Int(0, 3), r.Int(0, 4)};
        const bool used = !c.Exec("SELECT 1 FROM gift_code_uses WHERE code_key = $1 AND account_id = $2", {key, id}).Empty();
        if (auto refused = GiftCodeRefusal(row, used)) return *refused;
        auto balance = Apply(c, id, Currency::Gem, row.gem, reason::kGiftCode, stored, "");
        if (!balance) return balance.error();
        c.Exec("UPDATE gift_codes SET uses = uses + 1 WHERE code_key = $1", {key});
        c.Exec("INSERT INTO gift_code_uses(code_key, account_id, at) VALUES ($1, $2, $3)", {key, id, Now()});
        tx.Commit();
        return GiftRedeemed{row.gem, *balance};
    });
}

std::int64_t PgStorage::AdRewardsTodayLocked(Conn& c, AccountId id) {
    // The reason written out, so that the partial index of ad rows serves the count.
    return c.Exec("SELECT COUNT(*) FROM ledger WHERE account_id = $1 AND reason = 'ad_reward' AND at >= $2",
                  {id, TodayStart()})
        .Int();
}

StoreResult<std::int32_t> PgStorage::SqlAdRewardsToday(AccountId id) {
    return Run("ad views read", [&](Conn& c) -> StoreResult<std::int32_t> {
        return static_cast<std::int32_t>(std::min<std::int64_t>(AdRewardsTodayLocked(c, id), INT32_MAX));
    });
}

StoreResult<std::int64_t> PgStorage::SqlCreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                                       std::int32_t dailyCap) {
    return Run("ad reward", [&](Conn& c) -> StoreResult<std::int64_t> {
        pq::Transaction tx(c);
        // The account's row stays locked while today's views are counted.
        c.Exec("SELECT 1 FROM accounts WHERE id = $1 FOR UPDATE", {id});
        if (!c.Exec("SELECT 1 FROM ledger WHERE ref = $1", {ref}).Empty()) return StoreError::AlreadyDone;
        if (AdRewardsTodayLocked(c, id) >= dailyCap) return StoreError::LimitReached;
        auto balance = Apply(c, id, Currency::Gem, gem, reason::kAdReward, "rewarded ad", ref);
        if (balance) tx.Commit();
        return balance;
    });
}

StoreStatus PgStorage::KeepFairSeed(const FairSeed& s) {
    return Run("fairness seed", [&](Conn& c) -> StoreStatus {
        c.Exec(s.revealedAt > 0
                   ? "INSERT INTO fair_seeds(room, period, seed, commitment, server, started_at, revealed_at) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (room, period) DO UPDATE SET "
                     "revealed_at = COALESCE(fair_seeds.revealed_at, excluded.revealed_at)"
                   : "INSERT INTO fair_seeds(room, period, seed, commitment, server, started_at, revealed_at) "
                     "VALUES ($1, $2, $3, $4, $5, $6, NULLIF($7::BIGINT, 0)) ON CONFLICT (room, period) DO NOTHING",
               {s.room, s.period, s.seed, s.commitment, s.server, s.startedAt, s.revealedAt});
        return Done{};
    });
}

StoreResult<std::vector<FairSeed>> PgStorage::RevealedFairSeeds(std::string_view room, std::int64_t period,
                                                                std::int64_t beforePeriod, std::size_t limit) {
    return Run("fairness seeds", [&](Conn& c) -> StoreResult<std::vector<FairSeed>> {
        auto r = c.Exec("SELECT room, period, seed, commitment, server, started_at, revealed_at FROM fair_seeds "
                        "WHERE room = $1 AND revealed_at IS NOT NULL AND ($2::BIGINT = 0 OR period = $2) "
                        "AND ($3::BIGINT = 0 OR period < $3) ORDER BY period DESC LIMIT $4",
                        {room, period, beforePeriod, static_cast<std::int64_t>(std::clamp<std::size_t>(limit, 1, static_cast<std::size_t>(kMaxListRows)))});
        std::vector<FairSeed> out;
        for (int i = 0; i < r.Rows(); ++i)
            out.push_back({r.Text(i, 0), r.Int(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), r.Int(i, 5), r.Int(i, 6)});
        return out;
    });
}

StoreResult<std::int32_t> PgStorage::RevealOrphanedFairSeeds(std::span<const std::string> liveServers) {
    return Run("fairness seeds of stopped servers", [&](Conn& c) -> StoreResult<std::int32_t> {
        auto r = c.Exec("SELECT DISTINCT server FROM fair_seeds WHERE revealed_at IS NULL");
        std::int32_t revealed = 0;
        for (int i = 0; i < r.Rows(); ++i) {
            const std::string server = r.Text(i, 0);
            if (std::find(liveServers.begin(), liveServers.end(), server) != liveServers.end()) continue;
            revealed += static_cast<std::int32_t>(
                c.Exec("UPDATE fair_seeds SET revealed_at = $2 WHERE server = $1 AND revealed_at IS NULL", {server, Now()}).Affected());
        }
        return revealed;
    });
}

}  // namespace finshot::server
