/*
 * Checks the order, removal, reentrancy and thread use of the event type. Handlers are added as
 * bound methods or lambdas, and a call walks a snapshot of the list.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace engine;

namespace {

struct Listener {
    std::vector<int>* out;
    int id;
    void On(int v) { out->push_back(id * 100 + v); }
};

TEST(Event, InvokesInOrderAndRemovesTheLastEqualRegistration) {
    std::vector<int> out;
    Listener a{&out, 1}, b{&out, 2};
    Event<int> e;
    e += Handler<int>::Bind<&Listener::On>(&a);
    e += Handler<int>::Bind<&Listener::On>(&b);
    e += Handler<int>::Bind<&Listener::On>(&a);
    e(5);
    EXPECT_EQ(out, (std::vector<int>{105, 205, 105}));
    out.clear();
    // A freshly bound handler equals an earlier one with the same object and method. One removal
    // takes out a single match, so a, added twice, is still called once and writes 1 * 100 + 1.
    e -= Handler<int>::Bind<&Listener::On>(&a);
    e -= Handler<int>::Bind<&Listener::On>(&b);
    e -= Handler<int>::Bind<&Listener::On>(&b);  // not registered: no-op
    e(1);
    EXPECT_EQ(out, (std::vector<int>{101}));
}

TEST(Event, LambdaRegistrationIsRemovedThroughItsHandle) {
    int calls = 0;
    Event<> e;
    auto h = e.Add([&] { ++calls; });
    e.Add([&] { calls += 10; });
    e.Remove(h);
    e();
    EXPECT_EQ(calls, 10);
}

TEST(Event, HandlerMayChangeTheListWhileItRuns) {
    Event<> e;
    int calls = 0;
    Handler<> self;
    // The lambda captures self by reference because its handle is assigned only after Add returns.
    // The first call swaps it for the inner lambda, so the second call adds 100 to the 1 already
    // counted.
    self = e.Add([&] {
        ++calls;
        e.Remove(self);
        e.Add([&] { calls += 100; });
    });
    e();  // the snapshot being walked is unchanged
    EXPECT_EQ(calls, 1);
    e();
    EXPECT_EQ(calls, 101);
}

TEST(Event, ConcurrentRegistrationLosesNothing) {
    Event<> e;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) e.Add([] {});
        });
    for (auto& t : threads) t.join();
    // Four threads add 500 handlers each; a lost update would leave fewer than 2000.
    EXPECT_EQ(e.Count(), 2000u);
}

}  // namespace
