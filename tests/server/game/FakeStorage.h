/*
 * Backs a game server test with maps in place of a database. A test seeds accounts and jackpot
 * pools, hands the returned token to a client, and the server's calls then resolve that token to
 * an account id and read balances by it. Fair seeds and skill uses are the state that the Storage
 * calls themselves change. The rest of the interface answers with fixed results: mostly
 * StoreError::Database, and zero for the two orphan sweeps.
 */
#pragma once
// An in-memory Storage with what the game server reads: accounts, tokens, balances, pools.
#include "server/store/Storage.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace finshot::server::testing {

// Each method that touches the maps or counters takes the mutex for its whole body, so a test
// thread can seed and inspect while a server thread reads. The mutex is not recursive, so these
// methods must not call one another.
class FakeStorage : public Storage {
public:
    // A signed-up account and a valid token for it.
    std::string AddAccount(const std::string& name, std::int64_t gem, std::int64_t keys = 0) {
        std::lock_guard lock(mutex_);
        Account a;
        a.id = nextId_++;
        a.userName = name;
        a.displayName = name;
        a.gem = gem;
        a.keys = keys;
        accounts_[a.id] = a;
        // The id keeps tokens distinct even when a name is added twice: "alice" added first gets
        // "token-alice-1", and adding her again makes a second account with a token of its own.
        const std::string token = "token-" + name + "-" + std::to_string(a.id);
        tokens_[token] = a.id;
        return token;
    }
    // Only the token goes, the account stays. CheckToken then refuses it just as it would one
    // never issued; an unknown token is ignored.
    void ExpireToken(const std::string& token) {
        std::lock_guard lock(mutex_);
        tokens_.erase(token);
    }
    void SetPool(const std::string& kind, std::int64_t value) {
        std::lock_guard lock(mutex_);
        pools_[kind] = value;
    }
    // Scans in ascending id order, so with a repeated name the oldest account is found. Zero means
    // no such name, which is unambiguous because ids start at 1.
    AccountId IdOf(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (auto& [id, a] : accounts_)
            if (a.userName == name) return id;
        return 0;
    }
    // Refused tokens are counted too, as CheckToken increments before it looks the token up.
    std::size_t tokenChecks() {
        std::lock_guard lock(mutex_);
        return tokenChecks_;
    }
    std::size_t poolReads() {
        std::lock_guard lock(mutex_);
        return poolReads_;
    }

    StoreResult<AccountId> CheckToken(std::string_view token) override {
        std::lock_guard lock(mutex_);
        ++tokenChecks_;
        // The map compares plain std::string keys, so the view has to be turned into a string for
        // the lookup.
        const auto it = tokens_.find(std::string(token));
        if (it == tokens_.end()) return StoreError::TokenRefused;
        return it->second;
    }
    StoreResult<Account> GetAccount(AccountId id) override {
        std::lock_guard lock(mutex_);
        const auto it = accounts_.find(id);
        if (it == accounts_.end()) return StoreError::NotFound;
        return it->second;
    }
    StoreResult<std::int64_t> Balance(AccountId id, Currency currency) override {
        std::lock_guard lock(mutex_);
        const auto it = accounts_.find(id);
        if (it == accounts_.end()) return StoreError::NotFound;
        // Any currency other than Gem is answered with the keys balance.
        return currency == Currency::Gem ? it->second.gem : it->second.keys;
    }
    StoreResult<std::int64_t> JackpotPool(std::string_view kind) override {
        std::lock_guard lock(mutex_);
        ++poolReads_;
        const auto it = pools_.find(std::string(kind));
        // A pool no test has set reads as 0, not as an error, and the read is still counted.
        return it == pools_.end() ? 0 : it->second;
    }

