/*
 * Stands between the API server and a real storage so that a test can break or delay chosen calls.
 * Every override first passes its own name to Fails(), which may wait, throw or report a failure,
 * and only then forwards to the inner storage. The test steers this by name through Fail(), Hold()
 * and Throw() while server threads are making calls, so the sets of names and the waiting count
 * share one mutex. Release() lets held calls go on and must come before anyone joins a thread that
 * is waiting in one.
 */
#pragma once
// A storage that forwards to a real one, except for the calls a test makes fail as if the
// database had broken.
#include "server/store/Storage.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

class FailingStorage final : public finshot::server::Storage {
public:
    // Keeps only a reference: the inner storage belongs to the caller and has to outlive this
    // object.
    explicit FailingStorage(finshot::server::Storage& inner) : inner_(inner) {}

    // Calls by method name ("IssueToken") that answer StoreError::Database from now on.
    void Fail(const std::string& method) {
        std::lock_guard lock(mutex_);
        // The name is not checked, so it must match the override's string exactly; a misspelt one
        // changes nothing. Nothing takes a name out again, so the call fails for the rest of this
        // object's life.
        failing_.insert(method);
    }
    // Calls that wait until Release(), as a slow database or password hash would.
    void Hold(const std::string& method) {
        std::lock_guard lock(mutex_);
        // Touches only calls that reach Fails() after this; one that has already passed the check
        // runs on to the inner storage.
        held_.insert(method);
    }
    void Release() {
        std::lock_guard lock(mutex_);
        // Drops all held names at once, but not the failing or throwing ones: a call let go here
        // can still throw or answer Database.
        held_.clear();
        // Wakes all waiters, as several threads may be parked, under different names.
        released_.notify_all();
    }
    // How many calls are waiting in Hold.
    int Waiting() {
        std::lock_guard lock(mutex_);
        // A snapshot taken under the lock. A test can poll it until it reads 1, say, to know that
        // the call has arrived and is parked before it takes the next step.
        return waiting_;
    }
    // Calls that throw instead, as a broken library might.
    void Throw(const std::string& method) {
        std::lock_guard lock(mutex_);
        // Wins over Fail() when both name the same method, because Fails() looks at this set
        // first.
        throwing_.insert(method);
    }

    using AccountId = finshot::server::AccountId;
    using Account = finshot::server::Account;
    using SignIn = finshot::server::SignIn;
    using AccessToken = finshot::server::AccessToken;
    using StoreError = finshot::server::StoreError;
    using StoreStatus = finshot::server::StoreStatus;
    using BalanceChange = finshot::server::BalanceChange;
    using Currency = finshot::server::Currency;
    using LedgerRow = finshot::server::LedgerRow;
    using Mail = finshot::server::Mail;
    using QuestProgress = finshot::server::QuestProgress;
    using CheckInState = finshot::server::CheckInState;
    using CheckInGrant = finshot::server::CheckInGrant;
    using CheckInResult = finshot::server::CheckInResult;
    using VipStep = finshot::server::VipStep;
    using Period = finshot::server::Period;
    using RankRow = finshot::server::RankRow;
    using JackpotWin = finshot::server::JackpotWin;
    template <class T>
    using StoreResult = finshot::server::StoreResult<T>;

