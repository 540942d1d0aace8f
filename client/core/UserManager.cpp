/*
 * Puts the process-wide identity back to its starting values; the optional texts lose their value
 * rather than become empty.
 */
#include "client/core/UserManager.h"

namespace finshot::UserManager {

void RestoreInitialValues() {
    UserName.reset();
    DisplayName.reset();
    AccessToken.reset();
    AvatarLink.reset();
    RefreshToken.reset();
    isQuickLogin = true;
    avatarName = "caduoi";
    faceId = "none";
    jackpot = 0;
    avatarSpr.reset();
}

}  // namespace finshot::UserManager
