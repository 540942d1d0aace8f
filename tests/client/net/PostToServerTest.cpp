/*
 * Drives Network::PostToServer against a real loopback server and checks both ends: what the
 * server received, and which events, caller handlers and scene objects the client produced. A post
 * announces itself at once, but its answer is handled while StepUntil steps the app, so the tests
 * post, step until a condition holds, and then compare. The fixture resets Network and UserManager
 * around each test because their values outlive it.
 */
#include "client/core/Network.h"
#include "client/core/UserManager.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/ShowObjectWhileWaitingForNetwork.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"

#include "tests/platform/http/LoopbackServer.h"
#include "Stepping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>

using namespace finshot;
using Json = nlohmann::ordered_json;

namespace {

// Json is ordered_json, so the keys come out as they stood in the text: {"b":1,"a":2} gives b, a.
// A sorting json type would make the order checks meaningless.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

class PostToServer : public ::testing::Test {
protected:
    PostToServer()
        : peer([this](const LoopbackServer::Received& r) {
              if (r.target == "/api/Broken") return LoopbackServer::Reply{500, "oops"};
              // Holds the reply until the test sets releaseSlow. The cap of 5000 waits of at least
              // 1 ms lets the server thread finish even if a test fails before that.
              if (r.target == "/api/Slow")
                  for (int i = 0; i < 5000 && !releaseSlow; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              return LoopbackServer::Reply{200, Crypto::Encrypt(R"({"message_code":1,"gem":1500})")};
          }) {
        Network::RestoreInitialValues();
        UserManager::RestoreInitialValues();
        Network::Info.apiproxy.android = peer.Url("/api/");
        Network::OnBeginPost.Add([this] { ++begins; });
        Network::OnPostError.Add([this] { ++errors; });
        Network::OnPostResponse.Add([this] { ++responses; });
    }
    ~PostToServer() override {
        Network::RestoreInitialValues();
        UserManager::RestoreInitialValues();
    }

    // The JSON the server received in the n-th request.
    Json Sent(std::size_t n) {
        auto requests = peer.Requests();
        // Decrypt gives no value for text it cannot decipher, and Sent then returns a null Json; a
        // missing request makes at(n) throw instead.
        auto plain = Crypto::Decrypt(FormField(requests.at(n).body, "data"));
        return plain ? Json::parse(*plain) : Json();
    }

    // Declared before peer, whose handler reads it while serving: it is built before the server
    // and destroyed after it.
    std::atomic<bool> releaseSlow{false};
    LoopbackServer peer;
    engine::App app;
    int begins = 0, errors = 0, responses = 0;
};

TEST_F(PostToServer, QuickSignInCarriesTheFieldsInOrderWithNullTokenAndOneDate) {
    std::vector<std::string> order;
    std::string reply;
    Network::PostToServer("Login", {{"method", "quicklogin"}})
        ->Then([&](const ResponseBody& body) {
            order.push_back("caller");
            reply = Crypto::Decrypt(body.text).value_or("");
        });
    // Added after the caller's Then, yet expected to run first: the order comes from the post
    // itself, not from registration.
    Network::OnPostResponse.Add([&] { order.push_back("event"); });
    // Checked before any frame is stepped: the begin event fires inside PostToServer.
    EXPECT_EQ(begins, 1);
    ASSERT_TRUE(StepUntil(app, [&] { return !reply.empty(); }));

    auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/Login");
    EXPECT_EQ(FormField(requests[0].body, "Content-Type"), "application/x-www-form-urlencoded");
    const Json sent = Sent(0);
    EXPECT_EQ(Keys(sent), (std::vector<std::string>{"method", "deviceid", "client", "versioncode", "branch", "code",
                                                     "token", "date"}));
    EXPECT_EQ(sent["method"], "quicklogin");
    EXPECT_FALSE(sent["deviceid"].get<std::string>().empty());
    EXPECT_EQ(sent["client"], "android");
    EXPECT_EQ(sent["versioncode"], "android_tidemark");
    EXPECT_EQ(sent["branch"], "android_tidemark");
    EXPECT_EQ(sent["code"], "3");
    // Null here, but an empty string once AccessToken has been set to "", as the next test shows.
    EXPECT_TRUE(sent["token"].is_null());
    ASSERT_TRUE(sent["date"].is_number_integer());
    EXPECT_GE(sent["date"].get<int>(), 1);
    EXPECT_LE(sent["date"].get<int>(), 7);

    EXPECT_EQ(reply, R"({"message_code":1,"gem":1500})");
    EXPECT_EQ(order, (std::vector<std::string>{"event", "caller"}));
    EXPECT_EQ(responses, 1);
    EXPECT_EQ(errors, 0);
}

TEST_F(PostToServer, ExtraPairsStandBeforeTelemetryAndASignedOutTokenIsEmpty) {
    UserManager::AccessToken = "";  // after a sign-out
    Network::PostToServer("BehindLogin", {{"method", "updatequest"}, {"questid", "q7"}, {"progress", "3"}});
    ASSERT_TRUE(StepUntil(app, [&] { return responses == 1; }));
    const Json sent = Sent(0);
    EXPECT_EQ(Keys(sent), (std::vector<std::string>{"method", "questid", "progress", "deviceid", "client",
                                                     "versioncode", "branch", "code", "token", "date"}));
    EXPECT_EQ(sent["token"], "");
    EXPECT_EQ(sent["progress"], "3");
}

TEST_F(PostToServer, ARepeatedKeySendsNothing) {
    // PostToServer adds token itself, so a caller's token is a duplicate just as a key given twice
    // is.
    EXPECT_THROW(Network::PostToServer("Login", {{"method", "login"}, {"token", "forged"}}), std::invalid_argument);
    EXPECT_THROW(Network::PostToServer("Login", {{"method", "login"}, {"method", "x"}}), std::invalid_argument);
    // Frames are run because a queued request would leave only then; without them the empty list
    // would prove nothing.
    app.RunFrames(5, 1.0 / 60);
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(PostToServer, AnHttpErrorRunsNoCallerHandler) {
    bool handled = false;
    engine::Ref<Network::WebPromise> promise =
        Network::PostToServer("Broken", {{"method", "getcoin"}});
    promise->Then([&](const ResponseBody&) { handled = true; });
    // The reference turns false once the promise is gone, so a handler that was going to run has
    // had its chance by then.
    ASSERT_TRUE(StepUntil(app, [&] { return !promise; }));
    EXPECT_FALSE(handled);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(responses, 0);
}

TEST_F(PostToServer, OverlappingPostsShareOneIndicatorThatTheFirstCompletionRemoves) {
    auto indicatorTemplate = engine::GameObject::CreateTemplate("Spinner");
    auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<ShowObjectWhileWaitingForNetwork>();
    // Only a raw pointer is passed, so indicatorTemplate has to stay alive while the waiter may
    // still use it.
    waiter->TemplateToCreateObject = indicatorTemplate.get();
    app.Step(1.0 / 60);

    auto count = [](const std::string& name) {
        int n = 0;
        auto& scene = engine::App::Current().activeScene();
        for (std::size_t i = 0; i < scene.rootCount(); ++i) n += scene.root(i)->name() == name;
        return n;
    };
    engine::Ref<Network::WebPromise> slow = Network::PostToServer("Slow", {{"method", "getmailbox"}});
    engine::Ref<Network::WebPromise> fast = Network::PostToServer("Coin", {{"method", "getcoin"}});
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(count("WebRequest Resolver"), 2);
    ASSERT_NE(waiter->CreatedObject(), nullptr);
    EXPECT_EQ(waiter->gameObject().childCount(), 1u);

    ASSERT_TRUE(StepUntil(app, [&] { return !fast; }));
    app.Step(1.0 / 60);  // removal takes effect at the end of the frame
    // The slow post is still pending, so the indicator went with the first completion and not with
    // the last.
    EXPECT_TRUE(slow);
    EXPECT_EQ(waiter->CreatedObject(), nullptr);
    EXPECT_EQ(waiter->gameObject().childCount(), 0u);

    releaseSlow = true;
    ASSERT_TRUE(StepUntil(app, [&] { return !slow; }));
    EXPECT_EQ(responses, 2);

    // Disabled, it stops listening.
    waiter->SetEnabled(false);
    Network::PostToServer("Coin", {{"method", "getcoin"}});
    EXPECT_EQ(waiter->CreatedObject(), nullptr);
    ASSERT_TRUE(StepUntil(app, [&] { return responses == 3; }));
}

}  // namespace
