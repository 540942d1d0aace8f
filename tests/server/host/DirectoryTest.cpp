// The server directory at GET <api base>directory: the live game servers with the ports a
// player uses, as JSON. A server alone lists itself, with the public host of the settings.
#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"
#include "tests/support/LoopbackHttp.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

using namespace finshot;
namespace http = boost::beast::http;

namespace {

http::response<http::string_body> Get(std::uint16_t port, const std::string& target) {
    return finshot::test::LoopbackHttp(port, target);
}

class ServerDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("finshot-directory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        server::DeclareServerSettings(settings);
        settings.Set("api.port", "0");
        settings.Set("game.port", "0");
        settings.Set("game.ws_port", "0");
        settings.Set("server.db", (dir / "server.db").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    platform::config::Settings settings;
};

TEST_F(ServerDirectory, AServerAloneListsItselfWithItsBoundPorts) {
    for (const std::string host : {"", "play.example.org"}) {
        settings.Set("cluster.public_host", host);
        server::ReferenceServer server(server::OptionsFromSettings(settings), settings);
        const auto res = Get(server.HttpPort(), "/API_Brisca-1/webresources/directory");
        ASSERT_EQ(res.result_int(), 200u);
        EXPECT_EQ(res[http::field::content_type], "application/json");
        const auto json = nlohmann::json::parse(res.body());
        EXPECT_EQ(json["message_code"], 1);
        ASSERT_EQ(json["nodes"].size(), 1u);
        const auto& node = json["nodes"][0];
        EXPECT_EQ(node["host"], host);
        EXPECT_EQ(node["http_port"], server.HttpPort());
        EXPECT_EQ(node["game_port"], server.GamePort());
        EXPECT_EQ(node["ws_port"], server.WsPort());
        EXPECT_EQ(node["id"].get<std::string>().size(), 16u);
    }
}

TEST_F(ServerDirectory, APublicHostThatIsNotBareIsASettingsError) {
    for (const char* host : {"play.example.org:9933", "http://x", "a b"}) {
        settings.Set("cluster.public_host", host);
        EXPECT_ANY_THROW(server::OptionsFromSettings(settings)) << host;
    }
    settings.Set("cluster.public_host", "");
    settings.Set("cluster.heartbeat_ms", "5000");
    settings.Set("cluster.node_timeout_ms", "6000");  // under two heartbeats
    EXPECT_ANY_THROW(server::OptionsFromSettings(settings));
}

}  // namespace
