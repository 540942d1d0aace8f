/*
 * Checks the arguments of each store operation and applies the rules that need no database, then
 * hands over to a method with the Sql prefix that does the stored part. Refusals come back as
 * StoreError values, so bad input is turned away before the database is touched. Credentials are
 * hashed here, and device ids and tokens pass to the Sql methods only as SHA-256 hex. Time is read
 * through Now(), which lets a configured clock move expiry, days and weeks together. Helpers such
 * as BalanceAfter, QuestClaimRefusal and PayCheckIn hold rules meant to run inside a change, on
 * rows already read.
 */
#include "server/store/SqlStorage.h"

#include "model/progression/VipRules.h"
#include "platform/crypto/Random.h"
#include "platform/log/Log.h"
#include "server/rules/Progression.h"
#include "server/store/PasswordHasher.h"
#include "server/store/Secrets.h"
#include "server/store/ServerTime.h"
#include "server/store/Validation.h"

#include <algorithm>

namespace finshot::server {

namespace {

// Counted in random bytes; the hex text a client holds is twice as long, 64 characters, and
// TokenShape relies on that.
constexpr std::size_t kTokenBytes = 32;
constexpr int kGuestNameAttempts = 20;
constexpr int kRegisteredNameChoices = 8;

// Lets CheckToken and RevokeToken drop malformed text without a lookup. Uppercase hex is refused
// too, because the hash is taken over the exact characters and another spelling would never match.
bool TokenShape(std::string_view token) {
    if (token.size() != kTokenBytes * 2) return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A limit of 0 becomes 1 and a huge one becomes most, so the cast to a signed number cannot
// overflow. most must be at least 1, as std::clamp needs its bounds in order.
std::int64_t ClampLimit(std::size_t limit, std::int64_t most) {
    return static_cast<std::int64_t>(std::clamp<std::size_t>(limit, 1, static_cast<std::size_t>(most)));
}

// The texts a ledger row keeps from its caller.
bool ChangeTexts(std::string_view why, std::string_view detail, std::string_view ref) {
    return validation::Text(why, 1, 32) && validation::Text(detail, 0, 256) && validation::Text(ref, 0, 128);
}

bool MailTexts(std::string_view title, std::string_view content) {
    return validation::Text(title, 1, 128) && validation::Text(content, 0, 4000, true);
}

// With min 0 an empty kind passes, which the shot and kill paths use for "no pool"; the jackpot
// calls pass 1 and so demand a name.
bool PoolKind(std::string_view kind, std::size_t min) { return validation::Text(kind, min, 16); }

}  // namespace

SqlStorage::SqlStorage(const StoreOptions& options) : options_(options) {
    // Refused at construction, since a lifetime below one second would issue tokens that
    // CheckToken already counts as expired.
    if (options_.passwordIterations < 1) throw StorageOpenError("password iterations must be positive");
    if (options_.tokenLifetimeSeconds < 1) throw StorageOpenError("token lifetime must be positive");
}

std::int64_t SqlStorage::Now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SqlStorage::TodayStart() const { return time::DayStart(Now(), options_.utcOffsetSeconds); }

std::int64_t SqlStorage::Today() const { return time::DayNumber(Now(), options_.utcOffsetSeconds); }

// ---- rules inside a change ----

StoreResult<std::int64_t> SqlStorage::BalanceAfter(std::int64_t balance, std::int64_t delta) {
    const std::int64_t after = balance + delta;
    // Landing exactly on 0 or on kMaxBalance is allowed. With a balance of 100, a delta of -100
    // gives 0 while -101 is InsufficientBalance.
    if (after < 0) return StoreError::InsufficientBalance;
    if (after > kMaxBalance) return StoreError::InvalidAmount;
    return after;
}

// Works out the new total and level without storing them. When the steps yield no level for the
// total, the account keeps the level it has. Points are expected to be in range already, as
// AddVipPoints and CreditPurchase check them first.
StoreResult<SqlStorage::VipState> SqlStorage::VipAfter(const Account& account, std::int64_t points,
                                                       std::span<const VipStep> steps) {
    const std::int64_t total = account.vipPoints + points;
    if (total > kMaxBalance) return StoreError::InvalidAmount;
    return VipState{total, model::VipLevelFor(total, steps).value_or(account.vipLevel)};
}

// The order decides the answer: a row last updated before today is stale whatever its status, so a
// quest claimed yesterday gives NotReady, not AlreadyDone. nullopt means the claim may go ahead.
std::optional<StoreError> SqlStorage::QuestClaimRefusal(const QuestRow& quest) const {
    if (quest.updatedAt < TodayStart()) return StoreError::NotReady;  // yesterday's progress is gone
    if (quest.status != 0) return StoreError::AlreadyDone;
    if (quest.progress < quest.target) return StoreError::NotReady;
    return std::nullopt;
}

CheckInState SqlStorage::CheckInFrom(std::optional<std::pair<std::int64_t, std::int64_t>> lastDayAndDate,
                                     std::int32_t cycleDays) const {
    std::optional<rules::LastCheckIn> last;
    if (lastDayAndDate)
        last = rules::LastCheckIn{static_cast<std::int32_t>(std::clamp<std::int64_t>(lastDayAndDate->first, 0, 1 << 20)),
                                  lastDayAndDate->second};
    const auto next = rules::NextCheckIn(last, Today(), cycleDays);
    return CheckInState{next.day, next.checkedToday};
}

// Pays one day's grant through the caller's callbacks, so the rule stays apart from how balances
// and skills are stored. day counts from 1 and must not exceed grants.size(). If the keys are
// refused, the gem callback has already run, so the caller must drop the whole change on an error.
StoreResult<CheckInResult> SqlStorage::PayCheckIn(
    std::int32_t day, std::span<const CheckInGrant> grants,
    const std::function<StoreResult<std::int64_t>(Currency, std::int64_t, std::string_view)>& apply,
    const std::function<void(const SkillGrant&)>& addSkill) {
    const CheckInGrant& grant = grants[static_cast<std::size_t>(day - 1)];
    const std::string detail = "day " + std::to_string(day);
    // Called even for a grant of 0, because the returned balance goes into the result.
    auto gem = apply(Currency::Gem, grant.gem, detail);
    if (!gem) return gem.error();
    auto keys = apply(Currency::Key, grant.keys, detail);
    if (!keys) return keys.error();
    for (const SkillGrant& skill : grant.skills)
        if (skill.uses > 0) addSkill(skill);
    return CheckInResult{day, grant, *gem, *keys};
}

// An account that has used the code hears AlreadyDone even when the code has since expired or run
// out. An expiresAt of 0 means no expiry; otherwise the code is already expired in the second
// expiresAt names.
std::optional<StoreError> SqlStorage::GiftCodeRefusal(const GiftCodeRow& code, bool usedByAccount) const {
    if (usedByAccount) return StoreError::AlreadyDone;
    if (code.expiresAt != 0 && Now() >= code.expiresAt) return StoreError::Expired;
    if (code.uses >= code.maxUses) return StoreError::LimitReached;
    return std::nullopt;
}

// Kind "mini" in room "r2" gives "mini r2"; without a room there is no trailing space.
std::string SqlStorage::JackpotDetail(std::string_view kind, std::string_view room) {
    return std::string(kind) + (room.empty() ? "" : " " + std::string(room));
}

// ---- accounts ----

SqlStorage::NameChoice SqlStorage::Named(std::string name) {
    // The keys must be taken before the name is moved into the result, as the move may leave the
    // string empty.
    auto keys = model::KeysOf(name);
    return {std::move(name), std::move(keys)};
}

// Registers in three steps: validate and look the name up, hash the password, then store. The
// early lookup only spares the cost of hashing for a taken name. It reserves nothing, so
// SqlRegister can still meet a name that was taken meanwhile, and its result is the one that
// counts.
StoreResult<Account> SqlStorage::Register(std::string_view userName, std::string_view password) {
    if (!validation::UserName(userName)) return StoreError::InvalidUserName;
    if (!validation::Password(password)) return StoreError::InvalidPassword;
    auto free = IsUserNameFree(userName);
    if (!free) return free.error();
    if (!*free) return StoreError::NameTaken;
    // Slow on purpose; done before the change so other callers are not held up.
    std::string record;
    try {
        record = password::Hash(password, options_.passwordIterations);
    } catch (const std::exception& e) {
        finshot::log::Error("storage: password hashing failed: {}", e.what());
        return StoreError::Database;
    }
    // The user name is the first display name; when another player is already known by a
    // name that looks the same, the new account gets it with a number after it.
    std::vector<NameChoice> displayNames{Named(std::string(userName))};
    // Adds seven fallbacks after the plain name, each with a number from 1000 to 9999, such as
    // "ann 4821". They are drawn up front so that SqlRegister gets all the choices in one call.
    for (int i = 1; i < kRegisteredNameChoices; ++i)
        displayNames.push_back(Named(std::string(userName) + " " + std::to_string(1000 + secrets::RandomBelow(9000))));
    auto account = SqlRegister(userName, record, displayNames);
    if (account) finshot::log::Info("storage: account {} registered", account->id);
    return account;
}

// Unknown names, malformed names and wrong passwords share the answer WrongCredentials, while a
// verdict of Failed is reported as Database. The cap on password length bounds the hashing work a
// caller can cause.
StoreResult<Account> SqlStorage::SignInPassword(std::string_view userName, std::string_view password) {
    // Malformed input cannot match any account; say only that the pair is wrong.
    if (!validation::UserName(userName) || password.empty() || password.size() > 4 * validation::kMaxPassword) {
        return StoreError::WrongCredentials;
    }
    auto found = SqlPasswordRecord(userName);
    if (!found) {
        // An unknown name takes as long as a wrong password, so timing tells no names.
        if (found.error() == StoreError::WrongCredentials)
            (void)password::CheckSignIn(password, nullptr, options_.passwordIterations);
        return found.error();
    }
    const auto check = password::CheckSignIn(password, &found->record, options_.passwordIterations);
    if (check.verdict == password::Verdict::Failed) return StoreError::Database;
    if (check.verdict == password::Verdict::Mismatch) return StoreError::WrongCredentials;
    // The upgraded value from the check goes along, so the stored part of the sign-in can deal
    // with it together with the account.
    return SqlSignedIn(*found, check.upgraded);
}

// Signs a device in, creating a guest account if needed. A proposed name goes with every attempt
// because it is not known beforehand whether an account will be created. Only NameTaken leads to
// another try, up to 20; any other outcome is returned at once.
StoreResult<SignIn> SqlStorage::SignInDevice(std::string_view deviceId) {
    if (!validation::DeviceId(deviceId)) return StoreError::InvalidDeviceId;
    // The device id is the only credential of a guest account, so only its hash is kept.
    const std::string deviceHash = secrets::Sha256Hex(deviceId);
    for (int attempt = 0; attempt < kGuestNameAttempts; ++attempt) {
        // The offset keeps the number at eight digits, 10000000 to 99999999.
        const std::string name = "guest" + std::to_string(10'000'000 + secrets::RandomBelow(90'000'000));
        auto signedIn = SqlSignInDevice(deviceHash, Named(name));
        if (!signedIn && signedIn.error() == StoreError::NameTaken) continue;
        if (signedIn && signedIn->created) finshot::log::Info("storage: guest account {} created", signedIn->account.id);
        return signedIn;
    }
    finshot::log::Error("storage: no free guest name found");
    return StoreError::Database;
}

StoreResult<bool> SqlStorage::HasDeviceAccount(std::string_view deviceId) {
    if (!validation::DeviceId(deviceId)) return false;
    return SqlHasDeviceAccount(secrets::Sha256Hex(deviceId));
}

// A malformed name counts as not free rather than as an error, so false can mean either taken or
// unusable. Register validates first to tell the two apart.
StoreResult<bool> SqlStorage::IsUserNameFree(std::string_view userName) {
    if (!validation::UserName(userName)) return false;
    auto exists = SqlUserNameExists(userName);
    if (!exists) return exists.error();
    return !*exists;
}

StoreResult<Account> SqlStorage::FindAccount(std::string_view userName) {
    if (!validation::UserName(userName)) return StoreError::NotFound;
    return SqlFindAccount(userName);
}

StoreResult<Account> SqlStorage::SetDisplayName(AccountId id, std::string_view displayName) {
    // The check runs on the normalised text, which is also the text passed on, so what was checked
    // is what gets stored.
    std::string name = model::NormalizeDisplayName(displayName);
    if (model::CheckDisplayName(name) != model::NameProblem::None) return StoreError::InvalidDisplayName;
    return SqlSetDisplayName(id, Named(std::move(name)));
}

StoreResult<Account> SqlStorage::SetAvatar(AccountId id, std::string_view avatar) {
    if (!validation::Text(avatar, 1, 256)) return StoreError::InvalidText;
    return SqlSetAvatar(id, avatar);
}

StoreResult<Account> SqlStorage::AddVipPoints(AccountId id, std::int64_t points, std::span<const VipStep> steps) {
    // Points can only be added; a negative number is refused, while 0 is allowed.
    if (points < 0 || points > kMaxAmount) return StoreError::InvalidAmount;
    return SqlAddVipPoints(id, points, steps);
}

// ---- tokens: random, expiring, kept only as a hash ----

StoreResult<AccessToken> SqlStorage::IssueToken(AccountId id) {
    // One reading of the clock serves both the issue time and the expiry, so they differ by
    // exactly the configured lifetime.
    const std::int64_t now = Now();
    AccessToken token;
    try {
        token = AccessToken{platform::crypto::RandomHex(kTokenBytes), now + options_.tokenLifetimeSeconds};
    } catch (const std::exception& e) {
        finshot::log::Error("storage: token issue failed: {}", e.what());
        return StoreError::Database;
    }
    // Only the hash is handed over. The plain token exists just in the returned value and cannot
    // be recovered from the store later.
    auto stored = SqlIssueToken(id, secrets::Sha256Hex(token.token), now, token.expiresAt);
    if (!stored) return stored.error();
    return token;
}

StoreResult<AccountId> SqlStorage::CheckToken(std::string_view token) {
    if (!TokenShape(token)) return StoreError::TokenRefused;
    auto row = SqlToken(secrets::Sha256Hex(token));
    if (!row) return row.error();
    // A token is refused from the second its expiry names: one expiring at 1000 still works at 999
    // but not at 1000.
    if (row->expiresAt <= Now()) return StoreError::TokenRefused;
    return row->account;
}

StoreStatus SqlStorage::RevokeToken(std::string_view token) {
    // Text of the wrong shape was never issued, so there is nothing to revoke and the call
    // succeeds.
    if (!TokenShape(token)) return Done{};
    return SqlRevokeToken(secrets::Sha256Hex(token));
}

// ---- balances ----

StoreResult<std::int64_t> SqlStorage::ChangeBalance(AccountId id, const BalanceChange& change) {
    if (!ChangeTexts(change.reason, change.detail, change.ref)) return StoreError::InvalidText;
    if (!AmountAllowed(change.delta)) return StoreError::InvalidAmount;
    return SqlChangeBalance(id, change);
}

StoreResult<std::vector<LedgerRow>> SqlStorage::Ledger(AccountId id, std::size_t limit) {
    return SqlLedger(id, ClampLimit(limit, kMaxListRows));
}

// ---- arena ----

std::string SqlStorage::ArenaHoldRef(std::string_view match, AccountId account, std::int64_t attempt) {
    // The first hold carries no number and later ones do: match "m1", account 7 gives "m1/7/hold",
    // then "m1/7/hold2" for attempt 2. The attempt keeps the refs of repeated holds apart.
    return std::string(match) + "/" + std::to_string(account) + "/hold" + (attempt > 1 ? std::to_string(attempt) : "");
}

// Built on the hold's ref so each refund pairs with one hold, such as "m1/7/hold2/refund". Both
// calls must be given the same attempt number.
std::string SqlStorage::ArenaRefundRef(std::string_view match, AccountId account, std::int64_t attempt) {
    return ArenaHoldRef(match, account, attempt) + "/refund";
}

// Turns a phase name back into its value by comparing it with ArenaPhaseName, so the two
// directions cannot drift apart. A new phase has to be added to this list, or its name gives
// nullopt.
std::optional<ArenaPhase> SqlStorage::ArenaPhaseFrom(std::string_view name) {
    for (ArenaPhase p : {ArenaPhase::Find, ArenaPhase::Prepare, ArenaPhase::Run, ArenaPhase::Settled, ArenaPhase::Refunded})
        if (ArenaPhaseName(p) == name) return p;
    return std::nullopt;
}

StoreResult<std::int64_t> SqlStorage::HoldArenaStake(const ArenaHold& hold) {
    if (!validation::Text(hold.match, 1, 96) || !validation::Text(hold.server, 1, 64)) return StoreError::InvalidText;
    if (hold.stake <= 0 || !AmountAllowed(hold.stake)) return StoreError::InvalidAmount;
    return SqlHoldArenaStake(hold);
}

StoreResult<std::vector<ArenaBalance>> SqlStorage::RefundArena(std::string_view match, AccountId account) {
    if (!validation::Text(match, 1, 96)) return StoreError::InvalidText;
    return SqlRefundArena(match, account);
}

StoreStatus SqlStorage::SetArenaPhase(std::string_view match, ArenaPhase phase) {
    if (!validation::Text(match, 1, 96)) return StoreError::InvalidText;
    // Closing is the refund's or the settlement's, with their money.
    if (phase == ArenaPhase::Settled || phase == ArenaPhase::Refunded) return StoreError::InvalidText;
    return SqlSetArenaPhase(match, ArenaPhaseName(phase));
}

StoreResult<std::vector<std::int64_t>> SqlStorage::SettleArena(std::string_view match,
                                                               std::span<const ArenaPayout> payouts) {
    if (!validation::Text(match, 1, 96)) return StoreError::InvalidText;
    std::vector<ArenaCredit> credits;
    for (const ArenaPayout& p : payouts) {
        // One bad prize refuses the whole settlement before anything is paid.
        if (p.prize < 0 || !AmountAllowed(p.prize)) return StoreError::InvalidAmount;
        // The match's ref per player: a settlement paid before is AlreadyDone.
        credits.push_back({p.account, p.prize, p.prize > 0 ? std::string(match) + "/" + std::to_string(p.account) : ""});
    }
    return SqlSettleArena(match, credits);
}

// Refunds open matches whose server is not in liveServers and returns how many were closed. An
// empty list makes every open match an orphan, so callers need the full set of live servers. A
// failed refund is logged and left out of the count, but the call still succeeds.
StoreResult<std::int32_t> SqlStorage::RefundOrphanedArenas(std::span<const std::string> liveServers) {
    auto open = SqlOpenArenas();
    if (!open) return open.error();
    std::int32_t closed = 0;
    for (const OpenArena& m : *open) {
        if (std::find(liveServers.begin(), liveServers.end(), m.server) != liveServers.end()) continue;
        // Each match is its own transaction: a failure leaves the rest for the next sweep.
        auto back = SqlRefundArena(m.match, 0);
        if (!back) {
            finshot::log::Error("storage: arena match {} of server {} not refunded: {}", m.match, m.server, ErrorText(back.error()));
            continue;
        }
        finshot::log::Warn("storage: arena match {} of server {} refunded ({} stakes): its server is gone", m.match, m.server,
                           back->size());
        ++closed;
    }
    return closed;
}

StoreResult<std::vector<ArenaMatchRecord>> SqlStorage::ArenaMatches(bool open, std::size_t limit) {
    return SqlArenaMatches(open, ClampLimit(limit, kMaxListRows));
}

// ---- mail ----

StoreResult<std::int64_t> SqlStorage::SendMail(AccountId to, std::string_view title, std::string_view content) {
    if (!MailTexts(title, content)) return StoreError::InvalidText;
    return SqlSendMail(to, title, content);
}

// ---- missions ----

StoreResult<QuestProgress> SqlStorage::UpdateQuest(AccountId id, std::string_view questId, std::int32_t progress,
                                                   std::int32_t target) {
    if (!validation::Text(questId, 1, 64)) return StoreError::InvalidText;
    // Progress may be 0 here, since it is given as a value; AddQuestProgress needs a step of at
    // least 1. A target of at least 1 keeps a quest with no progress from counting as finished.
    if (progress < 0 || target < 1) return StoreError::InvalidAmount;
    return SqlUpdateQuest(id, questId, progress, target);
}

StoreResult<QuestProgress> SqlStorage::AddQuestProgress(AccountId id, std::string_view questId, std::int32_t add,
                                                        std::int32_t target) {
    if (!validation::Text(questId, 1, 64)) return StoreError::InvalidText;
    if (add < 1 || target < 1) return StoreError::InvalidAmount;
    return SqlAddQuestProgress(id, questId, add, target);
}

StoreResult<std::int64_t> SqlStorage::ClaimQuest(AccountId id, std::string_view questId, Currency currency,
                                                 std::int64_t reward) {
    if (!validation::Text(questId, 1, 64)) return StoreError::InvalidText;
    // A reward of 0 is accepted. Whether the quest can be claimed is a matter for its stored row,
    // which QuestClaimRefusal judges.
    if (reward < 0 || reward > kMaxAmount) return StoreError::InvalidAmount;
    return SqlClaimQuest(id, questId, currency, reward);
}

// ---- check-in ----

StoreResult<CheckInState> SqlStorage::CheckIn(AccountId id, std::int32_t cycleDays) {
    if (cycleDays < 1) return StoreError::InvalidAmount;
    return SqlCheckIn(id, cycleDays);
}

StoreResult<CheckInResult> SqlStorage::ClaimCheckIn(AccountId id, std::span<const CheckInGrant> grants) {
    // The number of grants is the length of the cycle, one per day, so an empty list would leave
    // PayCheckIn nothing to index.
    if (grants.empty() || grants.size() > 366) return StoreError::InvalidAmount;
    // All days are checked, not just the one due, so a bad table is refused on any day of the
    // cycle.
    for (const auto& g : grants) {
        if (g.gem < 0 || g.keys < 0 || g.gem > kMaxAmount || g.keys > kMaxAmount) return StoreError::InvalidAmount;
    }
    return SqlClaimCheckIn(id, grants);
}

// ---- jackpots ----

StoreResult<std::int64_t> SqlStorage::JackpotPool(std::string_view kind) {
    if (!PoolKind(kind, 1)) return StoreError::InvalidText;
    return SqlJackpotPool(kind);
}

StoreResult<std::int64_t> SqlStorage::AddToJackpotPool(std::string_view kind, std::int64_t delta) {
    if (!PoolKind(kind, 1)) return StoreError::InvalidText;
    if (!AmountAllowed(delta)) return StoreError::InvalidAmount;
    return SqlAddToJackpotPool(kind, delta);
}

StoreResult<std::int64_t> SqlStorage::AwardJackpot(AccountId id, std::string_view kind, std::int64_t amount,
                                                   std::string_view room) {
    if (!PoolKind(kind, 1) || !validation::Text(room, 0, 64)) return StoreError::InvalidText;
    // An award must be at least 1, unlike AddToJackpotPool, whose delta is held only to
    // AmountAllowed.
    if (amount < 1 || amount > kMaxAmount) return StoreError::InvalidAmount;
    return SqlAwardJackpot(id, kind, amount, room);
}

// ---- rankings ----

StoreResult<std::vector<RankRow>> SqlStorage::TopGemWon(Period period, std::size_t limit) {
    // The clock is read once so both ends of the range belong to the same moment, even around
    // midnight. The range is in server day numbers: with no offset, on Sunday 1970-01-11 today is
    // 10 and the week's first day is 4, the Monday.
    const std::int64_t now = Now();
    const std::int64_t today = time::DayNumber(now, options_.utcOffsetSeconds);
    const std::int64_t first = period == Period::Day ? today
                                                     : time::DayNumber(time::WeekStart(now, options_.utcOffsetSeconds),
                                                                       options_.utcOffsetSeconds);
    return SqlTopGemWon(first, today, ClampLimit(limit, kMaxListRows));
}

StoreResult<std::vector<JackpotWin>> SqlStorage::JackpotHistory(Period period, std::size_t limit) {
    const std::int64_t now = Now();
    // Unlike TopGemWon this needs a moment, not a day number, so the start of the day or week
    // stays in unix seconds.
    const std::int64_t since = period == Period::Day ? time::DayStart(now, options_.utcOffsetSeconds)
                                                     : time::WeekStart(now, options_.utcOffsetSeconds);
    return SqlJackpotHistory(since, ClampLimit(limit, kMaxListRows));
}

// ---- the room's hot path ----

void SqlStorage::ChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) {
    // A refusal calls done at once, before ChargeShot returns, so callers must be ready for the
    // callback to run inside their own call. Otherwise done is moved on to SqlChargeShot and must
    // not be used here again.
    if (shot.cost < 1 || shot.cost > kMaxAmount || shot.poolFeed < 0 || shot.poolFeed > kMaxAmount)
        return done(StoreError::InvalidAmount);
    if (!PoolKind(shot.pool, 0) || !validation::Text(shot.detail, 0, 256)) return done(StoreError::InvalidText);
    SqlChargeShot(shot, std::move(done));
}

void SqlStorage::CreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) {
    // An empty mail title is allowed and so is tested apart, because the length rule for titles
    // starts at 1.
    if (!PoolKind(kill.jackpot, 0) || !validation::Text(kill.room, 0, 64) ||
        (!kill.mailTitle.empty() && !validation::Text(kill.mailTitle, 1, 128)) ||
        !validation::Text(kill.mailContent, 0, 4000, true))
        return done(StoreError::InvalidText);
    // The win is checked only for a kill without a jackpot; when a jackpot is named, the win given
    // is not looked at here.
    if (kill.jackpot.empty() && (kill.win < 1 || kill.win > kMaxAmount)) return done(StoreError::InvalidAmount);
    if (!ChangeTexts(kill.reason, kill.detail, {})) return done(StoreError::InvalidText);
    SqlCreditKill(kill, std::move(done));
}

