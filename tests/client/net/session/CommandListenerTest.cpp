/*
 * Pushes server commands through a signed-in session and records what CoinListener components and
 * handler functions hear. A push travels from the test peer over the wire into the session, which
 * hands it on while frames are stepped, so nothing is heard at the moment of the push. Tests
 * therefore push, flush with a marker command, and only then compare the shared record of heard
 * values. SetUp and TearDown both clear that record because it outlives a single test.
 */
#include "SessionFixture.h"

#include "client/core/Session.h"
#include "client/net/CommandListener.h"
#include "platform/wire/Replies.h"

#include <functional>

using namespace finshot;
using namespace finshot::test;
using platform::typed::Object;
namespace wire = platform::wire;

namespace {

std::vector<std::string> heard;  // "<listener>:<value>" in the order heard

class CoinListener : public CommandListener {
public:
    CoinListener() : CommandListener("res_update_coin_room_ca") {}
    std::string name = "coin";
    // Runs after the value is recorded, so a handler that switches things off or changes scene
    // still leaves its own entry.
    std::function<void()> after;

protected:
    void OnCommand(const platform::typed::Object& params) override {
        heard.push_back(name + ":" + std::to_string(params.GetInt("gem")));
        if (after) after();
    }
};

}  // namespace

class DirectListeners : public SessionTest {
protected:
    void SetUp() override {
        heard.clear();
        SignIn();
    }
    void TearDown() override { heard.clear(); }

    void Push(const std::string& cmd, int gem) {
        peer.Push(wire::ExtensionResponse(cmd, Object().PutUtfString("username", "bob").PutInt("gem", gem),
                                          TestPeer::kLobbyId));
    }
    // A marker command after the pushes shows that everything before it was delivered.
    void Flush() {
        bool seen = false;
        // The handler writes to a local through a reference, so it is removed again before this
        // function returns.
        auto h = SFSManager::AddCommandListener([&](const std::string& cmd, const Object&) {
            if (cmd == "marker") seen = true;
        });
        peer.Push(wire::ExtensionResponse("marker", Object(), TestPeer::kLobbyId));
        EXPECT_TRUE(Step([&] { return seen; }));
        SFSManager::RemoveCommandListener(h);
    }
};

TEST_F(DirectListeners, AListenerHearsOnlyItsCommandAndOnlyWhileEnabled) {
    auto* listener = engine::GameObject::Create("seat")->AddComponent<CoinListener>();
    app.Step(0.01);
    Push("res_update_coin_room_ca", 1);
    Push("res_get_coin", 2);
    Flush();
    EXPECT_EQ(heard, std::vector<std::string>{"coin:1"});

    listener->SetEnabled(false);
    Push("res_update_coin_room_ca", 3);
    // Flushing before the listener is switched back on matters: otherwise value 3 could still be
    // on its way and be heard after all.
    Flush();
    listener->SetEnabled(true);
    Push("res_update_coin_room_ca", 4);
    Flush();
    // What arrived while it was off is not handed over later.
    EXPECT_EQ(heard, (std::vector<std::string>{"coin:1", "coin:4"}));

    listener->gameObject().SetActive(false);
    Push("res_update_coin_room_ca", 5);
    Flush();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DirectListeners, ListenersRunInRegistrationOrderAndOneSwitchedOffMeanwhileIsSkipped) {
    auto* first = engine::GameObject::Create("a")->AddComponent<CoinListener>();
    first->name = "a";
    // Stepping before the second object exists settles the registration order that the expected
    // "a" then "b" relies on.
    app.Step(0.01);
    auto* second = engine::GameObject::Create("b")->AddComponent<CoinListener>();
    second->name = "b";
    app.Step(0.01);
    Push("res_update_coin_room_ca", 1);
    Flush();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:1"}));

    // The first one's handling switches the second off inside the same delivery.
    first->after = [&] { second->SetEnabled(false); };
    Push("res_update_coin_room_ca", 2);
    Flush();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:1", "a:2"}));
}

TEST_F(DirectListeners, TheDispatcherHearsACommandBeforeTheDirectListeners) {
    // No pushed level is -1, so the final check also fails if update_vip never reaches the
    // handler.
    int levelSeen = -1;
    auto h = SFSManager::AddCommandListener([&](const std::string& cmd, const Object&) {
        if (cmd == "update_vip") levelSeen = Session::CurrentVIPLevel->Value();
    });
    peer.Push(wire::ExtensionResponse("update_vip", Object().PutInt("vipExp", 40).PutInt("currentVipLevel", 3),
                                      TestPeer::kLobbyId));
    Flush();
    SFSManager::RemoveCommandListener(h);
    EXPECT_EQ(levelSeen, 3);  // the dispatcher had already replaced the level holder
}

TEST_F(DirectListeners, ListenersOfAnUnloadedSceneHearNothingMore) {
    auto* first = engine::GameObject::Create("a")->AddComponent<CoinListener>();
    first->name = "a";
    app.Step(0.01);
    // The scene change starts inside the handler; the kept session goes on delivering.
    first->after = [&] { app.scenes().LoadScene(GlobalData::scenePlayCoin); };
    Push("res_update_coin_room_ca", 1);
    Flush();
    // The new scene must be active before the second push; otherwise silence would prove nothing
    // about unloaded listeners.
    ASSERT_EQ(app.scenes().ActiveSceneName(), GlobalData::scenePlayCoin);
    Push("res_update_coin_room_ca", 2);
    Flush();
    EXPECT_EQ(heard, std::vector<std::string>{"a:1"});
}
