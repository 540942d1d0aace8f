/*
 * Offers itself as the menu's social service from Awake to OnDestroy and passes each request to
 * the FBConnector on the same object, doing nothing if there is none.
 */
#include "client/scenes/SocialLinks.h"

#include "client/account/FBConnector.h"
#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"

namespace finshot::scenes {

void SocialLinks::Awake() {
    IMenuSocial::Instance.Set(this, gameObject());
    // Keeps a pageId that is already set. The function reads the id at each call, so data loaded
    // later is still picked up; until then it returns an empty string.
    if (auto* connector = GetComponent<FBConnector>(); connector && !connector->pageId)
        connector->pageId = [] { return SaveLoadData::Instance ? SaveLoadData::Instance->faceappid : std::string(); };
}

void SocialLinks::OnDestroy() { IMenuSocial::Instance.Clear(this); }

void SocialLinks::OPEN_FANPAGE() {
    if (auto* connector = GetComponent<FBConnector>()) connector->OPEN_FANPAGE();
}

void SocialLinks::SendMessenger() {
    if (auto* connector = GetComponent<FBConnector>()) connector->SendMessenger();
}

void SocialLinks::ConnectAccount() {
    if (auto* connector = GetComponent<FBConnector>()) connector->ConnectAccount();
}

}  // namespace finshot::scenes
