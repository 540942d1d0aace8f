#pragma once
// The one storage interface of the server. Every method is safe to call from any thread;
// each change is one transaction, so a crash keeps either all of it or none of it.
#include "model/progression/VipRules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace finshot::server {

using AccountId = std::int64_t;

// Why a storage call did not do what was asked. A refused call changes nothing.
enum class StoreError {
    InvalidUserName,     // length or characters not allowed
    InvalidPassword,     // length not allowed
    InvalidDisplayName,
    InvalidText,         // avatar, reason, mail text, quest id ... empty, too long or control chars
    InvalidDeviceId,
    NameTaken,           // user name already registered (names compare without case)
    WrongCredentials,    // unknown user name or wrong password (never says which)
    TokenRefused,        // unknown, forged, revoked or expired access token
    NotFound,            // no such account, mail, quest ...
    InsufficientBalance, // the change would make a balance negative
    InvalidAmount,       // amount out of range (zero where a change is required, overflow)
    AlreadyDone,         // quest already claimed, already checked in today, ledger ref used
    NotReady,            // quest not complete yet
    Expired,             // gift code past its expiry
    LimitReached,        // gift code used up by others; daily cap reached
    Database,            // SQLite failed; logged, nothing committed
};

std::string_view ErrorText(StoreError error);

// A value or the reason there is none. value() on a failed result throws std::logic_error.
template <class T>
class StoreResult {
public:
    using value_type = T;
    StoreResult(T value) : state_(std::move(value)) {}
    StoreResult(StoreError error) : state_(error) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& {
        if (!ok()) throw std::logic_error("storage result read without a value");
        return std::get<T>(state_);
    }
    T&& value() && {
        if (!ok()) throw std::logic_error("storage result read without a value");
        return std::get<T>(std::move(state_));
    }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // Only meaningful when !ok().
    StoreError error() const { return ok() ? StoreError{} : std::get<StoreError>(state_); }

private:
    std::variant<T, StoreError> state_;
};

struct Done {};
using StoreStatus = StoreResult<Done>;

enum class Currency { Gem, Key };  // Key = treasure keys ("khobau_key")

struct Account {
    AccountId id = 0;
    std::string userName;
    std::string displayName;
    std::string faceId = "none";
    std::string avatar = "caduoi";
    bool guest = false;             // created by device sign-in
    std::int64_t gem = 0;
    std::int64_t keys = 0;
    std::int64_t vipPoints = 0;     // "vipExp"
    std::int32_t vipLevel = 0;
    std::int64_t createdAt = 0;     // unix seconds
};

struct SignIn {
    Account account;
    bool created = false;           // device sign-in made a new guest account
};

struct AccessToken {
    std::string token;              // give to the client; the store keeps only its hash
    std::int64_t expiresAt = 0;     // unix seconds
};

// Ledger reasons. Rankings count gem credits with the "won in play" reasons.
namespace reason {
inline constexpr std::string_view kSignup = "signup";
inline constexpr std::string_view kShot = "shot";
inline constexpr std::string_view kKill = "kill";
inline constexpr std::string_view kJackpot = "jackpot";
inline constexpr std::string_view kRoomPrize = "room_prize";
inline constexpr std::string_view kArenaFee = "arena_fee";
inline constexpr std::string_view kArenaPrize = "arena_prize";
inline constexpr std::string_view kArenaHold = "arena_hold";      // a queued player's stake, held
inline constexpr std::string_view kArenaRefund = "arena_refund";  // a held stake given back
inline constexpr std::string_view kMission = "mission";
inline constexpr std::string_view kCheckIn = "checkin";
inline constexpr std::string_view kPurchase = "purchase";
inline constexpr std::string_view kGiftCode = "giftcode";
inline constexpr std::string_view kInvitation = "invitation";
inline constexpr std::string_view kAdReward = "ad_reward";
inline constexpr std::string_view kMail = "mail";
inline constexpr std::string_view kExchange = "exchange";
inline constexpr std::string_view kAdmin = "admin";
// Gems credited for these count as won in play (the rankings' daily winnings).
inline constexpr std::array<std::string_view, 4> kWins{kKill, kJackpot, kRoomPrize, kArenaPrize};
inline bool CountsAsWin(std::string_view why) { return std::find(kWins.begin(), kWins.end(), why) != kWins.end(); }
}  // namespace reason

