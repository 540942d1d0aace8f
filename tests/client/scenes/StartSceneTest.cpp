// The "Start" scene: the directory from the configured host with the ports the options
// replace, the run's kept objects created once, and the move on to "Menu".
#include "tests/client/scenes/SceneFixture.h"

#include "client/core/FinshotEvents.h"
#include "client/core/Network.h"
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

namespace finshot::test {
namespace {

class StartScene : public SceneTest {
protected:
    void Start(scenes::StartSceneOptions options) {
        scenes::RegisterStartScene(app, options);
        scenes::RegisterMenuScene(app);
        app.scenes().LoadScene("Start");
        Frames(4);
    }
    int KeptNamed(const std::string& name) {
        int n = 0;
        for (std::size_t i = 0; i < app.keptScene().rootCount(); ++i)
            if (app.keptScene().root(i)->name() == name && !app.keptScene().root(i)->IsDestroying()) ++n;
        return n;
    }
};

TEST_F(StartScene, BuildsTheDirectoryCreatesTheKeptObjectsAndOpensTheMenu) {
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
    EXPECT_EQ(Network::Info.sfsproxy.ios, "127.0.0.1:19933");
    EXPECT_EQ(Network::Server(), "http://127.0.0.1:18082/API_Brisca-1/webresources/");
    EXPECT_EQ(Network::Info.apiproxy.webgl, "http://127.0.0.1:18082/API_Brisca-1/webresources/");
    ASSERT_NE(SFSManager::instance, nullptr);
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
    for (const char* name : {"SFSManager", "NetworkManager", "SaveLoadData", "MessageBox", "Loading", "LoadLevel"})
        EXPECT_EQ(KeptNamed(name), 1) << name;
}

TEST_F(StartScene, AHostThatIsNotBareBuildsNoDirectoryAndNoSession) {
    Start({"127.0.0.1:80", 0, 0});
    EXPECT_TRUE(Network::Server().empty());
    EXPECT_EQ(SFSManager::instance, nullptr);
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Start");
}

TEST_F(StartScene, TheFanPageButtonOpensTheServersPage) {
    Start({"127.0.0.1", 0, 0});
    std::vector<std::string> opened;
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    ASSERT_NE(UIMenu::Instance, nullptr);
    UIMenu::Instance->loginPanel->SetActive(false);
    UIMenu::Instance->menuPanel->SetActive(true);
    // No server listens here: the version check's "no connection" box is closed first.
    if (MessageBox::instance && MessageBox::instance->IsShowing()) MessageBox::instance->Close();
    Frames(30);
    ASSERT_EQ(ui.Press("FBButton"), bot::PressResult::Tapped);
    Frames(1);
    EXPECT_TRUE(opened.empty()) << "no page id before the version check";
    SaveLoadData::Instance->faceappid = "4242";
    ASSERT_EQ(ui.Press("FBButton"), bot::PressResult::Tapped);
    Frames(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"fb://page/4242"}));
}

TEST(PortOverrides, ReplaceOnlyThePortOfEachEntry) {
    NetworkModel m;
    m.sfsproxy = {"h:9933", "h:9933", "h:9933"};
    m.apiproxy = {"http://h:8082/API/", "http://h:8082/API/", "http://h:8082/API/"};
    scenes::StartSceneFlow::ApplyPortOverrides(m, 0, 0);
    EXPECT_EQ(m.sfsproxy.android, "h:9933");
    EXPECT_EQ(m.apiproxy.android, "http://h:8082/API/");
    scenes::StartSceneFlow::ApplyPortOverrides(m, 1, 0);
    EXPECT_EQ(m.sfsproxy.android, "h:9933");
    EXPECT_EQ(m.apiproxy.ios, "http://h:1/API/");
    scenes::StartSceneFlow::ApplyPortOverrides(m, 0, 65535);
    EXPECT_EQ(m.sfsproxy.webgl, "h:65535");
}

}  // namespace
}  // namespace finshot::test
