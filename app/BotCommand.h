#pragma once
// `finshot bot`: the client headless, driven by a script, one JSON line per event on stdout.
#include "client/bot/Bot.h"

namespace finshot::app {

int Bot(const bot::BotOptions& options);
// `finshot bot --list-controls SCENE`: the scene built off-screen, its controls printed.
int ListControls(const std::string& scene);

}  // namespace finshot::app
