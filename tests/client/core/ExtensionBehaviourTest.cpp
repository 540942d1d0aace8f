/*
 * Checks an extension component that looks up a base component on its own object and holds back
 * work until that base is known. Work handed over early is queued and runs in order on creation or
 * first activation; work handed over later runs immediately. If the object has no such base, the
 * work stays queued.
 */
#include "ClientTest.h"

#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/Text.h"

using namespace finshot;

namespace {

struct TextExtension : ExtensionBehaviour<engine::ui::Text> {};

using ExtensionBehaviourTest = test::ClientTest;

TEST_F(ExtensionBehaviourTest, WorkQueuedBeforeCreationRunsInOrderWhenCreated) {
    std::vector<std::string> order;
    TextExtension* ext = nullptr;
    engine::ui::Text* text = nullptr;
    {
        engine::App::CreationScope scope(app);
        auto* go = engine::GameObject::Create("label");
        text = go->AddComponent<engine::ui::Text>();
        ext = go->AddComponent<TextExtension>();
        // The comparison is evaluated when the work runs, not when it is queued; "first sees 1"
        // therefore proves the base was set before the queue was run.
        ext->ExecuteOnBaseComp([&] { order.push_back("first sees " + std::to_string(ext->BaseComp() == text)); });
        ext->ExecuteOnBaseComp([&] { order.push_back("second"); });
        EXPECT_EQ(ext->BaseComp(), nullptr);
        EXPECT_TRUE(order.empty());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first sees 1", "second"}));
    EXPECT_EQ(ext->BaseComp(), text);

    ext->ExecuteOnBaseComp([&] { order.push_back("now"); });  // known: runs at once, once
    EXPECT_EQ(order.size(), 3u);
    // A further frame would expose work that had been both run and left in the queue.
    app.Step(0.02);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(ext->OnAwake.Count(), 1u);  // only the do-nothing handler is left
}

TEST_F(ExtensionBehaviourTest, InactiveObjectDefersUntilFirstActiveAndAMissingBaseStaysEmpty) {
    auto* go = engine::GameObject::Create("label");
    go->SetActive(false);
    go->AddComponent<engine::ui::Text>();
    auto* ext = go->AddComponent<TextExtension>();
    int ran = 0;
    ext->ExecuteOnBaseComp([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    go->SetActive(true);
    EXPECT_EQ(ran, 1);

    // This object has no Text, so being active is not enough to release the queue.
    auto* bare = engine::GameObject::Create("bare")->AddComponent<TextExtension>();
    EXPECT_EQ(bare->BaseComp(), nullptr);
    bare->ExecuteOnBaseComp([&] { ++ran; });  // still unknown: kept queued, never run
    EXPECT_EQ(ran, 1);
}

}  // namespace
