#pragma once
// Storage on a SQL database. The rules of every call live here, once: what a call accepts,
// how credentials are made and checked, and what a change decides. A back end adds only its
// SQL: the Sql... calls below (each runs after the rules passed, as one transaction) and the
// plain reads and writes of Storage that have no rules (GetAccount, Balance, ListMail ...).
#include "model/profile/DisplayName.h"
#include "server/store/Storage.h"

#include <chrono>
#include <functional>
#include <optional>

namespace finshot::server {

// What every back end is opened with.
struct StoreOptions {
    std::int64_t tokenLifetimeSeconds = 24 * 3600;
    std::int32_t passwordIterations = 310000;  // PBKDF2-HMAC-SHA256; stored per account
    std::int64_t startingGem = 10000;          // credited to a new account through the ledger
    std::int64_t utcOffsetSeconds = 0;         // where the server's day starts, for rankings and check-in
    std::function<std::int64_t()> clock;       // unix seconds; empty = system clock
    // Runs inside every balance change between the balance write and its ledger row. Tests
    // use it to kill the process there or to look from another connection; leave empty otherwise.
    std::function<void()> midChangeHook;
};

// Called after every commit with the changes in it and the time it took.
using CommitObserver = std::function<void(std::size_t, std::chrono::microseconds)>;

class SqlStorage : public Storage {
public:
    // Throws StorageOpenError for options no back end can run with.
    explicit SqlStorage(const StoreOptions& options);

    // On a storage thread; empty stops it.
    virtual void OnCommit(CommitObserver observer) = 0;

    StoreResult<Account> Register(std::string_view userName, std::string_view password) final;
    StoreResult<Account> SignInPassword(std::string_view userName, std::string_view password) final;
    StoreResult<SignIn> SignInDevice(std::string_view deviceId) final;
    StoreResult<bool> HasDeviceAccount(std::string_view deviceId) final;
    StoreResult<bool> IsUserNameFree(std::string_view userName) final;
    StoreResult<Account> FindAccount(std::string_view userName) final;
    StoreResult<Account> SetDisplayName(AccountId id, std::string_view displayName) final;
    StoreResult<Account> SetAvatar(AccountId id, std::string_view avatar) final;
    StoreResult<Account> AddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) final;

    StoreResult<AccessToken> IssueToken(AccountId id) final;
    StoreResult<AccountId> CheckToken(std::string_view token) final;
    StoreStatus RevokeToken(std::string_view token) final;

    StoreResult<std::int64_t> ChangeBalance(AccountId id, const BalanceChange& change) final;
    StoreResult<std::vector<LedgerRow>> Ledger(AccountId id, std::size_t limit) final;
    StoreResult<std::int64_t> HoldArenaStake(const ArenaHold& hold) final;
    StoreResult<std::vector<ArenaBalance>> RefundArena(std::string_view match, AccountId account) final;
    StoreStatus SetArenaPhase(std::string_view match, ArenaPhase phase) final;
    StoreResult<std::vector<std::int64_t>> SettleArena(std::string_view match, std::span<const ArenaPayout> payouts) final;
    StoreResult<std::int32_t> RefundOrphanedArenas(std::span<const std::string> liveServers) final;
    StoreResult<std::vector<ArenaMatchRecord>> ArenaMatches(bool open, std::size_t limit) final;

    StoreResult<std::int64_t> SendMail(AccountId to, std::string_view title, std::string_view content) final;

    StoreResult<QuestProgress> UpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                           std::int32_t target) final;
    StoreResult<QuestProgress> AddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                std::int32_t target) final;
    StoreResult<std::int64_t> ClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                         std::int64_t reward) final;

    StoreResult<CheckInState> CheckIn(AccountId id, std::int32_t cycleDays) final;
    StoreResult<CheckInResult> ClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) final;

    StoreResult<std::int64_t> JackpotPool(std::string_view kind) final;
    StoreResult<std::int64_t> AddToJackpotPool(std::string_view kind, std::int64_t delta) final;
    StoreResult<std::int64_t> AwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                           std::string_view room) final;

    StoreResult<std::vector<RankRow>> TopGemWon(Period period, std::size_t limit) final;
    StoreResult<std::vector<JackpotWin>> JackpotHistory(Period period, std::size_t limit) final;

    void ChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) final;
    void CreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) final;
    StoreResult<std::vector<SkillUses>> SkillStock(AccountId id, std::span<const SkillUses> starting) final;
    StoreResult<std::int32_t> UseSkill(AccountId id, const SkillUses& starting) final;

    StoreResult<Account> CreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                        std::string_view detail, std::int64_t vipPoints,
                                        std::span<const VipStep> steps) final;
    StoreStatus AddGiftCode(const GiftCode& code) final;
    StoreResult<GiftRedeemed> RedeemGiftCode(AccountId id, std::string_view code) final;
    StoreStatus RemoveGiftCode(std::string_view code) final;
    StoreResult<std::int64_t> CreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                             std::int32_t dailyCap) final;
    StoreResult<std::int32_t> AdRewardsToday(AccountId id) final;