// ---- skills ----

StoreResult<std::vector<SkillUses>> SqlStorage::SkillStock(AccountId id, std::span<const SkillUses> starting) {
    // One bad skill id refuses the whole list before any stock is read or created.
    for (const SkillUses& s : starting)
        if (!validation::Text(s.skillId, 1, 64)) return StoreError::InvalidText;
    return SqlSkillStock(id, starting);
}

StoreResult<std::int32_t> SqlStorage::UseSkill(AccountId id, const SkillUses& starting) {
    if (!validation::Text(starting.skillId, 1, 64)) return StoreError::InvalidText;
    return SqlUseSkill(id, starting);
}

// ---- purchases, gift codes, ad rewards ----

StoreResult<Account> SqlStorage::CreditPurchase(AccountId id, std::int64_t gem, std::string_view orderRef,
                                                std::string_view detail, std::int64_t vipPoints,
                                                std::span<const VipStep> steps) {
    if (gem <= 0 || gem > kMaxAmount || vipPoints < 0 || vipPoints > kMaxAmount) return StoreError::InvalidAmount;
    // ChangeTexts would let an empty ref through, so this check is what makes an order reference
    // compulsory for a purchase.
    if (!validation::Text(orderRef, 1, 128)) return StoreError::InvalidText;
    if (!ChangeTexts(reason::kPurchase, detail, orderRef)) return StoreError::InvalidText;
    return SqlCreditPurchase(id, gem, orderRef, detail, vipPoints, steps);
}

