#include "tests/server/store/StoreFixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

namespace finshot::server::test {
namespace {

using LedgerTest = StoresTest;
using SqliteLedgerTest = StoreTest;  // about SQLite itself

std::int64_t RowCount(const StoreTest& t, AccountId id) {
    return std::stoll(t.RawQuery("SELECT COUNT(*) FROM ledger WHERE account_id = " + std::to_string(id)));
}

TEST_P(LedgerTest, EveryChangeIsOneRowWithItsReason) {
    auto& store = Open();
    auto a = store.Register("nancy1", "abcdef");
    ASSERT_TRUE(a);
    auto credited = store.ChangeBalance(a->id, {Currency::Gem, 250, reason::kKill, "room 3 fish 12"});
    ASSERT_TRUE(credited);
    EXPECT_EQ(*credited, 750);
    EXPECT_EQ(*store.ChangeBalance(a->id, {Currency::Gem, -700, reason::kShot, ""}), 50);
    EXPECT_EQ(*store.ChangeBalance(a->id, {Currency::Key, 3, reason::kCheckIn, ""}), 3);

    auto rows = store.Ledger(a->id, 10);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);  // newest first: key, shot, kill, signup
    EXPECT_EQ((*rows)[0].currency, Currency::Key);
    EXPECT_EQ((*rows)[1].reason, "shot");
    EXPECT_EQ((*rows)[1].delta, -700);
    EXPECT_EQ((*rows)[1].balanceAfter, 50);
    EXPECT_EQ((*rows)[2].detail, "room 3 fish 12");
    EXPECT_EQ((*rows)[3].reason, "signup");
    EXPECT_EQ((*rows)[3].delta, 500);
    EXPECT_EQ(store.GetAccount(a->id)->keys, 3);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(LedgerTest, RefusedChangesChangeNothing) {
    auto& store = Open();
    auto a = store.Register("oscar1", "abcdef");
    ASSERT_TRUE(a);
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 1, reason::kPurchase, "", "receipt-1"}));
    const auto before = RowCount(*this, a->id);
    struct Case {
        AccountId id;
        BalanceChange change;
        StoreError error;
    };
    const std::vector<Case> cases = {
        {a->id, {Currency::Gem, -502, reason::kShot}, StoreError::InsufficientBalance},
        {a->id, {Currency::Key, -1, reason::kShot}, StoreError::InsufficientBalance},
        {a->id, {Currency::Gem, INT64_MIN, reason::kShot}, StoreError::InvalidAmount},
        {a->id, {Currency::Gem, INT64_MAX, reason::kKill}, StoreError::InvalidAmount},
        {a->id, {Currency::Gem, 10, ""}, StoreError::InvalidText},
        {a->id, {Currency::Gem, 10, reason::kPurchase, "", "receipt-1"}, StoreError::AlreadyDone},
        {a->id + 99, {Currency::Gem, 10, reason::kKill}, StoreError::NotFound},
    };
    for (const auto& c : cases) {
        auto r = store.ChangeBalance(c.id, c.change);
        ASSERT_FALSE(r) << c.change.delta;
        EXPECT_EQ(r.error(), c.error) << c.change.delta;
    }
    // A zero change is no change and leaves no row.
    EXPECT_EQ(*store.ChangeBalance(a->id, {Currency::Gem, 0, reason::kKill}), 501);
    EXPECT_EQ(*store.ChangeBalance(a->id, {Currency::Gem, -501, reason::kShot}), 0);  // down to exactly zero
    EXPECT_EQ(RowCount(*this, a->id), before + 1);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 0);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(LedgerTest, ConcurrentDebitsNeverOverdraw) {
    auto& store = Open();
    auto a = store.Register("peggy1", "abcdef");  // 500 gems
    ASSERT_TRUE(a);
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                auto r = store.ChangeBalance(a->id, {Currency::Gem, -1, reason::kShot});
                if (r) {
                    ++accepted;
                } else {
                    EXPECT_EQ(r.error(), StoreError::InsufficientBalance);
                    ++refused;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(accepted.load(), 500);
    EXPECT_EQ(refused.load(), 300);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 0);
    EXPECT_EQ(RowCount(*this, a->id), 501);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(LedgerTest, AnotherConnectionNeverSeesHalfAChange) {
    std::string seenGem, seenRows;
    auto options = Options();
    options.midChangeHook = [&] {
        seenGem = RawQuery("SELECT gem FROM accounts");
        seenRows = RawQuery("SELECT COUNT(*) FROM ledger");
    };
    auto& store = Open(options);
    auto a = store.Register("quinn1", "abcdef");  // the signup credit runs the hook too
    ASSERT_TRUE(a);
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 40, reason::kKill}));
    // Mid-change, the balance is written but not committed: the reader sees the last commit.
    EXPECT_EQ(seenGem, "500");
    EXPECT_EQ(seenRows, "1");
    EXPECT_EQ(RawQuery("SELECT gem FROM accounts"), "540");
}

