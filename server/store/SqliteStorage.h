#pragma once
// Storage on one SQLite file (WAL). One connection, written by one thread in group commits:
// every method may be called from any thread and returns once its change is on disk;
// password hashing runs on the caller's thread.
#include "server/store/Storage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace finshot::server::sqlite {
class GroupCommit;
class Checkpointer;
struct CommitStats;
}

namespace finshot::server {

struct SqliteOptions {
    std::string path;                          // database file; created when missing
    std::int64_t tokenLifetimeSeconds = 24 * 3600;
    std::int32_t passwordIterations = 310000;  // PBKDF2-HMAC-SHA256; stored per account
    std::int64_t startingGem = 10000;          // credited to a new account through the ledger
    std::int32_t busyTimeoutMs = 5000;
    std::chrono::microseconds commitWindow{0};  // see sqlite::GroupCommit
    std::int64_t utcOffsetSeconds = 0;         // where the server's day starts, for rankings and check-in
    std::function<std::int64_t()> clock;       // unix seconds; empty = system clock
    // Runs inside every balance change between the balance write and its ledger row.
    // Tests use it to kill the process there; leave empty otherwise.
    std::function<void()> midChangeHook;
};

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(SqliteOptions options);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    // Schema version after the migrations ran.
    int SchemaVersion();
    sqlite::CommitStats CommitStats() const;
    // Called after every group commit with its size and time, on the writer thread.
    void OnGroupCommit(std::function<void(std::size_t, std::chrono::microseconds)> observer);

    StoreResult<Account> Register(std::string_view userName, std::string_view password) override;
    StoreResult<Account> SignInPassword(std::string_view userName, std::string_view password) override;
    StoreResult<SignIn> SignInDevice(std::string_view deviceId) override;
    StoreResult<bool> HasDeviceAccount(std::string_view deviceId) override;
    StoreResult<bool> IsUserNameFree(std::string_view userName) override;
    StoreResult<Account> GetAccount(AccountId id) override;
    StoreResult<Account> FindAccount(std::string_view userName) override;
    StoreResult<Account> SetDisplayName(AccountId id, std::string_view displayName) override;
    StoreResult<Account> SetAvatar(AccountId id, std::string_view avatar) override;
    StoreResult<Account> AddVipPoints(AccountId id, std::int64_t points,
                                      std::span<const VipStep> steps) override;

    StoreResult<AccessToken> IssueToken(AccountId id) override;
    StoreResult<AccountId> CheckToken(std::string_view token) override;
    StoreStatus RevokeToken(std::string_view token) override;
    StoreStatus RevokeAllTokens(AccountId id) override;

    StoreResult<std::int64_t> ChangeBalance(AccountId id, const BalanceChange& change) override;
    StoreResult<std::int64_t> Balance(AccountId id, Currency currency) override;
    StoreResult<std::vector<LedgerRow>> Ledger(AccountId id, std::size_t limit) override;
    StoreResult<std::vector<AccountId>> AuditLedger() override;
    StoreResult<std::vector<std::int64_t>> SettleArena(std::string_view match, std::span<const ArenaPayout> payouts) override;

    StoreResult<std::int64_t> SendMail(AccountId to, std::string_view title,
                                       std::string_view content) override;
    StoreResult<std::vector<Mail>> ListMail(AccountId id) override;
    StoreStatus ReadMail(AccountId id, std::int64_t mailId) override;

