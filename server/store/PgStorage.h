#pragma once
// Storage on a PostgreSQL database, which several game servers may share at once. Every
// change is one transaction made of atomic updates and row locks (never a read, then a
// write on what was read, unlocked), retried on a deadlock or serialization failure.
// Blocking methods may be called from any thread and take a connection of the pool; the
// room's hot path runs on the store's own threads and answers after the commit.
#include "server/store/SqlStorage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace finshot::server {

namespace pq {
class Connection;
class PqError;
}

struct PgOptions : StoreOptions {
    std::string url;                           // postgresql://user:password@host:port/database
    int connections = 8;                       // the pool
    int hotPathThreads = 4;                    // run ChargeShot / CreditKill
    int hotPathBatch = 256;                    // changes waiting together committed as one (1: each alone)
};

class PgStorage final : public SqlStorage {
public:
    // Connects the pool and migrates the schema; throws StorageOpenError (the URL's
    // password masked) when it cannot.
    explicit PgStorage(PgOptions options);
    ~PgStorage() override;
    PgStorage(const PgStorage&) = delete;
    PgStorage& operator=(const PgStorage&) = delete;

    int SchemaVersion();
    // After every commit of the room's hot path (the changes in it and the time it took),
    // on a hot-path thread.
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

    class Pool;
    class HotPath;
    using Conn = pq::Connection;

    // Runs body(connection) on a pooled connection; a deadlock or serialization failure runs
    // it again; a refusal by a known constraint becomes its StoreError, anything else Database.
    template <class F> auto Run(const char* what, F&& body) -> decltype(body(std::declval<Conn&>()));
    // Inside a transaction: one balance write and its ledger row.
    StoreResult<std::int64_t> Apply(Conn& c, AccountId id, Currency currency, std::int64_t delta, std::string_view reason,
                                    std::string_view detail, std::string_view ref);
    // forUpdate: the account row stays locked until the transaction ends.
    StoreResult<Account> LoadAccount(Conn& c, AccountId id, bool forUpdate = false);
    StoreResult<Account> CreateAccount(Conn& c, std::string_view userName, const NameChoice& displayName,
                                       std::string_view passwordHash, std::string_view deviceHash);
    // Inside a change: holds the display-name lock until it ends (two servers naming two
    // accounts at once: the second waits, then sees the first), then tells whether another
    // account than `except` is known by a name with one of these keys.
    bool DisplayNameTaken(Conn& c, const model::DisplayNameKeys& keys, AccountId except);
    StoreResult<Account> AddVipPointsLocked(Conn& c, AccountId id, std::int64_t points, std::span<const VipStep> steps);
    StoreResult<CheckInState> CheckInLocked(Conn& c, AccountId id, std::int32_t cycleDays, bool forUpdate);
    StoreResult<QuestProgress> ReadQuest(Conn& c, AccountId id, std::string_view questId);
    std::int32_t SkillUsesLocked(Conn& c, AccountId id, const SkillUses& starting);
    void AddSkillUsesLocked(Conn& c, AccountId id, const SkillGrant& grant);
    std::int64_t AdRewardsTodayLocked(Conn& c, AccountId id);
    // Jackpot pools (split in shards, see the schema).
    std::int64_t FeedPool(Conn& c, std::string_view kind, std::int64_t delta);
    std::int64_t PoolValue(Conn& c, std::string_view kind);
    // Locks every shard of the pool and returns what it holds.
    std::int64_t LockPool(Conn& c, std::string_view kind);
    void SetPool(Conn& c, std::string_view kind, std::int64_t value);
    void PrepareDerivedData(Conn& c);

    struct HotTask;
    // On a hot-path thread: one change alone, or several in one transaction.
    void Serve(std::vector<HotTask>& batch);
    StoreResult<ShotCharged> ShotAlone(Conn& c, const ShotCharge& shot);
    StoreResult<KillCredited> KillAlone(Conn& c, const KillCredit& kill);
    StoreError WhyNotCharged(Conn& c, AccountId id, std::int64_t cost);

    PgOptions options_;
    std::string maskedUrl_;
    std::mutex observerMutex_;
    std::shared_ptr<const CommitObserver> observer_;
    std::unique_ptr<Pool> pool_;
    std::unique_ptr<HotPath> hot_;  // declared last: stopped first
};

}  // namespace finshot::server
