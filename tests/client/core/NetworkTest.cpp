/*
 * Checks how the client builds its server directory from a host name, parses it, and answers
 * queries from it. A start object raises the reset on the first frame, the directory routine fills
 * Network::Info, and the instance then announces that it is done. Network's accessors read from
 * that shared model, which is why some tests write to it directly. The remaining tests cover error
 * relaying, the version reply and the message box callbacks.
 */
#include "ClientTest.h"

#include "client/core/GetServerInfoOnReset.h"
#include "client/core/Network.h"
#include "client/core/NetworkInstance.h"
#include "client/core/ResetNetworkOnStart.h"
#include "client/core/Version.h"
#include "client/ui/MessageBox.h"
#include "platform/log/Log.h"
#include "platform/typed/Object.h"

using namespace finshot;

namespace {

class Directory : public test::ClientTest {
protected:
    // The start scene's network object: the routine is subscribed before the reset is raised.
    NetworkInstance* MakeStartObject(const std::string& ip) {
        engine::App::CreationScope scope(app);
        auto* go = engine::GameObject::Create("Network");
        auto* instance = go->AddComponent<NetworkInstance>();
        // The host is set while the creation scope is still open, so it is in place before the
        // component can use it.
        go->AddComponent<GetServerInfoOnReset>()->ip = ip;
        go->AddComponent<ResetNetworkOnStart>();
        // This counts completed builds; it stays at zero when the host is rejected, which the
        // error test relies on.
        instance->OnAfterGetServerInfo.Add([this] { ++built; });
        return instance;
    }
    int built = 0;
};

TEST_F(Directory, BuiltFromABareIPv4HostOnTheFirstFrame) {
    MakeStartObject("10.1.2.3");
    EXPECT_EQ(Network::Server(), "");  // nothing before the scene runs
    app.Step(0.016);
    EXPECT_EQ(built, 1);
    // One bare host yields two addresses: the game proxy on port 9933 and the web API base URL on
    // port 8082.
    EXPECT_EQ(Network::GameServerProxy(), "10.1.2.3:9933");
    EXPECT_EQ(Network::GameServerProxyIP(), "10.1.2.3");
    EXPECT_EQ(Network::GameServerProxyPort(), 9933);
    EXPECT_EQ(Network::Server(), "http://10.1.2.3:8082/API_Brisca-1/webresources/");
    EXPECT_EQ(Network::Info.message, "OK");
    EXPECT_EQ(Network::Info.message_code, 1);
    EXPECT_EQ(Network::Info.apiproxy.webgl, Network::Server());
    EXPECT_EQ(Network::FacebookID(), "");  // not in the built-in directory
}

TEST_F(Directory, RaisingResetAgainRebuildsIt) {
    auto* instance = MakeStartObject("game.example.org");
    app.Step(0.016);
    auto* info = instance->GetComponent<GetServerInfoOnReset>();
    info->ip = "other-host";
    // The rebuild happens inside Invoke, so built is already 2 before the next frame. The host is
    // read again on each reset, which is how the changed ip gets through.
    instance->OnReset.Invoke();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(Network::GameServerProxyIP(), "other-host");  // the tables read the new directory
    app.Step(0.016);
    // The start component raises its reset once, so another frame must not build a third time.
    EXPECT_EQ(built, 2);
}

TEST_F(Directory, HostThatIsNotBareIsAConfigurationError) {
    finshot::log::Capture capture;
    // These cover a port, a scheme, a quote, an empty host and a space; each must be refused
    // instead of ending up inside an address.
    for (const char* ip : {"10.0.0.1:80", "http://h", "h\"", "", "a b"}) {
        SCOPED_TRACE(ip);
        EXPECT_FALSE(GetServerInfoOnReset::BuildDirectory(ip));
    }
    // The same bad host now goes through the scene path: the failure is logged, completion is not
    // announced, and the directory stays empty.
    MakeStartObject("10.0.0.1:80");
    app.Step(0.016);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(Network::Server(), "");
    EXPECT_TRUE(capture.Contains("not a bare host"));
}

TEST_F(Directory, ParsingKeepsMissingPropertiesEmptyAndRejectsWrongTypes) {
    // Here sfsproxy lacks ios and apiproxy is absent altogether; both cases must read as empty
    // strings and not fail the parse.
    auto m = NetworkModel::Parse(R"({"message_code": 1, "facebook": "fb1", "sfsproxy": {"android": "h:1"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->facebook, "fb1");
    EXPECT_EQ(m->sfsproxy.android, "h:1");
    EXPECT_EQ(m->sfsproxy.ios, "");
    EXPECT_EQ(m->apiproxy.android, "");
    // A property of the wrong type rejects the whole document, as do truncated text and a root
    // that is not an object.
    EXPECT_FALSE(NetworkModel::Parse(R"({"message_code": "one"})"));
    EXPECT_FALSE(NetworkModel::Parse(R"({"sfsproxy": "h:1"})"));
    EXPECT_FALSE(NetworkModel::Parse("{"));
    EXPECT_FALSE(NetworkModel::Parse("[]"));
}

TEST_F(Directory, PortIsTheSecondPartAndMustParse) {
    // The text is split at colons and the second part must be a whole number: "h:9933:1" still
    // gives 9933, while "h:99x" has trailing text and "h:99999999999" does not fit an int, so both
    // give no port.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"h:9933", 9933}, {"h:9933:1", 9933}, {"h", std::nullopt}, {"h:", std::nullopt}, {"h:99x", std::nullopt},
        {"h:99999999999", std::nullopt},
    };
    for (auto [proxy, port] : cases) {
        Network::Info.sfsproxy.android = proxy;
        EXPECT_EQ(Network::GameServerProxyPort(), port) << proxy;
    }
    // The last case is still in place, so the host can be read even when the port cannot.
    EXPECT_EQ(Network::GameServerProxyIP(), "h");
}

TEST_F(Directory, InstanceRelaysPostErrorsWhileItExists) {
    auto* go = engine::GameObject::Create("Network");
    auto* instance = go->AddComponent<NetworkInstance>();
    int relayed = 0;
    instance->OnPostError.Add([&] { ++relayed; });
    Network::OnPostError.Invoke();
    EXPECT_EQ(relayed, 1);
    engine::Destroy(go);
    app.Step(0.016);
    // Zero, not one: unlike the observable's events, this one carries no do-nothing handler, so
    // the relay was the sole entry.
    EXPECT_EQ(Network::OnPostError.Count(), 0u);
    Network::OnPostError.Invoke();
    EXPECT_EQ(relayed, 1);
}

TEST_F(Directory, VersionReadsTheReply) {
    platform::typed::Object reply;
    reply.PutUtfString("function", "card,shop")
        .PutUtfString("exchangerate", "1")
        .PutUtfString("reason", "maintenance")
        .PutInt("versioncode", 4)
        .PutInt("state", 2)
        .PutInt("gem_reward", 0)
        .PutInt("enableReward", 1);
    Version v(reply);
    EXPECT_EQ(v.function, "card,shop");
    EXPECT_EQ(v.exchangerate, "1");
    EXPECT_EQ(v.reason, "maintenance");
    EXPECT_EQ(v.versionCode, 4);
    EXPECT_EQ(v.state, 2);
    EXPECT_EQ(v.gem_reward, 0);
    EXPECT_EQ(v.enableReward, 1);
    // The reply has none of these six properties, and each is expected to default to 0.
    EXPECT_EQ(v.versionFish + v.versionBullet + v.versionCheckin + v.versionQuest + v.versionCard + v.versionSms, 0);
}

TEST_F(Directory, VersionCallbacks) {
    std::vector<std::string> opened;
    // The hook records the address instead of opening it. It captures a local, so it relies on the
    // fixture putting the default back after the test body.
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    Config::Homepage = "https://finshot.example/";
    Version::CheckVerMessBoxCallBack(MessageBoxCallBack::CANCEL);
    EXPECT_TRUE(opened.empty());
    Version::CheckVerMessBoxCallBack(MessageBoxCallBack::OK);
    EXPECT_EQ(opened.size(), 1u);
    Version::BaoTriServer(MessageBoxCallBack::CANCEL);
    EXPECT_FALSE(app.quitRequested());
    // Quitting is a request recorded on the app, so the test can confirm it and carry on.
    Version::BaoTriServer(MessageBoxCallBack::OK);
    EXPECT_TRUE(app.quitRequested());
}

}  // namespace