    StoreResult<std::vector<QuestProgress>> Quests(AccountId id) override;
    StoreResult<QuestProgress> UpdateQuest(AccountId id, std::string_view questId,
                                           std::int32_t progress, std::int32_t target) override;
    StoreResult<QuestProgress> AddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                std::int32_t target) override;
    StoreResult<std::int64_t> ClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                         std::int64_t reward) override;

    StoreResult<CheckInState> CheckIn(AccountId id, std::int32_t cycleDays) override;
    StoreResult<CheckInResult> ClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) override;

    StoreResult<std::int64_t> JackpotPool(std::string_view kind) override;
    StoreResult<std::int64_t> AddToJackpotPool(std::string_view kind, std::int64_t delta) override;
    StoreResult<std::int64_t> AwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                           std::string_view room) override;

    StoreResult<std::vector<RankRow>> TopGemWon(Period period, std::size_t limit) override;
    StoreResult<std::vector<JackpotWin>> JackpotHistory(Period period, std::size_t limit) override;

    void ChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) override;
    void CreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) override;
    StoreResult<std::vector<SkillUses>> SkillStock(AccountId id, std::span<const SkillUses> starting) override;
    StoreResult<std::int32_t> UseSkill(AccountId id, const SkillUses& starting) override;

    StoreResult<Account> CreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                        std::string_view detail, std::int64_t vipPoints,
                                        std::span<const VipStep> steps) override;
    StoreStatus AddGiftCode(const GiftCode& code) override;
    StoreResult<GiftRedeemed> RedeemGiftCode(AccountId id, std::string_view code) override;
    StoreResult<std::vector<GiftCodeInfo>> ListGiftCodes() override;
    StoreStatus RemoveGiftCode(std::string_view code) override;

    // The operator's ticker for the servers on this file (another process may add one).
    struct Ticker {
        std::int64_t id = 0;
        std::string message;
    };
    StoreStatus AddTicker(std::string_view message);
    // The lines added after `id`, oldest first.
    StoreResult<std::vector<Ticker>> TickersAfter(std::int64_t id);
    // The newest line's id (0: none), where a server that starts begins, so old lines stay old.
    StoreResult<std::int64_t> LastTickerId();
    StoreResult<std::int64_t> CreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                             std::int32_t dailyCap) override;

private:
    class Db;
    std::int64_t Now() const;
    // Where today's server day began: quest rows changed before it are yesterday's.
    std::int64_t TodayStart() const;
    StoreResult<QuestProgress> ReadQuest(AccountId id, std::string_view questId);
    template <class F> auto Locked(const char* what, F&& body) -> decltype(body());
    template <class T, class F> void Queued(const char* what, StoreCallback<T> done, F&& body);
    StoreResult<std::int64_t> Apply(AccountId id, Currency currency, std::int64_t delta, std::string_view reason,
                                    std::string_view detail, std::string_view ref);
    StoreResult<Account> LoadAccount(AccountId id);
    StoreResult<Account> CreateAccount(std::string_view userName, std::string_view passwordHash,
                                       std::string_view deviceHash);
    // Inside a change: a mail row; returns its id.
    std::int64_t StoreMail(AccountId to, std::string_view title, std::string_view content);
    // Inside a change: the win's history row, and the pool it is paid out of.
    void RecordJackpotWin(AccountId id, std::string_view kind, std::int64_t amount, std::string_view room);
    static std::string JackpotDetail(std::string_view kind, std::string_view room);
    // Inside a change: adds to a pool (created on first use) and returns its value.
    std::int64_t FeedPool(std::string_view kind, std::int64_t delta);
    StoreResult<CheckInState> CheckInLocked(AccountId id, std::int32_t cycleDays);
    // Inside a transaction.
    StoreResult<Account> AddVipPointsLocked(AccountId id, std::int64_t points, std::span<const VipStep> steps);
    std::int32_t SkillUsesLocked(AccountId id, const SkillUses& starting);
    // At open: name keys for accounts that have none, and the per-day winnings recounted
    // when the server's day boundary moved.
    void PrepareDerivedData();

    SqliteOptions options_;
    std::unique_ptr<Db> db_;
    std::unique_ptr<sqlite::Checkpointer> checkpointer_;
    std::unique_ptr<sqlite::GroupCommit> writer_;  // declared last: stopped first
};

}  // namespace finshot::server
