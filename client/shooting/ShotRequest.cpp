/*
 * Holds the conditions a fire loop tests before a shot, and the request itself. The functions keep
 * no state: they read the scene, the session and the message box afresh on each call. The scene is
 * const here, so restarting the cooldown is the caller's job, as pointer fire does just before
 * Send.
 */
#include "client/shooting/ShotRequest.h"

#include "client/core/Session.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IRoomShop.h"
#include "client/shooting/ShootingScene.h"
#include "client/ui/MessageBox.h"
#include "platform/log/Log.h"

namespace finshot::ShotRequest {

// Having exactly the price is enough: 100 gems pay for a bullet of 100.
bool GemCheck(const ShootingScene& scene) {
    const UserInRoom* me = scene.CurrentUser();
    if (!me) return false;
    if (Session::Gem->Value() >= scene.BulletValue(me->BulletType)) return true;
    if (MessageBox::instance)
        MessageBox::instance->ShowGoToShop(NoGemsTitle(), NoGemsText(), MessageBoxType::OK_CANCEL, [](MessageBoxCallBack b) {
            if (b == MessageBoxCallBack::OK)
                if (auto* shop = IRoomShop::Instance.Get()) shop->OpenShop();
        });
    else
        log::Warn("no message box for: {}", NoGemsText());
    return false;
}

std::optional<float> AutoFireSeconds(const ShootingScene& scene) {
    const UserInRoom* me = scene.CurrentUser();
    const std::int32_t bet = me ? scene.BulletValue(me->BulletType) : 0;
    if (bet <= 0 || !(scene.SecondsBetweenShots > 0)) return std::nullopt;
    return static_cast<float>(Session::Gem->Value() / bet) * scene.SecondsBetweenShots;
}

bool InLobby() { return SFSManager::instance && SFSManager::instance->isLobby; }

bool ModalOpen() {
    const MessageBox* box = MessageBox::instance;
    return box && (box->IsShowing() || box->IsSmartShowing());
}

bool CooldownOver(const ShootingScene& scene) {
    constexpr float kSlack = 1e-4f;  // far below a frame, far above float rounding
    return scene.SecondsTillNextShot <= kSlack;
}

void Send(const ShootingScene& scene, float angle) {
    const UserInRoom* me = scene.CurrentUser();
    if (!me || !SFSManager::instance) return;
    SFSManager::instance->USER_SHOOT(angle, scene.BulletName(me->BulletType));
}

}  // namespace finshot::ShotRequest
