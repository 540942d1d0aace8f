#pragma once
// The avatars a player may choose: pictures the server serves under /pictures/avatars/, one
// per fish kind below, linked by path from the server's root. The built-in avatars the
// client carries ("caduoi" ...) stay valid as what an account starts with.
#include <string>
#include <string_view>
#include <vector>

namespace finshot::model {

// The fish kinds the served avatars show, in the order the profile offers them.
const std::vector<std::string>& AvatarKinds();
// "/pictures/avatars/<kind>.png" for every kind.
std::vector<std::string> AvatarChoices();
std::string AvatarLink(std::string_view kind);
// The built-in names the client draws itself.
const std::vector<std::string>& BuiltInAvatars();
// One of the built-in names.
bool IsBuiltInAvatar(std::string_view link);
// A link an account may take: a served choice or a built-in name.
bool IsAvatarChoice(std::string_view link);

}  // namespace finshot::model