    // Not used by the game server yet.
    StoreResult<Account> Register(std::string_view, std::string_view) override { return StoreError::Database; }
    StoreResult<Account> SignInPassword(std::string_view, std::string_view) override { return StoreError::Database; }
    StoreResult<SignIn> SignInDevice(std::string_view) override { return StoreError::Database; }
    StoreResult<bool> HasDeviceAccount(std::string_view) override { return StoreError::Database; }
    StoreResult<bool> IsUserNameFree(std::string_view) override { return StoreError::Database; }
    // Fails even for names added through AddAccount; tests look those up with IdOf.
    StoreResult<Account> FindAccount(std::string_view) override { return StoreError::Database; }
    StoreResult<Account> SetDisplayName(AccountId, std::string_view) override { return StoreError::Database; }
    StoreResult<Account> SetAvatar(AccountId, std::string_view) override { return StoreError::Database; }
    StoreResult<Account> AddVipPoints(AccountId, std::int64_t, std::span<const VipStep>) override { return StoreError::Database; }
    StoreResult<AccessToken> IssueToken(AccountId) override { return StoreError::Database; }
    StoreStatus RevokeToken(std::string_view) override { return StoreError::Database; }
    StoreStatus RevokeAllTokens(AccountId) override { return StoreError::Database; }
    // Changes nothing, so an account's gem and keys stay as AddAccount set them.
    StoreResult<std::int64_t> ChangeBalance(AccountId, const BalanceChange&) override { return StoreError::Database; }
    StoreResult<std::vector<LedgerRow>> Ledger(AccountId, std::size_t) override { return StoreError::Database; }
    StoreResult<std::vector<AccountId>> AuditLedger() override { return StoreError::Database; }
    StoreResult<std::vector<std::int64_t>> SettleArena(std::string_view, std::span<const ArenaPayout>) override {
        return StoreError::Database;
    }
    StoreResult<std::int64_t> HoldArenaStake(const ArenaHold&) override { return StoreError::Database; }
    StoreResult<std::vector<ArenaBalance>> RefundArena(std::string_view, AccountId) override { return StoreError::Database; }
    StoreStatus SetArenaPhase(std::string_view, ArenaPhase) override { return StoreError::Database; }
    // Reports success with nothing refunded, so a caller sees an empty sweep and not a database
    // failure.
    StoreResult<std::int32_t> RefundOrphanedArenas(std::span<const std::string>) override { return 0; }
    StoreResult<std::vector<ArenaMatchRecord>> ArenaMatches(bool, std::size_t) override { return StoreError::Database; }
    // Inserts or replaces the row for a room and period, but never takes a reveal back.
    StoreStatus KeepFairSeed(const FairSeed& seed) override {
        std::lock_guard lock(mutex_);
        FairSeed& row = seeds_[{seed.room, seed.period}];
        // Must be worked out before the row is overwritten. If the stored time is 500 and a late
        // write carries 0, the row keeps 500 and stays revealed.
        const std::int64_t revealed = std::max(row.revealedAt, seed.revealedAt);
        row = seed;
        row.revealedAt = revealed;
        return Done{};
    }
    // Returns a room's revealed periods, newest first; a period still running is left out, and no
    // match gives an empty list. Zero for period means any, zero for before means no upper bound,
    // and before itself is excluded. With periods 1, 2 and 3 revealed, period 0, before 3 and
    // limit 1 return period 2 alone.
    StoreResult<std::vector<FairSeed>> RevealedFairSeeds(std::string_view room, std::int64_t period, std::int64_t before,
                                                         std::size_t limit) override {
        std::lock_guard lock(mutex_);
        std::vector<FairSeed> out;
        // Walking backwards over keys sorted by room and then period gives the newest-first order.
        // The limit counts matches, not rows visited.
        for (auto it = seeds_.rbegin(); it != seeds_.rend() && out.size() < limit; ++it)
            if (it->first.first == room && it->second.revealedAt > 0 && (period == 0 || it->first.second == period) &&
                (before == 0 || it->first.second < before))
                out.push_back(it->second);
        return out;
    }
    // Leaves the stored rows as they are, so an unrevealed seed kept here stays unrevealed until
    // KeepFairSeed writes a reveal time.
    StoreResult<std::int32_t> RevealOrphanedFairSeeds(std::span<const std::string>) override { return 0; }
    // Every row in room and period order, including the unrevealed ones that RevealedFairSeeds
    // holds back.
    std::vector<FairSeed> fairSeeds() {
        std::lock_guard lock(mutex_);
        std::vector<FairSeed> out;
        for (auto& [key, row] : seeds_) out.push_back(row);
        return out;
    }
    StoreResult<std::int64_t> SendMail(AccountId, std::string_view, std::string_view) override { return StoreError::Database; }
    StoreResult<std::vector<Mail>> ListMail(AccountId) override { return StoreError::Database; }
    StoreStatus ReadMail(AccountId, std::int64_t) override { return StoreError::Database; }
    StoreResult<std::vector<QuestProgress>> Quests(AccountId) override { return StoreError::Database; }
    StoreResult<QuestProgress> UpdateQuest(AccountId, std::string_view, std::int32_t, std::int32_t) override { return StoreError::Database; }
    StoreResult<QuestProgress> AddQuestProgress(AccountId, std::string_view, std::int32_t, std::int32_t) override { return StoreError::Database; }
    StoreResult<std::int64_t> ClaimQuest(AccountId, std::string_view, Currency, std::int64_t) override { return StoreError::Database; }
    StoreResult<CheckInState> CheckIn(AccountId, std::int32_t) override { return StoreError::Database; }
    StoreResult<CheckInResult> ClaimCheckIn(AccountId, std::span<const CheckInGrant>) override { return StoreError::Database; }
    StoreResult<std::int64_t> AddToJackpotPool(std::string_view, std::int64_t) override { return StoreError::Database; }
    StoreResult<std::int64_t> AwardJackpot(AccountId, std::string_view, std::int64_t, std::string_view) override { return StoreError::Database; }
    StoreResult<std::vector<RankRow>> TopGemWon(Period, std::size_t) override { return StoreError::Database; }
    StoreResult<std::vector<JackpotWin>> JackpotHistory(Period, std::size_t) override { return StoreError::Database; }
    StoreResult<Account> CreditPurchase(AccountId, std::int64_t, std::string_view, std::string_view, std::int64_t,
                                        std::span<const VipStep>) override { return StoreError::Database; }
    StoreStatus AddGiftCode(const GiftCode&) override { return StoreError::Database; }
    StoreResult<GiftRedeemed> RedeemGiftCode(AccountId, std::string_view) override { return StoreError::Database; }
    StoreResult<std::vector<GiftCodeInfo>> ListGiftCodes() override { return StoreError::Database; }
    StoreStatus RemoveGiftCode(std::string_view) override { return StoreError::Database; }
    StoreResult<std::int64_t> CreditAdReward(AccountId, std::int64_t, std::string_view, std::int32_t) override {
        return StoreError::Database;
    }
    StoreResult<std::int32_t> AdRewardsToday(AccountId) override { return StoreError::Database; }

