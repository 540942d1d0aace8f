#pragma once
// Storage on a PostgreSQL database, which several game servers may share at once. Every
// change is one transaction made of atomic updates and row locks (never a read, then a
// write on what was read, unlocked), retried on a deadlock or serialization failure.
// Blocking methods may be called from any thread and take a connection of the pool; the
// room's hot path runs on the store's own threads and answers after the commit.
#include "server/store/Storage.h"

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

struct PgOptions {
    std::string url;                           // postgresql://user:password@host:port/database
    int connections = 8;                       // the pool
    int hotPathThreads = 4;                    // run ChargeShot / CreditKill
    int hotPathBatch = 256;                    // changes waiting together committed as one (1: each alone)
    std::int64_t tokenLifetimeSeconds = 24 * 3600;
    std::int32_t passwordIterations = 310000;  // PBKDF2-HMAC-SHA256; stored per account
    std::int64_t startingGem = 10000;          // credited to a new account through the ledger
    std::int64_t utcOffsetSeconds = 0;         // where the server's day starts, for rankings and check-in
    std::function<std::int64_t()> clock;       // unix seconds; empty = system clock
    // Runs inside every balance change between the balance write and its ledger row.
    // Tests use it to look from another connection; leave empty otherwise.
    std::function<void()> midChangeHook;
};

class PgStorage final : public Storage {
public:
    // Connects the pool and migrates the schema; throws StorageOpenError (the URL's
    // password masked) when it cannot.
    explicit PgStorage(PgOptions options);
    ~PgStorage() override;
    PgStorage(const PgStorage&) = delete;
    PgStorage& operator=(const PgStorage&) = delete;

    int SchemaVersion();
    // Called after every commit of the room's hot path (the changes in it and the time it
    // took), on a hot-path thread. Empty stops it.
    void OnCommit(std::function<void(std::size_t, std::chrono::microseconds)> observer);

    StoreResult<Account> Register(std::string_view userName, std::string_view password) override;
    StoreResult<Account> SignInPassword(std::string_view userName, std::string_view password) override;
    StoreResult<SignIn> SignInDevice(std::string_view deviceId) override;
    StoreResult<bool> HasDeviceAccount(std::string_view deviceId) override;
    StoreResult<bool> IsUserNameFree(std::string_view userName) override;
    StoreResult<Account> GetAccount(AccountId id) override;
    StoreResult<Account> FindAccount(std::string_view userName) override;
    StoreResult<Account> SetDisplayName(AccountId id, std::string_view displayName) override;
    StoreResult<Account> SetAvatar(AccountId id, std::string_view avatar) override;
    StoreResult<Account> AddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) override;

    StoreResult<AccessToken> IssueToken(AccountId id) override;
    StoreResult<AccountId> CheckToken(std::string_view token) override;
    StoreStatus RevokeToken(std::string_view token) override;
    StoreStatus RevokeAllTokens(AccountId id) override;

    StoreResult<std::int64_t> ChangeBalance(AccountId id, const BalanceChange& change) override;
    StoreResult<std::int64_t> Balance(AccountId id, Currency currency) override;
    StoreResult<std::vector<LedgerRow>> Ledger(AccountId id, std::size_t limit) override;
    StoreResult<std::vector<AccountId>> AuditLedger() override;
    StoreResult<std::vector<std::int64_t>> SettleArena(std::string_view match, std::span<const ArenaPayout> payouts) override;

    StoreResult<std::int64_t> SendMail(AccountId to, std::string_view title, std::string_view content) override;
    StoreResult<std::vector<Mail>> ListMail(AccountId id) override;
    StoreStatus ReadMail(AccountId id, std::int64_t mailId) override;

    StoreResult<std::vector<QuestProgress>> Quests(AccountId id) override;
    StoreResult<QuestProgress> UpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                           std::int32_t target) override;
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
    StoreResult<std::int64_t> CreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                             std::int32_t dailyCap) override;

private:
    class Pool;
    class HotPath;
    using Conn = pq::Connection;

    std::int64_t Now() const;
    std::int64_t TodayStart() const;
    // Runs body(connection) on a pooled connection; a deadlock or serialization failure runs
    // it again; a refusal by a known constraint becomes its StoreError, anything else Database.
    template <class F> auto Run(const char* what, F&& body) -> decltype(body(std::declval<Conn&>()));
    // Inside a transaction: one balance write and its ledger row.
    StoreResult<std::int64_t> Apply(Conn& c, AccountId id, Currency currency, std::int64_t delta, std::string_view reason,
                                    std::string_view detail, std::string_view ref);
    // forUpdate: the account row stays locked until the transaction ends.
    StoreResult<Account> LoadAccount(Conn& c, AccountId id, bool forUpdate = false);
    StoreResult<Account> CreateAccount(Conn& c, std::string_view userName, std::string_view passwordHash,
                                       std::string_view deviceHash);
    StoreResult<Account> AddVipPointsLocked(Conn& c, AccountId id, std::int64_t points, std::span<const VipStep> steps);
    StoreResult<CheckInState> CheckInLocked(Conn& c, AccountId id, std::int32_t cycleDays, bool forUpdate);
    StoreResult<QuestProgress> ReadQuest(Conn& c, AccountId id, std::string_view questId);
    std::int32_t SkillUsesLocked(Conn& c, AccountId id, const SkillUses& starting);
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
    std::shared_ptr<const std::function<void(std::size_t, std::chrono::microseconds)>> observer_;
    std::unique_ptr<Pool> pool_;
    std::unique_ptr<HotPath> hot_;  // declared last: stopped first
};

}  // namespace finshot::server