struct BalanceChange {
    BalanceChange() = default;
    BalanceChange(Currency currency_, std::int64_t delta_, std::string_view reason_, std::string_view detail_ = {},
                  std::string_view ref_ = {})
        : currency(currency_), delta(delta_), reason(reason_), detail(detail_), ref(ref_) {}

    Currency currency = Currency::Gem;
    std::int64_t delta = 0;         // may be negative; a debit below zero is refused
    std::string_view reason;        // one of reason::..., or another short tag
    std::string_view detail;        // free text for the operator (room, fish, product ...)
    std::string_view ref;           // optional unique reference (receipt id); reused = AlreadyDone
};

struct LedgerRow {
    std::int64_t id = 0;
    AccountId account = 0;
    Currency currency = Currency::Gem;
    std::int64_t delta = 0;
    std::int64_t balanceAfter = 0;
    std::string reason;
    std::string detail;
    std::string ref;
    std::int64_t at = 0;
};

// One player's part of a settled arena match.
struct ArenaPayout {
    AccountId account = 0;
    std::int64_t prize = 0;         // 0 for a player who won nothing
};

// A player's stake held for an arena match. The first hold writes the match record (its id,
// the server that runs it, the stake) in the same transaction.
struct ArenaHold {
    std::string_view match;
    std::string_view server;        // the cluster node id of the server running the match
    std::int64_t stake = 0;
    AccountId account = 0;
};

struct ArenaBalance {
    AccountId account = 0;
    std::int64_t gem = 0;           // after the change
};

// Where a match is. Find, Prepare and Run are open; Settled and Refunded are closed for good.
enum class ArenaPhase { Find, Prepare, Run, Settled, Refunded };
std::string_view ArenaPhaseName(ArenaPhase phase);

struct ArenaSeatRecord {
    AccountId account = 0;
    std::string userName;
    std::string state;              // "held", "refunded" or "settled"
    std::int64_t prize = 0;         // when settled (0 for a loser)
};

struct ArenaMatchRecord {
    std::string id;
    std::string server;
    std::int64_t stake = 0;
    ArenaPhase phase = ArenaPhase::Find;
    std::int64_t openedAt = 0;      // unix seconds
    std::int64_t closedAt = 0;      // 0 while open
    std::vector<ArenaSeatRecord> players;
};

// One period of a room's fairness record. The seed is kept from the period's start, so the
// periods a stopped server left running can still be revealed.
struct FairSeed {
    std::string room;
    std::int64_t period = 0;        // unix milliseconds the period began
    std::string seed;               // 64 hex digits
    std::string commitment;         // SHA-256 of the seed, 64 hex digits
    std::string server;             // the cluster node id of the server running the period
    std::int64_t startedAt = 0;     // unix seconds
    std::int64_t revealedAt = 0;    // unix seconds; 0 while the period runs
};

struct Mail {
    std::int64_t id = 0;            // "mailid" (sent as decimal text)
    std::string title;
    std::string content;
    std::int64_t createdAt = 0;     // "datecreate" is formatted by the caller
    std::int32_t state = 0;         // 0 = unread, 1 = read
};

struct QuestProgress {
    std::string questId;
    std::int32_t progress = 0;
    std::int32_t target = 0;
    std::int32_t status = 0;        // 0 = not claimed, 1 = claimed
};

struct CheckInState {
    std::int32_t day = 1;           // "dailyreward": day of the cycle reached (1..cycle)
    bool checkedToday = false;      // "Checked"
};

// Uses of one skill an account holds.
struct SkillUses {
    std::string skillId;
    std::int32_t uses = 0;
};

// Uses of a skill given: `starting` is the stock an account without one begins with.
struct SkillGrant {
    SkillUses starting;
    std::int32_t uses = 0;
};

struct CheckInGrant {
    std::int64_t gem = 0;
    std::int64_t keys = 0;
    std::vector<SkillGrant> skills{};
};

struct CheckInResult {
    std::int32_t day = 0;           // day claimed ("id")
    CheckInGrant granted;
    std::int64_t gem = 0;           // balances after the grant
    std::int64_t keys = 0;
};

