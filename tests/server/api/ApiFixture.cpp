/*
 * Runs a real API server on loopback for a test and talks to it over HTTP as the client would. The
 * constructor opens a store in a temp folder and wraps it so that calls can be made to fail;
 * StartServer() then puts the server on background threads, and the URL and request helpers need
 * it to have run. A call goes from Request() through encryption and a form post to Decipher(),
 * which hands back the parsed reply. Time comes from now_, which the tests and the server's
 * threads share. The destructor frees held calls before it joins those threads.
 */
#include "ApiFixture.h"

#include "platform/config/Settings.h"
#include "platform/crypto/CipherSettings.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cctype>
#include <chrono>
#include <random>

namespace {

// The lookup finds nothing for any name, so the cipher is built from what CipherKeys() declares,
// whatever the environment of the machine holds.
platform::crypto::Cipher DefaultCipher() {
    platform::config::Settings settings([](const std::string&) { return std::optional<std::string>{}; });
    settings.Declare(platform::crypto::CipherKeys());
    return platform::crypto::CipherFromSettings(settings);
}

std::filesystem::path FreshDir() {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("finshot-api-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

ApiFixture::ApiFixture() : dir_(FreshDir()), cipher_(DefaultCipher()) {
    finshot::server::SqliteOptions store;
    store.path = (dir_ / "api.db").string();
    store.passwordIterations = 1000;  // fast tests; production strength is the store's default
    // Read afresh on each call, so a test that moves now_ moves the store's time at once.
    store.clock = [this] { return now_.load(); };
    storage_ = std::make_unique<finshot::server::SqliteStorage>(store);
    // Holds a reference to *storage_, which is declared before it and so destroyed after it.
    failing_ = std::make_unique<FailingStorage>(*storage_);
    catalogues_ = finshot::server::CatalogueSet::Load(finshot::server::CatalogueSet::DefaultDir());
    // Port 0 lets the system pick a free one; Url() and PostRaw() ask the server which it got.
    options.port = 0;
}

ApiFixture::~ApiFixture() {
    // First of all: a server thread still parked in a held call would never end, and the join
    // below would hang.
    failing_->Release();
    if (server_) server_->Stop();
    io_.stop();
    for (auto& thread : threads_) thread.join();
    // Only after the joins, when no thread can still be running one of the server's handlers.
    server_.reset();
    // The overload with an error code does not throw, so a folder that can't be removed doesn't
    // end the run from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ApiFixture::StartServer() {
    server_ = std::make_unique<finshot::server::ApiServer>(io_, *failing_, *catalogues_, cipher_, options);
    // The server is built before the threads start, as run() returns once the context has no work
    // left.
    for (int i = 0; i < ioThreads; ++i) threads_.emplace_back([this] { io_.run(); });
}

std::string ApiFixture::Url(const std::string& endpoint) const {
    return "http://127.0.0.1:" + std::to_string(server_->Port()) + "/API_Brisca-1/webresources/" + endpoint;
}

HttpResult ApiFixture::Finish(platform::http::WebRequest& request) {
    request.Send();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.IsDone()) {
        // After ten seconds without an answer the test is marked failed and gets status 0, failed
        // and an empty body, instead of hanging.
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "no answer from the server";
            return {0, true, {}};
        }
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {request.Status(), request.Failed(), request.Text()};
}

HttpResult ApiFixture::PostForm(const std::string& endpoint, const platform::http::Form& form) {
    auto request = client_.Post(Url(endpoint), form);
    return Finish(*request);
}

HttpResult ApiFixture::PostRaw(const std::string& endpoint, const std::string& body, const std::string& address) {
    // The web client escapes what it sends, so bodies it would never produce go by hand.
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    // The socket is opened and bound before connecting, so the server sees `address` as the peer;
    // port 0 leaves the local port to the system.
    stream.socket().open(boost::asio::ip::tcp::v4());
    stream.socket().bind({boost::asio::ip::make_address(address), 0});
    stream.connect({boost::asio::ip::make_address("127.0.0.1"), server_->Port()});
    http::request<http::string_body> req{http::verb::post, "/API_Brisca-1/webresources/" + endpoint, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/x-www-form-urlencoded");
    req.body() = body;
    // Sets Content-Length from the body, so it has to follow the assignment of the body.
    req.prepare_payload();
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return {static_cast<int>(res.result_int()), res.result_int() >= 400, res.body()};
}

HttpResult ApiFixture::GetRaw(const std::string& endpoint) {
    auto request = client_.Get(Url(endpoint));
    return Finish(*request);
}

Json ApiFixture::Decipher(const HttpResult& result) {
    EXPECT_EQ(result.status, 200);
    auto plain = cipher_.Decrypt(result.body);
    if (!plain) {
        ADD_FAILURE() << "reply does not decipher: " << plain.errorText();
        return Json();
    }
    // With exceptions off, bad JSON comes back as a discarded value, which is reported below.
    Json reply = Json::parse(*plain, nullptr, false);
    if (reply.is_discarded()) ADD_FAILURE() << "reply is not JSON: " << *plain;
    return reply;
}

Json ApiFixture::Request(const std::string& method, const Pairs& pairs, std::optional<std::string> token,
                         const std::string& deviceId) const {
    Json request = Json::object();
    request["method"] = method;
    // Follows "method" and precedes the fixed fields: a pair named "method" replaces the argument,
    // while one named "deviceid" or "token" is overwritten below.
    for (const auto& [key, value] : pairs) request[key] = value;
    request["deviceid"] = deviceId;
    request["client"] = "android";
    request["versioncode"] = "android_tidemark";
    request["branch"] = "android_tidemark";
    request["code"] = "3";
    request["token"] = token ? Json(*token) : Json(nullptr);
    request["date"] = 3;
    return request;
}

Json ApiFixture::Post(const std::string& endpoint, const std::string& method, const Pairs& pairs,
                      std::optional<std::string> token, const std::string& deviceId) {
    const Json request = Request(method, pairs, std::move(token), deviceId);
    platform::http::Form form{{"Content-Type", "application/x-www-form-urlencoded"},
                              {"data", cipher_.Encrypt(request.dump())}};
    return Decipher(PostForm(endpoint, form));
}

Json ApiFixture::PostFrom(const std::string& address, const std::string& endpoint, const std::string& method,
                          const Pairs& pairs) {
    const Json request = Request(method, pairs, std::nullopt, "device-test-1");
    std::string data;
    // PostRaw() sends the body as it is, so the cipher text is escaped here: '+' (0x2B) becomes
    // "%2B", since form decoding would read a bare '+' as a space. The bytes are unsigned because
    // isalnum() and the shift need values from 0 to 255.
    for (unsigned char c : cipher_.Encrypt(request.dump())) {
        static const char* hex = "0123456789ABCDEF";
        if (std::isalnum(c)) data += static_cast<char>(c);
        else data += {'%', hex[c >> 4], hex[c & 15]};
    }
    return Decipher(PostRaw(endpoint, "data=" + data, address));
}

ApiFixture::Player ApiFixture::QuickLogin(const std::string& deviceId) {
    const Json reply = Post("Login", "quicklogin", {}, std::nullopt, deviceId);
    EXPECT_EQ(reply.value("message_code", -1), 1) << reply.dump();
    Player player;
    player.userName = reply.value("username", "");
    player.token = reply.value("access_token", "");
    // Asks storage_ directly, past the failing wrapper, so a test that makes FindAccount fail
    // still gets its id. The id stays 0 when no account is found.
    if (auto account = storage_->FindAccount(player.userName)) player.id = account->id;
    return player;
}

ApiFixture::Player ApiFixture::RegisterAndLogin(const std::string& userName, const std::string& password) {
    // Registering sends the password as "pass" and answers in "code"; signing in sends "password"
    // and answers in "message_code".
    const Json registered = Post("Login", "register", {{"username", userName}, {"pass", password}});
    EXPECT_EQ(registered.value("code", ""), "lobby_ok_113") << registered.dump();
    const Json reply = Post("Login", "login", {{"username", userName}, {"password", password}});
    EXPECT_EQ(reply.value("message_code", -1), 1) << reply.dump();
    Player player;
    player.userName = reply.value("username", "");
    player.token = reply.value("access_token", "");
    if (auto account = storage_->FindAccount(player.userName)) player.id = account->id;
    return player;
}
