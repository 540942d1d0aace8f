// The ledger's group commit: changes from many callers share one transaction and one flush,
// each still all-or-nothing; the room's shot and kill calls are one change each; and nothing
// acknowledged is lost when the process is killed.
#include "tests/server/store/StoreFixture.h"

#include "server/store/GroupCommit.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace finshot::server::test {
namespace {

using GroupCommitTest = StoreTest;  // SQLite's own group commit
using RoomCallsTest = StoresTest;

template <class T>
struct Answer {
    std::promise<StoreResult<T>> promise;
    StoreCallback<T> Callback() {
        return [this](StoreResult<T> r) { promise.set_value(std::move(r)); };
    }
    StoreResult<T> Get() { return promise.get_future().get(); }
};

// Holds the writer inside the first change until released, so everything submitted
// meanwhile lands in the next group.
struct WriterGate {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false, entered = false, open = false;
    void Hook() {
        std::unique_lock lock(m);
        if (!armed || open) return;
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    void WaitEntered() {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    void Release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
};

TEST_F(GroupCommitTest, ChangesWaitingTogetherShareOneCommitAndARefusalUndoesOnlyItself) {
    auto gate = std::make_shared<WriterGate>();
    auto options = Options();
    options.midChangeHook = [gate] { gate->Hook(); };
    auto& store = Open(options);
    std::vector<AccountId> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(store.Register("group" + std::to_string(i) + "x", "abcdef")->id);
    const auto before = store.CommitStats();

    gate->armed = true;
    Answer<ShotCharged> first;
    store.ChargeShot({ids[0], 100, "room 1", "gold", 1}, first.Callback());
    gate->WaitEntered();
    // Four more while the writer is held: two shots, one too dear, and a kill credit.
    Answer<ShotCharged> second, tooDear, third;
    Answer<KillCredited> credit;
    store.ChargeShot({ids[1], 200, "room 1", "gold", 2}, second.Callback());
    store.ChargeShot({ids[2], 501, "room 1", "gold", 5}, tooDear.Callback());
    store.ChargeShot({ids[3], 300, "room 1", "gold", 3}, third.Callback());
    KillCredit kill;
    kill.account = ids[4];
    kill.win = 7;
    kill.reason = std::string(reason::kKill);
    store.CreditKill(kill, credit.Callback());
    gate->Release();

    EXPECT_EQ(first.Get()->balance, 400);
    EXPECT_EQ(second.Get()->balance, 300);
    EXPECT_EQ(tooDear.Get().error(), StoreError::InsufficientBalance);
    const auto t = third.Get();
    EXPECT_EQ(t->balance, 200);
    EXPECT_EQ(t->pool, 6);  // 1 + 2 + 3: the refused shot fed nothing
    EXPECT_EQ(credit.Get()->balance, 507);

    const auto after = store.CommitStats();
    EXPECT_EQ(after.changes - before.changes, 5u);
    EXPECT_EQ(after.groups - before.groups, 2u);  // the held change, then the four that waited
    EXPECT_EQ(*store.Balance(ids[2], Currency::Gem), 500);
    EXPECT_EQ(*store.JackpotPool("gold"), 6);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

// Shots and kill credits of one group are written together: one account's changes follow
// each other (an overdraw among them refused exactly where it falls), and a change that is
// not batched, here a jackpot kill, sees every shot before it and none after.
TEST_F(GroupCommitTest, ChangesBatchedInOneGroupKeepTheirOrderAndEachItsOwnRefusal) {
    auto gate = std::make_shared<WriterGate>();
    auto options = Options();
    options.midChangeHook = [gate] { gate->Hook(); };
    auto& store = Open(options);
    const AccountId a = store.Register("batch1x", "abcdef")->id;
    const AccountId b = store.Register("batch2x", "abcdef")->id;
    const auto before = store.CommitStats();

    gate->armed = true;
    Answer<ShotCharged> held;
    store.ChargeShot({b, 1, "hold", "gem", 0}, held.Callback());
    gate->WaitEntered();
    std::vector<std::unique_ptr<Answer<ShotCharged>>> shots;
    auto shoot = [&](AccountId id, std::int64_t cost, std::int64_t feed) {
        shots.push_back(std::make_unique<Answer<ShotCharged>>());
        store.ChargeShot({id, cost, "room 1", "gem", feed}, shots.back()->Callback());
    };
    shoot(a, 200, 1);
    shoot(a, 200, 2);
    shoot(a, 200, 4);  // 100 left: refused, feeds nothing
    shoot(a, 100, 8);
    KillCredit jackpot;
    jackpot.account = b;
    jackpot.reason = std::string(reason::kJackpot);
    jackpot.jackpot = "gem";
    jackpot.room = "gem_1000_1";
    Answer<KillCredited> won;
    store.CreditKill(jackpot, won.Callback());
    shoot(b, 10, 16);
    KillCredit kill;
    kill.account = a;
    kill.win = 30;
    kill.reason = std::string(reason::kKill);
    Answer<KillCredited> credit;
    store.CreditKill(kill, credit.Callback());
    gate->Release();

    EXPECT_EQ(held.Get()->balance, 499);
    const std::vector<std::int64_t> balances{300, 100, -1, 0, 500};
    const std::vector<std::int64_t> pools{1, 3, -1, 11, 16};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const auto r = shots[i]->Get();
        if (balances[i] < 0) {
            EXPECT_EQ(r.error(), StoreError::InsufficientBalance) << "shot " << i;
            continue;
        }
        ASSERT_TRUE(r) << "shot " << i;
        EXPECT_EQ(r->balance, balances[i]) << "shot " << i;
        EXPECT_EQ(r->pool, pools[i]) << "shot " << i;
    }
    const auto w = won.Get();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->won, 11);  // the pool the three charged shots before it fed
    EXPECT_EQ(w->balance, 510);
    EXPECT_EQ(credit.Get()->balance, 30);
    EXPECT_EQ(store.CommitStats().groups - before.groups, 2u);

    EXPECT_EQ(*store.JackpotPool("gem"), 16);
    EXPECT_EQ(*store.Balance(a, Currency::Gem), 30);
    EXPECT_EQ(*store.Balance(b, Currency::Gem), 500);
    // In the ledger in the order they were made.
    // The batched kill and the jackpot both count as won today.
    const auto day = store.TopGemWon(Period::Day, 10);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 2u);
    EXPECT_EQ((*day)[0].account, a);
    EXPECT_EQ((*day)[0].value, 30);
    EXPECT_EQ((*day)[1].value, 11);
    EXPECT_EQ(RawColumn("SELECT delta || ':' || balance_after FROM ledger WHERE account_id = " + std::to_string(a) +
                        " ORDER BY id"),
              "500:500\n-200:300\n-200:100\n-100:0\n30:30\n");
    EXPECT_TRUE(store.AuditLedger()->empty());
}

// A batch that fails midway is undone and its changes written one at a time: each is
// answered once, in order, and none is in the ledger twice.
TEST_F(GroupCommitTest, ABatchThatFailsIsWrittenAgainOneChangeAtATime) {
    auto gate = std::make_shared<WriterGate>();
    auto failAt = std::make_shared<std::atomic<int>>(0);  // the hook call that throws, counting down
    auto options = Options();
    options.midChangeHook = [gate, failAt] {
        gate->Hook();
        if (failAt->load() > 0 && failAt->fetch_sub(1) == 1) throw std::runtime_error("disk on fire");
    };
    auto& store = Open(options);
    const AccountId a = store.Register("retry1x", "abcdef")->id;

    gate->armed = true;
    failAt->store(3);  // the held shot, then the batch's first two changes: the second throws
    std::vector<std::unique_ptr<Answer<ShotCharged>>> shots;
    auto shoot = [&] {
        shots.push_back(std::make_unique<Answer<ShotCharged>>());
        store.ChargeShot({a, 10, "shot " + std::to_string(shots.size()), "gold", 1}, shots.back()->Callback());
    };
    shoot();
    gate->WaitEntered();
    for (int i = 0; i < 4; ++i) shoot();
    gate->Release();

    for (std::size_t i = 0; i < shots.size(); ++i) {
        const auto r = shots[i]->Get();
        ASSERT_TRUE(r) << "shot " << i;
        EXPECT_EQ(r->balance, 490 - 10 * static_cast<std::int64_t>(i));
        EXPECT_EQ(r->pool, static_cast<std::int64_t>(i) + 1);
    }
    EXPECT_EQ(failAt->load(), 0);  // it did throw
    EXPECT_EQ(*store.Balance(a, Currency::Gem), 450);
    EXPECT_EQ(*store.JackpotPool("gold"), 5);
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM ledger WHERE reason = 'shot'"), "5");
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(RoomCallsTest, AShotIsItsChargeAndItsJackpotFeedTogether) {
    auto& store = Open();
    const AccountId id = store.Register("shooter1", "abcdef")->id;
    Answer<ShotCharged> shot;
    store.ChargeShot({id, 50, "gold_100_1 bullet50", "gem", 4}, shot.Callback());
    const auto charged = shot.Get();
    ASSERT_TRUE(charged);
    EXPECT_EQ(charged->balance, 450);
    EXPECT_EQ(charged->pool, 4);
    const auto rows = *store.Ledger(id, 1);
    EXPECT_EQ(rows[0].reason, "shot");
    EXPECT_EQ(rows[0].detail, "gold_100_1 bullet50");

    struct Case {
        ShotCharge shot;
        StoreError error;
    };
    for (const Case& c : {Case{{id, 451, "", "gem", 4}, StoreError::InsufficientBalance},
                          Case{{id, 0, "", "gem", 4}, StoreError::InvalidAmount},
                          Case{{id, 10, "", "gem", -1}, StoreError::InvalidAmount},
                          Case{{id + 99, 10, "", "gem", 4}, StoreError::NotFound},
                          Case{{id, 10, "", std::string(40, 'k'), 4}, StoreError::InvalidText}}) {
        Answer<ShotCharged> refused;
        store.ChargeShot(c.shot, refused.Callback());
        EXPECT_EQ(refused.Get().error(), c.error);
    }
    EXPECT_EQ(*store.Balance(id, Currency::Gem), 450);
    EXPECT_EQ(*store.JackpotPool("gem"), 4);  // refused shots feed nothing
}

TEST_P(RoomCallsTest, AKillCreditCarriesItsCardMailAndAJackpotIsPaidOnce) {
    auto& store = Open();
    const AccountId a = store.Register("winner1", "abcdef")->id;
    const AccountId b = store.Register("winner2", "abcdef")->id;

    KillCredit card;
    card.account = a;
    card.win = 80;
    card.reason = std::string(reason::kKill);
    card.detail = "gold_100_1 fish_card";
    card.mailTitle = "Phone card prize";
    card.mailContent = "You won a card.";
    Answer<KillCredited> paid;
    store.CreditKill(card, paid.Callback());
    EXPECT_EQ(paid.Get()->balance, 580);
    ASSERT_EQ(store.ListMail(a)->size(), 1u);
    EXPECT_EQ((*store.ListMail(a))[0].title, "Phone card prize");

    // A credit refused as a whole stores no mail either.
    card.mailTitle = std::string(200, 't');
    Answer<KillCredited> refused;
    store.CreditKill(card, refused.Callback());
    EXPECT_EQ(refused.Get().error(), StoreError::InvalidText);
    EXPECT_EQ(*store.Balance(a, Currency::Gem), 580);

    ASSERT_TRUE(store.AddToJackpotPool("gem", 1000));
    KillCredit jackpot;
    jackpot.jackpot = "gem";
    jackpot.room = "gem_1000_1";
    jackpot.account = a;
    // A jackpot kill's reason is checked as every kill's is, on both back ends.
    Answer<KillCredited> unnamed;
    store.CreditKill(jackpot, unnamed.Callback());
    EXPECT_EQ(unnamed.Get().error(), StoreError::InvalidText);
    EXPECT_EQ(*store.JackpotPool("gem"), 1000);

    jackpot.reason = std::string(reason::kJackpot);
    Answer<KillCredited> first, second;
    store.CreditKill(jackpot, first.Callback());
    jackpot.account = b;
    store.CreditKill(jackpot, second.Callback());
    const auto x = first.Get(), y = second.Get();
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->won + y->won, 1000);
    EXPECT_TRUE(x->won == 0 || y->won == 0);
    EXPECT_EQ(*store.JackpotPool("gem"), 0);
    EXPECT_EQ(store.JackpotHistory(Period::Day, 10)->size(), 1u);
    EXPECT_EQ(*store.Balance(a, Currency::Gem) + *store.Balance(b, Currency::Gem), 580 + 500 + 1000);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

// A commit window delays only a group that is neither the first nor full: the first change
// is written at once (however long the machine has been up), a full group does not wait for
// the window, and a change still waiting for it is written and answered when the writer stops.
TEST_F(GroupCommitTest, AWindowDelaysOnlyAPartGroupAndNothingIsLeftUnansweredAtStop) {
    // An hour's window: only a full group or the stop may start a group after the first.
    sqlite::Connection connection(Path(), 5000);
    connection.Exec("CREATE TABLE t(v INTEGER)");
    std::atomic<int> committed{0};
    std::promise<void> firstWritten, fullWritten;
    {
        sqlite::GroupCommit writer(connection, std::chrono::hours(1));
        auto change = [&](bool last, std::promise<void>* written = nullptr) {
            return sqlite::GroupCommit::Change{[&] {
                                                   connection.Prepare("INSERT INTO t(v) VALUES (1)").Run();
                                                   return true;
                                               },
                                               [&, last, written](bool ok) {
                                                   committed += ok ? 1 : 0;
                                                   if (last) fullWritten.set_value();
                                                   if (written) written->set_value();
                                               }};
        };
        writer.Submit(change(false, &firstWritten));  // the first group does not wait
        ASSERT_EQ(firstWritten.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        for (std::size_t i = 0; i < sqlite::GroupCommit::kMaxGroup; ++i)
            writer.Submit(change(i + 1 == sqlite::GroupCommit::kMaxGroup));
        // A full group is written at once, not after the window.
        ASSERT_EQ(fullWritten.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        writer.Submit(change(false));  // waits for the window ... until the writer stops
    }
    EXPECT_EQ(committed.load(), static_cast<int>(sqlite::GroupCommit::kMaxGroup) + 2);
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM t"), std::to_string(sqlite::GroupCommit::kMaxGroup + 2));
}

TEST_F(GroupCommitTest, AGroupWhoseLogWritesAreGatheredPastOneWriteCallCommitsWhole) {
    // The ledger's connection gathers its log writes; a group of large rows makes one
    // gathered write of several megabytes, more than one call to the file may take.
    {
        sqlite::Connection connection(Path(), 5000, true);
        connection.Exec("PRAGMA journal_mode=WAL");
        connection.Exec("PRAGMA synchronous=FULL");
        connection.Exec("CREATE TABLE t(v BLOB)");
        sqlite::GroupCommit writer(connection);
        std::promise<bool> done;
        writer.Submit({[&] {
                           for (int i = 0; i < 3000; ++i)
                               connection.Prepare("INSERT INTO t(v) VALUES (randomblob(1000))").Run();
                           return true;
                       },
                       [&](bool committed) { done.set_value(committed); }});
        EXPECT_TRUE(done.get_future().get());
    }
    // Read back by a connection of the default file layer, after the writer closed.
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM t"), "3000");
    EXPECT_EQ(RawQuery("PRAGMA integrity_check"), "ok");
}

// The checkpointer alone copies the log into the file, on its own connection: the writer's
// catch-up between groups is left only what was appended since.
TEST_F(GroupCommitTest, TheCheckpointerCopiesTheLogIntoTheFileOnItsOwn) {
    sqlite::Connection connection(Path(), 5000);
    connection.Exec("PRAGMA journal_mode=WAL");
    connection.Exec("PRAGMA wal_autocheckpoint=0");
    connection.Exec("CREATE TABLE t(v BLOB)");
    connection.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO t SELECT randomblob(1000) FROM n");
    const auto before = std::filesystem::file_size(Path());
    sqlite::Checkpointer checkpointer(Path(), 5000, std::chrono::milliseconds(1));
    // Only a checkpoint writes the file itself; wait for one, for a minute at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::file_size(Path()) < before + 500'000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(std::filesystem::file_size(Path()), before + 500'000);
}

TEST_F(GroupCommitTest, TheWriteAheadLogStaysBoundedUnderASteadyStreamOfShots) {
    // Beside a stream of commits the checkpointer never catches up; without the writer's own
    // catch-up SQLite never starts the log over and it grows by megabytes a second.
    auto& store = Open();
    std::vector<AccountId> ids;
    for (int i = 0; i < 200; ++i) ids.push_back(store.SignInDevice("wal-device-" + std::to_string(i))->account.id);
    const auto wal = std::filesystem::path(Path() + "-wal");
    constexpr int kShots = 200'000, kInFlight = 400;
    std::mutex m;
    std::condition_variable cv;
    int inFlight = 0, done = 0;
    std::uintmax_t largest = 0;
    for (int i = 0; i < kShots; ++i) {
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return inFlight < kInFlight; });
            ++inFlight;
        }
        store.ChargeShot({ids[static_cast<std::size_t>(i) % ids.size()], 1, "room 1", "gold", 1}, [&](StoreResult<ShotCharged>) {
            std::lock_guard lock(m);
            --inFlight;
            ++done;
            cv.notify_all();
        });
        if (i % 500 == 0) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(wal, ec);
            if (!ec) largest = std::max(largest, size);
        }
    }
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done == kShots; });
    // About 9 MiB: the catch-up point (8192 frames of 1 KiB pages) and one group more.
    EXPECT_LT(largest, std::uintmax_t{32} << 20);
    EXPECT_GT(largest, 0u);
}

