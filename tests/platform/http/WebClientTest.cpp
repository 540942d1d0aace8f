/*
 * Drives WebClient against a loopback server as a frame loop would: a request is created, sent and
 * then polled until it is done. Route supplies fixed replies, and held targets freeze an answer so
 * that a test can look at a request in flight. A reply with status 404 or 500 counts as failed but
 * keeps its status and body, while a request that got no HTTP answer ends with status 0 and an
 * error text. The later tests destroy requests, or the client itself, before an answer has come.
 */
#include "platform/http/WebClient.h"

#include "LoopbackServer.h"

#include <boost/url/params_view.hpp>
#include <boost/url/src.hpp>  // Boost.URL compiled into this test, no separate library

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using platform::http::Form;
using platform::http::WebClient;
using platform::http::WebOptions;
using platform::http::WebRequest;

namespace {

// Polls like the frame loop does until `done` holds; gives up after a generous deadline
// so a fault fails the test instead of hanging it.
template <class Done>
bool PollUntil(WebClient& client, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the first Poll, so one that already holds returns true
    // without polling.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True means that the request ended, not that it succeeded; callers check Failed for that.
bool Finish(WebClient& client, WebRequest& request) {
    return PollUntil(client, [&] { return request.IsDone(); });
}

// All 256 byte values eight times over, 2048 bytes with NULs and line ends among them, which
// handling as C strings or text would cut short or change.
std::string AllByteValues() {
    std::string bytes;
    for (int round = 0; round < 8; ++round)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

// Targets without a case of their own get their name back, so a test can match each reply to its
// request.
LoopbackServer::Reply Route(const LoopbackServer::Received& r) {
    if (r.target == "/bytes") return {200, AllByteValues(), ""};
    if (r.target == "/fail500") return {500, "server trouble", ""};
    if (r.target == "/missing") return {404, "no such page", ""};
    if (r.target == "/moved") return {302, "", "/bytes"};
    return {200, "answer for " + r.target, ""};
}

// A port that nothing listens on.
unsigned short ClosedPort() {
    // Port 0 lets the system pick a free port. The acceptor closes on return, which leaves the
    // number without a listener.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace

TEST(WebClient, PostSendsFieldsInOrderAndDecodable) {
    LoopbackServer server(Route);
    WebClient client;
    // The values hold signs with a meaning in form encoding, UTF-8 text and nothing at all. The
    // Content-Type entry is an ordinary field here and is expected back in the body with the rest.
    const Form form = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"data", "q+V/Zm9v=a9+/b=="},
        {"a&b=c", "x=y&z"},
        {"plus", "1+1 = 2 100%"},
        {"text", "chào 🐟 \"quoted\" ?#"},
        {"empty", ""},
    };
    auto request = client.Post(server.Url("/Login"), form);
    // Post prepares the request, and nothing counts as sent until Send.
    EXPECT_FALSE(request->IsSent());
    request->Send();
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_FALSE(request->Failed()) << request->Error();
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Text(), "answer for /Login");

    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");

    // With this option a bare + decodes to a space, so a + in a value survives only if the client
    // sent it as %2B.
    boost::urls::params_view params(received[0].body, boost::urls::encoding_opts(true));
    std::vector<std::pair<std::string, std::string>> decoded;
    for (auto param : params) decoded.emplace_back(param.key, param.value);
    // The loop below indexes decoded by the form's size, so the counts have to agree first.
    ASSERT_EQ(decoded.size(), form.size());
    for (std::size_t i = 0; i < form.size(); ++i) {
        EXPECT_EQ(decoded[i].first, form[i].name);
        EXPECT_EQ(decoded[i].second, form[i].value);
    }
}

// Byte for byte as libcurl escapes: only the unreserved signs stay, everything else is %XX
// in capitals (the browser build has no libcurl, so the client escapes itself).
TEST(WebClient, FormBodiesEscapeAllButTheUnreservedSigns) {
    // A space becomes %20 and not +, and à becomes its two UTF-8 bytes, %C3%A0. A field with empty
    // name and value still leaves its = between the separators.
    EXPECT_EQ(WebClient::EncodeForm({{"a b", "x+y/z=~._-"}, {"", ""}, {"v", "chà?#&%"}}),
              "a%20b=x%2By%2Fz%3D~._-&=&v=ch%C3%A0%3F%23%26%25");
}

TEST(WebClient, LargePostArrivesWhole) {
    LoopbackServer server(Route);
    WebClient client;
    std::string big;
    // The running number makes the pieces differ, so a lost or swapped block would show. Four of
    // the eight fixed characters escape to three each, 16 in place of 8, so the body sent is well
    // above 2 MB.
    for (int i = 0; big.size() < 2'000'000; ++i) big += "QUJD+/==" + std::to_string(i);
    auto request = client.Post(server.Url("/BehindLogin"), {{"data", big}});
    request->Send();
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_FALSE(request->Failed()) << request->Error();
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    boost::urls::params_view params(received[0].body, boost::urls::encoding_opts(true));
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ((*params.begin()).value, big);
}

TEST(WebClient, GetReturnsBytesExactlyAndFollowsRedirects) {
    LoopbackServer server(Route);
    WebClient client;
    // /moved answers 302 and points to /bytes, so both targets must end with the same bytes and
    // the final status 200.
    for (const char* target : {"/bytes", "/moved"}) {
        auto request = client.Get(server.Url(target));
        request->Send();
        ASSERT_TRUE(Finish(client, *request));
        EXPECT_FALSE(request->Failed()) << request->Error();
        EXPECT_EQ(request->Status(), 200);
        const std::string expected = AllByteValues();
        // The sizes are compared first because std::equal below takes its length from expected
        // alone and would read past shorter content.
        ASSERT_EQ(request->Bytes().size(), expected.size());
        // Where char is signed, 0xFF would compare as -1 against 255 without the cast.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), request->Bytes().begin(),
                               [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
        EXPECT_EQ(request->Text(), expected);
    }
    EXPECT_EQ(server.Requests().front().method, "GET");
}

TEST(WebClient, HttpErrorStatusesFailButKeepStatusAndBody) {
    LoopbackServer server(Route);
    WebClient client;
    struct Case {
        const char* target;
        int status;
        const char* body;
    };
    for (const Case& c : {Case{"/fail500", 500, "server trouble"}, Case{"/missing", 404, "no such page"}}) {
        auto request = client.Post(server.Url(c.target), {{"data", "x"}});
        request->Send();
        ASSERT_TRUE(Finish(client, *request));
        EXPECT_TRUE(request->Failed());
        EXPECT_EQ(request->Status(), c.status);
        // The error text has to name the status, such as 500, so that a logged error tells which
        // it was.
        EXPECT_NE(request->Error().find(std::to_string(c.status)), std::string::npos) << request->Error();
        EXPECT_EQ(request->Text(), c.body);
    }
}

TEST(WebClient, NetworkFailuresEndWithAnErrorText) {
    WebClient client;
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/Login",  // connection refused
        "file:///etc/hostname",                                          // not a web address
        "gopher://127.0.0.1/",
    };
    for (const auto& url : urls) {
        auto request = client.Post(url, {{"data", "x"}});
        request->Send();
        ASSERT_TRUE(Finish(client, *request)) << url;
        EXPECT_TRUE(request->Failed()) << url;
        EXPECT_EQ(request->Status(), 0) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
        EXPECT_TRUE(request->Text().empty()) << url;
    }
    // Failed requests must leave the in-flight count as well; one left behind would keep it above
    // zero.
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(WebClient, PollReturnsWhileTheServerHoldsItsAnswer) {
    LoopbackServer server(Route);
    server.Hold("/slow");
    WebClient client;
    auto request = client.Get(server.Url("/slow"));
    request->Send();
    // The server only answers once the test releases it, so a Poll that waited for the
    // answer would never return here.
    ASSERT_TRUE(PollUntil(client, [&] { return server.CountReceived("/slow") == 1; }));
    // Fifty frames without a release change nothing: the request stays pending and counted.
    for (int frame = 0; frame < 50; ++frame) client.Poll();
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(client.InFlight(), 1u);

    server.Release("/slow");
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_EQ(request->Text(), "answer for /slow");
}

TEST(WebClient, RequestsInFlightCompleteIndependentlyInAnyOrder) {
    LoopbackServer server(Route);
    server.Hold("/first");
    server.Hold("/second");
    WebClient client;
    auto first = client.Post(server.Url("/first"), {{"n", "1"}});
    auto second = client.Post(server.Url("/second"), {{"n", "2"}});
    auto third = client.Get(server.Url("/third"));
    first->Send();
    second->Send();
    third->Send();

    // Sent last but finished first, because the two before it are held.
    ASSERT_TRUE(Finish(client, *third));
    // Both held requests must have reached the server, one each, before the checks below say
    // anything about waiting answers.
    ASSERT_TRUE(PollUntil(client, [&] { return server.CountReceived("/first") + server.CountReceived("/second") == 2; }));
    EXPECT_FALSE(first->IsDone());
    EXPECT_FALSE(second->IsDone());

    // Released against the order of sending, so a client that completed requests in turn would get
    // stuck here.
    server.Release("/second");
    ASSERT_TRUE(Finish(client, *second));
    EXPECT_FALSE(first->IsDone());
    server.Release("/first");
    ASSERT_TRUE(Finish(client, *first));

    EXPECT_EQ(first->Text(), "answer for /first");
    EXPECT_EQ(second->Text(), "answer for /second");
    EXPECT_EQ(third->Text(), "answer for /third");
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(WebClient, DestroyingAnUnfinishedRequestCancelsIt) {
    LoopbackServer server(Route);
    server.Hold("/slow");
    WebClient client;
    auto request = client.Get(server.Url("/slow"));
    auto other = client.Get(server.Url("/other"));
    request->Send();
    // Makes sure that the request is really under way, so the reset below cancels a live transfer.
    ASSERT_TRUE(PollUntil(client, [&] { return server.CountReceived("/slow") == 1; }));
    request.reset();
    // The count drops with the destruction itself, before another Poll.
    EXPECT_EQ(client.InFlight(), 0u);
    server.Release("/slow");
    // The server is now free to answer a request that no longer exists, and polling has to cope
    // with that.
    for (int frame = 0; frame < 20; ++frame) client.Poll();

    // The client still works afterwards, and an unsent request is simply dropped.
    auto next = client.Get(server.Url("/next"));
    next->Send();
    ASSERT_TRUE(Finish(client, *next));
    EXPECT_EQ(next->Text(), "answer for /next");
    other.reset();
}

TEST(WebClient, ClosingTheClientFailsItsLiveRequests) {
    LoopbackServer server(Route);
    server.Hold("/slow");
    // Held by pointer so that the client can be destroyed while its requests live on.
    auto client = std::make_unique<WebClient>();
    auto sent = client->Get(server.Url("/slow"));
    auto unsent = client->Get(server.Url("/slow"));
    sent->Send();
    ASSERT_TRUE(PollUntil(*client, [&] { return server.CountReceived("/slow") == 1; }));
    client.reset();

    // No Poll is possible any more, so the client's destructor must have finished the request.
    EXPECT_TRUE(sent->IsDone());
    EXPECT_TRUE(sent->Failed());
    EXPECT_FALSE(sent->Error().empty());
    // A request that outlived its client can still be sent; it fails at once.
    unsent->Send();
    EXPECT_TRUE(unsent->Failed());
    server.Release("/slow");
}

TEST(WebClient, AServerThatNeverAnswersEndsWithTheTimeout) {
    LoopbackServer server(Route);
    server.Hold("/never");
    WebOptions options;
    // Far below the 10 seconds of PollUntil, so the client's timeout ends the request before the
    // test gives up.
    options.totalTimeout = std::chrono::milliseconds(300);
    WebClient client(options);
    auto request = client.Get(server.Url("/never"));
    request->Send();
    ASSERT_TRUE(Finish(client, *request));
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->Status(), 0);
    EXPECT_FALSE(request->Error().empty());
    server.Release("/never");
}
