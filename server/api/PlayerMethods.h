#pragma once
// The signed-in player's own data: "Coin" "getcoin"; "BehindLogin" mail, missions and the
// seven-day check-in.
#include "server/api/MethodContext.h"
#include "server/api/MethodTable.h"

namespace finshot::server {

void AddPlayerMethods(MethodTable& table, const MethodContext& context);

}  // namespace finshot::server
