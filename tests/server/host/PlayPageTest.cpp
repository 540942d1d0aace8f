// The browser build at /play/ on the API's port: its files from the web root and nothing
// outside it, the page's config naming the WebSocket port, and a plain page that says what
// to do when there is no web build.
#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"
#include "tests/support/LoopbackHttp.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace finshot;
namespace http = boost::beast::http;

namespace {

http::response<http::string_body> Get(std::uint16_t port, const std::string& target) {
    return finshot::test::LoopbackHttp(port, target);
}

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class PlayPage : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("finshot-play-" + std::to_string(::getpid()));
        root = dir / "web" / "play";
        std::filesystem::create_directories(root);
        Write(root / "index.html", "<!doctype html>page");
        Write(root / "finshot.wasm", std::string("\0asm", 4));
        Write(root / ".hidden", "hidden");
        Write(dir / "web" / "secret.txt", "outside the web root");
        server::DeclareServerSettings(settings);
        settings.Set("api.port", "0");
        settings.Set("game.port", "0");
        settings.Set("game.ws_port", "0");
        settings.Set("server.db", (dir / "server.db").string());
        settings.Set("web.root", root.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, root;
    platform::config::Settings settings;
};

TEST_F(PlayPage, ServesTheBuildsFilesWithTheirTypesAndTellsTheWebSocketPort) {
    server::ReferenceServer server(server::OptionsFromSettings(settings), settings);
    EXPECT_EQ(server.PlayAddress(), "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/play/");
    EXPECT_TRUE(server.HasWebBuild());

    struct Case {
        std::string target, type, body;
    };
    for (const Case& c : {Case{"/play/", "text/html; charset=utf-8", "<!doctype html>page"},
                          Case{"/play/index.html?script=coin-room", "text/html; charset=utf-8", "<!doctype html>page"},
                          Case{"/play/finshot.wasm", "application/wasm", std::string("\0asm", 4)}}) {
        const auto res = Get(server.HttpPort(), c.target);
        ASSERT_EQ(res.result_int(), 200u) << c.target;
        EXPECT_EQ(res[http::field::content_type], c.type) << c.target;
        EXPECT_EQ(res.body(), c.body) << c.target;
        EXPECT_EQ(res[http::field::cache_control], "no-cache") << c.target;
    }
    const auto config = Get(server.HttpPort(), "/play/config.json");
    ASSERT_EQ(config.result_int(), 200u);
    EXPECT_EQ(nlohmann::json::parse(config.body())["wsPort"], server.WsPort());

    const auto bare = Get(server.HttpPort(), "/play");
    EXPECT_EQ(bare.result_int(), 301u);
    EXPECT_EQ(bare[http::field::location], "/play/");
}

TEST_F(PlayPage, NothingOutsideTheWebRootNorHiddenIsServed) {
    server::ReferenceServer server(server::OptionsFromSettings(settings), settings);
    for (const char* target : {"/play/../secret.txt", "/play/..%2Fsecret.txt", "/play/%2e%2e/secret.txt", "/play/.hidden",
                               "/play/sub/../index.html", "/play//etc/passwd", "/play/..", "/play/index.html%00.png",
                               "/play/missing.js", "/playground"}) {
        const auto res = Get(server.HttpPort(), target);
        EXPECT_EQ(res.result_int(), 404u) << target;
        EXPECT_EQ(res.body().find("outside the web root"), std::string::npos) << target;
        EXPECT_EQ(res.body().find("hidden"), std::string::npos) << target;
    }
    // The API next door is untouched.
    EXPECT_EQ(Get(server.HttpPort(), "/API_Brisca-1/webresources/directory").result_int(), 200u);
}

TEST_F(PlayPage, WithoutAWebBuildThePageSaysHowToMakeOne) {
    settings.Set("web.root", (dir / "nothing-here").string());
    server::ReferenceServer server(server::OptionsFromSettings(settings), settings);
    const auto res = Get(server.HttpPort(), "/play/");
    EXPECT_EQ(res.result_int(), 404u);
    EXPECT_EQ(res[http::field::content_type], "text/html; charset=utf-8");
    EXPECT_NE(res.body().find("scripts/web"), std::string::npos);
    EXPECT_FALSE(server.HasWebBuild());
    bool told = false;
    for (const auto& line : server.DataLocations()) told = told || line.find("web build: none") == 0;
    EXPECT_TRUE(told);
}

}  // namespace
