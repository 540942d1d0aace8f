/*
 * Maps storage errors and arena phases to fixed text, and builds the default shot and kill
 * handling from the interface's other virtual calls. Both defaults change the balance first and
 * stop at the first error there, so pool feeds and mails follow only a successful balance step.
 * Each path calls `done` exactly once, before the method returns.
 */
#include "server/store/Storage.h"

namespace finshot::server {

std::string_view ErrorText(StoreError error) {
    switch (error) {
        case StoreError::InvalidUserName: return "user name not allowed";
        case StoreError::InvalidPassword: return "password not allowed";
        case StoreError::InvalidDisplayName: return "display name not allowed";
        case StoreError::InvalidText: return "text not allowed";
        case StoreError::InvalidDeviceId: return "device id not allowed";
        case StoreError::NameTaken: return "user name taken";
        case StoreError::WrongCredentials: return "wrong user name or password";
        case StoreError::TokenRefused: return "access token refused";
        case StoreError::NotFound: return "not found";
        case StoreError::InsufficientBalance: return "balance too low";
        case StoreError::InvalidAmount: return "amount not allowed";
        case StoreError::AlreadyDone: return "already done";
        case StoreError::NotReady: return "not complete";
        case StoreError::Expired: return "expired";
        case StoreError::LimitReached: return "limit reached";
        case StoreError::Database: return "storage failure";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one lacks its text.
    return "unknown storage error";
}

std::string_view ArenaPhaseName(ArenaPhase phase) {
    switch (phase) {
        case ArenaPhase::Find: return "find";
        case ArenaPhase::Prepare: return "prepare";
        case ArenaPhase::Run: return "run";
        case ArenaPhase::Settled: return "settled";
        case ArenaPhase::Refunded: return "refunded";
    }
    return "unknown";
}

}  // namespace finshot::server

namespace finshot::server {

void Storage::ChargeShot(const ShotCharge& shot, StoreCallback<ShotCharged> done) {
    // The cost is negated into a debit: cost 5 gives delta -5. A refused debit returns before the
    // pool is fed.
    const auto after = ChangeBalance(shot.account, BalanceChange(Currency::Gem, -shot.cost, reason::kShot, shot.detail));
    if (!after) return done(after.error());
    ShotCharged charged{*after, 0};
    if (!shot.pool.empty()) {
        const auto pool = shot.poolFeed > 0 ? AddToJackpotPool(shot.pool, shot.poolFeed) : JackpotPool(shot.pool);
        // A pool error leaves 0 here and still reports success, because the gems are already
        // debited.
        if (pool) charged.pool = *pool;
    }
    done(charged);
}

void Storage::CreditKill(const KillCredit& kill, StoreCallback<KillCredited> done) {
    // StoreResult has no default constructor, so this is a placeholder that every branch below
    // overwrites.
    StoreResult<std::int64_t> after = StoreError::Database;
    std::int64_t won = kill.win;
    if (!kill.jackpot.empty()) {
        const auto pool = JackpotPool(kill.jackpot);
        if (!pool) return done(pool.error());
        won = *pool;
        // An empty pool pays nothing and only reads the balance; a pool of 500 pays 500, whatever
        // `kill.win` says.
        if (won <= 0) {
            after = Balance(kill.account, Currency::Gem);
        } else {
            after = AwardJackpot(kill.account, kill.jackpot, won, kill.room);
        }
    } else {
        after = ChangeBalance(kill.account, BalanceChange(Currency::Gem, kill.win, kill.reason, kill.detail));
    }
    if (!after) return done(after.error());
    if (!kill.mailTitle.empty()) SendMail(kill.account, kill.mailTitle, kill.mailContent);
    done(KillCredited{*after, won});
}

}  // namespace finshot::server
