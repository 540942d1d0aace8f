/*
 * Checks the observable value holder, the observable dictionary and the insertion-ordered map the
 * dictionary can wrap. The tests attach handlers that write what they are told into a log, then
 * compare the log with the exact expected sequence. That pins down which events fire, in what
 * order, and what a handler sees if it reads the object during the callback. Handler counts
 * include one do-nothing handler that the holder's change event keeps.
 */
#include "client/core/Observable.h"
#include "client/core/ObservableDictionary.h"
#include "client/core/OrderedMap.h"
#include "client/core/Skill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace finshot;

namespace {

// Records every callback of a holder as text, in order.
template <class T>
void Record(Observable<T>& h, std::vector<std::string>& log) {
    auto s = [](const T& v) {
        if constexpr (std::is_same_v<T, std::string>) return v;
        else return std::to_string(v);
    };
    // The log is captured by reference, so it must outlive every later assignment to the holder.
    h.OnBeforeChange.Add([&log, s](const T& o, const T& n) { log.push_back("BeforeChange(" + s(o) + "," + s(n) + ")"); });
    h.OnBeforeSet.Add([&log, s](const T& o) { log.push_back("BeforeSet(" + s(o) + ")"); });
    h.OnAfterSet.Add([&log, s](const T& n) { log.push_back("AfterSet(" + s(n) + ")"); });
    h.OnAfterChange.Add([&log, s](const T& o, const T& n) { log.push_back("AfterChange(" + s(o) + "," + s(n) + ")"); });
}

TEST(Observable, CallbackOrderForEqualAndDifferingAssignments) {
    Observable<int> h(5);
    std::vector<std::string> log;
    Record(h, log);
    EXPECT_TRUE(log.empty());  // construction fires nothing

    // An equal assignment still raises the two set events; only the change events are skipped.
    h.SetValue(5);
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeSet(5)", "AfterSet(5)"}));

    log.clear();
    h.SetValue(7);
    // The change events enclose the set events, and the old value 5 is still reported after 7 has
    // been stored.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeChange(5,7)", "BeforeSet(5)", "AfterSet(7)", "AfterChange(5,7)"}));
    EXPECT_EQ(h.Value(), 7);
}

TEST(Observable, ValueIsStoredBetweenTheSetCallbacks) {
    Observable<std::string> h("");
    std::vector<std::string> seen;
    // The handlers read the holder itself, not their argument, which fixes the moment of storing
    // between the two events.
    h.OnBeforeSet.Add([&](const std::string&) { seen.push_back("before sees '" + h.Value() + "'"); });
    h.OnAfterSet.Add([&](const std::string&) { seen.push_back("after sees '" + h.Value() + "'"); });
    h = std::string("ab");
    EXPECT_EQ(seen, (std::vector<std::string>{"before sees ''", "after sees 'ab'"}));
}

TEST(Observable, ListenerThatAssignsAgainDoesNotConfuseLaterListeners) {
    Observable<int> h(0);
    std::vector<std::pair<int, int>> changes;
    h.OnAfterChange.Add([&](const int&, const int& n) {
        // The guard ends the recursion: the nested call runs this handler with n equal to 2, which
        // assigns nothing. The second handler hears (0,1) only after the nested call has returned,
        // when the holder already contains 2.
        if (n == 1) h.SetValue(2);
    });
    h.OnAfterChange.Add([&](const int& o, const int& n) { changes.emplace_back(o, n); });
    h.SetValue(1);
    // The nested assignment is reported first (1 -> 2), then this one keeps its own values.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 2}, {0, 1}}));
    EXPECT_EQ(h.Value(), 2);
}

TEST(Observable, FloatsCompareExactlyAndNaNEqualsItself) {
    Observable<float> h(0.1f);
    int changes = 0;
    h.OnAfterChange.Add([&](const float&, const float&) { ++changes; });
    h.SetValue(0.1f);
    EXPECT_EQ(changes, 0);
    // The next representable float is the smallest possible difference, so a comparison with a
    // tolerance would miss it.
    h.SetValue(std::nextafter(0.1f, 1.0f));
    EXPECT_EQ(changes, 1);
    h.SetValue(NAN);
    // The first NaN counts as a change and the second must not. Plain floating-point comparison
    // would treat them as different and bring the count to 3.
    h.SetValue(NAN);
    EXPECT_EQ(changes, 2);
}

TEST(Observable, RecordsCompareByIdentity) {
    auto a = std::make_shared<Skill>();
    auto b = std::make_shared<Skill>();
    a->ID = b->ID = "lightning";
    // The holder stores a shared pointer, so equality means the same record. Default() has to
    // return one shared instance for that to work.
    Observable<SkillPtr> h(Skill::Default());
    EXPECT_EQ(h.Value(), Skill::Default());
    EXPECT_EQ(Skill::Default(), Skill::Default());
    EXPECT_TRUE(a->Equals(*a));
    EXPECT_FALSE(a->Equals(*b));
    int changes = 0;
    h.OnAfterChange.Add([&](const SkillPtr&, const SkillPtr&) { ++changes; });
    h.SetValue(a);
    h.SetValue(b);  // equal fields, another record
    h.SetValue(b);
    // Default to a is one change, a to b is the second, and b to b is none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Skill().Charges->Value(), -1);
}

struct Counter {
    int calls = 0;
    void On(const int&, const int&) { ++calls; }
};

TEST(Observable, RemovingAHandlerTakesOutTheLastEqualRegistration) {
    Observable<int> h(0);
    Counter c;
    using H = Observable<int>::ChangeEvent::HandlerType;
    // Bind produces handlers that compare equal for the same method and object, so a freshly built
    // one can be used to remove an earlier registration. A bare lambda offers no such comparison.
    h.OnAfterChange.Add(H::Bind<&Counter::On>(&c));
    h.OnAfterChange.Add(H::Bind<&Counter::On>(&c));
    h.OnAfterChange.Remove(H::Bind<&Counter::On>(&c));
    h.SetValue(1);
    // Two registrations minus one leaves one call. As both are equal, this does not tell which of
    // them was removed.
    EXPECT_EQ(c.calls, 1);
    h.OnAfterChange.Remove(H::Bind<&Counter::On>(&c));
    h.OnAfterChange.Remove(H::Bind<&Counter::On>(&c));  // not registered: no-op
    h.SetValue(2);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(h.OnAfterChange.Count(), 1u);  // the do-nothing handler stays
}

using Dict = ObservableDictionary<std::string, int>;

// Turns each dictionary event into one line: the action number, the new and old items if present,
// and the count.
struct ChangeLog {
    std::vector<std::string> lines;
    const Dict* sender = nullptr;
    void Attach(Dict& d) {
        // The handler captures this, so the log must stay at the same address while the dictionary
        // can still raise events.
        d.CollectionChanged.Add([this](const Dict& s, const Dict::Change& c) {
            sender = &s;
            std::string line = std::to_string(static_cast<int>(c.Action));
            if (c.NewItem) line += " new " + c.NewItem->first + "=" + std::to_string(c.NewItem->second);
            if (c.OldItem) line += " old " + c.OldItem->first + "=" + std::to_string(c.OldItem->second);
            // The count is read from the sender during the callback, which proves the change had
            // been made before it was reported.
            lines.push_back(line + " count " + std::to_string(s.Count()));
        });
    }
};

TEST(ObservableDictionary, ReportsEachChangeAfterItHappened) {
    Dict d;
    ChangeLog log;
    log.Attach(d);
    d.Set("a", 1);                                // new key: Add
    d.Set("a", 1);                                // existing key, same value: still Replace
    d.UpdateWithNotification("a", 2);
    EXPECT_FALSE(d.AddWithNotification("a", 9));  // duplicate: nothing raised
    EXPECT_TRUE(d.Add({"b", 3}));
    EXPECT_FALSE(d.Remove("zzz"));                // missing: false, nothing raised
    EXPECT_TRUE(d.Remove(Dict::Pair{"b", 999}));   // the pair's value is ignored
    d.Clear();
    d.Clear();                                    // an empty dictionary still reports Reset
    // Action 0 is an add, 1 a removal, 2 a replacement and 4 a reset. The removal reports b=3, the
    // value that was stored, not the 999 passed in.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "0 new a=1 count 1",
                             "2 new a=1 old a=1 count 1",
                             "2 new a=2 old a=1 count 1",
                             "0 new b=3 count 2",
                             "1 old b=3 count 1",
                             "4 count 0",
                             "4 count 0",
                         }));
    EXPECT_EQ(log.sender, &d);
}