// A VIP level and the points it needs (the catalogue's VIP table, in any order).
using VipStep = model::VipRow;

enum class Period { Day, Week };    // the current day / week (Monday first), server time

struct RankRow {
    AccountId account = 0;
    std::string userName;
    std::string displayName;
    std::int64_t value = 0;
    std::string avatar;
    std::int32_t vipLevel = 0;
};

struct JackpotWin {
    AccountId account = 0;
    std::string userName;
    std::string displayName;
    std::string kind;               // "gem" or "gold"
    std::int64_t amount = 0;
    std::string room;
    std::int64_t at = 0;            // unix seconds
};

// The shot charge and the jackpot feed it makes: one change.
struct ShotCharge {
    AccountId account = 0;
    std::int64_t cost = 0;          // debited; InsufficientBalance refuses the shot
    std::string detail;             // room and bullet, for the ledger
    std::string pool;               // jackpot pool fed by the shot ("gold" or "gem"); empty: none
    std::int64_t poolFeed = 0;      // whole gems into the pool
};

struct ShotCharged {
    std::int64_t balance = 0;       // after the charge
    std::int64_t pool = 0;          // the pool after the feed (0 without a pool)
};

// A kill's credit, with its card prize mail and any jackpot win: one change.
struct KillCredit {
    AccountId account = 0;
    std::int64_t win = 0;           // credited; ignored for a jackpot win
    std::string reason;             // reason::kKill, kRoomPrize ...
    std::string detail;
    std::string jackpot;            // set: the win is the whole of this pool, emptied with it
    std::string room;               // for the jackpot history
    std::string mailTitle;          // set: a mail stored with the credit (card prizes)
    std::string mailContent;
};

struct KillCredited {
    std::int64_t balance = 0;
    std::int64_t won = 0;           // the jackpot paid, or `win`
};

// Called once with the result, after the change is durable (or refused). It may run on a
// storage thread: do no more than hand the result on.
template <class T>
using StoreCallback = std::function<void(StoreResult<T>)>;

struct GiftCode {
    std::string code;               // compared without regard to case
    std::int64_t gem = 0;
    std::int32_t maxUses = 1;       // accounts that may redeem it, each once
    std::int64_t expiresAt = 0;     // unix seconds; 0 = never
};

// A stored gift code as the operator lists it.
struct GiftCodeInfo {
    GiftCode code;
    std::int32_t uses = 0;          // accounts that redeemed it
    std::int64_t createdAt = 0;     // unix seconds
};

struct GiftRedeemed {
    std::int64_t gem = 0;           // granted
    std::int64_t balance = 0;       // after
};

// Thrown by a back end's constructor when its database cannot be opened or migrated.
class StorageOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Storage {
public:
    virtual ~Storage() = default;

    // Accounts. User names are 6..15 characters of [A-Za-z0-9_.-]; passwords 6..15
    // characters; names are unique without regard to case.
    virtual StoreResult<Account> Register(std::string_view userName, std::string_view password) = 0;
    virtual StoreResult<Account> SignInPassword(std::string_view userName, std::string_view password) = 0;
    // One guest account per device id, created on first use; the same account afterwards.
    virtual StoreResult<SignIn> SignInDevice(std::string_view deviceId) = 0;
    // True when that device already has its guest account (so signing in creates none).
    virtual StoreResult<bool> HasDeviceAccount(std::string_view deviceId) = 0;
    // True when the name is valid and not registered.
    virtual StoreResult<bool> IsUserNameFree(std::string_view userName) = 0;
    virtual StoreResult<Account> GetAccount(AccountId id) = 0;
    virtual StoreResult<Account> FindAccount(std::string_view userName) = 0;
    // Display names follow model::CheckDisplayName and are unique by model::KeysOf: case,
    // width and look-alike letters aside (NameTaken when another account is known by it).
    // A new account is known by its user name, or by it and a number when another player
    // already goes by a name that looks the same.
    virtual StoreResult<Account> SetDisplayName(AccountId id, std::string_view displayName) = 0;
    virtual StoreResult<Account> SetAvatar(AccountId id, std::string_view avatar) = 0;
    // Adds VIP points and sets the level to the highest step reached (steps in any order).
    virtual StoreResult<Account> AddVipPoints(AccountId id, std::int64_t points,
                                              std::span<const VipStep> steps) = 0;