protected:
    // Amounts beyond this are refused rather than risk overflow anywhere downstream.
    static constexpr std::int64_t kMaxAmount = 1'000'000'000'000'000;  // 1e15
    static constexpr std::int64_t kMaxBalance = 4'000'000'000'000'000;
    // A single grant the client must show: its fields on the wire are 32-bit.
    static constexpr std::int64_t kMaxWireAmount = 2'147'483'647;
    static constexpr std::size_t kTokensPerAccount = 10;  // the newest stay valid
    static constexpr std::int64_t kMaxListRows = 1000;

    // ---- rules a back end applies inside its transactions ----
    static bool AmountAllowed(std::int64_t delta) { return delta >= -kMaxAmount && delta <= kMaxAmount; }
    // A balance (or pool) after a change: never below zero, never past kMaxBalance.
    static StoreResult<std::int64_t> BalanceAfter(std::int64_t balance, std::int64_t delta);
    struct VipState {
        std::int64_t points = 0;
        std::int32_t level = 0;
    };
    // The account's VIP state once `points` more are added: the highest step reached.
    static StoreResult<VipState> VipAfter(const Account& account, std::int64_t points, std::span<const VipStep> steps);
    struct QuestRow {
        std::int64_t progress = 0, target = 0, status = 0, updatedAt = 0;
    };
    // Why a quest cannot be claimed now, if it can't.
    std::optional<StoreError> QuestClaimRefusal(const QuestRow& quest) const;
    // The check-in state from the last claim on record (none: never checked in).
    CheckInState CheckInFrom(std::optional<std::pair<std::int64_t, std::int64_t>> lastDayAndDate,
                             std::int32_t cycleDays) const;
    // Pays day `day` of the cycle through apply(currency, amount, detail) and addSkill(grant).
    static StoreResult<CheckInResult> PayCheckIn(
        std::int32_t day, std::span<const CheckInGrant> grants,
        const std::function<StoreResult<std::int64_t>(Currency, std::int64_t, std::string_view)>& apply,
        const std::function<void(const SkillGrant&)>& addSkill);
    struct GiftCodeRow {
        std::int64_t gem = 0, maxUses = 0, uses = 0, expiresAt = 0;
    };
    // Why this account cannot redeem the code now, if it can't.
    std::optional<StoreError> GiftCodeRefusal(const GiftCodeRow& code, bool usedByAccount) const;
    static std::string JackpotDetail(std::string_view kind, std::string_view room);
    static std::string_view CurrencyName(Currency c) { return c == Currency::Gem ? "gem" : "key"; }
    // Ledger refs of a player's hold in a match and of its refund; `attempt` counts the
    // player's holds in that match (one who left the queue may come back).
    static std::string ArenaHoldRef(std::string_view match, AccountId account, std::int64_t attempt);
    static std::string ArenaRefundRef(std::string_view match, AccountId account, std::int64_t attempt);
    static std::optional<ArenaPhase> ArenaPhaseFrom(std::string_view name);

    const StoreOptions& storeOptions() const { return options_; }
    std::int64_t Now() const;
    // Where today's server day began: quest rows changed before it are yesterday's.
    std::int64_t TodayStart() const;
    std::int64_t Today() const;  // the server day number

    // ---- the back end's SQL, each one transaction ----
    struct PasswordRecord {
        AccountId id = 0;
        std::string record;
    };
    struct TokenRow {
        AccountId account = 0;
        std::int64_t expiresAt = 0;
    };
    struct ArenaCredit {
        AccountId account = 0;
        std::int64_t prize = 0;
        std::string ref;  // empty for no prize
    };
    // Creates the account and credits the starting gems; NameTaken when the name was
    // registered meanwhile.
    // A display name and its keys, checked by the rules.
    struct NameChoice {
        std::string name;
        model::DisplayNameKeys keys;
    };
    static NameChoice Named(std::string name);
    // Gives the account the first of `displayNames` no other account is known by (NameTaken
    // when none is free).
    virtual StoreResult<Account> SqlRegister(std::string_view userName, std::string_view passwordRecord,
                                             std::span<const NameChoice> displayNames) = 0;
    // WrongCredentials when the name has no password account.
    virtual StoreResult<PasswordRecord> SqlPasswordRecord(std::string_view userName) = 0;
    // Keeps `upgraded` (when set) in place of the record found, and reads the account.
    virtual StoreResult<Account> SqlSignedIn(const PasswordRecord& found, std::string_view upgraded) = 0;
    // The device's account, else a new guest account named guestName (also its display
    // name). NameTaken when that name, as a user or display name, (or the device, signed in
    // meanwhile) was taken: the rules try again.
    virtual StoreResult<SignIn> SqlSignInDevice(std::string_view deviceHash, const NameChoice& guestName) = 0;
    virtual StoreResult<bool> SqlHasDeviceAccount(std::string_view deviceHash) = 0;
    virtual StoreResult<bool> SqlUserNameExists(std::string_view userName) = 0;
    virtual StoreResult<Account> SqlFindAccount(std::string_view userName) = 0;
    // NameTaken when another account is known by a name with one of these keys.
    virtual StoreResult<Account> SqlSetDisplayName(AccountId id, const NameChoice& displayName) = 0;
    virtual StoreResult<Account> SqlSetAvatar(AccountId id, std::string_view avatar) = 0;
    virtual StoreResult<Account> SqlAddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) = 0;
    // NotFound without the account; keeps only the newest kTokensPerAccount.
    virtual StoreStatus SqlIssueToken(AccountId id, std::string_view hash, std::int64_t now, std::int64_t expiresAt) = 0;
    // TokenRefused when no token has that hash.
    virtual StoreResult<TokenRow> SqlToken(std::string_view hash) = 0;
    virtual StoreStatus SqlRevokeToken(std::string_view hash) = 0;
    virtual StoreResult<std::int64_t> SqlChangeBalance(AccountId id, const BalanceChange& change) = 0;
    virtual StoreResult<std::vector<LedgerRow>> SqlLedger(AccountId id, std::int64_t limit) = 0;
    // The match record (created as Find when new, AlreadyDone when closed), the player's row
    // (AlreadyDone while it holds a stake; a refunded row holds again with the next attempt)
    // and the debit, in one transaction.
    virtual StoreResult<std::int64_t> SqlHoldArenaStake(const ArenaHold& hold) = 0;
    // Refunds the held rows (one account, or all with 0) and closes the match as Refunded
    // when none stays held; nothing for a match that is closed or unknown.
    virtual StoreResult<std::vector<ArenaBalance>> SqlRefundArena(std::string_view match, AccountId account) = 0;
    virtual StoreStatus SqlSetArenaPhase(std::string_view match, std::string_view phase) = 0;
    // Credits, every held row settled with its prize and the match closed as Settled;
    // the refusals of SettleArena.
    virtual StoreResult<std::vector<std::int64_t>> SqlSettleArena(std::string_view match,
                                                                  std::span<const ArenaCredit> credits) = 0;
    struct OpenArena {
        std::string match, server;
    };
    virtual StoreResult<std::vector<OpenArena>> SqlOpenArenas() = 0;
    virtual StoreResult<std::vector<ArenaMatchRecord>> SqlArenaMatches(bool open, std::int64_t limit) = 0;
    virtual StoreResult<std::int64_t> SqlSendMail(AccountId to, std::string_view title, std::string_view content) = 0;
    virtual StoreResult<QuestProgress> SqlUpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                                      std::int32_t target) = 0;
    virtual StoreResult<QuestProgress> SqlAddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                           std::int32_t target) = 0;
    virtual StoreResult<std::int64_t> SqlClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                                    std::int64_t reward) = 0;
    virtual StoreResult<CheckInState> SqlCheckIn(AccountId id, std::int32_t cycleDays) = 0;
    virtual StoreResult<CheckInResult> SqlClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) = 0;
    virtual StoreResult<std::int64_t> SqlJackpotPool(std::string_view kind) = 0;
    virtual StoreResult<std::int64_t> SqlAddToJackpotPool(std::string_view kind, std::int64_t delta) = 0;
    virtual StoreResult<std::int64_t> SqlAwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                                      std::string_view room) = 0;
    // Gems won in play over server days firstDay..lastDay (one day when they are equal).
    virtual StoreResult<std::vector<RankRow>> SqlTopGemWon(std::int64_t firstDay, std::int64_t lastDay,
                                                           std::int64_t limit) = 0;
    virtual StoreResult<std::vector<JackpotWin>> SqlJackpotHistory(std::int64_t since, std::int64_t limit) = 0;
    virtual void SqlChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) = 0;
    virtual void SqlCreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) = 0;
    virtual StoreResult<std::vector<SkillUses>> SqlSkillStock(AccountId id, std::span<const SkillUses> starting) = 0;
    virtual StoreResult<std::int32_t> SqlUseSkill(AccountId id, const SkillUses& starting) = 0;
    virtual StoreResult<Account> SqlCreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                                   std::string_view detail, std::int64_t vipPoints,
                                                   std::span<const VipStep> steps) = 0;
    // NameTaken when the code exists in any case.
    virtual StoreStatus SqlAddGiftCode(const GiftCode& code) = 0;
    virtual StoreResult<GiftRedeemed> SqlRedeemGiftCode(AccountId id, std::string_view code) = 0;
    virtual StoreStatus SqlRemoveGiftCode(std::string_view code) = 0;  // NotFound when there is none
    virtual StoreResult<std::int64_t> SqlCreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                                        std::int32_t dailyCap) = 0;
    virtual StoreResult<std::int32_t> SqlAdRewardsToday(AccountId id) = 0;

private:
    StoreOptions options_;
};

}  // namespace finshot::server