StoreStatus SqlStorage::AddGiftCode(const GiftCode& code) {
    if (!validation::Text(code.code, 1, 64)) return StoreError::InvalidText;
    // Gift codes have their own ceiling, kMaxWireAmount. An expiresAt of 0 is valid and means the
    // code does not expire, as GiftCodeRefusal reads it.
    if (code.gem <= 0 || code.gem > kMaxWireAmount || code.maxUses < 1 || code.expiresAt < 0) return StoreError::InvalidAmount;
    return SqlAddGiftCode(code);
}

StoreResult<GiftRedeemed> SqlStorage::RedeemGiftCode(AccountId id, std::string_view code) {
    // Anything that cannot be a stored code is simply not one.
    if (!validation::Text(code, 1, 64)) return StoreError::NotFound;
    return SqlRedeemGiftCode(id, code);
}

StoreStatus SqlStorage::RemoveGiftCode(std::string_view code) {
    // Gives NotFound for malformed text, as RedeemGiftCode does, since AddGiftCode stores no such
    // code.
    if (!validation::Text(code, 1, 64)) return StoreError::NotFound;
    return SqlRemoveGiftCode(code);
}

StoreResult<std::int64_t> SqlStorage::CreditAdReward(AccountId id, std::int64_t gem, std::string_view ref,
                                                     std::int32_t dailyCap) {
    // The amount must be positive, but a dailyCap of 0 is passed on as it is.
    if (gem <= 0 || gem > kMaxAmount || dailyCap < 0) return StoreError::InvalidAmount;
    if (!validation::Text(ref, 1, 128)) return StoreError::InvalidText;
    return SqlCreditAdReward(id, gem, ref, dailyCap);
}

StoreResult<std::int32_t> SqlStorage::AdRewardsToday(AccountId id) { return SqlAdRewardsToday(id); }

}  // namespace finshot::server