// The child process commits one change, then is killed in the middle of the next (after
// the balance write, before its ledger row). Nothing committed is lost, nothing half-done
// is kept, and balances still match the ledger.
TEST_F(SqliteLedgerTest, CrashBetweenTwoChangesKeepsTheLedgerBalanced) {
    AccountId id = 0;
    {
        auto& store = Open();
        id = store.Register("rachel1", "abcdef")->id;
        Close();  // no connection may cross the fork
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int changes = 0;
        auto options = Options();
        options.midChangeHook = [&] {
            if (++changes == 2) ::kill(::getpid(), SIGKILL);
        };
        try {
            SqliteStorage store(options);
            if (!store.ChangeBalance(id, {Currency::Gem, 100, reason::kKill})) ::_exit(3);
            store.ChangeBalance(id, {Currency::Gem, -300, reason::kShot});
        } catch (...) {
        }
        ::_exit(4);  // reached only if the kill did not happen
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    auto& store = Open();
    EXPECT_EQ(*store.Balance(id, Currency::Gem), 600);
    EXPECT_EQ(RowCount(*this, id), 2);
    EXPECT_TRUE(store.AuditLedger()->empty());
    // And the file takes new changes as before.
    EXPECT_EQ(*store.ChangeBalance(id, {Currency::Gem, -300, reason::kShot}), 300);
}

TEST_P(LedgerTest, AuditFindsABalanceChangedBehindTheLedger) {
    auto& store = Open();
    auto a = store.Register("steve1", "abcdef");
    auto b = store.Register("tanya1", "abcdef");
    Close();
    RawExec("UPDATE accounts SET gem = gem + 1 WHERE id = " + std::to_string(b->id));
    auto& reopened = Open();
    auto audit = reopened.AuditLedger();
    ASSERT_TRUE(audit);
    EXPECT_EQ(*audit, std::vector<AccountId>{b->id});
    (void)a;
}

}  // namespace
}  // namespace finshot::server::test

namespace finshot::server::test {
namespace {

TEST_P(LedgerTest, ArenaSettlementIsOneChangeForTheWholeMatch) {
    auto& store = Open();
    auto a = store.Register("arena1", "abcdef");
    auto b = store.Register("arena2", "abcdef");
    ASSERT_TRUE(a && b);
    // Both stakes held, then a's prize credited and b's nothing.
    ASSERT_EQ(*store.HoldArenaStake({"m1", "node-a", 100, a->id}), 400);
    ASSERT_EQ(*store.HoldArenaStake({"m1", "node-a", 100, b->id}), 400);
    EXPECT_EQ(store.HoldArenaStake({"m1", "node-a", 100, a->id}).error(), StoreError::AlreadyDone);  // once per player

    // Every holder must be paid or not: leaving one out settles nothing.
    const std::vector<ArenaPayout> partial{{a->id, 190}};
    EXPECT_EQ(store.SettleArena("m1", partial).error(), StoreError::NotReady);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 400);

    const std::vector<ArenaPayout> payouts{{a->id, 190}, {b->id, 0}};
    auto after = store.SettleArena("m1", payouts);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, (std::vector<std::int64_t>{590, 400}));
    EXPECT_EQ(store.Ledger(a->id, 1)->front().reason, "arena_prize");
    EXPECT_EQ(store.Ledger(b->id, 1)->front().reason, "arena_hold");  // no zero row ...
    auto closed = store.ArenaMatches(false, 10);
    ASSERT_TRUE(closed);
    ASSERT_EQ(closed->size(), 1u);
    EXPECT_EQ(closed->front().phase, ArenaPhase::Settled);
    ASSERT_EQ(closed->front().players.size(), 2u);
    for (const ArenaSeatRecord& p : closed->front().players) EXPECT_EQ(p.state, "settled");  // ... the record closes it

