#pragma once
// Settings of the game server's connection deadlines, caps and memory budget.
#include "platform/config/Key.h"
#include "platform/config/Settings.h"
#include "server/game/GameServer.h"

#include <span>

namespace finshot::server {

std::span<const platform::config::Key> GameLimitKeys();
// Values that are missing or not a positive number keep the defaults of `options`.
void GameLimitsFromSettings(const platform::config::Settings& settings, GameServerOptions& options);

}  // namespace finshot::server
