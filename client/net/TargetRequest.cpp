/*
 * Packs the picked fish and the shot's type and cost into one request for the room joined last,
 * and passes it through SFSManager::Send so that it is logged and recorded like the other
 * commands.
 */
#include "client/net/TargetRequest.h"

#include "client/core/UserManager.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"

namespace finshot {

void TargetRequest::SendTarget(const std::string& fishId, const std::string& bulletType, int bulletCost) {
    platform::typed::Object o;
    o.PutUtfString("username", UserManager::UserName.value_or(""))
        .PutUtfString("fishId", fishId)
        .PutUtfString("bullettype", bulletType)
        .PutInt("bulletCost", bulletCost);
    SFSManager::Send("chooseTarget", o, NetworkManager::instance ? NetworkManager::instance->CurrentRoom : std::nullopt);
}

}  // namespace finshot
