#pragma once
// Private to this folder: the command files of the shop feature and what they share.
#include "server/game/ServerCore.h"

namespace finshot::server::game {

void AddGiftCodeCommands(CommandTable& table);
void AddAdCommands(CommandTable& table);

// "update_coin" with the session's balances, as "get_coin" answers it.
void SendBalances(ServerCore& core, Session& s);
// {"message_code", "message"} plus the caller's fields.
platform::typed::Object Answer(int code, const std::string& message);

}  // namespace finshot::server::game
