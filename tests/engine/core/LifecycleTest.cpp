/*
 * Runs engine objects through their life in frames of chosen length and compares the callbacks
 * their components received with an expected list. Probe appends a line to the shared g_log from
 * each callback, so a test sees the order of calls as well as a missing one. Waking, enabling and
 * disabling show up right after the call that causes them, while starting, updating and destroying
 * wait for app.Step. Later tests cover cloning, reparenting and child lookups.
 */
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_log;

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and so a new App, for each test, but g_log is global and
    // would carry entries over.
    void SetUp() override { g_log.clear(); }
    App app;
};

TEST_F(Lifecycle, FullOrderOverOneObjectsLife) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_log.clear();

    app.Step(0.02);  // exactly one fixed tick
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_log.clear();

    go->SetActive(false);
    go->SetActive(true);
    Destroy(go);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    app.Step(0.01);  // no tick this frame; destroyed at its end
    // No Update stands between the two pairs: an object marked for destruction is skipped in its
    // last frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

// The hook before each tick sees the step before it, after that step's FixedUpdates and,
// at a frame's first tick, after the last frame's Update; a frame without a tick has none.
TEST_F(Lifecycle, BeforeFixedTickComesBetweenTheSteps) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    app.onBeforeFixedTick.Add([this] { g_log.push_back("before." + std::to_string(app.time().tickCount)); });
    app.Step(0.01);  // no tick
    // Time left from the first frame counts: 0.01 + 0.05 = 0.06 s is three ticks of 0.02 s, where
    // 0.05 s alone would give two.
    app.Step(0.05);  // three ticks in one frame
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                               "before.0", "a.FixedUpdate", "before.1", "a.FixedUpdate", "before.2",
                                               "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForAwakeUntilActivated) {
    auto* parent = GameObject::Create("parent");
    // The parent is switched off before the child exists, so the Probe is added to an inactive
    // object and its Awake is put off, not dropped.
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButIsNotEnabledOrStarted) {
    auto* go = GameObject::Create("a");
    // The object goes off first because on an active one AddComponent would log OnEnable before
    // SetEnabled(false) could be called.
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>("a");
    p->SetEnabled(false);
    go->SetActive(true);
    app.Step(0.01);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake"}));
    p->SetEnabled(true);
    // The two frames add up to 0.015 s, less than one tick, so no FixedUpdate is expected. Start
    // was held back until the first frame with the component enabled.
    app.Step(0.005);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndRefsEmptyAfterwards) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>("a");
    Ref<GameObject> ref(go);
    Ref<Probe> pref(p);
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    app.Step(0.016);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(pref == nullptr);
    EXPECT_EQ(app.activeScene().rootCount(), 0u);
}

TEST_F(Lifecycle, ObjectDoomedAtCreationNeverStartsOrUpdates) {
    // Awake dooms its own object while AddComponent is still running. OnEnable and OnDisable still
    // come as a pair, but the 0.02 s frame, long enough for a tick, brings no Start, FixedUpdate
    // or Update.
    struct SelfDestroying : Probe {
        void Awake() override {
            Probe::Awake();
            Destroy(&gameObject());
        }
    };
    auto* go = GameObject::Create("dup");
    go->AddComponent<SelfDestroying>();
    app.Step(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyUsesGameTime) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    // The delay runs on stepped time, not the wall clock. Six frames make 0.096 s, still short of
    // 0.1 s, so it takes the seventh to pass it.
    Destroy(go, 0.1f);
    app.RunFrames(5, 0.016);  // 0.08 s
    EXPECT_TRUE(ref);
    app.RunFrames(2, 0.016);  // 0.112 s
    EXPECT_FALSE(ref);
}

// Holds raw pointers, which a plain copy would leave aimed at the template's own objects. The map
// swaps a pointer into the copied tree for its counterpart in the clone.
struct Pointing : Component {
    GameObject* target = nullptr;
    Component* sibling = nullptr;
    void RemapReferences(const CloneMap& map) override {
        map.Remap(target);
        map.Remap(sibling);
    }
};