    // Access tokens: random, expiring, kept only as a hash.
    virtual StoreResult<AccessToken> IssueToken(AccountId id) = 0;
    virtual StoreResult<AccountId> CheckToken(std::string_view token) = 0;
    virtual StoreStatus RevokeToken(std::string_view token) = 0;
    virtual StoreStatus RevokeAllTokens(AccountId id) = 0;

    // Balances. Each change is the balance and one ledger row in one transaction.
    // Returns the balance after the change.
    virtual StoreResult<std::int64_t> ChangeBalance(AccountId id, const BalanceChange& change) = 0;
    virtual StoreResult<std::int64_t> Balance(AccountId id, Currency currency) = 0;
    virtual StoreResult<std::vector<LedgerRow>> Ledger(AccountId id, std::size_t limit) = 0;
    // Accounts whose balances differ from the sum of their ledger rows (should be none).
    virtual StoreResult<std::vector<AccountId>> AuditLedger() = 0;
    // Arena money. Every stake held for a match is closed exactly once: given back, or
    // settled with the match. Holds the stake ("arena_hold") and records the player in the
    // match, creating the match record with the first hold, all in one transaction.
    // AlreadyDone when the match is closed or the account already holds a stake in it.
    virtual StoreResult<std::int64_t> HoldArenaStake(const ArenaHold& hold) = 0;
    // Gives back the held stakes of the match ("arena_refund"): only `account`'s, or every
    // one with 0. The match closes as Refunded once no stake is held in it any more. Returns
    // the balances of those given back (none when nothing was held).
    virtual StoreResult<std::vector<ArenaBalance>> RefundArena(std::string_view match, AccountId account) = 0;
    // Records an open match's phase (Find, Prepare or Run); NotFound for no open match.
    virtual StoreStatus SetArenaPhase(std::string_view match, ArenaPhase phase) = 0;
    // Settles one arena match in one transaction: every prize above 0 is credited
    // ("arena_prize", ref "<match>/<account>"), every player's hold is closed as settled
    // (losers too, with no ledger row), and the match closes, all or none. Every player
    // holding a stake must be in `payouts` (NotReady otherwise); a payout for an account
    // without a held stake is NotFound; a closed match is AlreadyDone. Returns the gem
    // balances after, in the order given.
    virtual StoreResult<std::vector<std::int64_t>> SettleArena(std::string_view match,
                                                               std::span<const ArenaPayout> payouts) = 0;
    // Refunds every open match whose server is not in `liveServers` (the matches of a
    // server that stopped, crashed or left the cluster). Returns how many were closed.
    virtual StoreResult<std::int32_t> RefundOrphanedArenas(std::span<const std::string> liveServers) = 0;
    // Open matches (oldest first) or closed ones (newest first), with their players.
    virtual StoreResult<std::vector<ArenaMatchRecord>> ArenaMatches(bool open, std::size_t limit) = 0;

    // Fairness seeds. A row with revealedAt 0 is added once and never hides a reveal; one with
    // revealedAt set adds or reveals the period. Either order of the two arrives at the reveal.
    virtual StoreStatus KeepFairSeed(const FairSeed& seed) = 0;
    // Revealed periods of a room, newest first: all of them before `beforePeriod` (0: from
    // the newest), or only `period` when it is not 0. Running periods are never listed.
    virtual StoreResult<std::vector<FairSeed>> RevealedFairSeeds(std::string_view room, std::int64_t period,
                                                                 std::int64_t beforePeriod, std::size_t limit) = 0;
    // Reveals the running periods of servers not in the list (they stopped without it).
    virtual StoreResult<std::int32_t> RevealOrphanedFairSeeds(std::span<const std::string> liveServers) = 0;

    // Mailbox, newest first.
    virtual StoreResult<std::int64_t> SendMail(AccountId to, std::string_view title,
                                               std::string_view content) = 0;
    virtual StoreResult<std::vector<Mail>> ListMail(AccountId id) = 0;
    // Marks the mail read; NotFound when it is not this account's mail.
    virtual StoreStatus ReadMail(AccountId id, std::int64_t mailId) = 0;

