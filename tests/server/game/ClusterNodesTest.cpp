// Two game servers in one process on one storage, joined by an in-memory cluster: what one
// node's sign-in, ticker and jackpot push do to the players of the other. The database's
// part (LISTEN/NOTIFY, the sign-in order) is the PostgreSQL cluster's own test.
#include "TestServer.h"

#include "server/cluster/Cluster.h"

#include <mutex>

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;
using gc::EventType;

namespace {

// Every node of the hub hears every broadcast; sign-ins are numbered in call order. With
// `holdOrders` the answers to SignedIn wait for Release(), as a slow database would.
class Hub {
public:
    // One server's end of the hub. It keeps a bare reference to the hub, so the hub must outlive
    // every node; TwoNodes sees to that by declaring its hub first.
    class Node : public cluster::Cluster {
    public:
        explicit Node(Hub& hub, std::string id) : hub_(hub) { nodeId_ = std::move(id); }
        bool Shared() const override { return true; }
        // Callbacks are swapped under the same mutex that broadcasts hold while calling them. Once
        // Stop() has subscribed an empty set, no callback of this node is running and none will
        // start, because each caller checks for an empty function first.
        void Subscribe(cluster::ClusterEvents events) override {
            std::lock_guard lock(hub_.mutex_);
            events_ = std::move(events);
        }
        void Announce(const cluster::NodeAddress&) override {}
        void Stop() override { Subscribe({}); }
        // The sender is in the loop too, so its own players get the message by the same road as
        // the others.
        bool Ticker(const std::string& message) override {
            hub_.Each([&](Node& n) {
                if (n.events_.ticker) n.events_.ticker(message);
            });
            return true;
        }
        void PushJackpots() override {
            hub_.Each([&](Node& n) {
                if (n.events_.jackpots) n.events_.jackpots();
            });
        }
        // Number and announcement share one lock, so other nodes hear of sign-ins in the order of
        // their numbers. The node signing in is skipped: it learns its own number through `done`.
        // Without holding, `done` runs with the mutex still locked and must not call back into the
        // hub.
        void SignedIn(std::int64_t account, std::function<void(std::int64_t)> done) override {
            std::lock_guard lock(hub_.mutex_);
            const std::int64_t order = ++hub_.order_;
            for (Node* n : hub_.nodes_)
                if (n != this && n->events_.signedInElsewhere) n->events_.signedInElsewhere(account, order);
            // The number is captured now, so a late answer still carries the place the sign-in
            // took, not the moment of its release.
            if (hub_.holdOrders_)
                hub_.held_.push_back([done, order] { done(order); });
            else
                done(order);
        }
        std::vector<cluster::Node> LiveNodes() override { return {}; }

    private:
        friend class Hub;
        Hub& hub_;
        cluster::ClusterEvents events_;
    };

    // The hub stores a raw pointer and never removes it. The caller's shared_ptr must keep the
    // node alive for as long as anything broadcasts.
    std::shared_ptr<Node> Add(std::string id) {
        auto node = std::make_shared<Node>(*this, std::move(id));
        std::lock_guard lock(mutex_);
        nodes_.push_back(node.get());
        return node;
    }
    void HoldOrders() {
        std::lock_guard lock(mutex_);
        holdOrders_ = true;
    }
    // Answers the held sign-ins, in the order given (indexes into the held list).
    void Release(std::vector<std::size_t> order) {
        // The list is moved out under the lock and run after it, so an answer may enter the hub
        // again. Held answers whose index is not given are discarded, and an index past the end
        // throws.
        std::vector<std::function<void()>> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
            holdOrders_ = false;
        }
        for (std::size_t i : order) held.at(i)();
    }
    std::size_t Held() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

private:
    // Runs `f` on each node with the mutex held; it is not recursive, so a callback that calls the
    // hub on the same thread would deadlock.
    template <class F>
    void Each(F f) {
        std::lock_guard lock(mutex_);
        for (Node* n : nodes_) f(*n);
    }
    std::mutex mutex_;
    std::vector<Node*> nodes_;
    std::int64_t order_ = 0;
    bool holdOrders_ = false;
    std::vector<std::function<void()>> held_;
};

// Members are destroyed in reverse order, so hub, storage and io context are declared ahead of the
// servers that use them.
struct TwoNodes {
    Hub hub;
    FakeStorage storage;
    boost::asio::io_context io;
    // Keeps io.run() from returning while no handler is pending.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work = boost::asio::make_work_guard(io);
    std::unique_ptr<GameServer> a, b;
    std::thread thread;

    TwoNodes() {
        auto options = TestOptions();
        options.cluster = hub.Add("node-a");
        a = std::make_unique<GameServer>(io, storage, SharedCatalogues(), options);
        options.cluster = hub.Add("node-b");
        b = std::make_unique<GameServer>(io, storage, SharedCatalogues(), options);
        // Started last, so no handler runs until both servers are built.
        thread = std::thread([this] { io.run(); });
    }
    ~TwoNodes() {
        // The servers stop and go while the io thread still runs. Only then is the work guard
        // released, which lets run() return; joining before that would wait forever.
        a->Stop();
        b->Stop();
        a.reset();
        b.reset();
        work.reset();
        thread.join();
    }
};

// A failed ASSERT leaves only this helper, not the test that called it.
void ExpectDropped(Player& p) {
    const auto drop = p.WaitCommand("Drop_User");
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->GetUtfString("reason"), TestOptions().replacedReason);
    const auto lost = p.Wait(EventType::ConnectionLost);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->reason, "kick");
}

