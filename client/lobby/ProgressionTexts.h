#pragma once
// Player-visible texts of the VIP, mission and daily-gift screens, kept together so that the
// text table can take them over in one place.
#include <string>

namespace finshot::ProgressionTexts {

inline const std::string received = "You have received";
inline const std::string gemWord = "diamonds";  // vi: kim cương
inline const std::string goldWord = "gold";     // vi: vàng
inline const std::string shareNeedsSocialSignIn = "You need to sign in with Facebook to use this.";
inline const std::string gemsToNextLevel = "{0} more VIP diamonds to the next level";

}  // namespace finshot::ProgressionTexts