    // The pattern for all the overrides below: the check comes first, so an injected error stands
    // for work that was not done, not for work done whose answer got lost. A failed Register
    // leaves no account behind. An override added later needs its own exact name in the string, or
    // a test can't reach it.
    StoreResult<Account> Register(std::string_view userName, std::string_view password) override {
        if (Fails("Register")) return StoreError::Database;
        return inner_.Register(userName, password);
    }
    // Only calls made through this wrapper are checked. Whatever the inner storage calls on itself
    // while signing in does not come back through here.
    StoreResult<Account> SignInPassword(std::string_view userName, std::string_view password) override {
        if (Fails("SignInPassword")) return StoreError::Database;
        return inner_.SignInPassword(userName, password);
    }
    StoreResult<SignIn> SignInDevice(std::string_view deviceId) override {
        if (Fails("SignInDevice")) return StoreError::Database;
        return inner_.SignInDevice(deviceId);
    }
    // The bool travels inside the result, so a broken call differs from an answer of false.
    StoreResult<bool> HasDeviceAccount(std::string_view deviceId) override {
        if (Fails("HasDeviceAccount")) return StoreError::Database;
        return inner_.HasDeviceAccount(deviceId);
    }
    StoreResult<bool> IsUserNameFree(std::string_view userName) override {
        if (Fails("IsUserNameFree")) return StoreError::Database;
        return inner_.IsUserNameFree(userName);
    }
    StoreResult<Account> GetAccount(AccountId id) override {
        if (Fails("GetAccount")) return StoreError::Database;
        return inner_.GetAccount(id);
    }
    StoreResult<Account> FindAccount(std::string_view userName) override {
        if (Fails("FindAccount")) return StoreError::Database;
        return inner_.FindAccount(userName);
    }
    StoreResult<Account> SetDisplayName(AccountId id, std::string_view displayName) override {
        if (Fails("SetDisplayName")) return StoreError::Database;
        return inner_.SetDisplayName(id, displayName);
    }
    StoreResult<Account> SetAvatar(AccountId id, std::string_view avatar) override {
        if (Fails("SetAvatar")) return StoreError::Database;
        return inner_.SetAvatar(id, avatar);
    }
    StoreResult<Account> AddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) override {
        if (Fails("AddVipPoints")) return StoreError::Database;
        return inner_.AddVipPoints(id, points, steps);
    }
    // Has a name of its own, so a test can let SignInDevice() through and break the step after it:
    // the account then exists, but no token is issued.
    StoreResult<AccessToken> IssueToken(AccountId id) override {
        if (Fails("IssueToken")) return StoreError::Database;
        return inner_.IssueToken(id);
    }
    StoreResult<AccountId> CheckToken(std::string_view token) override {
        if (Fails("CheckToken")) return StoreError::Database;
        return inner_.CheckToken(token);
    }
    // A StoreStatus carries no value, yet takes the same StoreError::Database as the results do.
    StoreStatus RevokeToken(std::string_view token) override {
        if (Fails("RevokeToken")) return StoreError::Database;
        return inner_.RevokeToken(token);
    }
    // Names are compared whole: failing "RevokeToken" leaves this one working.
    StoreStatus RevokeAllTokens(AccountId id) override {
        if (Fails("RevokeAllTokens")) return StoreError::Database;
        return inner_.RevokeAllTokens(id);
    }
    // When it fails here the change is not forwarded, so neither the balance nor the ledger in the
    // inner storage moves.
    StoreResult<std::int64_t> ChangeBalance(AccountId id, const BalanceChange& change) override {
        if (Fails("ChangeBalance")) return StoreError::Database;
        return inner_.ChangeBalance(id, change);
    }
    // Separate from "ChangeBalance": a test can break reading the balance while changes still go
    // through, or the other way round.
    StoreResult<std::int64_t> Balance(AccountId id, Currency currency) override {
        if (Fails("Balance")) return StoreError::Database;
        return inner_.Balance(id, currency);
    }
    StoreResult<std::vector<LedgerRow>> Ledger(AccountId id, std::size_t limit) override {
        if (Fails("Ledger")) return StoreError::Database;
        return inner_.Ledger(id, limit);
    }
    StoreResult<std::vector<AccountId>> AuditLedger() override {
        if (Fails("AuditLedger")) return StoreError::Database;
        return inner_.AuditLedger();
    }
    // Part of the storage interface and unrelated to Hold() above; to park this call, a test names
    // "HoldArenaStake" there.
    StoreResult<std::int64_t> HoldArenaStake(const finshot::server::ArenaHold& hold) override {
        if (Fails("HoldArenaStake")) return StoreError::Database;
        return inner_.HoldArenaStake(hold);
    }
    StoreResult<std::vector<finshot::server::ArenaBalance>> RefundArena(std::string_view match, finshot::server::AccountId account) override {
        if (Fails("RefundArena")) return StoreError::Database;
        return inner_.RefundArena(match, account);
    }
    StoreStatus SetArenaPhase(std::string_view match, finshot::server::ArenaPhase phase) override {
        if (Fails("SetArenaPhase")) return StoreError::Database;
        return inner_.SetArenaPhase(match, phase);
    }
    // The span and the string views in other overrides point at the caller's memory. They stay
    // valid through a hold because the caller itself is blocked until the call returns.
    StoreResult<std::int32_t> RefundOrphanedArenas(std::span<const std::string> live) override {
        if (Fails("RefundOrphanedArenas")) return StoreError::Database;
        return inner_.RefundOrphanedArenas(live);
    }
    StoreResult<std::vector<finshot::server::ArenaMatchRecord>> ArenaMatches(bool open, std::size_t limit) override {
        if (Fails("ArenaMatches")) return StoreError::Database;
        return inner_.ArenaMatches(open, limit);
    }
    StoreStatus KeepFairSeed(const finshot::server::FairSeed& seed) override {
        if (Fails("KeepFairSeed")) return StoreError::Database;
        return inner_.KeepFairSeed(seed);
    }
    StoreResult<std::vector<finshot::server::FairSeed>> RevealedFairSeeds(std::string_view room, std::int64_t period,
                                                                         std::int64_t before, std::size_t limit) override {
        if (Fails("RevealedFairSeeds")) return StoreError::Database;
        // `period` and `before` have the same type, so swapping them would still compile; keep the
        // order of the interface.
        return inner_.RevealedFairSeeds(room, period, before, limit);
    }
    StoreResult<std::int32_t> RevealOrphanedFairSeeds(std::span<const std::string> live) override {
        if (Fails("RevealOrphanedFairSeeds")) return StoreError::Database;
        return inner_.RevealOrphanedFairSeeds(live);
    }
    // The payouts go on in one call, so an injected failure withholds all of them; this wrapper
    // can't make a settlement stop halfway.
    StoreResult<std::vector<std::int64_t>> SettleArena(std::string_view match, std::span<const finshot::server::ArenaPayout> payouts) override {
        if (Fails("SettleArena")) return StoreError::Database;
        return inner_.SettleArena(match, payouts);
    }
    StoreResult<std::int64_t> SendMail(AccountId to, std::string_view title, std::string_view content) override {
        if (Fails("SendMail")) return StoreError::Database;
        return inner_.SendMail(to, title, content);
    }
    StoreResult<std::vector<Mail>> ListMail(AccountId id) override {
        if (Fails("ListMail")) return StoreError::Database;
        return inner_.ListMail(id);
    }
    StoreStatus ReadMail(AccountId id, std::int64_t mailId) override {
        if (Fails("ReadMail")) return StoreError::Database;
        return inner_.ReadMail(id, mailId);
    }
    StoreResult<std::vector<QuestProgress>> Quests(AccountId id) override {
        if (Fails("Quests")) return StoreError::Database;
        return inner_.Quests(id);
    }
    StoreResult<QuestProgress> UpdateQuest(AccountId id, std::string_view questId, std::int32_t progress, std::int32_t target) override {
        if (Fails("UpdateQuest")) return StoreError::Database;
        return inner_.UpdateQuest(id, questId, progress, target);
    }
    // Not covered by "UpdateQuest". `add` and `target` are both 32-bit integers, so only their
    // order tells them apart.
    StoreResult<QuestProgress> AddQuestProgress(AccountId id, std::string_view questId, std::int32_t add, std::int32_t target) override {
        if (Fails("AddQuestProgress")) return StoreError::Database;
        return inner_.AddQuestProgress(id, questId, add, target);
    }
    StoreResult<std::int64_t> ClaimQuest(AccountId id, std::string_view questId, Currency currency, std::int64_t reward) override {
        if (Fails("ClaimQuest")) return StoreError::Database;
        return inner_.ClaimQuest(id, questId, currency, reward);
    }
    StoreResult<CheckInState> CheckIn(AccountId id, std::int32_t cycleDays) override {
        if (Fails("CheckIn")) return StoreError::Database;
        return inner_.CheckIn(id, cycleDays);
    }
    // Distinct from "CheckIn", so a test can show the check-in state and then break the claim
    // alone.
    StoreResult<CheckInResult> ClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) override {
        if (Fails("ClaimCheckIn")) return StoreError::Database;
        return inner_.ClaimCheckIn(id, grants);
    }
    StoreResult<std::int64_t> JackpotPool(std::string_view kind) override {
        if (Fails("JackpotPool")) return StoreError::Database;
        return inner_.JackpotPool(kind);
    }
    StoreResult<std::int64_t> AddToJackpotPool(std::string_view kind, std::int64_t delta) override {
        if (Fails("AddToJackpotPool")) return StoreError::Database;
        return inner_.AddToJackpotPool(kind, delta);
    }
    // Awarding, reading the pool and adding to it are checked under three names, so a test can let
    // the pool grow and fail just the award.
    StoreResult<std::int64_t> AwardJackpot(AccountId id, std::string_view kind, std::int64_t amount, std::string_view room) override {
        if (Fails("AwardJackpot")) return StoreError::Database;
        return inner_.AwardJackpot(id, kind, amount, room);
    }
    StoreResult<std::vector<RankRow>> TopGemWon(Period period, std::size_t limit) override {
        if (Fails("TopGemWon")) return StoreError::Database;
        return inner_.TopGemWon(period, limit);
    }
    StoreResult<std::vector<JackpotWin>> JackpotHistory(Period period, std::size_t limit) override {
        if (Fails("JackpotHistory")) return StoreError::Database;
        return inner_.JackpotHistory(period, limit);
    }
    StoreResult<std::vector<finshot::server::SkillUses>> SkillStock(AccountId id, std::span<const finshot::server::SkillUses> starting) override {
        if (Fails("SkillStock")) return StoreError::Database;
        return inner_.SkillStock(id, starting);
    }
    // Takes the starting uses of a single skill, where SkillStock() takes a span of them; both are
    // passed on untouched.
    StoreResult<std::int32_t> UseSkill(AccountId id, const finshot::server::SkillUses& starting) override {
        if (Fails("UseSkill")) return StoreError::Database;
        return inner_.UseSkill(id, starting);
    }
    // The gems, the reference and the VIP points travel in one call, so a failure here credits
    // none of them. `gem` and `vip` share a type, as do `ref` and `detail`: mind the order.
    StoreResult<finshot::server::Account> CreditPurchase(AccountId id, std::int64_t gem, std::string_view ref,
                                                         std::string_view detail, std::int64_t vip,
                                                         std::span<const finshot::server::VipStep> steps) override {
        if (Fails("CreditPurchase")) return StoreError::Database;
        return inner_.CreditPurchase(id, gem, ref, detail, vip, steps);
    }
    finshot::server::StoreStatus AddGiftCode(const finshot::server::GiftCode& code) override {
        if (Fails("AddGiftCode")) return StoreError::Database;
        return inner_.AddGiftCode(code);
    }
    StoreResult<std::vector<finshot::server::GiftCodeInfo>> ListGiftCodes() override {
        if (Fails("ListGiftCodes")) return StoreError::Database;
        return inner_.ListGiftCodes();
    }
    finshot::server::StoreStatus RemoveGiftCode(std::string_view code) override {
        if (Fails("RemoveGiftCode")) return StoreError::Database;
        return inner_.RemoveGiftCode(code);
    }
    // Failing this leaves the code as it was in the inner storage, since the redemption is never
    // passed on.
    StoreResult<finshot::server::GiftRedeemed> RedeemGiftCode(AccountId id, std::string_view code) override {
        if (Fails("RedeemGiftCode")) return StoreError::Database;
        return inner_.RedeemGiftCode(id, code);
    }
    // The cap is handed on and not applied here; the wrapper keeps no count of its own.
    StoreResult<std::int64_t> CreditAdReward(AccountId id, std::int64_t gem, std::string_view ref, std::int32_t cap) override {
        if (Fails("CreditAdReward")) return StoreError::Database;
        return inner_.CreditAdReward(id, gem, ref, cap);
    }
    StoreResult<std::int32_t> AdRewardsToday(AccountId id) override {
        if (Fails("AdRewardsToday")) return StoreError::Database;
        return inner_.AdRewardsToday(id);
    }

