// Arena stakes when a match does not finish: a clean stop in every phase, and a start-up
// over matches a stopped server left open. Every hold closes once.
#include "ArenaServer.h"

#include "server/cluster/Cluster.h"

#include <mutex>

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::testing;
using namespace finshot::server::testing::arena;

namespace {

// Follows stakes from the hold to the refund or the settlement, and reads the result from storage,
// not from what the clients are told. The tests end a match in different ways: an orderly stop, a
// new server over old records, a finished game, and a node that drops out of the cluster. Storage
// outlives the server object in ArenaServer, so a test can stop and destroy the server, then read
// balances or start another on the same records. This helper is the closing check for the tests in
// which no match may stay open.
void ExpectEveryHoldClosed(ArenaServer& s) {
    const auto open = s.storage->ArenaMatches(true, 100);
    ASSERT_TRUE(open);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(open->empty()) << open->size() << " open matches, the first " << open->front().id;
    EXPECT_TRUE(s.storage->AuditLedger()->empty());
}

TEST(ArenaMoney, ACleanStopGivesBackTheStakesOfEveryPhase) {
    for (const std::string phase : {"Find_User", "Prepare", "Run"}) {
        SCOPED_TRACE(phase);
        ArenaOptions o = Quick();
        // The phase under test gets 600 seconds and those before it 1, so the match gets there
        // quickly and is still in it when the stop comes. For "Prepare" that is 1 second of
        // finding, then 600 of preparing.
        o.findSeconds = phase == "Find_User" ? 600 : 1;
        o.prepareSeconds = phase == "Prepare" ? 600 : 1;
        o.runSeconds = 600;
        ArenaServer s(o);
        Gamer a, b;
        ASSERT_TRUE(a.SignIn(s, "stopa1", 6000));
        ASSERT_TRUE(b.SignIn(s, "stopb1", 6000));
        ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
        ASSERT_EQ(b.Queue(5000)->GetInt("message_code"), 1);
        ASSERT_TRUE(a.WaitPhase(phase));
        ASSERT_EQ(s.Balance("stopa1"), 1000);
        s.server->Stop();
        // The thread is joined before the server is destroyed, so nothing is still running in it
        // when it goes.
        s.thread.join();
        s.server.reset();
        EXPECT_EQ(s.Balance("stopa1"), 6000);
        EXPECT_EQ(s.Balance("stopb1"), 6000);
        ExpectEveryHoldClosed(s);
    }
}

TEST(ArenaMoney, AServerStartingUpRefundsTheMatchesLeftOpenBeforeIt) {
    ArenaServer s(Quick());
    s.Account("crasha1", 6000);
    s.Account("crashb1", 6000);
    s.server->Stop();
    s.thread.join();
    s.server.reset();
    // As a killed server leaves it: stakes held in a running match of a node gone.
    const AccountId ida = s.storage->FindAccount("crasha1")->id, idb = s.storage->FindAccount("crashb1")->id;
    // Both holds carry the same match id, so they form one match with two players, and each
    // account drops from 6000 to 1000.
    ASSERT_TRUE(s.storage->HoldArenaStake({"crashed-match", "old-node", 5000, ida}));
    ASSERT_TRUE(s.storage->HoldArenaStake({"crashed-match", "old-node", 5000, idb}));
    ASSERT_TRUE(s.storage->SetArenaPhase("crashed-match", ArenaPhase::Run));

    // An io_context that has stopped returns from run() at once until it is restarted, and the new
    // server would then get no work done.
    s.io.restart();
    s.server = std::make_unique<GameServer>(s.io, *s.storage, SharedCatalogues(), ArenaServer::With(Quick()));
    s.thread = std::thread([&s] { s.io.run(); });
    // The sweep runs on the storage pool as the server starts.
    for (int i = 0; i < 1000 && s.Balance("crasha1") != 6000; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(s.Balance("crasha1"), 6000);
    EXPECT_EQ(s.Balance("crashb1"), 6000);
    const auto closed = s.storage->ArenaMatches(false, 10);
    ASSERT_EQ(closed->size(), 1u);
    EXPECT_EQ(closed->front().phase, ArenaPhase::Refunded);
    ExpectEveryHoldClosed(s);
}

// A loser's stake is closed by the settlement too, in the match record.
TEST(ArenaMoney, AFinishedMatchClosesEveryPlayersHoldAsSettled) {
    ArenaServer s(Quick());
    Gamer a, b;
    ASSERT_TRUE(a.SignIn(s, "settlea1", 5000));
    ASSERT_TRUE(b.SignIn(s, "settleb1", 5000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_EQ(b.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_TRUE(a.WaitPhase("Result"));
    // Nothing is polled here: the settlement has to be in storage by the time the players hear of
    // the Result phase.
    const auto closed = s.storage->ArenaMatches(false, 10);
    ASSERT_TRUE(closed);
    ASSERT_EQ(closed->size(), 1u);
    EXPECT_EQ(closed->front().phase, ArenaPhase::Settled);
    ASSERT_EQ(closed->front().players.size(), 2u);
    for (const ArenaSeatRecord& p : closed->front().players) EXPECT_EQ(p.state, "settled") << p.userName;
    ExpectEveryHoldClosed(s);
}

// A shared database whose live nodes the test sets.
class Nodes : public cluster::Cluster {
public:
    Nodes() { nodeId_ = "node-self"; }
    bool Shared() const override { return true; }
    void Subscribe(cluster::ClusterEvents) override {}
    void Announce(const cluster::NodeAddress&) override {}
    void Stop() override {}
    bool Ticker(const std::string&) override { return true; }
    void PushJackpots() override {}
    // Answers at once, within the call, so a sign-in never waits on another node.
    void SignedIn(std::int64_t, std::function<void(std::int64_t)> done) override { done(0); }
    std::vector<cluster::Node> LiveNodes() override {
        // The test changes the list while the server may be reading it from another thread, so
        // both sides take the lock and the reader gets a copy.
        std::lock_guard lock(mutex_);
        std::vector<cluster::Node> out;
        for (const std::string& id : live_) out.push_back({id, {}, 0});
        return out;
    }
    void SetLive(std::vector<std::string> ids) {
        std::lock_guard lock(mutex_);
        live_ = std::move(ids);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> live_;
};

TEST(ArenaMoney, ALiveServerRefundsTheMatchesOfAServerGoneFromTheCluster) {
    auto nodes = std::make_shared<Nodes>();
    // Both nodes count as live while their holds are written, so it is the later SetLive that
    // makes node-gone's match due for a refund.
    nodes->SetLive({"node-other", "node-gone"});
    ArenaOptions arena = Quick();
    // With a sweep every second, one falls well within the 10 seconds of polling below.
    arena.sweepSeconds = 1;
    GameServerOptions o = ArenaServer::With(arena);
    o.cluster = nodes;
    ArenaServer s(o);
    s.Account("nodesa1", 6000);
    s.Account("nodesb1", 6000);
    const AccountId a = s.storage->FindAccount("nodesa1")->id, b = s.storage->FindAccount("nodesb1")->id;
    ASSERT_TRUE(s.storage->HoldArenaStake({"gone-match", "node-gone", 5000, a}));
    ASSERT_TRUE(s.storage->HoldArenaStake({"other-match", "node-other", 5000, b}));
    nodes->SetLive({"node-other"});  // node-gone's heartbeat went stale
    for (int i = 0; i < 1000 && s.Balance("nodesa1") != 6000; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(s.Balance("nodesa1"), 6000);
    EXPECT_EQ(s.Balance("nodesb1"), 1000);  // a live node's match is its own business
    const auto open = s.storage->ArenaMatches(true, 10);
    ASSERT_EQ(open->size(), 1u);
    EXPECT_EQ(open->front().id, "other-match");
}

}  // namespace
