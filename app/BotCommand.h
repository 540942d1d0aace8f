#pragma once
// `finshot bot`: the client headless, driven by a script, one JSON line per event on stdout.
#include "client/bot/Bot.h"

namespace finshot::app {

#include <string>

// recordPath: --record, the visit's recording (empty: none).
int Bot(const bot::BotOptions& options, const std::string& recordPath);
// `finshot bot --list-controls SCENE`: the scene built off-screen, its controls printed.
int ListControls(const std::string& scene);

}  // namespace finshot::app
