#pragma once
// The signed-in player's identity as nearly all code reads it. Process-wide. The texts have
// no value before the first sign-in (a request then sends null for the token) and are empty
// after a sign-out. Sign-in and sign-out operations live with the account screens.
#include "engine/core/Sprite.h"

#include <cstdint>
#include <optional>
#include <string>

namespace finshot::UserManager {

inline std::optional<std::string> UserName;
inline std::optional<std::string> DisplayName;
inline std::optional<std::string> AccessToken;
inline std::optional<std::string> AvatarLink;
inline std::optional<std::string> RefreshToken;
inline bool isQuickLogin = true;
inline std::string avatarName = "caduoi";
inline std::string faceId = "none";
inline std::int32_t jackpot = 0;
inline engine::SpritePtr avatarSpr;

void RestoreInitialValues();

}  // namespace finshot::UserManager
