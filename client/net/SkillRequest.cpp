/*
 * Starting and cancelling a skill differ only in the command name. SendSkill builds one body for
 * both, with "" for an unknown player, and addresses it to the room joined last, or to no room
 * before a NetworkManager exists.
 */
#include "client/net/SkillRequest.h"

#include "client/core/UserManager.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"

namespace finshot {

namespace {
void SendSkill(const std::string& cmd, const std::string& skillID) {
    platform::typed::Object o;
    o.PutUtfString("username", UserManager::UserName.value_or("")).PutUtfString("skillID", skillID);
    SFSManager::Send(cmd, o, NetworkManager::instance ? NetworkManager::instance->CurrentRoom : std::nullopt);
}
}  // namespace

void SkillRequest::RequestSkill(const std::string& skillID) { SendSkill("request_skill", skillID); }

void SkillRequest::RequestCancelSkill(const std::string& skillID) { SendSkill("request_cancel_skill", skillID); }

}  // namespace finshot
