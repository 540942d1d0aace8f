// What only the PostgreSQL store has: several servers ("nodes") on one database at once,
// its migrations under a lock, and a URL that may hold a password.
#include "tests/server/store/StoreFixture.h"

#include "server/store/PgMigrations.h"

#include <barrier>
#include <condition_variable>
#include <mutex>
#include <future>
#include <thread>
#include <vector>

namespace finshot::server::test {
namespace {

class PgStoreTest : public StoreTest {
public:
    void SetUp() override {
        StoreTest::SetUp();
        pg_.emplace(finshot::test::PostgresServer::Shared().CreateDatabase());
    }
    PgOptions Node() const {
        PgOptions p;
        p.url = pg_->Url();
        p.connections = 4;
        p.hotPathThreads = 3;
        p.passwordIterations = 1000;
        p.startingGem = 500;
        auto clock = clock_;
        p.clock = [clock] { return clock->load(); };
        return p;
    }
};

template <class T>
StoreResult<T> Wait(const std::function<void(StoreCallback<T>)>& call) {
    std::promise<StoreResult<T>> answer;
    call([&](StoreResult<T> r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
}

TEST_F(PgStoreTest, ServersStartingTogetherMigrateOnceAndANewerSchemaIsRefused) {
    constexpr int kNodes = 4;
    std::barrier start(kNodes);
    std::vector<std::future<int>> versions;
    for (int i = 0; i < kNodes; ++i)
        versions.push_back(std::async(std::launch::async, [&] {
            start.arrive_and_wait();
            return PgStorage(Node()).SchemaVersion();
        }));
    for (auto& v : versions) EXPECT_EQ(v.get(), LatestPgSchemaVersion());
    EXPECT_EQ(RawQuery("SELECT COUNT(*) FROM schema_migrations"), std::to_string(LatestPgSchemaVersion()));

    RawExec("INSERT INTO schema_migrations VALUES (999, 'future', 0)");
    EXPECT_THROW(PgStorage{Node()}, StorageOpenError);
}

TEST_F(PgStoreTest, AnOpenErrorNamesTheServerButNotThePassword) {
    auto options = Node();
    options.url = "postgresql://finshot:topsecret@127.0.0.1:1/finshot";
    try {
        PgStorage store(options);
        FAIL() << "opened a database on port 1";
    } catch (const StorageOpenError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find("topsecret"), std::string::npos) << what;
        EXPECT_NE(what.find("finshot:***@127.0.0.1:1"), std::string::npos) << what;
    }
}

// Each race is run by two nodes at once; whatever the interleaving, one of them wins.
TEST_F(PgStoreTest, NodesRacingOnOneThingLetExactlyOneWin) {
    PgStorage a(Node()), b(Node());
    std::array<Storage*, 2> nodes{&a, &b};
    auto race = [&](auto call) {
        std::barrier start(2);
        auto one = std::async(std::launch::async, [&] { start.arrive_and_wait(); return call(*nodes[0]); });
        auto two = std::async(std::launch::async, [&] { start.arrive_and_wait(); return call(*nodes[1]); });
        return std::pair{one.get(), two.get()};
    };
    for (int round = 0; round < 5; ++round) {
        const std::string name = "racer" + std::to_string(round) + "x";
        auto [x, y] = race([&](Storage& s) { return s.Register(name, "abcdef"); });
        EXPECT_NE(x.ok(), y.ok()) << name;
        EXPECT_EQ((x.ok() ? y : x).error(), StoreError::NameTaken);

        const std::string device = "device-" + std::to_string(round);
        auto [d1, d2] = race([&](Storage& s) { return s.SignInDevice(device); });
        ASSERT_TRUE(d1 && d2);
        EXPECT_EQ(d1->account.id, d2->account.id);
        EXPECT_NE(d1->created, d2->created);

        const AccountId id = (x.ok() ? x : y)->id;
        const std::string order = "order-" + std::to_string(round);
        auto [p1, p2] = race([&](Storage& s) { return s.ChangeBalance(id, {Currency::Gem, 100, reason::kPurchase, "", order}); });
        EXPECT_NE(p1.ok(), p2.ok());
        EXPECT_EQ((p1.ok() ? p2 : p1).error(), StoreError::AlreadyDone);

        const CheckInGrant grants[] = {{10, 1}, {20, 2}};
        auto [c1, c2] = race([&](Storage& s) { return s.ClaimCheckIn(id, grants); });
        EXPECT_NE(c1.ok(), c2.ok());

        ASSERT_TRUE(a.AddGiftCode({"LAST" + std::to_string(round), 7, 1, 0}));
        const AccountId other = d1->account.id;
        auto [g1, g2] = race([&](Storage& s) {
            return s.RedeemGiftCode(&s == nodes[0] ? id : other, "last" + std::to_string(round));
        });
        EXPECT_NE(g1.ok(), g2.ok());
        EXPECT_EQ((g1.ok() ? g2 : g1).error(), StoreError::LimitReached);

        auto [n1, n2] = race([&](Storage& s) {
            return s.SetDisplayName(&s == nodes[0] ? id : other, "Shared Name " + std::to_string(round));
        });
        EXPECT_NE(n1.ok(), n2.ok());
        EXPECT_EQ((n1.ok() ? n2 : n1).error(), StoreError::NameTaken);
    }
    EXPECT_TRUE(a.AuditLedger()->empty());
}

// Two nodes fire shots (feeding one jackpot pool), credit kills and try to win the pool,
// all at once on the same accounts. The pool is never paid twice: what was won plus what is
// left is exactly what was in it plus every acknowledged feed, and every balance is its
// ledger's sum.
TEST_F(PgStoreTest, TwoNodesShootingAndWinningOnePoolStayConsistent) {
    PgStorage a(Node()), b(Node());
    std::vector<AccountId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(a.Register("shooter" + std::to_string(i), "abcdef")->id);
    ASSERT_EQ(*b.AddToJackpotPool("gem", 1000), 1000);

    std::atomic<std::int64_t> fed{0}, won{0}, charged{0}, credited{0}, wins{0};
    std::atomic<std::int64_t> acknowledgedOnA{0}, commitsSeenOnA{0};  // the commit observer sees each
    a.OnCommit([&](std::size_t changes, std::chrono::microseconds) { commitsSeenOnA += static_cast<std::int64_t>(changes); });
    auto fire = [&](Storage& s, int thread) {
        auto acknowledged = [&] {
            if (&s == &a) ++acknowledgedOnA;
        };
        for (int k = 0; k < 150; ++k) {
            const AccountId id = ids[static_cast<std::size_t>((thread + k) % ids.size())];
            if (k % 25 == 24) {
                KillCredit jackpot;
                jackpot.account = id;
                jackpot.reason = std::string(reason::kJackpot);
                jackpot.jackpot = "gem";
                jackpot.room = "gem_1000_1";
                auto r = Wait<KillCredited>([&](StoreCallback<KillCredited> done) { s.CreditKill(jackpot, done); });
                ASSERT_TRUE(r) << ErrorText(r.error());
                won += r->won;
                if (r->won > 0) ++wins;
                acknowledged();
            } else if (k % 5 == 4) {
                KillCredit kill;
                kill.account = id;
                kill.win = 7;
                kill.reason = std::string(reason::kKill);
                auto r = Wait<KillCredited>([&](StoreCallback<KillCredited> done) { s.CreditKill(kill, done); });
                ASSERT_TRUE(r) << ErrorText(r.error());
                credited += 7;
                acknowledged();
            } else {
                auto r = Wait<ShotCharged>([&](StoreCallback<ShotCharged> done) {
                    s.ChargeShot({id, 3, "t" + std::to_string(thread), "gem", 1}, done);
                });
                if (r) {
                    charged += 3;
                    fed += 1;
                    acknowledged();
                } else {
                    EXPECT_EQ(r.error(), StoreError::InsufficientBalance);
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) threads.emplace_back([&, t] { fire(t % 2 ? static_cast<Storage&>(b) : a, t); });
    for (auto& t : threads) t.join();
    a.OnCommit({});
    EXPECT_EQ(commitsSeenOnA.load(), acknowledgedOnA.load());

    EXPECT_EQ(won.load() + *a.JackpotPool("gem"), 1000 + fed.load());
    EXPECT_EQ(std::stoll(RawQuery("SELECT COUNT(*) FROM jackpot_wins")), wins.load());
    EXPECT_EQ(std::stoll(RawQuery("SELECT COALESCE(SUM(amount), 0) FROM jackpot_wins")), won.load());
    std::int64_t total = 0;
    for (AccountId id : ids) total += *b.Balance(id, Currency::Gem);
    EXPECT_EQ(total, 6 * 500 - charged.load() + credited.load() + won.load());
    EXPECT_TRUE(a.AuditLedger()->empty());
    EXPECT_GE(wins.load(), 1);
}

// The database ends every session of the store (as a restart does): the next calls, sync
// and hot path alike, reconnect and succeed; nothing is refused for it.
TEST_F(PgStoreTest, SessionsEndedByTheServerAreOpenedAgainBeforeUse) {
    auto options = Node();
    options.connections = 3;
    options.hotPathThreads = 2;
    PgStorage store(options);
    const AccountId id = store.Register("survivor1", "abcdef")->id;
    for (int round = 0; round < 2; ++round) {
        server::pq::Connection admin(pg_->Url());
        const auto ended = admin.Exec(
            "SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
            "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        // All three of the pool the first time; then those opened again since.
        if (round == 0) {
            EXPECT_EQ(ended.Int(), 3);
        }
        EXPECT_GE(ended.Int(), 1);
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(store.Balance(id, Currency::Gem)) << "round " << round << " call " << i;
            const auto shot = Wait<ShotCharged>([&](StoreCallback<ShotCharged> done) {
                store.ChargeShot({id, 1, "after restart", "gold", 1}, done);
            });
            ASSERT_TRUE(shot) << ErrorText(shot.error());
        }
    }
    EXPECT_EQ(*store.Balance(id, Currency::Gem), 500 - 12);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

// Changes that wait together are committed as one transaction, each still with its own
// result: the same results as one at a time, refusals included. The hot path is held inside
// a first jackpot win until everything else is queued, so the rest is one batch.
TEST_F(PgStoreTest, ChangesWaitingTogetherAreOneCommitEachWithItsOwnResult) {
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool armed = false, entered = false, open = false;
    };
    auto gate = std::make_shared<Gate>();
    auto options = Node();
    options.hotPathThreads = 1;  // one at a time, so the results are those of the order of calls
    options.midChangeHook = [gate] {
        std::unique_lock lock(gate->m);
        if (!gate->armed || gate->open) return;
        gate->entered = true;
        gate->cv.notify_all();
        gate->cv.wait(lock, [&] { return gate->open; });
    };
    PgStorage store(options);
    std::vector<std::size_t> commits;
    std::mutex commitsMutex;
    store.OnCommit([&](std::size_t changes, std::chrono::microseconds) {
        std::lock_guard lock(commitsMutex);
        commits.push_back(changes);
    });
    const AccountId a = store.Register("batcher1", "abcdef")->id;
    const AccountId b = store.Register("batcher2", "abcdef")->id;
    ASSERT_TRUE(store.AddToJackpotPool("gem", 10));

    std::vector<std::future<StoreResult<ShotCharged>>> shots;
    std::vector<std::future<StoreResult<KillCredited>>> kills;
    auto shoot = [&](AccountId id, std::int64_t cost) {
        auto p = std::make_shared<std::promise<StoreResult<ShotCharged>>>();
        shots.push_back(p->get_future());
        store.ChargeShot({id, cost, "batch", "gem", 1}, [p](StoreResult<ShotCharged> r) { p->set_value(std::move(r)); });
    };
    auto credit = [&](AccountId id, std::int64_t win, bool jackpot, bool mail) {
        KillCredit k;
        k.account = id;
        k.win = win;
        k.reason = std::string(jackpot ? reason::kJackpot : reason::kKill);
        if (jackpot) k.jackpot = "gem";
        if (mail) k.mailTitle = "Card prize";
        auto p = std::make_shared<std::promise<StoreResult<KillCredited>>>();
        kills.push_back(p->get_future());
        store.CreditKill(k, [p](StoreResult<KillCredited> r) { p->set_value(std::move(r)); });
    };

    {
        std::lock_guard lock(gate->m);
        gate->armed = true;
    }
    credit(b, 0, true, false);  // wins the 10 and holds the hot path
    {
        std::unique_lock lock(gate->m);
        gate->cv.wait(lock, [&] { return gate->entered; });
    }
    for (int i = 0; i < 100; ++i) {
        shoot(a, 7);                          // 71 are paid (500 gems), 29 refused
        if (i % 10 == 0) credit(b, 5, false, i % 20 == 0);
    }
    shoot(a + b + 1000, 1);                   // nobody's: refused
    credit(b, 0, true, false);                // wins the 71 fed since
    {
        std::lock_guard lock(gate->m);
        gate->open = true;
        gate->cv.notify_all();
    }

    std::int64_t expected = 500;
    for (int i = 0; i < 100; ++i) {
        auto r = shots[static_cast<std::size_t>(i)].get();
        if (expected >= 7) {
            expected -= 7;
            ASSERT_TRUE(r) << i << ": " << ErrorText(r.error());
            EXPECT_EQ(r->balance, expected) << i;
        } else {
            ASSERT_FALSE(r) << i;
            EXPECT_EQ(r.error(), StoreError::InsufficientBalance) << i;
        }
    }
    EXPECT_EQ(shots[100].get().error(), StoreError::NotFound);
    EXPECT_EQ(kills.front().get()->won, 10);
    std::int64_t bBalance = 510;
    for (std::size_t k = 1; k + 1 < kills.size(); ++k) {
        bBalance += 5;
        EXPECT_EQ(kills[k].get()->balance, bBalance) << k;
    }
    const auto last = kills.back().get();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->won, 71);
    EXPECT_EQ(last->balance, bBalance + 71);
    EXPECT_EQ(*store.JackpotPool("gem"), 0);
    EXPECT_EQ(store.ListMail(b)->size(), 5u);
    EXPECT_TRUE(store.AuditLedger()->empty());
    store.OnCommit({});
    std::lock_guard lock(commitsMutex);
    EXPECT_EQ(commits, (std::vector<std::size_t>{1, 111, 1})) << "the win, the batch, the win";
}

}  // namespace
}  // namespace finshot::server::test
