// Nodes on one PostgreSQL (the test run's throw-away server): their rows, the directory of
// live ones, and what they tell each other over LISTEN/NOTIFY.
#include "server/cluster/PgCluster.h"
#include "server/store/Pq.h"
#include "tests/support/PostgresServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace finshot::server::cluster {
namespace {

using namespace std::chrono_literals;

ClusterOptions Quick() {
    ClusterOptions o;
    o.heartbeat = 100ms;
    o.nodeTimeout = 2000ms;
    return o;
}

// What a node's game server was asked, kept for the test thread.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> tickers;
    int jackpots = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> signIns;  // account, order

    ClusterEvents Events() {
        ClusterEvents e;
        e.ticker = [this](const std::string& m) { Add([&] { tickers.push_back(m); }); };
        e.jackpots = [this] { Add([&] { ++jackpots; }); };
        e.signedInElsewhere = [this](std::int64_t a, std::int64_t o) { Add([&] { signIns.emplace_back(a, o); }); };
        return e;
    }
    template <class F>
    void Add(F f) {
        std::lock_guard lock(mutex);
        f();
        changed.notify_all();
    }
    template <class P>
    bool WaitFor(P done, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, done);
    }
};

template <class P>
bool Eventually(P done, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(PgCluster, AnnouncedNodesAreListedUntilTheyStopOrTheirHeartbeatIsStale) {
    auto db = test::PostgresServer::Shared().CreateDatabase();
    PgCluster a(db.Url(), Quick()), b(db.Url(), Quick());
    EXPECT_TRUE(a.Shared());
    EXPECT_NE(a.NodeId(), b.NodeId());
    EXPECT_TRUE(a.LiveNodes().empty());  // not announced yet

    a.Announce({"", 8082, 9933, 8080});
    // Announcing is asynchronous: b starts only once a is listed, so a is the older.
    ASSERT_TRUE(Eventually([&] { return a.LiveNodes().size() == 1; }));
    b.Announce({"b.example.org", 18082, 19933, 18080});
    ASSERT_TRUE(Eventually([&] { return a.LiveNodes().size() == 2; }));
    const auto nodes = b.LiveNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].id, a.NodeId());  // oldest first
    EXPECT_EQ(nodes[0].address.host, "");
    EXPECT_EQ(nodes[0].address.gamePort, 9933);
    EXPECT_EQ(nodes[1].id, b.NodeId());
    EXPECT_EQ(nodes[1].address.host, "b.example.org");
    EXPECT_EQ(nodes[1].address.httpPort, 18082);
    EXPECT_EQ(nodes[1].address.gamePort, 19933);
    EXPECT_EQ(nodes[1].address.wsPort, 18080);
    EXPECT_GT(nodes[1].startedAt, 1'700'000'000);

    // A clean stop takes the row away at once.
    b.Stop();
    ASSERT_EQ(a.LiveNodes().size(), 1u);

    // A node that stopped beating (killed, hung) is left out once its heartbeat is stale,
    // and comes back with its next heartbeat.
    ClusterOptions slow;
    slow.heartbeat = 600'000ms;
    slow.nodeTimeout = 1'200'000ms;
    PgCluster c(db.Url(), slow);
    c.Announce({"", 1, 2, 3});
    ASSERT_TRUE(Eventually([&] { return a.LiveNodes().size() == 2; }));
    pq::Connection sql(db.Url());
    sql.Exec("UPDATE cluster_nodes SET heartbeat_at = now() - interval '3 seconds' WHERE id = $1", {c.NodeId()});
    const auto live = a.LiveNodes();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].id, a.NodeId());
    // Long gone: cleared away by a live node's heartbeat.
    sql.Exec("UPDATE cluster_nodes SET heartbeat_at = now() - interval '1 hour' WHERE id = $1", {c.NodeId()});
    ASSERT_TRUE(Eventually([&] {
        return sql.Exec("SELECT count(*) FROM cluster_nodes WHERE id = $1", {c.NodeId()}).Int() == 0;
    }));
}

