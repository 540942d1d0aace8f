#pragma once
// Storage on one SQLite file (WAL). One connection, written by one thread in group commits:
// every method may be called from any thread and returns once its change is on disk;
// password hashing runs on the caller's thread.
#include "server/store/SqlStorage.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace finshot::server::sqlite {
class Batchable;
class GroupCommit;
class Checkpointer;
struct CommitStats;
}

namespace finshot::server {

struct SqliteOptions : StoreOptions {
    std::string path;                          // database file; created when missing
    std::int32_t busyTimeoutMs = 5000;
    std::chrono::microseconds commitWindow{0};  // see sqlite::GroupCommit
};

class SqliteStorage final : public SqlStorage {
public:
    explicit SqliteStorage(SqliteOptions options);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    // Schema version after the migrations ran.
    int SchemaVersion();
    sqlite::CommitStats CommitStats() const;
    // After every group commit with its size and time, on the writer thread.
    void OnCommit(CommitObserver observer) override;

    StoreResult<Account> GetAccount(AccountId id) override;
    StoreStatus RevokeAllTokens(AccountId id) override;
    StoreResult<std::int64_t> Balance(AccountId id, Currency currency) override;
    StoreStatus KeepFairSeed(const FairSeed& seed) override;
    StoreResult<std::vector<FairSeed>> RevealedFairSeeds(std::string_view room, std::int64_t period, std::int64_t beforePeriod,
                                                         std::size_t limit) override;
    StoreResult<std::int32_t> RevealOrphanedFairSeeds(std::span<const std::string> liveServers) override;
    StoreResult<std::vector<AccountId>> AuditLedger() override;
    StoreResult<std::vector<Mail>> ListMail(AccountId id) override;
    StoreStatus ReadMail(AccountId id, std::int64_t mailId) override;
    StoreResult<std::vector<QuestProgress>> Quests(AccountId id) override;
    StoreResult<std::vector<GiftCodeInfo>> ListGiftCodes() override;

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

private:
    StoreResult<Account> SqlRegister(std::string_view userName, std::string_view passwordRecord,
                                     std::span<const NameChoice> displayNames) override;
    StoreResult<PasswordRecord> SqlPasswordRecord(std::string_view userName) override;
    StoreResult<Account> SqlSignedIn(const PasswordRecord& found, std::string_view upgraded) override;
    StoreResult<SignIn> SqlSignInDevice(std::string_view deviceHash, const NameChoice& guestName) override;
    StoreResult<bool> SqlHasDeviceAccount(std::string_view deviceHash) override;
    StoreResult<bool> SqlUserNameExists(std::string_view userName) override;
    StoreResult<Account> SqlFindAccount(std::string_view userName) override;
    StoreResult<Account> SqlSetDisplayName(AccountId id, const NameChoice& displayName) override;
    StoreResult<Account> SqlSetAvatar(AccountId id, std::string_view avatar) override;
    StoreResult<Account> SqlAddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) override;
    StoreStatus SqlIssueToken(AccountId id, std::string_view hash, std::int64_t now, std::int64_t expiresAt) override;
    StoreResult<TokenRow> SqlToken(std::string_view hash) override;
    StoreStatus SqlRevokeToken(std::string_view hash) override;
    StoreResult<std::int64_t> SqlChangeBalance(AccountId id, const BalanceChange& change) override;
    StoreResult<std::vector<LedgerRow>> SqlLedger(AccountId id, std::int64_t limit) override;
    StoreResult<std::int64_t> SqlHoldArenaStake(const ArenaHold& hold) override;
    StoreResult<std::vector<ArenaBalance>> SqlRefundArena(std::string_view match, AccountId account) override;
    StoreStatus SqlSetArenaPhase(std::string_view match, std::string_view phase) override;
    StoreResult<std::vector<OpenArena>> SqlOpenArenas() override;
    StoreResult<std::vector<ArenaMatchRecord>> SqlArenaMatches(bool open, std::int64_t limit) override;
    StoreResult<std::vector<std::int64_t>> SqlSettleArena(std::string_view match,
                                                          std::span<const ArenaCredit> credits) override;
    StoreResult<std::int64_t> SqlSendMail(AccountId to, std::string_view title, std::string_view content) override;
    StoreResult<QuestProgress> SqlUpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                              std::int32_t target) override;
    StoreResult<QuestProgress> SqlAddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                   std::int32_t target) override;
    StoreResult<std::int64_t> SqlClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                            std::int64_t reward) override;
    StoreResult<CheckInState> SqlCheckIn(AccountId id, std::int32_t cycleDays) override;
    StoreResult<CheckInResult> SqlClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) override;
    StoreResult<std::int64_t> SqlJackpotPool(std::string_view kind) override;
    StoreResult<std::int64_t> SqlAddToJackpotPool(std::string_view kind, std::int64_t delta) override;
    StoreResult<std::int64_t> SqlAwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                              std::string_view room) override;
    StoreResult<std::vector<RankRow>> SqlTopGemWon(std::int64_t firstDay, std::int64_t lastDay,
                                                   std::int64_t limit) override;
    StoreResult<std::vector<JackpotWin>> SqlJackpotHistory(std::int64_t since, std::int64_t limit) override;
    void SqlChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) override;
    void SqlCreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) override;
    StoreResult<std::vector<SkillUses>> SqlSkillStock(AccountId id, std::span<const SkillUses> starting) override;
    StoreResult<std::int32_t> SqlUseSkill(AccountId id, const SkillUses& starting) override;
    StoreResult<Account> SqlCreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                           std::string_view detail, std::int64_t vipPoints,
                                           std::span<const VipStep> steps) override;
    StoreStatus SqlAddGiftCode(const GiftCode& code) override;
    StoreResult<GiftRedeemed> SqlRedeemGiftCode(AccountId id, std::string_view code) override;
    StoreStatus SqlRemoveGiftCode(std::string_view code) override;
    StoreResult<std::int64_t> SqlCreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                                std::int32_t dailyCap) override;
    StoreResult<std::int32_t> SqlAdRewardsToday(AccountId id) override;

    class Db;
    struct HotChange;
    StoreResult<QuestProgress> ReadQuest(AccountId id, std::string_view questId);
    template <class F> auto Locked(const char* what, F&& body) -> decltype(body());
    template <class T, class F> void Queued(const char* what, StoreCallback<T> done, F&& body);
    // A shot or a plain kill credit: written in a batch with its neighbours in the group.
    template <class T, class Answer>
    void QueuedHot(std::shared_ptr<HotChange> change, StoreCallback<T> done, Answer answer);
    // The same change alone (when its batch failed).
    bool RunHot(HotChange& change);
    // On the writer thread, inside the group: a run of hot changes in a few statements.
    void WriteHotBatch(std::span<sqlite::Batchable* const> run);
    // Inside a transaction: one balance write and its ledger row.
    StoreResult<std::int64_t> Apply(AccountId id, Currency currency, std::int64_t delta, std::string_view reason,
                                    std::string_view detail, std::string_view ref);
    // Inside a change: gems won in play, added to the account's day for the rankings.
    void AddGemsWon(AccountId id, std::int64_t won, std::int64_t at);
    StoreResult<Account> LoadAccount(AccountId id);
    StoreResult<Account> CreateAccount(std::string_view userName, const NameChoice& displayName,
                                       std::string_view passwordHash, std::string_view deviceHash);
    // Inside a change: another account than `except` is known by a name with one of these keys.
    bool DisplayNameTaken(const model::DisplayNameKeys& keys, AccountId except);
    // Inside a change: a mail row; returns its id.
    std::int64_t StoreMail(AccountId to, std::string_view title, std::string_view content);
    // Inside a change: the win's history row, and the pool it is paid out of.
    void RecordJackpotWin(AccountId id, std::string_view kind, std::int64_t amount, std::string_view room);
    // Inside a change: adds to a pool (created on first use) and returns its value.
    std::int64_t FeedPool(std::string_view kind, std::int64_t delta);
    StoreResult<CheckInState> CheckInLocked(AccountId id, std::int32_t cycleDays);
    // Inside a transaction.
    StoreResult<Account> AddVipPointsLocked(AccountId id, std::int64_t points, std::span<const VipStep> steps);
    std::int32_t SkillUsesLocked(AccountId id, const SkillUses& starting);
    void AddSkillUsesLocked(AccountId id, const SkillGrant& grant);
    std::int64_t AdRewardsTodayLocked(AccountId id);
    // At open: name keys for accounts that have none, and the per-day winnings recounted
    // when the server's day boundary moved.
    void PrepareDerivedData();

    SqliteOptions options_;
    std::unique_ptr<Db> db_;
    std::unique_ptr<sqlite::Checkpointer> checkpointer_;
    std::unique_ptr<sqlite::GroupCommit> writer_;  // declared last: stopped first
};

}  // namespace finshot::server
