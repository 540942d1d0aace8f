#pragma once
// Public data: "CheckVersion" "checkversion", "getiapformat"; "top" rankings and jackpot history.
#include "server/api/MethodContext.h"
#include "server/api/MethodTable.h"

namespace finshot::server {

void AddInfoMethods(MethodTable& table, const MethodContext& context);

}  // namespace finshot::server
