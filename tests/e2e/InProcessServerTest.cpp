// The bot and the reference server in one process: what only the operator's side can
// trigger (pushes to every player) reaches the bot's lines.
#include "client/bot/Bot.h"
#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

namespace finshot::e2e {
namespace {

// Runs the reference server and the bot in one process, so the test can call the server's Notify
// while the bot is signed in. The goal event sets off two notifications from inside the line
// callback. The bot's run has to go on past its goal for the ticker lines to arrive, and they are
// compared in sending order.
TEST(BotWithInProcessServer, EveryNotificationReachesTheTickerInOrder) {
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-e2e-inproc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    // Port 0 lets the system pick free ports; the bot options below read the real ones back from
    // the host.
    settings.Set("api.port", "0");
    settings.Set("game.port", "0");
    settings.Set("game.ws_port", "0");
    settings.Set("server.db", (dir / "server.db").string());
    server::ReferenceServer host(server::OptionsFromSettings(settings), settings);

    bot::BotOptions options;
    options.host = "127.0.0.1";
    options.httpPort = host.HttpPort();
    options.gamePort = host.GamePort();
    options.deviceId = "device-ticker";
    options.script = "quick-login";
    options.seconds = 1.5;
    options.settingsFile = dir / "bot.json";
    std::vector<nlohmann::json> lines;
    const int code = bot::RunBot(options, [&](const std::string& line) {
        // The parse throws on a line that is not JSON, so stray output fails the test.
        lines.push_back(nlohmann::json::parse(line));
        if (lines.back()["event"] == "goal") {
            host.Notify("Fish festival tonight!");
            host.Notify("Double gems until noon");
        }
    });
    // The server stops before its database directory is deleted.
    host.Stop();
    std::filesystem::remove_all(dir);

    EXPECT_EQ(code, bot::kBotGoalReached);
    std::vector<std::string> ticker;
    for (const auto& l : lines)
        if (l["event"] == "ticker") ticker.push_back(l["text"]);
    EXPECT_EQ(ticker, (std::vector<std::string>{"Fish festival tonight!", "Double gems until noon"}));
}

}  // namespace
}  // namespace finshot::e2e