    StoreResult<std::vector<SkillUses>> SkillStock(AccountId id, std::span<const SkillUses> starting) override {
        std::lock_guard lock(mutex_);
        if (!accounts_.count(id)) return StoreError::NotFound;
        std::vector<SkillUses> out;
        // The starting count applies only the first time an account and skill meet; after that the
        // stored count wins. A skill begun at 3 and used once reads 2, even if the caller now
        // passes 5. The answer follows the order of the starting list.
        for (const SkillUses& s : starting) out.push_back({s.skillId, skills_.try_emplace({id, s.skillId}, s.uses).first->second});
        return out;
    }
    // Takes one use and returns how many are left. The stock is created on the spot if SkillStock
    // was not called first.
    StoreResult<std::int32_t> UseSkill(AccountId id, const SkillUses& starting) override {
        std::lock_guard lock(mutex_);
        if (!accounts_.count(id)) return StoreError::NotFound;
        std::int32_t& uses = skills_.try_emplace({id, starting.skillId}, starting.uses).first->second;
        // Checked before the decrement so the count cannot fall below zero: from 1 the first call
        // returns 0 and the next is refused.
        if (uses <= 0) return StoreError::InsufficientBalance;
        return --uses;
    }

private:
    std::mutex mutex_;
    // Uses left, keyed by account and skill id.
    std::map<std::pair<AccountId, std::string>, std::int32_t> skills_;
    std::map<AccountId, Account> accounts_;
    std::map<std::string, AccountId> tokens_;
    std::map<std::string, std::int64_t> pools_;
    // Keyed by room, then period; RevealedFairSeeds relies on this order.
    std::map<std::pair<std::string, std::int64_t>, FairSeed> seeds_;
    AccountId nextId_ = 1;
    std::size_t tokenChecks_ = 0;
    std::size_t poolReads_ = 0;
};

}  // namespace finshot::server::testing