    // Missions. Progress is kept within 0..target and never lowered within a server day; a
    // row last changed before today's start reads and counts as fresh (progress 0, not claimed).
    virtual StoreResult<std::vector<QuestProgress>> Quests(AccountId id) = 0;
    virtual StoreResult<QuestProgress> UpdateQuest(AccountId id, std::string_view questId,
                                                   std::int32_t progress, std::int32_t target) = 0;
    // Adds `add` (> 0) to today's progress in one step, kept within the target.
    virtual StoreResult<QuestProgress> AddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                        std::int32_t target) = 0;
    // Marks a complete quest claimed and pays its reward in the same transaction.
    // NotReady below target, AlreadyDone when claimed before. Returns the balance after.
    virtual StoreResult<std::int64_t> ClaimQuest(AccountId id, std::string_view questId,
                                                 Currency currency, std::int64_t reward) = 0;

    // Seven-day check-in. The cycle continues from the last claimed day and wraps after
    // cycleDays.
    virtual StoreResult<CheckInState> CheckIn(AccountId id, std::int32_t cycleDays) = 0;
    // grants[d - 1] is the grant of day d; grants.size() is the cycle length.
    virtual StoreResult<CheckInResult> ClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) = 0;

    // Jackpots: the pools survive a restart; a win credits the gems and records the win
    // in one transaction. Returns the gem balance after.
    virtual StoreResult<std::int64_t> JackpotPool(std::string_view kind) = 0;
    virtual StoreResult<std::int64_t> AddToJackpotPool(std::string_view kind, std::int64_t delta) = 0;
    virtual StoreResult<std::int64_t> AwardJackpot(AccountId id, std::string_view kind,
                                                   std::int64_t amount, std::string_view room) = 0;

    // Rankings: gems won in play (kill, jackpot, room and arena prizes) in the period,
    // largest first; jackpot wins in the period, newest first.
    virtual StoreResult<std::vector<RankRow>> TopGemWon(Period period, std::size_t limit) = 0;
    virtual StoreResult<std::vector<JackpotWin>> JackpotHistory(Period period, std::size_t limit) = 0;

    // The room's hot path, without blocking the caller. The defaults run the separate calls
    // above at once on the caller's thread (good enough for test doubles); real back ends
    // make each one transaction in their group commit.
    virtual void ChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done);
    virtual void CreditKill(const KillCredit& kill, StoreCallback<KillCredited> done);
    // Skill uses, in the order of `starting`. A skill the account has no stock of yet gets
    // its starting uses first (in the same transaction).
    virtual StoreResult<std::vector<SkillUses>> SkillStock(AccountId id, std::span<const SkillUses> starting) = 0;
    // Spends one use (starting stock as above); InsufficientBalance at 0. Returns the uses left.
    virtual StoreResult<std::int32_t> UseSkill(AccountId id, const SkillUses& starting) = 0;

    // A store purchase: the gems (with the order's unique ledger ref: AlreadyDone when it
    // was paid before) and the VIP points in one transaction. Returns the account after.
    virtual StoreResult<Account> CreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                                std::string_view detail, std::int64_t vipPoints,
                                                std::span<const VipStep> steps) = 0;

    // Gift codes. Adding an existing code (any case) is NameTaken. Redeeming: NotFound for an
    // unknown code, AlreadyDone when this account redeemed it, Expired past its expiry,
    // LimitReached when every use is taken.
    virtual StoreStatus AddGiftCode(const GiftCode& code) = 0;
    virtual StoreResult<GiftRedeemed> RedeemGiftCode(AccountId id, std::string_view code) = 0;
    // Every code, oldest first.
    virtual StoreResult<std::vector<GiftCodeInfo>> ListGiftCodes() = 0;
    // Removes the code and the record of who redeemed it (the gems paid stay in the ledger);
    // NotFound when there is no such code.
    virtual StoreStatus RemoveGiftCode(std::string_view code) = 0;

    // A rewarded ad view: pays `gem` once per ref (AlreadyDone after), at most `dailyCap`
    // times per account and server day (LimitReached). Returns the balance after.
    virtual StoreResult<std::int64_t> CreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                                     std::int32_t dailyCap) = 0;
    // Ad views paid to the account in the current server day.
    virtual StoreResult<std::int32_t> AdRewardsToday(AccountId id) = 0;
};

}  // namespace finshot::server
