// The "Start" scene: the directory from the configured host with the ports the options
// replace, the run's kept objects created once, and the move on to "Menu".
#include "tests/client/scenes/SceneFixture.h"

#include "client/core/FinshotEvents.h"
#include "client/core/Network.h"
#include "client/core/ServerNodes.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/scenes/StartSceneFlow.h"
#include "client/lobby/UIMenu.h"
#include "client/ui/Immortal.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/SaveLoadData.h"
#include "engine/scene/Scene.h"
#include "tests/platform/http/LoopbackServer.h"

#include <chrono>
#include <set>
#include <thread>

namespace finshot::test {
namespace {

// Base for the tests that run the real start flow. Start plays it until the menu is open or the
// flow has stopped, and KeptNamed then counts what it left in the kept scene.
class StartScene : public SceneTest {
protected:
    // Both scenes are registered because the flow ends by loading "Menu" by name. A test may call
    // this repeatedly: each call registers again and re-enters "Start". A port of 0 means the
    // option is not given.
    void Start(scenes::StartSceneOptions options) {
        scenes::RegisterStartScene(app, options);
        scenes::RegisterMenuScene(app);
        app.scenes().LoadScene("Start");
        Frames(4);
        // Without a game port the start first asks the API for the game servers (nobody
        // answers here); the menu follows within a few frames of the refusal.
        // The answer comes over a real socket: frames go on until it has (or a deadline).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Frames advance game time only, so the loop is bounded by the steady clock and sleeps a
        // millisecond per turn to give the socket real time. The host test matters: with an
        // unusable host the flow stays in "Start", and without that test the loop would run its
        // full ten seconds.
        while (app.scenes().ActiveSceneName() == "Start" && options.gamePort == 0 && scenes::IsUsableHost(options.host) &&
               std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop stops on the very frame the scene changes, so the menu gets a few frames of its
        // own. With a game port given, the first four frames have to be enough.
        if (options.gamePort == 0) Frames(4);
    }
    // Roots already marked for destruction are left out, so a duplicate that is on its way out
    // does not count as a second object.
    int KeptNamed(const std::string& name) {
        int n = 0;
        for (std::size_t i = 0; i < app.keptScene().rootCount(); ++i)
            if (app.keptScene().root(i)->name() == name && !app.keptScene().root(i)->IsDestroying()) ++n;
        return n;
    }
};

TEST_F(StartScene, BuildsTheDirectoryCreatesTheKeptObjectsAndOpensTheMenu) {
    // Both ports are 0, so the fixed ones stay: 9933 for the game and 8082 for the API.
    Start({"127.0.0.1", 0, 0});
    EXPECT_EQ(Network::GameServerProxy(), "127.0.0.1:9933");
    EXPECT_EQ(Network::Server(), "http://127.0.0.1:8082/API_Brisca-1/webresources/");
    EXPECT_NE(SFSManager::instance, nullptr);
    EXPECT_EQ(SFSManager::instance->cfg.port, 9933);
    EXPECT_NE(NetworkManager::instance, nullptr);
    EXPECT_NE(MessageBox::instance, nullptr);
    EXPECT_NE(Loading::instance, nullptr);
    EXPECT_NE(LoadLevel::Instance, nullptr);
    EXPECT_NE(LoadLevel::Instance->loadingPanel, nullptr);
    EXPECT_NE(Immortal::instance, nullptr);
    EXPECT_NE(SaveLoadData::Instance, nullptr);
    EXPECT_TRUE(Game::Events);
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Menu");
}

TEST_F(StartScene, PortOptionsReplaceTheFixedPortsBeforeTheSessionReadsThem) {
    Start({"127.0.0.1", 18082, 19933});
    EXPECT_EQ(Network::GameServerProxy(), "127.0.0.1:19933");
    // The directory holds one entry per platform. Checking the ios and webgl entries by name shows
    // that the override reaches more than the entry the accessors return here.
    EXPECT_EQ(Network::Info.sfsproxy.ios, "127.0.0.1:19933");
    EXPECT_EQ(Network::Server(), "http://127.0.0.1:18082/API_Brisca-1/webresources/");
    EXPECT_EQ(Network::Info.apiproxy.webgl, "http://127.0.0.1:18082/API_Brisca-1/webresources/");
    ASSERT_NE(SFSManager::instance, nullptr);
    // The session has its own copy of the port, so the override must be in the directory before
    // the session is configured from it.
    EXPECT_EQ(SFSManager::instance->cfg.port, 19933);
}

TEST_F(StartScene, ASecondStartKeepsOneOfEachKeptObject) {
    Start({"127.0.0.1", 0, 0});
    SFSManager* session = SFSManager::instance;
    MessageBox* box = MessageBox::instance;
    app.scenes().LoadScene("Start");
    Frames(4);
    EXPECT_EQ(SFSManager::instance, session);
    EXPECT_EQ(MessageBox::instance, box);
    // Equal pointers alone would miss a second copy that never took over the instance pointer, so
    // the roots are counted as well.
    for (const char* name : {"SFSManager", "NetworkManager", "SaveLoadData", "MessageBox", "Loading", "LoadLevel"})
        EXPECT_EQ(KeptNamed(name), 1) << name;
}

TEST_F(StartScene, AHostThatIsNotBareBuildsNoDirectoryAndNoSession) {
    // The host already carries a port, so it is refused whole: the directory stays empty, no
    // session is made and the scene never moves on.
    Start({"127.0.0.1:80", 0, 0});
    EXPECT_TRUE(Network::Server().empty());
    EXPECT_EQ(SFSManager::instance, nullptr);
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Start");
}

TEST_F(StartScene, TheFanPageButtonOpensTheServersPage) {
    Start({"127.0.0.1", 0, 0});
    std::vector<std::string> opened;
    // The hook records the address instead of handing it to the system, so the test can compare
    // exactly what would have been opened.
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    ASSERT_NE(UIMenu::Instance, nullptr);
    // The panels are switched by hand, which brings up the button without a login.
    UIMenu::Instance->loginPanel->SetActive(false);
    UIMenu::Instance->menuPanel->SetActive(true);
    // No server listens here: the version check's "no connection" box is closed first.
    if (MessageBox::instance && MessageBox::instance->IsShowing()) MessageBox::instance->Close();
    Frames(30);
    ASSERT_EQ(ui.Press("FBButton"), bot::PressResult::Tapped);
    Frames(1);
    EXPECT_TRUE(opened.empty()) << "no page id before the version check";
    Frames(30);
    ASSERT_TRUE(MessageBox::instance->IsShowing()) << "the player is told there is no page yet";
    EXPECT_EQ(MessageBox::instance->content->text(), "The fan page is not available yet.");
    ASSERT_EQ(ui.Press("btnOk"), bot::PressResult::Tapped);
    Frames(30);
    SaveLoadData::Instance->faceappid = "4242";
    ASSERT_EQ(ui.Press("FBButton"), bot::PressResult::Tapped);
    Frames(1);
    // Comparing the whole list also proves that the earlier press, made without an id, added
    // nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"fb://page/4242"}));
}

// The API lists the game servers; the directory follows one of them when there are several.
class StartWithNodes : public StartScene {
protected:
    // The body the server sends. The handler reads it at each request, so a test may set it after
    // the server is up and change it between starts. It is declared before the server because
    // members are destroyed in reverse order, so it outlives the handler that uses it.
    std::string nodes;
    LoopbackServer api{[this](const LoopbackServer::Received& r) {
        if (r.method == "GET" && r.target == "/API_Brisca-1/webresources/directory") return LoopbackServer::Reply(200, nodes);
        return LoopbackServer::Reply(404);
    }};
    // Builds one directory entry; the text goes in unescaped, so pass plain names. Node("b",
    // "localhost", 8, 9) gives
    // {"id":"b","host":"localhost","http_port":8,"game_port":9,"ws_port":1}.
    std::string Node(const std::string& id, const std::string& host, int http, int game) {
        return R"({"id":")" + id + R"(","host":")" + host + R"(","http_port":)" + std::to_string(http) +
               R"(,"game_port":)" + std::to_string(game) + R"(,"ws_port":1})";
    }
};

TEST_F(StartWithNodes, SeveralListedServersPickOneForTheSessionAndTheApi) {
    const int port = api.Port();
    // Both entries carry this server's own port, so the API address leads back here whichever is
    // picked. The empty host of "a" stands for the configured one, 127.0.0.1.
    nodes = R"({"message":"OK","message_code":1,"nodes":[)" + Node("a", "", port, 19001) + "," +
            Node("b", "localhost", port, 19002) + "]}";
    Start({"127.0.0.1", static_cast<std::uint16_t>(port), 0});
    EXPECT_EQ(api.CountReceived("/API_Brisca-1/webresources/directory"), 1u);
    // Either pick is right, so the later checks derive from the one made: localhost:19002 must go
    // with an API address on localhost, never on 127.0.0.1.
    const std::set<std::string> either{"127.0.0.1:19001", "localhost:19002"};
    EXPECT_TRUE(either.count(Network::GameServerProxy())) << Network::GameServerProxy();
    const std::string host = Network::GameServerProxyIP();
    EXPECT_EQ(Network::Server(), "http://" + host + ":" + std::to_string(port) + "/API_Brisca-1/webresources/");
    EXPECT_EQ(Network::Info.sfsproxy.webgl, Network::GameServerProxy());
    ASSERT_NE(SFSManager::instance, nullptr);
    EXPECT_EQ(SFSManager::instance->cfg.port, Network::GameServerProxyPort());
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Menu");
}

TEST_F(StartWithNodes, OneListedServerOrAnUnusableAnswerKeepsTheDirectoryAsBuilt) {
    const int port = api.Port();
    // Three answers that offer no choice: a single server, text that is not JSON, and a list whose
    // only entry is unusable. Even the valid single entry is not applied, so the game port stays
    // 9933 and not 19001.
    for (const std::string& answer : {R"({"message":"OK","message_code":1,"nodes":[)" + Node("a", "", port, 19001) + "]}",
                                      std::string("not json"), std::string(R"({"nodes":[{"id":"x","http_port":0}]})")}) {
        nodes = answer;
        Start({"127.0.0.1", static_cast<std::uint16_t>(port), 0});
        EXPECT_EQ(Network::GameServerProxy(), "127.0.0.1:9933") << answer;
        EXPECT_EQ(Network::Server(), "http://127.0.0.1:" + std::to_string(port) + "/API_Brisca-1/webresources/");
        EXPECT_EQ(app.scenes().ActiveSceneName(), "Menu");
    }
}

TEST_F(StartWithNodes, AGivenGamePortNamesTheServerAndNothingIsAsked) {
    // Two servers are on offer, so a flow that did ask could end up on 19001 or 19002.
    nodes = R"({"nodes":[)" + Node("a", "", 1, 19001) + "," + Node("b", "", 2, 19002) + "]}";
    Start({"127.0.0.1", static_cast<std::uint16_t>(api.Port()), 19933});
    EXPECT_EQ(api.CountReceived("/API_Brisca-1/webresources/directory"), 0u);
    EXPECT_EQ(Network::GameServerProxy(), "127.0.0.1:19933");
}

TEST(ServerNodes, ParsePickAndUse) {
    // Bad entries are dropped one by one without spoiling the list. Of five, "a" and "c" remain;
    // the others have a port inside the host, no game port, or are not an object at all.
    const auto nodes = ParseServerNodes(
        R"({"nodes":[{"id":"a","host":"","http_port":1,"game_port":2},{"id":"bad","host":"x:1","http_port":1,"game_port":2},)"
        R"({"id":"c","host":"c.example.org","http_port":3,"game_port":4},{"id":"noport","http_port":5},7]})");
    ASSERT_TRUE(nodes);
    ASSERT_EQ(nodes->size(), 2u);
    EXPECT_EQ((*nodes)[0].id, "a");
    EXPECT_EQ((*nodes)[1].host, "c.example.org");
    // Here the shape around the entries is wrong, so there is no list at all, as opposed to a
    // shorter one.
    EXPECT_FALSE(ParseServerNodes("[]"));
    EXPECT_FALSE(ParseServerNodes(R"({"nodes":{}})"));

    // The second argument splits 0 to 1 evenly among the nodes: with two, anything below 0.5 is
    // the first. Exactly 1.0 would scale to index 2, past the end, and must still give the last
    // node.
    EXPECT_EQ(PickServerNode(*nodes, 0.0)->id, "a");
    EXPECT_EQ(PickServerNode(*nodes, 0.49)->id, "a");
    EXPECT_EQ(PickServerNode(*nodes, 0.5)->id, "c");
    EXPECT_EQ(PickServerNode(*nodes, 1.0)->id, "c");
    // A single node is no choice, so nothing is picked.
    EXPECT_FALSE(PickServerNode({(*nodes)[0]}, 0.5));

    NetworkModel m;
    m.sfsproxy = {"h:9933", "h:9933", "h:9933"};
    m.apiproxy = {"http://h:8082/API/", "http://h:8082/API/", "http://h:8082/API/"};
    // An empty host changes ports only: "h:9933" becomes "h:2", and the API address keeps its host
    // and its path.
    UseServerNode(m, (*nodes)[0]);
    EXPECT_EQ(m.sfsproxy.ios, "h:2");
    EXPECT_EQ(m.apiproxy.android, "http://h:1/API/");
    // Applied on top of the previous node, so the host and the ports already rewritten are
    // replaced again while the path survives.
    UseServerNode(m, (*nodes)[1]);
    EXPECT_EQ(m.sfsproxy.webgl, "c.example.org:4");
    EXPECT_EQ(m.apiproxy.webgl, "http://c.example.org:3/API/");
}

TEST(PortOverrides, ReplaceOnlyThePortOfEachEntry) {
    NetworkModel m;
    m.sfsproxy = {"h:9933", "h:9933", "h:9933"};
    m.apiproxy = {"http://h:8082/API/", "http://h:8082/API/", "http://h:8082/API/"};
    // Zero leaves an entry as it is, and each of the two ports is handled independently of the
    // other.
    scenes::StartSceneFlow::ApplyPortOverrides(m, 0, 0);
    EXPECT_EQ(m.sfsproxy.android, "h:9933");
    EXPECT_EQ(m.apiproxy.android, "http://h:8082/API/");
    scenes::StartSceneFlow::ApplyPortOverrides(m, 1, 0);
    EXPECT_EQ(m.sfsproxy.android, "h:9933");
    EXPECT_EQ(m.apiproxy.ios, "http://h:1/API/");
    // 65535 is the highest port sixteen bits can hold.
    scenes::StartSceneFlow::ApplyPortOverrides(m, 0, 65535);
    EXPECT_EQ(m.sfsproxy.webgl, "h:65535");
}

}  // namespace
}  // namespace finshot::test