TEST_F(Lifecycle, InstantiateCopiesTreeAndRemapsInnerReferences) {
    auto tmpl = GameObject::CreateTemplate("fish");
    auto* body = GameObject::Create("body", tmpl.get());
    auto* probe = tmpl->AddComponent<Probe>("t");
    auto* pointing = tmpl->AddComponent<Pointing>();
    GameObject* outside = GameObject::Create("outside");
    pointing->target = body;
    pointing->sibling = probe;
    tmpl->transform().SetLocalPosition({3, 4, 0});
    EXPECT_TRUE(g_log.empty());  // templates never run

    // Awake and OnEnable run inside Instantiate, as the log is read below without a Step. The
    // root's name gains "(Clone)" while the child keeps its own.
    GameObject* copy = Instantiate(*tmpl);
    EXPECT_EQ(copy->name(), "fish(Clone)");
    ASSERT_NE(copy->Find("body"), nullptr);
    EXPECT_EQ(copy->Find("body")->name(), "body");
    EXPECT_EQ(copy->transform().position(), (Vec3{3, 4, 0}));
    auto* cp = copy->GetComponent<Pointing>();
    EXPECT_EQ(cp->target, copy->Find("body"));
    EXPECT_EQ(cp->sibling, copy->GetComponent<Probe>());
    EXPECT_EQ(g_log, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));

    // A reference outside the copied tree is kept as it is.
    pointing->target = outside;
    EXPECT_EQ(Instantiate(*tmpl)->GetComponent<Pointing>()->target, outside);
}

TEST_F(Lifecycle, CreationScopeLetsSiblingsExistBeforeAwake) {
    struct Finder : Component {
        bool found = false;
        void Awake() override { found = GetComponent<Probe>() != nullptr; }
    };
    Finder* f = nullptr;
    {
        // Finder is added before Probe, so an Awake run straight from AddComponent would find no
        // sibling. The scope holds the Awakes back until it is destroyed at the closing brace.
        App::CreationScope scope(app);
        auto* go = GameObject::Create("a");
        f = go->AddComponent<Finder>();
        go->AddComponent<Probe>();
    }
    EXPECT_TRUE(f->found);
}

TEST_F(Lifecycle, ParentingKeepsOrResetsWorldPlacement) {
    auto* parent = GameObject::Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(90);
    parent->transform().SetLocalScale({2, 2, 1});

    auto* a = GameObject::Create("a");
    a->transform().SetLocalPosition({10, 2, 0});
    // True keeps the world placement and works out new local values: the offset (10, 2) - (10, 0)
    // = (0, 2) becomes (1, 0) once the parent's turn and scale are undone.
    a->SetParent(parent, true);
    Vec3 pa = a->transform().position();
    EXPECT_NEAR(pa.x, 10, 1e-4);
    EXPECT_NEAR(pa.y, 2, 1e-4);
    EXPECT_NEAR(a->transform().localPosition().x, 1, 1e-4);  // (0,2) turned back by 90 and halved
    EXPECT_NEAR(a->transform().localPosition().y, 0, 1e-4);
    EXPECT_NEAR(a->transform().rotation(), 0, 1e-3);

    auto* b = GameObject::Create("b");
    b->transform().SetLocalPosition({1, 0, 0});
    // False keeps the local values, so the object moves in the world: (1, 0) doubled is (2, 0),
    // turned by 90 is (0, 2), and added to (10, 0) is (10, 2).
    b->SetParent(parent, false);
    Vec3 pb = b->transform().position();
    EXPECT_NEAR(pb.x, 10, 1e-4);
    EXPECT_NEAR(pb.y, 2, 1e-4);
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
}

// The lookups for reading a built screen pass a missing link on as null instead of failing.
TEST_F(Lifecycle, ChildLookupsPassAMissingLinkOnAsNull) {
    auto* panel = GameObject::Create("panel");
    auto* frame = GameObject::Create("frame", panel);
    auto* title = GameObject::Create("title", frame);
    title->AddComponent<Probe>("t");
    EXPECT_EQ(ChildAt(panel, 0), frame);
    EXPECT_EQ(ChildAt(panel, 1), nullptr);
    EXPECT_EQ(ChildAt(nullptr, 0), nullptr);
    EXPECT_EQ(FindChild(panel, "frame/title"), title);
    EXPECT_EQ(FindChild(panel, "frame/none"), nullptr);
    EXPECT_EQ(FindChild(nullptr, "frame"), nullptr);
    EXPECT_NE(FindComponent<Probe>(panel, "frame/title"), nullptr);
    // The path is good here, but frame carries no Probe, so the null comes from the component and
    // not the link.
    EXPECT_EQ(FindComponent<Probe>(panel, "frame"), nullptr);
    EXPECT_EQ(FindComponent<Probe>(nullptr, "frame/title"), nullptr);
}

}  // namespace