// A child process fires shots and kill credits from several threads and reports each one on
// a pipe once it is acknowledged; it is killed at a random moment, twenty times over. Every
// acknowledged change is in the ledger with the balance it reported, and every balance is
// its ledger's sum.
TEST_F(GroupCommitTest, KilledMidLoadKeepsEveryAcknowledgedChange) {
    constexpr int kAccounts = 8;
    std::vector<AccountId> ids;
    {
        auto options = Options();
        options.startingGem = 1'000'000;
        auto& store = Open(options);
        for (int i = 0; i < kAccounts; ++i) ids.push_back(store.Register("victim" + std::to_string(i) + "x", "abcdef")->id);
        Close();
    }
    std::mt19937 rng(7);
    std::uint64_t acknowledged = 0;
    for (int round = 0; round < 20; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            std::mutex out;
            auto report = [&](std::int64_t seq, AccountId id, std::int64_t balance) {
                char line[96];
                const int n = std::snprintf(line, sizeof line, "%lld %lld %lld\n", static_cast<long long>(seq),
                                            static_cast<long long>(id), static_cast<long long>(balance));
                std::lock_guard lock(out);
                if (::write(pipeFds[1], line, static_cast<std::size_t>(n)) != n) ::_exit(5);
            };
            try {
                SqliteStorage store(Options());
                std::vector<std::thread> threads;
                for (int t = 0; t < 4; ++t)
                    threads.emplace_back([&, t] {
                        for (std::int64_t k = 0;; ++k) {
                            const std::int64_t seq = (static_cast<std::int64_t>(round) << 40) | (static_cast<std::int64_t>(t) << 32) | k;
                            const AccountId id = ids[static_cast<std::size_t>((t + k) % kAccounts)];
                            std::promise<void> done;
                            if (k % 3 == 2) {
                                KillCredit kill;
                                kill.account = id;
                                kill.win = 5;
                                kill.reason = std::string(reason::kKill);
                                kill.detail = "c" + std::to_string(seq);
                                store.CreditKill(kill, [&](StoreResult<KillCredited> r) {
                                    if (r) report(seq, id, r->balance);
                                    done.set_value();
                                });
                            } else {
                                store.ChargeShot({id, 3, "c" + std::to_string(seq), "gold", 1}, [&](StoreResult<ShotCharged> r) {
                                    if (r) report(seq, id, r->balance);
                                    done.set_value();
                                });
                            }
                            done.get_future().wait();
                        }
                    });
                for (auto& t : threads) t.join();
            } catch (...) {
            }
            ::_exit(4);
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 120));  // when to pull the plug
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);

        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);

        auto& store = Open();
        std::map<std::string, std::int64_t> stored;  // detail -> balance after
        for (AccountId id : ids) {
            const auto rows = store.Ledger(id, 1000);
            ASSERT_TRUE(rows);
            for (const LedgerRow& row : *rows)
                if (!row.detail.empty()) stored[row.detail] = row.balanceAfter;
        }
        std::istringstream lines(text);
        long long seq = 0, id = 0, balance = 0;
        while (lines >> seq >> id >> balance) {
            ++acknowledged;
            const auto it = stored.find("c" + std::to_string(seq));
            ASSERT_NE(it, stored.end()) << "acknowledged change " << seq << " lost in round " << round;
            EXPECT_EQ(it->second, balance);
        }
        EXPECT_TRUE(store.AuditLedger()->empty()) << "round " << round;
        // Older rounds' rows fall out of the 1000 newest; start each round from a fresh window.
        Close();
    }
    EXPECT_GT(acknowledged, 0u);
}

FINSHOT_ON_BOTH_STORES(RoomCallsTest);

}  // namespace
}  // namespace finshot::server::test
