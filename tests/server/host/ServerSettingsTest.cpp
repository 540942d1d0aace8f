// Operator settings of the whole server: the game server's limits, and the warning when it
// runs with the built-in development cipher key.
#include "platform/config/Settings.h"
#include "platform/log/Log.h"
#include "server/host/GameLimitSettings.h"
#include "server/host/ReferenceServer.h"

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

TEST(ServerSettings, TheBuiltInCipherKeyIsWarnedAboutAtStartUp) {
    const struct {
        const char* what;
        std::string settings;
        bool warned;
    } cases[] = {
        {"built-in key and IV", "", true},
        {"own key, built-in IV", "cipher.key = AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n", true},
        {"own key and IV",
         "cipher.key = AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\ncipher.iv = 00112233445566778899aabbccddeeff\n", false},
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

}  // namespace
}  // namespace finshot::server
