/*
 * Runs the headless bot, optionally with a recording, and prints its event lines, or lists a
 * scene's controls. The stop signals are turned into a stop request only while the bot runs.
 */
#include "app/BotCommand.h"

#include "app/Recording.h"
#include "client/bot/BotHelp.h"

#include <csignal>
#include <iostream>

namespace finshot::app {

namespace {
// Ctrl-C or a TERM from a load-test harness: log out and quit like the app would.
void OnStopSignal(int) { bot::RequestStop(); }
}  // namespace

int Bot(const bot::BotOptions& options, const std::string& recordPath) {
    std::unique_ptr<client::record::VisitRecorder> recorder;
    if (!recordPath.empty()) {
        recorder = StartRecording(recordPath, {options.host, options.httpPort, options.gamePort}, "finshot bot");
        // A recording that was asked for but cannot be opened ends the command before the bot
        // starts.
        if (!recorder) return bot::kBotFailed;
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    const int code = bot::RunBot(options, [](const std::string& line) { std::cout << line << std::endl; });
    // With the default action back, a later signal ends the process instead of asking a finished
    // bot to stop.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return code;
}

int ListControls(const std::string& scene) {
    std::string error;
    const std::string text = bot::ControlsHelp(scene, error);
    // The error text decides the outcome, not an empty list.
    if (!error.empty()) {
        std::cerr << "finshot bot: --list-controls " << scene << ": " << error << "\n";
        return 2;
    }
    std::cout << text;
    return 0;
}

}  // namespace finshot::app