private:
    // Checks in the order hold, throw, fail. The throwing and failing sets are read after the
    // wait, so a test can Hold("IssueToken"), wait until Waiting() is 1, call Fail("IssueToken")
    // and then Release(): the parked call answers Database.
    bool Fails(const char* method) {
        // A unique_lock, because the wait has to give up the mutex while it sleeps; otherwise
        // Release() could not get in to end it.
        std::unique_lock lock(mutex_);
        if (held_.count(method)) {
            // Counted under the lock before the wait gives it up, so a call that Waiting() reports
            // can't miss a later Release().
            ++waiting_;
            // Testing the name again covers spurious wake-ups, and a name held anew before this
            // thread gets the mutex back keeps it waiting. There is no time limit: only Release()
            // ends the wait.
            released_.wait(lock, [&] { return held_.count(method) == 0; });
            --waiting_;
        }
        // The exception leaves through the override into the server's code; unwinding gives the
        // mutex back.
        if (throwing_.count(method)) throw std::runtime_error(std::string("storage broke in ") + method);
        // The lock ends with this return, before the override forwards, so a slow inner call
        // blocks neither other calls nor the test's controls.
        return failing_.count(method) > 0;
    }

    finshot::server::Storage& inner_;
    // Guards the three sets and waiting_, but not inner_, which calls from several threads may
    // reach at the same time.
    std::mutex mutex_;
    std::set<std::string> failing_;
    std::set<std::string> throwing_;
    std::set<std::string> held_;
    std::condition_variable released_;
    int waiting_ = 0;
};