TEST(PgCluster, TickersAndJackpotPushesReachEveryNodeTheSenderIncluded) {
    auto db = test::PostgresServer::Shared().CreateDatabase();
    PgCluster a(db.Url(), Quick()), b(db.Url(), Quick());
    Heard onA, onB;
    a.Subscribe(onA.Events());
    b.Subscribe(onB.Events());

    ASSERT_TRUE(a.Ticker("Server restarts at midnight \xE2\x80\x94 \"soon\""));
    b.PushJackpots();
    // The node's ticker goes out from its own connection: the operator's, sent once every
    // node has heard it, comes after it everywhere.
    for (Heard* h : {&onA, &onB}) ASSERT_TRUE(h->WaitFor([&] { return h->tickers.size() == 1 && h->jackpots == 1; }));
    SendTicker(db.Url(), "from the operator");
    for (Heard* h : {&onA, &onB}) {
        ASSERT_TRUE(h->WaitFor([&] { return h->tickers.size() == 2 && h->jackpots == 1; }));
        EXPECT_EQ(h->tickers[0], "Server restarts at midnight \xE2\x80\x94 \"soon\"");
        EXPECT_EQ(h->tickers[1], "from the operator");
    }

    // Too long for one notification: refused here, not cut.
    EXPECT_FALSE(a.Ticker(std::string(kMaxTickerBytes + 1, 'x')));
    EXPECT_ANY_THROW(SendTicker(db.Url(), std::string(kMaxTickerBytes + 1, 'x')));
    // Someone else's notification on the channel is ignored.
    pq::Connection sql(db.Url());
    sql.Notify(PgCluster::kChannel, "not json");
    sql.Notify(PgCluster::kChannel, R"({"k":"reboot"})");
    ASSERT_TRUE(a.Ticker("after"));
    ASSERT_TRUE(onB.WaitFor([&] { return onB.tickers.size() == 3; }));
    EXPECT_EQ(onB.tickers.back(), "after");
    EXPECT_EQ(onB.jackpots, 1);

    // Unsubscribed: nothing more arrives.
    b.Subscribe({});
    ASSERT_TRUE(a.Ticker("last"));
    ASSERT_TRUE(onA.WaitFor([&] { return onA.tickers.size() == 4; }));
    EXPECT_EQ(onB.tickers.size(), 3u);
}

TEST(PgCluster, SignInsAreOrderedAcrossNodesAndHeardByTheOthersOnly) {
    auto db = test::PostgresServer::Shared().CreateDatabase();
    PgCluster a(db.Url(), Quick()), b(db.Url(), Quick()), c(db.Url(), Quick());
    Heard onA, onB, onC;
    a.Subscribe(onA.Events());
    b.Subscribe(onB.Events());
    c.Subscribe(onC.Events());

    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::int64_t> orders;
    auto done = [&](std::int64_t order) {
        std::lock_guard lock(mutex);
        orders.push_back(order);
        answered.notify_all();
    };
    a.SignedIn(42, done);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, 5s, [&] { return orders.size() == 1; }));
    }
    b.SignedIn(42, done);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(answered.wait_for(lock, 5s, [&] { return orders.size() == 2; }));
    }
    EXPECT_GT(orders[0], 0);
    EXPECT_GT(orders[1], orders[0]);

    ASSERT_TRUE(onC.WaitFor([&] { return onC.signIns.size() == 2; }));
    EXPECT_EQ(onC.signIns[0], std::make_pair(std::int64_t{42}, orders[0]));
    EXPECT_EQ(onC.signIns[1], std::make_pair(std::int64_t{42}, orders[1]));
    ASSERT_TRUE(onB.WaitFor([&] { return onB.signIns.size() == 1; }));
    EXPECT_EQ(onB.signIns[0].second, orders[0]);
    ASSERT_TRUE(onA.WaitFor([&] { return onA.signIns.size() == 1; }));
    EXPECT_EQ(onA.signIns[0].second, orders[1]);
    // Each node heard of the other's only (a ticker sent after them arrives after them).
    ASSERT_TRUE(c.Ticker("fence"));
    ASSERT_TRUE(onA.WaitFor([&] { return onA.tickers.size() == 1; }));
    ASSERT_TRUE(onB.WaitFor([&] { return onB.tickers.size() == 1; }));
    EXPECT_EQ(onA.signIns.size(), 1u);
    EXPECT_EQ(onB.signIns.size(), 1u);
}

TEST(PgCluster, AnUnreachableDatabaseIsAStartUpErrorWithoutThePassword) {
    try {
        PgCluster bad("postgresql://finshot:s3cret@127.0.0.1:1/none?connect_timeout=2", Quick());
        FAIL() << "connected to nothing";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace finshot::server::cluster