    // Settled once only, and a settled match is never refunded or joined.
    EXPECT_EQ(store.SettleArena("m1", payouts).error(), StoreError::AlreadyDone);
    EXPECT_TRUE(store.RefundArena("m1", 0)->empty());
    EXPECT_EQ(store.HoldArenaStake({"m1", "node-a", 100, a->id}).error(), StoreError::AlreadyDone);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 590);

    // A payout to someone who holds nothing in the match, an unknown match, a negative prize:
    // nobody is paid.
    ASSERT_TRUE(store.HoldArenaStake({"m2", "node-a", 100, a->id}));
    const std::vector<ArenaPayout> stranger{{a->id, 95}, {b->id, 95}};
    EXPECT_EQ(store.SettleArena("m2", stranger).error(), StoreError::NotFound);
    EXPECT_EQ(store.SettleArena("m9", payouts).error(), StoreError::NotFound);
    const std::vector<ArenaPayout> negative{{a->id, -5}};
    EXPECT_EQ(store.SettleArena("m2", negative).error(), StoreError::InvalidAmount);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 490);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(LedgerTest, ArenaHoldsAreGivenBackOnceAndTheMatchClosesWithTheLast) {
    auto& store = Open();
    auto a = store.Register("arena3", "abcdef");
    auto b = store.Register("arena4", "abcdef");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(store.HoldArenaStake({"q1", "node-a", 600, a->id}).error(), StoreError::InsufficientBalance);
    EXPECT_TRUE(store.ArenaMatches(true, 10)->empty());  // a refused first hold leaves no record
    ASSERT_TRUE(store.HoldArenaStake({"q1", "node-a", 100, a->id}));
    ASSERT_TRUE(store.HoldArenaStake({"q1", "node-a", 100, b->id}));
    ASSERT_TRUE(store.SetArenaPhase("q1", ArenaPhase::Prepare));

    // One leaves the queue, comes back, leaves again: each hold is given back once.
    auto back = store.RefundArena("q1", a->id);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front().gem, 500);
    EXPECT_TRUE(store.RefundArena("q1", a->id)->empty());
    ASSERT_EQ(*store.HoldArenaStake({"q1", "node-a", 100, a->id}), 400);
    EXPECT_EQ(store.RefundArena("q1", a->id)->size(), 1u);
    auto open = store.ArenaMatches(true, 10);
    ASSERT_EQ(open->size(), 1u);  // b still holds
    EXPECT_EQ(open->front().phase, ArenaPhase::Prepare);
    EXPECT_EQ(open->front().server, "node-a");
    EXPECT_EQ(open->front().stake, 100);

    EXPECT_EQ(store.RefundArena("q1", 0)->size(), 1u);
    EXPECT_TRUE(store.ArenaMatches(true, 10)->empty());
    EXPECT_EQ(store.ArenaMatches(false, 10)->front().phase, ArenaPhase::Refunded);
    EXPECT_EQ(store.SetArenaPhase("q1", ArenaPhase::Run).error(), StoreError::NotFound);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 500);
    EXPECT_EQ(*store.Balance(b->id, Currency::Gem), 500);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(LedgerTest, MatchesOfServersGoneAreRefundedAndTheLiveOnesKept) {
    auto& store = Open();
    auto a = store.Register("arena5", "abcdef");
    auto b = store.Register("arena6", "abcdef");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(store.HoldArenaStake({"gone1", "node-old", 100, a->id}));
    ASSERT_TRUE(store.HoldArenaStake({"gone1", "node-old", 100, b->id}));
    ASSERT_TRUE(store.SetArenaPhase("gone1", ArenaPhase::Run));
    ASSERT_TRUE(store.HoldArenaStake({"live1", "node-live", 100, a->id}));
    const std::vector<std::string> live{"node-live"};
    EXPECT_EQ(*store.RefundOrphanedArenas(live), 1);
    EXPECT_EQ(*store.RefundOrphanedArenas(live), 0);  // once only
    auto open = store.ArenaMatches(true, 10);
    ASSERT_EQ(open->size(), 1u);
    EXPECT_EQ(open->front().id, "live1");
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 400);
    EXPECT_EQ(*store.Balance(b->id, Currency::Gem), 500);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

FINSHOT_ON_BOTH_STORES(LedgerTest);

}  // namespace
}  // namespace finshot::server::test
