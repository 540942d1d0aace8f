#pragma once
// `finshot bot`: the real client without a window, paced to the wall clock, driven by a
// script (BotScript.h) against a server, reporting through BotObserver's JSON lines.
#include "client/bot/BotObserver.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace finshot::bot {

struct BotOptions {
    std::string host = "127.0.0.1";
    std::uint16_t httpPort = 0;  // 0: the directory's fixed port
    std::uint16_t gamePort = 0;
    std::string deviceId;        // empty: this machine's id with a "-bot" suffix
    std::string user, password;
    std::string script;          // a built-in name or a script file
    double seconds = 10;         // ${seconds}: how long the built-in scripts watch the lobby or fire
    int value = 0;               // ${value}: a room's entry value; 0: the script's own default
    // More ${name} values ("--var code=WELCOME"); the named options above win.
    std::map<std::string, std::string> variables;
    // The bot's stored settings; empty: a file per device id beside the player's settings.
    std::filesystem::path settingsFile;
    // The test store's private key (PEM); empty: the development pair in the user's data folder.
    std::filesystem::path storeKey;
    bool paced = true;           // false: frames as fast as they run (tests with a local server)
    // After every step, judge what is on the screen; any finding fails the run.
    bool checkLayout = false;
};

// Exit codes.
inline constexpr int kBotGoalReached = 0;
inline constexpr int kBotFailed = 1;
inline constexpr int kBotBadScript = 2;

// Runs the client until the script ends. Every event line goes to `sink`.
int RunBot(const BotOptions& options, const EventSink& sink);

// Asks a running bot to stop at its next frame (safe from a signal handler): it reports an
// "error" line unless the goal was already reached, and quits the client cleanly.
void RequestStop();

// The platform services of a scripted client: the given store key, no interstitials, and a
// reminder schedule beside the bot's settings file.
void UseBotServices(const BotOptions& options, const std::filesystem::path& settingsFile);

// A device id made safe as part of a file name.
std::string SettingsFileName(const std::string& deviceId);

}  // namespace finshot::bot
