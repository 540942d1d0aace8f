#pragma once
// "Login": "login", "quicklogin", "register", "checkusername".
#include "server/api/MethodContext.h"
#include "server/api/MethodTable.h"

namespace finshot::server {

void AddLoginMethods(MethodTable& table, const MethodContext& context);

}  // namespace finshot::server