TEST(ObservableDictionary, ReadsPassThroughToTheWrappedDictionary) {
    auto wrapped = std::make_shared<OrderedMap<std::string, int>>();
    wrapped->emplace("x", 1);
    // The dictionary shares the given map instead of copying it, so the entry for x made
    // beforehand is visible through it.
    ObservableDictionary<std::string, int, OrderedMap<std::string, int>> d(wrapped);
    d.Add("y", 2);
    EXPECT_EQ(wrapped->at("y"), 2);  // changes show in the wrapped one
    EXPECT_EQ(d.Get("x"), 1);
    EXPECT_THROW(d.Get("nope"), std::out_of_range);
    int v = 0;
    EXPECT_TRUE(d.TryGetValue("y", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(d.TryGetValue("nope", v));
    // Contains matches key and value together, while ContainsKey looks at the key alone.
    EXPECT_TRUE(d.Contains({"x", 1}));
    EXPECT_FALSE(d.Contains({"x", 2}));
    EXPECT_TRUE(d.ContainsKey("x"));
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(d.Values(), (std::vector<int>{1, 2}));
    std::vector<Dict::Pair> out(3);
    // Two items written from index 1 fill slots 1 and 2. Starting at index 2 leaves room for one,
    // so that call must throw.
    d.CopyTo(out, 1);
    EXPECT_EQ(out[1], (Dict::Pair{"x", 1}));
    EXPECT_EQ(out[2], (Dict::Pair{"y", 2}));
    EXPECT_THROW(d.CopyTo(out, 2), std::out_of_range);
    EXPECT_FALSE(d.IsReadOnly());
}

TEST(OrderedMap, EnumeratesInInsertionOrder) {
    OrderedMap<std::string, int> m;
    m["c"] = 1;
    m["a"] = 2;
    m["b"] = 3;
    m.erase("a");
    // A key that was erased and added again goes to the end; reusing its old place would give c,
    // a, b.
    m["a"] = 4;
    std::vector<std::string> keys;
    for (auto& [k, v] : m) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "b", "a"}));
    // Looking up b after the erase checks that the entries behind the removed one can still be
    // found.
    EXPECT_EQ(m.at("b"), 3);
    EXPECT_EQ(m.find("zz"), m.end());
}

}  // namespace
