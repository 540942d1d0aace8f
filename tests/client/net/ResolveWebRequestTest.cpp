/*
 * Checks the two pieces beneath a post: the cipher, whose key can be configured, and the resolver
 * that carries one web request through the frame loop. Watch attaches handlers that write into an
 * Outcome, the app is stepped until both resolvers have gone, and then the Outcomes are compared.
 * Crypto keeps its key between tests, so the cipher test puts the defaults back.
 */
#include "client/net/Crypto.h"
#include "client/net/EngineFunctions.h"
#include "client/net/WebRequests.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "platform/config/Settings.h"
#include "platform/crypto/CipherSettings.h"

#include "tests/platform/http/LoopbackServer.h"
#include "Stepping.h"

#include <gtest/gtest.h>

using namespace finshot;

namespace {

TEST(Crypto, RoundTripsAnyTextAndFollowsTheConfiguredKey) {
    for (const std::string text : {"", "{\"method\":\"quicklogin\"}", "Bạn không đủ kim cương ✓ 魚"})
        EXPECT_EQ(Crypto::Decrypt(Crypto::Encrypt(text)), text);
    // Serves below as text from another key and at the end as the reference, which works because
    // equal text under an equal key encrypts to equal output.
    const std::string underDefault = Crypto::Encrypt("hello");

    platform::config::Settings other;
    other.Declare(platform::crypto::CipherKeys());
    other.Set("cipher.key", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYX");
    Crypto::Configure(other);
    EXPECT_NE(Crypto::Encrypt("hello"), underDefault);
    EXPECT_EQ(Crypto::Decrypt(underDefault), std::nullopt);  // the old key's text no longer deciphers
    EXPECT_EQ(Crypto::Decrypt("not base64!"), std::nullopt);

    platform::config::Settings defaults;
    defaults.Declare(platform::crypto::CipherKeys());
    Crypto::Configure(defaults);
    EXPECT_EQ(Crypto::Encrypt("hello"), underDefault);
}

struct Outcome {
    std::vector<std::string> errors;
    std::vector<std::string> bodies;
};

// The handlers hold out by reference, so it must live until the resolver is done. The resolver
// removes its own object, so callers keep the returned pointer in a Ref.
ResolveWebRequest* Watch(std::unique_ptr<platform::http::WebRequest> request, Outcome& out) {
    ResolveWebRequest* resolver = EngineFunctions::Resolve(std::move(request), "WebRequest Resolver");
    resolver->IfError([&out](const std::string& e) { out.errors.push_back(e); })
        .Then([&out](const ResponseBody& b) { out.bodies.push_back(b.text); });
    return resolver;
}

TEST(ResolveWebRequest, RunsTheResultOrTheErrorHandlersThenRemovesItsObject) {
    LoopbackServer peer([](const LoopbackServer::Received& r) {
        if (r.target == "/fail") return LoopbackServer::Reply{500, "broken"};
        return LoopbackServer::Reply{200, "payload"};
    });
    engine::App app;
    Outcome ok, failed;
    engine::Ref<ResolveWebRequest> good = Watch(WebRequests::Client().Get(peer.Url("/ok")), ok);
    engine::Ref<ResolveWebRequest> bad = Watch(WebRequests::Client().Get(peer.Url("/fail")), failed);
    EXPECT_EQ(good->gameObject().name(), "WebRequest Resolver");
    EXPECT_TRUE(peer.Requests().empty());  // nothing leaves before the frame loop runs

    ASSERT_TRUE(StepUntil(app, [&] { return !good && !bad; }));
    // Comparing the whole vector also proves that the handler ran exactly once.
    EXPECT_EQ(ok.bodies, std::vector<std::string>{"payload"});
    EXPECT_TRUE(ok.errors.empty());
    EXPECT_TRUE(failed.bodies.empty());
    ASSERT_EQ(failed.errors.size(), 1u);
    EXPECT_NE(failed.errors[0].find("500"), std::string::npos);
}

}  // namespace
