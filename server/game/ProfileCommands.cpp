// The player's profile as others see it: the display name and the avatar.
#include "server/game/ServerCore.h"

#include "model/profile/Avatars.h"
#include "model/profile/DisplayName.h"

#include "platform/log/Log.h"

namespace finshot::server::game {

using platform::typed::Object;

namespace {

constexpr const char* kNameOk = "profile_ok_301";
constexpr const char* kNameTaken = "profile_failed_302";
constexpr const char* kNameInvalid = "profile_failed_303";

void NameReply(ServerCore& core, Session& s, const char* code, const std::string* accepted) {
    Object p;
    p.PutInt("message_code", accepted ? 1 : 0).PutText("code", code);
    // The client takes "displayname" as the new name, so a refusal carries none.
    if (accepted) p.PutText("displayname", *accepted);
    core.SendCommand(s, "res_set_displayname", p);
}

// "set_displayname" {"displayname"} -> "res_set_displayname" {"code", "displayname" on success}.
// The display-name rule on the name as typed, spaces at the ends dropped and composed; unique
// among all players without regard to case, width or look-alike letters.
void SetDisplayName(ServerCore& core, Session& s, const Command& c) {
    const std::string name = model::NormalizeDisplayName(c.params.GetText("displayname"));
    if (model::CheckDisplayName(name) != model::NameProblem::None) {
        log::Info("game: {}: display name refused by the rule", s.Who());
        return NameReply(core, s, kNameInvalid, nullptr);
    }
    core.Store(s, [a = *s.account, name](Storage& st) { return st.SetDisplayName(a, name); },
               [](ServerCore& core, Session& s, StoreResult<Account> account) {
                   if (!account) {
                       const StoreError e = account.error();
                       log::Info("game: {}: display name refused: {}", s.Who(), ErrorText(e));
                       return NameReply(core, s, e == StoreError::NameTaken ? kNameTaken : kNameInvalid, nullptr);
                   }
                   log::Info("game: {} is now called '{}'", s.Who(), account->displayName);
                   NameReply(core, s, kNameOk, &account->displayName);
               });
}

// "set_avatar" {"avatar"} -> "res_set_avatar" {"message_code", "avatar" | "message"}: one of
// the avatars the server serves (or a built-in one); others see it from the next room join.
void SetAvatar(ServerCore& core, Session& s, const Command& c) {
    const std::string& avatar = c.params.GetUtfString("avatar");
    Object p;
    if (!model::IsAvatarChoice(avatar)) {
        log::Info("game: {}: avatar refused: not one of the choices", s.Who());
        p.PutInt("message_code", 0).PutUtfString("message", "This avatar is not available.");
        return core.SendCommand(s, "res_set_avatar", p);
    }
    core.Store(s, [a = *s.account, avatar](Storage& st) { return st.SetAvatar(a, avatar); },
               [](ServerCore& core, Session& s, StoreResult<Account> account) {
                   Object p;
                   if (!account) {
                       log::Error("game: {}: avatar not stored: {}", s.Who(), ErrorText(account.error()));
                       p.PutInt("message_code", 0).PutUtfString("message", "The server is busy. Please try again later.");
                       return core.SendCommand(s, "res_set_avatar", p);
                   }
                   p.PutInt("message_code", 1).PutUtfString("avatar", account->avatar);
                   core.SendCommand(s, "res_set_avatar", p);
               });
}

}  // namespace

void AddProfileCommands(CommandTable& table) {
    table["set_displayname"] = {SetDisplayName};
    table["set_avatar"] = {SetAvatar};
}

}  // namespace finshot::server::game