// Asks for the balance by the fixed name alice01, so it suits only players signed in to that
// account. The count comes after a full round trip, which gives an earlier drop time to show.
void ExpectStillServed(Player& p, std::int64_t gem) {
    ASSERT_TRUE(p.SendUser("get_coin", "alice01"));
    const auto coin = p.WaitCommand("update_coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->GetInt("gem"), gem);
    EXPECT_EQ(p.Count("Drop_User"), 0u);
}

TEST(ClusterNodes, ASignInOnAnotherNodeDropsTheFirstSessionAsOnOneNode) {
    TwoNodes nodes;
    const std::string token = nodes.storage.AddAccount("alice01", 1500);
    Player first, second;
    // This sign-in is number 1 and the next is number 2, so node a hears of a later one and drops
    // its session.
    ASSERT_EQ(first.SignIn(nodes.a->TcpPort(), "alice01", token)->GetInt("message_code"), 1);
    ASSERT_EQ(second.SignIn(nodes.b->TcpPort(), "alice01", token)->GetInt("message_code"), 1);
    ExpectDropped(first);
    ExpectStillServed(second, 1500);

    // And back: the first device signs in again on its node, the second is dropped.
    Player third;
    ASSERT_EQ(third.SignIn(nodes.a->TcpPort(), "alice01", token)->GetInt("message_code"), 1);
    ExpectDropped(second);
    ExpectStillServed(third, 1500);
}

TEST(ClusterNodes, TheLaterOfTwoSignInsStaysWhicheverOrderTheAnswersComeIn) {
    // The two sign-ins race: each node hears of the other's before it knows its own order.
    for (const auto& answers : {std::vector<std::size_t>{0, 1}, std::vector<std::size_t>{1, 0}}) {
        // Built anew for each pass, so numbering starts at 1 again and no session carries over.
        TwoNodes nodes;
        const std::string token = nodes.storage.AddAccount("alice01", 1500);
        nodes.hub.HoldOrders();
        Player onA, onB;
        ASSERT_EQ(onA.SignIn(nodes.a->TcpPort(), "alice01", token)->GetInt("message_code"), 1);
        ASSERT_EQ(onB.SignIn(nodes.b->TcpPort(), "alice01", token)->GetInt("message_code"), 1);
        // Both players already have their sign-in reply although neither order was answered: the
        // reply does not wait for the hub.
        ASSERT_EQ(nodes.hub.Held(), 2u);
        // onA holds number 1 and onB number 2 in both passes. {0, 1} delivers 1 then 2, {1, 0}
        // delivers 2 then 1, and the outcome must not change.
        nodes.hub.Release(answers);
        ExpectDropped(onA);  // the first to sign in
        ExpectStillServed(onB, 1500);
    }
}

TEST(ClusterNodes, OtherAccountsAndGuestsAreLeftAlone) {
    TwoNodes nodes;
    const std::string alice = nodes.storage.AddAccount("alice01", 1500);
    const std::string bob = nodes.storage.AddAccount("bobby01", 99);
    Player a, b, stranger;
    ASSERT_EQ(a.SignIn(nodes.a->TcpPort(), "alice01", alice)->GetInt("message_code"), 1);
    // Uses bobby01's name without his token, on the node that will hear of the real sign-in from
    // node b.
    ASSERT_TRUE(stranger.LogInAndJoin(nodes.a->TcpPort(), "bobby01"));  // not trusted yet
    ASSERT_EQ(b.SignIn(nodes.b->TcpPort(), "bobby01", bob)->GetInt("message_code"), 1);
    ExpectStillServed(a, 1500);
    // Passing means waiting out the full 300 ms, the time a wrong drop has to appear.
    EXPECT_FALSE(stranger.Wait(EventType::ConnectionLost, "", 300ms));
}

TEST(ClusterNodes, TickersAndJackpotPushesReachThePlayersOfEveryNode) {
    TwoNodes nodes;
    const std::string alice = nodes.storage.AddAccount("alice01", 1500);
    const std::string bob = nodes.storage.AddAccount("bobby01", 99);
    Player a, b;
    ASSERT_EQ(a.SignIn(nodes.a->TcpPort(), "alice01", alice)->GetInt("message_code"), 1);
    ASSERT_EQ(b.SignIn(nodes.b->TcpPort(), "bobby01", bob)->GetInt("message_code"), 1);
    // Taken here so that the wait for "gem" further down is met by the push and not by these.
    ASSERT_TRUE(a.WaitCommand("gem") && b.WaitCommand("gem"));  // the ones after sign-in

    nodes.b->Notify("Server restarts at midnight");
    for (Player* p : {&a, &b}) {
        const auto note = p->WaitCommand("notification");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->GetUtfString("message"), "Server restarts at midnight");
    }
    // Both servers read this one storage, so the pool must be set before the push.
    nodes.storage.SetPool("gem", 4242);
    nodes.a->PushJackpots();
    for (Player* p : {&a, &b}) {
        const auto gem = p->WaitCommand("gem");
        ASSERT_TRUE(gem);
        EXPECT_EQ(Object::FromJson(gem->GetUtfString("asyn")).GetInt("jackpot"), 4242);
    }
    // Exactly one each, the sender's player included: a node that also delivered locally would
    // show 2 here.
    EXPECT_EQ(a.Count("notification"), 1u);
    EXPECT_EQ(b.Count("notification"), 1u);
}

}  // namespace
