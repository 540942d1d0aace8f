// Operator settings of the whole server: the game server's limits, the warning when it
// runs with the built-in development cipher key, and the store's URL.
#include "platform/config/Settings.h"
#include "platform/log/Log.h"
#include "server/host/GameLimitSettings.h"
#include "server/host/ReferenceServer.h"
#include "server/store/Pq.h"
#include "tests/support/PostgresServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace finshot::server {
namespace {

platform::config::Settings Loaded(const std::string& text) {
    platform::config::Settings settings([](const std::string&) { return std::optional<std::string>{}; });
    DeclareServerSettings(settings);
    settings.LoadText(text, "test");
    return settings;
}

TEST(ServerSettings, GameLimitsComeFromTheSettingsAndBadValuesKeepTheDefaults) {
    const GameServerOptions defaults;
    const auto o = OptionsFromSettings(Loaded(
        "game.token_timeout_ms = 5000\ngame.max_connections_per_address = 16\ngame.memory_budget_mb = 64\n"
        "game.idle_timeout_ms = -3\ngame.max_connections = many\n"));
    EXPECT_EQ(o.game.tokenTimeout, std::chrono::milliseconds(5000));
    EXPECT_EQ(o.game.maxConnectionsPerAddress, 16u);
    EXPECT_EQ(o.game.memoryBudgetBytes, 64u * 1024 * 1024);
    EXPECT_EQ(o.game.idleTimeout, defaults.idleTimeout);
    EXPECT_EQ(o.game.maxConnections, defaults.maxConnections);
}

TEST(ServerSettings, TheBuiltInCipherKeyIsWarnedAboutWhereOthersCanReachTheServer) {
    const std::string everyone = "api.bind = 0.0.0.0\ngame.bind = 0.0.0.0\n";
    const struct {
        const char* what;
        std::string settings;
        bool warned;
    } cases[] = {
        {"built-in key and IV, reachable", everyone, true},
        {"own key, built-in IV, reachable", everyone + "cipher.key = AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n", true},
        {"own key and IV, reachable",
         everyone + "cipher.key = AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\ncipher.iv = 00112233445566778899aabbccddeeff\n", false},
        // Only this machine reaches it (the game's embedded server, a developer's serve).
        {"built-in key and IV, loopback", "", false},
        {"built-in key, game server reachable", "game.bind = 0.0.0.0\n", true},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-host-settings-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        auto settings = Loaded(c.settings + "api.port = 0\ngame.port = 0\ngame.ws_port = 0\nserver.db = " +
                               (dir / "server.db").string() + "\n");
        log::Capture log;
        {
            ReferenceServer server(OptionsFromSettings(settings), settings);
        }
        EXPECT_EQ(log.Contains("built-in development cipher key"), c.warned);
    }
    std::filesystem::remove_all(dir);
}

// store.url picks PostgreSQL; its password appears in no log line and no error.
TEST(ServerSettings, TheStoreUrlChoosesPostgresAndItsPasswordIsNeverShown) {
    const std::string secret = "s3cr3t-pw";
    try {
        OptionsFromSettings(Loaded("store.url = mysql://game:" + secret + "@db/finshot\n"));
        FAIL() << "a URL that is not PostgreSQL's was taken";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("store.url"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
    }

    const auto database = finshot::test::PostgresServer::Shared().CreateDatabase();
    // The test server trusts loopback, so the password is simply not needed.
    std::string url = database.Url();
    url.insert(url.find("postgres@"), "postgres:" + secret + "@").erase(url.find("@postgres@") + 1, 9);
    ASSERT_NE(url.find(":" + secret + "@"), std::string::npos) << url;
    const auto settings = Loaded("api.port = 0\ngame.port = 0\ngame.ws_port = 0\nstore.url = " + url + "\n");
    EXPECT_TRUE(settings.IsSecret("store.url"));
    log::Capture log;
    {
        ReferenceServer server(OptionsFromSettings(settings), settings);
    }
    EXPECT_TRUE(log.Contains("postgres:***@127.0.0.1")) << "the start-up line names the database";
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    server::pq::Connection check(database.Url());
    EXPECT_GE(check.Exec("SELECT COUNT(*) FROM schema_migrations").Int(), 1);

    auto unreachable = url;
    unreachable.replace(unreachable.find("127.0.0.1:") + 10, std::to_string(finshot::test::PostgresServer::Shared().port()).size(), "1");
    const auto wrong = Loaded("api.port = 0\ngame.port = 0\ngame.ws_port = 0\nstore.url = " + unreachable + "\n");
    try {
        ReferenceServer server(OptionsFromSettings(wrong), wrong);
        FAIL() << "started without its database";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cannot open the database postgresql://postgres:***@127.0.0.1:1/"),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
    }
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
}  // namespace finshot::server
